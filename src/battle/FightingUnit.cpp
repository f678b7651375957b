/*
 * Holds each soldier's pose back by its own random delay; condition is read after the wait, so
 * earlier changes count.
 */
#include "battle/FightingUnit.h"

#include "core/Vocabulary.h"
#include "platform/Random.h"

void FightingUnit::Start() {
    if (!anim) anim = gameObject().Get<Animator>();
    timeUntilAttack = Random::Range(0.f, 2.f);
    StartRoutine(TakePose());
}

Routine FightingUnit::TakePose() {
    co_await Wait(timeUntilAttack);
    if (Animator* a = anim.get()) a->SetInteger("Condition", condition);
}

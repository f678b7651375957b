/*
 * Sends the agent to the destination's current position each frame, so a moving goal is followed,
 * and switches the animation between moving and idle by the distance left. Without an agent or a
 * destination it does nothing.
 */
#include "battle/InfantryInFormation.h"

#include "core/Vocabulary.h"

void InfantryInFormation::Start() {
    agent = gameObject().Get<NavAgent>();
    if (!anim) anim = gameObject().Get<Animator>();
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Moving);
}

void InfantryInFormation::Update() {
    NavAgent* legs = agent.get();
    GameObject* goal = destination.get();
    if (!legs || !goal) return;
    legs->SetDestination(goal->position());
    Animator* a = anim.get();
    if (legs->remainingDistance() <= legs->stoppingDistance) {
        if (a) a->SetInteger("Condition", Condition::Idle);
        if (GameObject* look = objectToLookAt.get()) {
            Vec3 to = look->position() - gameObject().position();
            // A direction of almost no length gives no heading, so the old rotation stays.
            if (to.SqrLength() > 1e-12f) gameObject().SetRotation(Quat::LookRotation(to));
        }
    } else if (a) {
        a->SetInteger("Condition", Condition::Moving);
    }
}

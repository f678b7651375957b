/*
 * A half-second scan picks the target and drives the agent, while Update animates, turns and
 * strikes on a countdown. Death can come from two sides: the health component calls _Die, or
 * Update sees the ram's own currentHealth used up. Both lead to DeathRoutine, which sets dead and
 * so shuts out the other path.
 */
#include "battle/Ram.h"

#include "battle/BattleHost.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "battle/TargetSearch.h"
#include "core/Vocabulary.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Time.h"

void Ram::Start() {
    rb = Ref<Component>(gameObject().Get<Collider>());
    m_Collider = rb;
    Repeat(0.5, [this] { ScanForTarget(); });
    // maxHealth has to be above 0 on the template, otherwise the first Update already starts the
    // death routine.
    currentHealth = maxHealth;
    agent = Ref<NavAgent>(gameObject().Get<NavAgent>());
    dead = false;
}

void Ram::ScanForTarget() {
    TargetSearch::Found best = TargetSearch::Nearest(enemyTag, gameObject().position());
    if (best && best.distance <= range) {
        target = Ref<GameObject>(best.object);
        if (!dead)
            if (NavAgent* a = agent.get()) a->SetDestination(best.object->position());
    } else {
        // Only the target is dropped; the agent keeps its last destination and drives on.
        target.reset();
    }
}

void Ram::Update() {
    if (dead) return;
    if (NavAgent* a = agent.get()) {
        stoppingDistance = a->stoppingDistance;
        remainingDistance = a->remainingDistance();
    }
    if (Animator* an = anim.get())
        an->SetInteger("Condition",
                       remainingDistance <= stoppingDistance ? Condition::Idle : Condition::Moving);
    if (currentHealth <= 0 && !dead) {
        StartRoutine(DeathRoutine());
        return;
    }
    GameObject* t = target.get();
    if (!t) return;
    // Heading only: the ram turns on the ground, never tips.
    gameObject().SetRotation(Quat::YawBlendTowards(
        gameObject().rotation(), t->position() - gameObject().position(), Time::deltaTime() * turnSpeed));
    float d = Vec3::Distance(gameObject().position(), t->position());
    if (d <= meleeAttackRange && meleeAttackCountdown <= 0) {
        Strike();
        // A rate of 0.5 gives a strike every 2 seconds. The countdown runs only while there is a
        // target.
        meleeAttackCountdown = 1 / meleeAttackRate;
    }
    meleeAttackCountdown -= Time::deltaTime();
}

void Ram::Strike() {
    StartRoutine(AttackAnimation());
    GameObject* t = target.get();
    if (!t) return;
    // The relay forwards to the scene's gate, whereas a Healthscript takes the hit on the target
    // itself. A target with both passes on both.
    if (ObjectHealth* relay = t->Get<ObjectHealth>()) relay->TakeDamage(damage, unitType);
    if (Healthscript* health = t->Get<Healthscript>()) health->TakeDamage(damage, unitType);
}

Routine Ram::AttackAnimation() {
    if (Animator* an = anim.get()) an->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.45);
    // Checked after the wait so that a ram killed in mid-strike keeps its dying pose.
    if (!dead)
        if (Animator* an = anim.get()) an->SetInteger("Condition", Condition::Idle);
}

void Ram::_Die() {
    // Guards the payout below: a second run would pay the coins and lower the wave count again.
    if (dead) return;
    StartRoutine(DeathRoutine());
}

Routine Ram::DeathRoutine() {
    dead = true;
    if (Animator* an = anim.get()) an->SetInteger("Condition", Condition::Dying);
    gameObject().tag = Tags::DeadEnemy;
    if (NavAgent* a = agent.get()) a->SetEnabled(false);
    // The wreck stays for two more seconds, and without this it would go on colliding with others.
    Physics::SetDetectCollisions(gameObject(), false);
    // A ram pays its coins only: no experience and no kill. It leaves the wave's count only when the
    // wave counted it, so an extra ram can never end a wave while counted enemies still stand.
    BattleHost::EnemyFell({.coins = coinsValue, .exp = 0, .counted = countedInWave});
    // The delay is given to Destroy, so the fall above is reported at once and not after the wait.
    Destroy(gameObject(), 2);
    // With no co_await in the body, this statement is what makes the function a coroutine.
    co_return;
}

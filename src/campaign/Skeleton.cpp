/*
 * A repeating scan chooses the target and steers the agent, while the per-frame update animates,
 * turns and strikes at whatever the scan last chose. The dead flag ties the parts together: once
 * it is set, updates stop, the scan gives no new destination and an attack routine still waiting
 * ends early. Where a dungeon manager exists, the skeleton adds itself to the enemy count at the
 * start and takes itself off in death.
 */
#include "campaign/Skeleton.h"

#include "battle/Healthscript.h"
#include "battle/TargetSearch.h"
#include "campaign/DungeonManager.h"
#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "platform/Physics.h"
#include "platform/Time.h"

void Skeleton::Start() {
    GameObject& self = gameObject();
    m_Collider = self.Get<Collider>();
    agent = self.Get<NavAgent>();
    if (!anim) anim = self.Get<Animator>();
    TargetSearch::ScanEvery(*this, 0.5, [this] { UpdateTarget(); });
    dead = false;
    DungeonManager* manager = DungeonManager::instance.get();
    if (manager) manager->AddEnemy(1);
    wave = manager ? manager->currentDungeonWave : 0;
    // With damage 5, a bonus of 2 per level and wave 3, a blow carries 11; without a manager the
    // wave is 0 and damage stays as set.
    damage += bonusDamagePerLevel * static_cast<float>(wave);
}

void Skeleton::UpdateTarget() {
    TargetSearch::Found best = TargetSearch::Nearest(enemyTag, gameObject().position());
    if (best && best.distance <= range) {
        target = best.object;
        if (NavAgent* legs = agent.get(); legs && !dead) legs->SetDestination(best.object->position());
    } else {
        // Only the target is dropped; the agent keeps the last destination given here.
        target.reset();
    }
}

void Skeleton::Update() {
    if (dead) return;
    if (NavAgent* legs = agent.get()) {
        stoppingDistance = legs->stoppingDistance;
        remainingDistance = legs->remainingDistance();
    }
    if (Animator* a = anim.get())
        a->SetInteger("Condition",
                      remainingDistance <= stoppingDistance ? Condition::Idle : Condition::Moving);
    if (GameObject* foe = target.get()) {
        GameObject& self = gameObject();
        Vec3 to = foe->position() - self.position();
        self.SetRotation(Quat::YawBlendTowards(self.rotation(), to, Time::deltaTime() * turnSpeed));
        if (Vec3::Distance(self.position(), foe->position()) <= meleeAttackRange &&
            meleeAttackCountdown <= 0) {
            Attack();
            // A rate of 2 leaves 0.5 s between blows. The countdown keeps falling below zero while
            // no foe is in reach, so the first blow on arrival need not wait.
            meleeAttackCountdown = 1 / meleeAttackRate;
        }
    }
    meleeAttackCountdown -= Time::deltaTime();
}

void Skeleton::Attack() {
    StartRoutine(AttackAnimation());
    if (GameObject* foe = target.get())
        if (Healthscript* health = foe->Get<Healthscript>()) health->TakeDamage(damage, unitType);
}

Routine Skeleton::AttackAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.45);
    // A death during the wait must not have its dying pose replaced by idle.
    if (dead) co_return;
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

void Skeleton::_Die() {
    if (dead) return;  // a second blow in the same frame finds it fallen
    StartRoutine(Die());
}

Routine Skeleton::Die() {
    dead = true;
    GameObject& self = gameObject();
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Dying);
    // The new tag takes the body out of searches for the old one.
    self.tag = Tags::DeadEnemy;
    if (NavAgent* legs = agent.get()) legs->SetEnabled(false);
    if (Component* collider = m_Collider.get()) collider->SetEnabled(false);
    Physics::SetDetectCollisions(self, false);
    Accounts::Add(Keys::HeroLevelExp, expValue);
    if (DungeonManager* manager = DungeonManager::instance.get()) {
        manager->AddCommandPoints(commandPointsToAdd);
        manager->AddEnemy(-1);
        manager->AddGoldReward(goldValue);
        manager->AddExpReward(expValue);
    }
    co_await Wait(2);
    Accounts::Add(Keys::Kills, 1);
    DailyCounters::AddKills(1);
    Destroy(self);
}

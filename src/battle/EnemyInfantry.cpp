/*
 * Drives an enemy soldier and settles its reward. Start scales the damage by StrengthPercent and
 * begins a scan every half second that chooses the target and the walking destination. Update
 * turns toward the target and strikes when it is near enough and the countdown allows. _Die pays
 * the reward, updates the manager's enemy count and takes the unit out of the searches before it
 * is removed.
 */
#include "battle/EnemyInfantry.h"

#include "battle/FightManager.h"
#include "battle/FloatingText.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "battle/TargetSearch.h"
#include "campaign/InvasionManager.h"
#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "platform/Physics.h"
#include "platform/Time.h"

// Gate defence: a bonus level of 3 gives 3 * 5 + 100 = 115 percent.
int EnemyInfantry::StrengthPercent() {
    if (FightManager* manager = FightManager::instance.get())
        return static_cast<int>(manager->enemyBonusLevel) * 5 + 100;
    if (InvasionManager* manager = InvasionManager::instance.get()) return manager->enemyStrength * 5 + 100;
    return 100;
}

void EnemyInfantry::Start() {
    GameObject& self = gameObject();
    agent = self.Get<NavAgent>();
    if (!anim) anim = self.Get<Animator>();
    // In an invasion the soldier first walks to its own rally point and notices only what comes
    // within kInvasionRange, in place of the range set on the unit.
    if (InvasionManager::instance) {
        rallyPoint = FindWithTag(Tags::EnemyRallyPoint);
        if (NavAgent* legs = agent.get(); legs && rallyPoint) legs->SetDestination(rallyPoint->position());
        range = kInvasionRange;
    }
    // Must run only once for each unit, since it overwrites the base value: 5 damage at 115
    // percent becomes 5.75.
    damage = damage * static_cast<float>(StrengthPercent()) / 100;
    m_Collider = self.Get<Collider>();
    audioSource = self.Get<AudioSource>();
    TargetSearch::ScanEvery(*this, 0.5, [this] { ScanForTarget(); });
    dead = false;
}

void EnemyInfantry::ScanForTarget() {
    TargetSearch::Found best = TargetSearch::Nearest(enemyTag, gameObject().position());
    if (best && best.distance <= range) {
        target = best.object;
        // DeathRoutine-like endings do not stop the scan, so the dead flag keeps it from giving
        // orders to the agent that _Die has disabled.
        if (NavAgent* legs = agent.get(); legs && !dead) legs->SetDestination(best.object->position());
    } else {
        target.reset();
    }
}

void EnemyInfantry::Update() {
    if (dead) return;
    NavAgent* legs = agent.get();
    if (legs) {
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
            MeleeAttack();
            // meleeAttackRate counts strikes a second, so a rate of 2 waits 0.5 s. The countdown
            // runs only while there is a target.
            meleeAttackCountdown = 1 / meleeAttackRate;
        }
        meleeAttackCountdown -= Time::deltaTime();
    } else if (InvasionManager::instance && legs && rallyPoint) {
        // With nobody in range an invasion soldier goes back to its rally point; in the gate
        // defence it keeps its last destination.
        legs->SetDestination(rallyPoint->position());
    }
}

void EnemyInfantry::MeleeAttack() {
    StartRoutine(AttackAnimation());
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(attackAudio, 0.7f);
    if (GameObject* foe = target.get())
        if (ObjectHealth* relay = foe->Get<ObjectHealth>()) relay->TakeDamage(damage, unitType);
    // The target is asked for again, so one that is gone after the first hit is skipped.
    if (GameObject* foe = target.get())
        if (Healthscript* health = foe->Get<Healthscript>()) health->TakeDamage(damage, unitType);
}

Routine EnemyInfantry::AttackAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.45);
    if (dead) co_return;
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

void EnemyInfantry::_Die() {
    // The reward is paid by the first death only: a second hit in the same frame finds it dead.
    if (!dead) {
        if (FightManager* manager = FightManager::instance.get()) {
            // FightManager::Update declares the win when this count is down to zero and spawning
            // has finished, so each enemy must be subtracted exactly once.
            manager->currentEnemies -= 1;
            manager->AddCoins(coinsValue);
            manager->AddExp(expValue);
        } else if (InvasionManager* manager = InvasionManager::instance.get()) {
            manager->AddCoins(coinsValue);
            manager->AddExp(expValue);
        }
        GameObject& self = gameObject();
        if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Dying);
        // The scans search by tag, so the new tag stops soldiers and archers from choosing a
        // falling enemy.
        self.tag = Tags::DeadEnemy;
        if (NavAgent* legs = agent.get()) legs->SetEnabled(false);
        if (Component* collider = m_Collider.get()) collider->SetEnabled(!collider->enabled());
        Physics::SetDetectCollisions(self, false);
        dead = true;
        // In the gate defence this is where the experience of a kill reaches the account;
        // FightManager::AddExp adds only to the total of the wave.
        Accounts::Add(Keys::HeroLevelExp, expValue);
        Accounts::Add(Keys::Kills, 1);
        DailyCounters::AddKills(1);
        if (coinsText) {
            GameObject& shown = coinsText.Instantiate(self.position(), {});
            if (FloatingText* text = shown.Get<FloatingText>()) text->SetValue(coinsValue);
        }
    }
    Destroy(gameObject(), 2);
}

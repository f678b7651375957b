/*
 * Runs an enemy foot soldier from its start to its removal. Start gathers its components, scales
 * its damage and sets up the repeating scan, which chooses the target that the frame update faces
 * and strikes. Where the enemy defends, a soldier without a foe heads back to its rally point. Its
 * death reports the reward, takes it out of the fight and sets the flag that ends its updates.
 */
#include "battle/EnemyInfantry.h"

#include "battle/BattleHost.h"
#include "battle/Combat.h"
#include "battle/FloatingText.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "battle/TargetSearch.h"
#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "platform/Physics.h"

void EnemyInfantry::Start() {
    GameObject& self = gameObject();
    agent = self.Get<NavAgent>();
    if (!anim) anim = self.Get<Animator>();
    if (BattleHost::EnemyDefends()) {
        rallyPoint = FindWithTag(Tags::EnemyRallyPoint);
        if (NavAgent* legs = agent.get(); legs && rallyPoint) legs->SetDestination(rallyPoint->position());
        range = kInvasionRange;
    }
    // Strength is a percentage: damage 5 at 120 becomes 5 * 120 / 100 = 6. The result overwrites
    // the field, so a second run would scale it twice.
    damage = damage * static_cast<float>(BattleHost::StrengthPercent()) / 100;
    m_Collider = self.Get<Collider>();
    audioSource = self.Get<AudioSource>();
    TargetSearch::ScanEvery(*this, 0.5, [this] { ScanForTarget(); });
    dead = false;
}

void EnemyInfantry::ScanForTarget() { Combat::ChaseNearest(*this); }

void EnemyInfantry::Update() {
    if (dead) return;
    NavAgent* legs = agent.get();
    if (legs) {
        stoppingDistance = legs->stoppingDistance;
        remainingDistance = legs->remainingDistance();
    }
    // Without legs both distances keep their starting 0, and 0 <= 0 shows the soldier idle.
    if (Animator* a = anim.get())
        a->SetInteger("Condition",
                      remainingDistance <= stoppingDistance ? Condition::Idle : Condition::Moving);
    // A foot soldier's countdown stands while it has no foe: the next one waits out what was left.
    GameObject* foe = target.get();
    Combat::FaceAndStrike(*this, foe, Combat::Countdown::WhileTargeted, [this] { MeleeAttack(); });
    if (!foe && BattleHost::EnemyDefends() && legs && rallyPoint)
        legs->SetDestination(rallyPoint->position());
}

void EnemyInfantry::MeleeAttack() {
    StartRoutine(AttackAnimation());
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(attackAudio, 0.7f);
    if (GameObject* foe = target.get())
        if (ObjectHealth* relay = foe->Get<ObjectHealth>()) relay->TakeDamage(damage, unitType);
    // The target is looked up afresh, since the relay's damage just above may have removed it.
    if (GameObject* foe = target.get())
        if (Healthscript* health = foe->Get<Healthscript>()) health->TakeDamage(damage, unitType);
}

Routine EnemyInfantry::AttackAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.45);
    // A soldier that fell during the wait keeps the dying pose set by _Die instead of going back
    // to idle.
    if (dead) co_return;
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

void EnemyInfantry::_Die() {
    // The reward is paid by the first death only: a second hit in the same frame finds it dead.
    if (!dead) {
        BattleHost::EnemyFell({.coins = coinsValue, .exp = expValue});
        GameObject& self = gameObject();
        if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Dying);
        self.tag = Tags::DeadEnemy;
        if (NavAgent* legs = agent.get()) legs->SetEnabled(false);
        if (Component* collider = m_Collider.get()) collider->SetEnabled(!collider->enabled());
        Physics::SetDetectCollisions(self, false);
        dead = true;
        // Experience goes into the account here because FightManager::AddExp only raises the
        // fight's tally, whereas its AddCoins does both for coins.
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

/*
 * Drives one dungeon enemy from its raising to the removal of its body. A repeating scan picks the
 * target, while Update sets the walking or idle pose and lets the shared combat code decide when
 * Attack runs. The dead flag ties the parts together: once Die sets it, Update stops and a pending
 * attack animation no longer changes the pose.
 */
#include "campaign/Skeleton.h"

#include "battle/BattleHost.h"
#include "battle/Combat.h"
#include "battle/Healthscript.h"
#include "battle/TargetSearch.h"
#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "platform/Physics.h"

void Skeleton::Start() {
    GameObject& self = gameObject();
    m_Collider = self.Get<Collider>();
    agent = self.Get<NavAgent>();
    if (!anim) anim = self.Get<Animator>();
    TargetSearch::ScanEvery(*this, 0.5, [this] { UpdateTarget(); });
    dead = false;
    BattleHost::EnemyRaised();
    wave = BattleHost::EnemyWave();
    // Applied once, on top of the configured damage: 5 with a bonus of 2 in wave 3 makes 11 for
    // this skeleton's whole life.
    damage += bonusDamagePerLevel * static_cast<float>(wave);
}

void Skeleton::UpdateTarget() { Combat::ChaseNearest(*this); }

void Skeleton::Update() {
    if (dead) return;
    if (NavAgent* legs = agent.get()) {
        // Without an agent both distances keep their last values, at first 0 and 0, which selects
        // the idle pose.
        stoppingDistance = legs->stoppingDistance;
        remainingDistance = legs->remainingDistance();
    }
    if (Animator* a = anim.get())
        a->SetInteger("Condition",
                      remainingDistance <= stoppingDistance ? Condition::Idle : Condition::Moving);
    // A skeleton's countdown runs on while it has no foe: it strikes the next one as soon as it reaches it.
    Combat::FaceAndStrike(*this, target.get(), Combat::Countdown::EveryFrame, [this] { Attack(); });
}

void Skeleton::Attack() {
    StartRoutine(AttackAnimation());
    // The damage lands at the start of the swing, without waiting for the animation. A target that
    // has no Healthscript takes none.
    if (GameObject* foe = target.get())
        if (Healthscript* health = foe->Get<Healthscript>()) health->TakeDamage(damage, unitType);
}

Routine Skeleton::AttackAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.45);
    // Death may come during the wait, and going on would replace the dying pose with the idle one.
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
    // The body stays in the scene for the wait below, so it gives up its tag, its movement and its
    // collisions now.
    self.tag = Tags::DeadEnemy;
    if (NavAgent* legs = agent.get()) legs->SetEnabled(false);
    if (Component* collider = m_Collider.get()) collider->SetEnabled(false);
    Physics::SetDetectCollisions(self, false);
    Accounts::Add(Keys::HeroLevelExp, expValue);
    BattleHost::EnemyFell({.coins = goldValue, .exp = expValue, .commandPoints = commandPointsToAdd});
    co_await Wait(2);
    // The kill is counted before Destroy, which removes the object this routine belongs to.
    Accounts::Add(Keys::Kills, 1);
    DailyCounters::AddKills(1);
    Destroy(self);
}

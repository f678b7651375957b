/*
 * Controls the hunted monster: Start scales it from the saved power, a repeating search looks for
 * its target, and Update walks, idles or strikes depending on that target and the distance left.
 * _Die leads to Die, which pays experience, raises the monster's saved level and then reports the
 * kill to BattleHost. Update and AttackAnimation check the dead flag, so neither disturbs the
 * dying animation.
 */
#include "campaign/Monster.h"

#include "battle/BattleHost.h"
#include "battle/Combat.h"
#include "battle/GateScript.h"
#include "battle/Healthscript.h"
#include "campaign/Monsters.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/SaveStore.h"

void Monster::Start() {
    monsterName = SaveStore::GetString(Keys::SelectedMonster);
    GameObject& self = gameObject();
    m_Collider = self.Get<Collider>();
    Repeat(0.5, [this] { UpdateTarget(); });
    agent = self.Get<NavAgent>();
    if (!anim) anim = self.Get<Animator>();
    dead = false;
    const Monsters::Row* row = Monsters::Find(monsterName);
    level = row ? SaveStore::GetInt(row->levelKey) : 0;
    Log("monster level: ", level);
    powerLevel = static_cast<float>(SaveStore::GetInt(Keys::MonsterPower));
    if (!gateScript) gateScript = self.Get<GateScript>();
    // A power of 80 gives 3 × 80 = 240 health and 80 × 0.125 = 10 damage per hit.
    if (GateScript* holder = gateScript.get()) holder->SetMaxHealth(3 * powerLevel);
    damage = powerLevel * 0.125f;
}

void Monster::UpdateTarget() { Combat::ChaseNearest(*this); }

void Monster::Update() {
    if (dead) return;
    NavAgent* legs = agent.get();
    // Without an agent both distances keep their last values.
    if (legs) {
        stoppingDistance = legs->stoppingDistance;
        remainingDistance = legs->remainingDistance();
    }
    Animator* a = anim.get();
    GameObject* foe = target.get();
    if (!foe) {
        // Having arrived with no foe, it idles and is sent to its rally point; while distance
        // remains, the other branch shows it moving.
        if (remainingDistance <= stoppingDistance) {
            if (a) a->SetInteger("Condition", Condition::Idle);
            if (GameObject* home = rallyPoint.get(); home && legs) legs->SetDestination(home->position());
        } else if (a) {
            a->SetInteger("Condition", Condition::Moving);
        }
        return;
    }
    if (a && remainingDistance > meleeAttackRange) a->SetInteger("Condition", Condition::Moving);
    // The monster's countdown stands while it has no foe, as a foot soldier's does.
    Combat::FaceAndStrike(*this, foe, Combat::Countdown::WhileTargeted, [this] { Attack(); });
}

void Monster::Attack() {
    StartRoutine(AttackAnimation());
    // Damage is dealt as the attack starts, without waiting out the animation's 0.45 seconds.
    if (GameObject* foe = target.get())
        if (Healthscript* health = foe->Get<Healthscript>()) health->TakeDamage(damage, unitType);
    Log("The monster has attacked");
}

Routine Monster::AttackAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.45);
    // It may have died during the wait; going on would replace the Dying condition with Idle.
    if (dead) co_return;
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

void Monster::_Die() {
    if (dead) return;  // once, whichever of its health keepers reports the fall
    StartRoutine(Die());
}

Routine Monster::Die() {
    dead = true;
    GameObject& self = gameObject();
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Dying);
    self.tag = Tags::DeadEnemy;
    if (NavAgent* legs = agent.get()) legs->SetEnabled(false);
    if (Component* collider = m_Collider.get()) collider->SetEnabled(false);
    Physics::SetDetectCollisions(self, false);
    Accounts::Add(Keys::HeroLevelExp, expValue);
    SetDefeatedMonester();
    // Experience and level are saved before this pause, so they do not hang on what follows it.
    co_await Wait(2);
    BattleHost::MonsterSlain();
}

void Monster::SetDefeatedMonester() {
    const Monsters::Row* row = Monsters::Find(monsterName);
    if (!row) return;
    // Builds on the level read in Start: a first win takes 0 to 1, which is what opens the next
    // monster's button in HuntHex.
    SaveStore::SetInt(row->levelKey, level + 1);
    // The grey golem's line reads "gray" in the log.
    std::string name = monsterName == "greyGolem" ? "gray golem" : row->logName;
    Log(name.append(" defeated"));
}

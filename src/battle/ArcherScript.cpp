/*
 * Drives one shooting unit of the player from arrival to death. Start scales its damage by the
 * stored level, sends it to the rally point, begins a target scan every half second and reports it
 * to the battle. Update then chooses each frame between dying, returning to the rally point,
 * shooting and walking on. The dead flag ties the routines together: it stops Update, keeps the
 * shot animation from overriding the fall, and blocks a second death through _Die.
 */
#include "battle/ArcherScript.h"

#include "battle/BattleHost.h"
#include "battle/BulletScript.h"
#include "battle/Combat.h"
#include "battle/Healthscript.h"
#include "battle/TargetSearch.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

void ArcherScript::Start() {
    GameObject& self = gameObject();
    if (!healthscript) healthscript = self.Get<Healthscript>();
    if (!anim) anim = self.Get<Animator>();
    // Any other unit type leaves the key null and keeps its base damage.
    const char* key = unitType == UnitKinds::Archer ? RosterKeys::City[2].damageLevel
                      : unitType == UnitKinds::Mage ? RosterKeys::City[4].damageLevel
                                                    : nullptr;
    if (key) {
        damageLevel = SaveStore::GetInt(key, 0);
        // Each level adds a tenth of the base damage: 20 at level 3 becomes 20 + 20 * 0.3 = 26.
        damage = damage + damage * (static_cast<float>(damageLevel) * 0.1f);
    }
    rallyPoint = FindWithTag(Tags::RallyPoint);
    TargetSearch::ScanEvery(*this, 0.5, [this] { ScanForTarget(); });
    agent = self.Get<NavAgent>();
    if (NavAgent* legs = agent.get(); legs && rallyPoint) legs->SetDestination(rallyPoint->position());
    dead = false;
    m_MyAudioSource = self.Get<AudioSource>();
    // Paired with the AllyLeft in DeathRoutine; the battle's count stays right only if each unit
    // reports both once.
    BattleHost::AllyJoined();
}

void ArcherScript::ScanForTarget() { Combat::ChaseNearest(*this); }

void ArcherScript::Update() {
    if (dead) return;
    // An archer's countdown runs first thing on every frame it stands, target or not, and its shot
    // is checked after: it shoots every attackRate seconds while its foe stays in range.
    Combat::RunCountdown(meleeAttackCountdown);
    // Without a health component this test is skipped, and the unit can then fall only through
    // _Die.
    if (Healthscript* health = healthscript.get(); health && health->currentHealth <= 0) {
        StartRoutine(DeathRoutine());
        return;
    }
    NavAgent* legs = agent.get();
    Animator* a = anim.get();
    if (legs) {
        // Without an agent both distances keep their last values, 0 by default, so a unit that
        // cannot walk counts as being in range of its target.
        stoppingDistance = legs->stoppingDistance;
        remainingDistance = legs->remainingDistance();
    }
    if (!target) {
        if (legs && rallyPoint) legs->SetDestination(rallyPoint->position());
        // With a stopping distance of 2, a remaining path of 1.5 shows the idle pose and one of 6
        // the moving pose.
        if (a)
            a->SetInteger("Condition",
                          stoppingDistance >= remainingDistance ? Condition::Idle : Condition::Moving);
        // Undoes the Stop made when shooting; otherwise the unit would stand still after losing
        // its target.
        if (legs) legs->Resume();
        return;
    }
    if (remainingDistance <= attackRange) {
        // The agent is stopped inside the callback, so it halts with the shot itself, not on
        // merely coming into range.
        Combat::StrikeWhenReady(meleeAttackCountdown, true, attackRate, [&] {
            Shoot();
            if (legs) legs->Stop();
        });
        return;
    }
    if (a) a->SetInteger("Condition", Condition::Moving);
    if (legs) legs->Resume();
}

void ArcherScript::Shoot() {
    StartRoutine(ShotAnimation());
    GameObject* at = firePoint ? firePoint.get() : &gameObject();
    Vec3 from = firePoint ? at->position() : at->position() + Vec3{0, 1.5f, 0};
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(shoot, 0.7f);
    // Animation and sound have already started, so a missing template costs only the projectile.
    if (!bulletPrefab) return;
    GameObject& shot = bulletPrefab.Instantiate(from, at->rotation());
    if (BulletScript* bullet = shot.Get<BulletScript>()) {
        bullet->target = target;
        bullet->damage = damage;
        bullet->damageType = unitType;
    }
}

Routine ArcherScript::ShotAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.5);
    // Death can begin during the half second above; without this test the idle pose would replace
    // the dying one.
    if (dead) co_return;  // a fallen unit keeps lying
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

void ArcherScript::_Die() {
    // A second death routine would report AllyLeft twice for one unit.
    if (dead) return;
    StartRoutine(DeathRoutine());
}

Routine ArcherScript::DeathRoutine() {
    dead = true;
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Dying);
    // Retagging before the wait takes the body out of lookups by its former tag while it still
    // lies on the field.
    gameObject().tag = Tags::DeadAlly;
    if (NavAgent* legs = agent.get()) legs->SetEnabled(false);
    co_await Wait(2);
    // The report comes after the two seconds, so a fallen unit still fills a place under the
    // dungeon's unit cap until its body goes.
    BattleHost::AllyLeft();
    Destroy(gameObject());
}

/*
 * Two loops share the target field: a scan every half second chooses it and steers the agent, and
 * Update turns to it each frame and attacks when the distance and the countdown allow. Melee hits
 * land directly on the target's health components, while ranged attacks send a projectile after
 * it. Animations, effects and death run as routines that wait. The dead flag ties these together:
 * once it is set, Update stops and waiting routines end without touching the animator or agent
 * again.
 */
#include "battle/PlayerInfantry.h"

#include "battle/AttackDistance.h"
#include "battle/BattleHost.h"
#include "battle/BulletScript.h"
#include "battle/GateScript.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "battle/TargetSearch.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"

namespace {
// Null means no saved damage level for this kind; ApplyDamageBonus then leaves the damage as set,
// except for the king.
const char* DamageLevelKey(const std::string& kind) {
    if (kind == UnitKinds::Infantry) return RosterKeys::City[0].damageLevel;
    if (kind == UnitKinds::Spearman) return RosterKeys::City[1].damageLevel;
    if (kind == UnitKinds::Cavalry) return RosterKeys::City[3].damageLevel;
    return nullptr;
}
bool IsRanged(const std::string& kind) { return kind == UnitKinds::Archer || kind == UnitKinds::Mage; }
bool IsMelee(const std::string& kind) {
    return kind == UnitKinds::Infantry || kind == UnitKinds::Spearman || kind == UnitKinds::Cavalry ||
           kind == UnitKinds::King;
}
}  // namespace

void PlayerInfantry::Start() {
    GameObject& self = gameObject();
    agent = self.Get<NavAgent>();
    if (!healthscript) healthscript = self.Get<Healthscript>();
    if (!anim) anim = self.Get<Animator>();
    startingAttackRange = meleeAttackRange;
    // Kept as the base for ScanForTarget, which overwrites the agent's own value.
    if (NavAgent* legs = agent.get()) navmeshStopDist = legs->stoppingDistance;
    ApplyDamageBonus();
    rallyPoint = FindWithTag(Tags::RallyPoint);
    if (NavAgent* legs = agent.get(); legs && rallyPoint) legs->SetDestination(rallyPoint->position());
    TargetSearch::ScanEvery(*this, kScanInterval, [this] { ScanForTarget(); });
    dead = false;
    m_MyAudioSource = self.Get<AudioSource>();
    BattleHost::AllyJoined();
}

void PlayerInfantry::ApplyDamageBonus() {
    if (const char* key = DamageLevelKey(unitType)) {
        damageLevel = SaveStore::GetInt(key, 0);
        // Raises the field in place, so a second call would compound the bonus. Level 3 turns 10
        // into 13.
        damage = damage + damage * (static_cast<float>(damageLevel) * 0.1f);
    } else if (unitType == UnitKinds::King) {
        // Replaces the preset damage instead of raising it: level 10 gives 31.
        damage = static_cast<float>(SaveStore::GetInt(Keys::HeroLevel, 6)) * 2.5f + 6;
    }
}

void PlayerInfantry::ScanForTarget() {
    TargetSearch::Found best = TargetSearch::Nearest(enemyTag, gameObject().position());
    NavAgent* legs = agent.get();
    if (best) {
        // The nearest candidate's reach marker holds even when it is out of range: the soldier keeps
        // the reach and the stopping distance it would need for it.
        if (const AttackDistance* marker = best.object->Get<AttackDistance>()) {
            bonusAttackRange = marker->bonusAttackDistance;
            bonusNavmeshStopDist = marker->bonusNavmeshDistance;
        } else {
            bonusAttackRange = bonusNavmeshStopDist = 0;
        }
        // Rebuilt from the saved base, so marker bonuses do not add up from scan to scan. This
        // also clears the ranged distance of an earlier scan, which is why that one is set further
        // down.
        if (legs) legs->stoppingDistance = navmeshStopDist + bonusNavmeshStopDist;
    }
    if (best && best.distance <= range) {
        target = best.object;
        if (!dead && legs) {
            // Sent again with each scan, because the target may have moved since the last one.
            legs->SetDestination(best.object->position());
            if (IsRanged(unitType)) legs->stoppingDistance = kRangedStoppingDistance;
        }
    } else {
        target.reset();
    }
}

void PlayerInfantry::Update() {
    if (dead) return;
    NavAgent* legs = agent.get();
    Animator* a = anim.get();
    if (legs) {
        stoppingDistance = legs->stoppingDistance;
        remainingDistance = legs->remainingDistance();
    }
    GameObject* foe = target.get();
    if (!foe) {
        // A soldier that loses its target first finishes the walk to the last destination, and
        // only on arrival is sent back to the rally point.
        if (remainingDistance <= stoppingDistance) {
            if (a) a->SetInteger("Condition", Condition::Idle);
            if (legs && rallyPoint) legs->SetDestination(rallyPoint->position());
        } else if (a) {
            a->SetInteger("Condition", Condition::Moving);
        }
        return;
    }
    GameObject& self = gameObject();
    Vec3 to = foe->position() - self.position();
    self.SetRotation(Quat::YawBlendTowards(self.rotation(), to, Time::deltaTime() * turnSpeed));
    float distance = Vec3::Distance(self.position(), foe->position());
    if (remainingDistance > meleeAttackRange && a) a->SetInteger("Condition", Condition::Moving);
    // Computed from the starting range for the same reason as the stopping distance: 2 plus a
    // marker bonus of 1.5 stays 3.5 however often this runs.
    meleeAttackRange = startingAttackRange + bonusAttackRange;
    if (distance <= meleeAttackRange && meleeAttackCountdown <= 0) {
        if (IsMelee(unitType))
            MeleeAttack();
        else if (IsRanged(unitType))
            RangedAttack();
        // The rate is in attacks per second, so 2 means half a second between them. It must not be
        // 0.
        meleeAttackCountdown = 1 / meleeAttackRate;
    }
    // Reached only with a target, so the countdown stands still while there is none.
    meleeAttackCountdown -= Time::deltaTime();
}

void PlayerInfantry::MeleeAttack() {
    StartRoutine(MeleeAnimation());
    // Damage lands in this call, not at the end of the animation. Each of the three components
    // found on the target takes the full hit; the kind goes along for the counter table.
    if (GameObject* foe = target.get()) {
        if (Healthscript* h = foe->Get<Healthscript>()) h->TakeDamage(damage, unitType);
        if (ObjectHealth* relay = foe->Get<ObjectHealth>()) relay->TakeDamage(damage, unitType);
        if (GateScript* holder = foe->Get<GateScript>()) holder->TakeDamage(damage, unitType);
    }
    if (hitParticle) StartRoutine(HitEffect());
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(shoot, 0.3f);
}

Routine PlayerInfantry::MeleeAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.45);
    if (dead) co_return;  // a fallen unit keeps lying
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

Routine PlayerInfantry::HitEffect() {
    // Delays the particle into the swing; the position is read after the wait, so it follows a
    // soldier who moved.
    co_await Wait(0.35);
    if (dead) co_return;
    GameObject* at = firePoint ? firePoint.get() : &gameObject();
    hitParticle.Instantiate(at->position(), at->rotation());
}

void PlayerInfantry::RangedAttack() {
    StartRoutine(RangedAnimation());
    GameObject* at = firePoint ? firePoint.get() : &gameObject();
    Vec3 from = firePoint ? at->position() : at->position() + Vec3{0, 1, 0};
    if (!bulletPrefab) return;
    GameObject& shot = bulletPrefab.Instantiate(from, at->rotation());
    if (BulletScript* bullet = shot.Get<BulletScript>()) bullet->Seek(target.get());
}

Routine PlayerInfantry::RangedAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    // Holds the soldier in place for the shot. If it dies during the wait the agent is not
    // resumed, since DeathRoutine has disabled it.
    if (NavAgent* legs = agent.get()) legs->Stop();
    co_await Wait(0.5);
    if (dead) co_return;  // a fallen unit keeps lying
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
    if (NavAgent* legs = agent.get()) legs->Resume();
}

void PlayerInfantry::_Die() {
    // Keeps repeated fatal hits from starting a second routine, which would report AllyLeft twice
    // for one AllyJoined.
    if (dead) return;
    StartRoutine(DeathRoutine());
}

Routine PlayerInfantry::DeathRoutine() {
    dead = true;
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Dying);
    // Searches go by tag, so the new tag takes the body out of searches for its old one.
    gameObject().tag = Tags::DeadEnemy;
    if (NavAgent* legs = agent.get()) legs->SetEnabled(false);
    co_await Wait(2);
    // The soldier still counts as present during the two seconds it lies there.
    BattleHost::AllyLeft();
    Destroy(gameObject());
}

/*
 * Turns a fixed shooter toward its target and fires on a countdown. A repeating scan sets or
 * clears the target and the frame update only reads it, so turning, countdown and shooting all
 * stand still while there is none. Each shot spawns a projectile that is handed the target and the
 * damage.
 */
#include "battle/CompanionScript2.h"

#include "battle/BulletScript.h"
#include "battle/TargetSearch.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"

namespace {
// The keep's archer research above this level sharpens the wall archers' arrows, one point a level.
constexpr int kArcherBonusFrom = 8;
}  // namespace

void CompanionScript2::Start() {
    audioSource = gameObject().Get<AudioSource>();
    Repeat(0.5, [this] { ScanForTarget(); });
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
    if (!keepBonus) return;
    int level = SaveStore::GetInt(Keys::ArcherLevel, 0);
    // With the default damage of 5, level 11 gives 5 + (11 - 8) = 8; level 8 and below add
    // nothing.
    if (level > kArcherBonusFrom) archerDamageBonus = static_cast<float>(level - kArcherBonusFrom);
    damage += archerDamageBonus;
}

void CompanionScript2::ScanForTarget() {
    TargetSearch::Found best = TargetSearch::Nearest(enemyTag, gameObject().position());
    if (best && best.distance <= range)
        target = best.object;
    else
        target.reset();
}

void CompanionScript2::Update() {
    GameObject* foe = target.get();
    if (!foe) return;
    GameObject& self = gameObject();
    self.SetRotation(Quat::YawBlendTowards(self.rotation(), foe->position() - self.position(),
                                           Time::deltaTime() * turnSpeed));
    if (fireCountdown <= 0) {
        Shoot();
        fireCountdown = 1 / fireRate;
    }
    // This also runs in the frame of a shot: at 1 shot a second and a 0.02 s frame, 0.98 s are
    // left after it.
    fireCountdown -= Time::deltaTime();
}

void CompanionScript2::Shoot() {
    GameObject* at = firePoint ? firePoint.get() : &gameObject();
    if (anim) StartRoutine(ShotAnimation());
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(shootSound, 0.5f);
    if (!bulletPrefab) return;
    GameObject& shot = bulletPrefab.Instantiate(at->position(), at->rotation());
    if (BulletScript* bullet = shot.Get<BulletScript>()) {
        bullet->target = target;
        bullet->damage = damage;
    }
}

Routine CompanionScript2::ShotAnimation() {
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Attacking);
    co_await Wait(0.5);
    // The animator is looked up again because it may have gone during the wait.
    if (Animator* a = anim.get()) a->SetInteger("Condition", Condition::Idle);
}

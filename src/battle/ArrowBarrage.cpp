/*
 * Fires one arrow at each enemy found when the button is pressed and runs the cooldown shown on
 * the button. ShootArrowBarrage disables the button and starts Volley, which fills the cooldown,
 * lists the targets and releases the arrows one by one. Update counts the cooldown down alongside
 * and enables the button again afterwards. The two meet in remainingCooldown and canShoot.
 */
#include "battle/ArrowBarrage.h"

#include <vector>

#include "battle/BulletScript.h"
#include "battle/FightManager.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"

// Tower level 0 gives 15 damage, level 3 gives 3 * 10 + 15 = 45.
void ArrowBarrage::Start() { damage = static_cast<float>(SaveStore::GetInt(Keys::TowerLevel, 0)) * 10 + 15; }

void ArrowBarrage::Update() {
    if (remainingCooldown > 0)
        remainingCooldown -= Time::deltaTime();
    else
        canShoot = true;
    if (Button* button = skillButton.get()) button->interactable = canShoot;
    // The share of the cooldown still to run: 2 of 5 seconds left fills 0.4 of the icon.
    // skillCooldown must not be 0, as it is the divisor.
    ratio = remainingCooldown / skillCooldown;
    if (Image* icon = skillIcon.get()) icon->fillAmount = ratio;
}

void ArrowBarrage::ShootArrowBarrage() {
    if (Button* button = skillButton.get()) button->interactable = false;
    canShoot = false;
    StartRoutine(Volley());
}

Routine ArrowBarrage::Volley() {
    // The cooldown starts with the first arrow, not after the last: 20 enemies take about 2 of the
    // 5 seconds.
    remainingCooldown = skillCooldown;
    // This volley's own list: enemies that fall before their arrow leaves still get one, which finds
    // no target and removes itself.
    std::vector<Ref<GameObject>> snapshot;
    for (GameObject* enemy : FindGameObjectsWithTag(enemyTag)) snapshot.emplace_back(enemy);
    enemyCount = static_cast<int>(snapshot.size());
    for (const Ref<GameObject>& enemy : snapshot) {
        GameObject* tower = nullptr;
        // The turn is kept in a member, so it carries over between volleys: after three arrows
        // from tower 1, the next volley begins at tower 2.
        if (towerShootPosition == 1) {
            tower = towerShootPosition1.get();
            towerShootPosition = 2;
        } else {
            tower = towerShootPosition2.get();
            towerShootPosition = 1;
        }
        arrowSpawnPosition = tower;
        if (arrowPrefab) {
            // With no tower set, the arrow leaves from this object's own position.
            GameObject& arrow = tower ? arrowPrefab.Instantiate(tower->position(), tower->rotation())
                                      : arrowPrefab.Instantiate(gameObject().position(), {});
            if (BulletScript* bullet = arrow.Get<BulletScript>()) {
                bullet->target = enemy;
                bullet->damage = damage;
                bullet->damageType = UnitKinds::Archer;
            }
        }
        // Plays once per arrow, and is skipped when no gate defence is live.
        if (FightManager* manager = FightManager::instance.get()) manager->PlayArrowBarrageAudio();
        co_await Wait(kArrowInterval);
    }
}

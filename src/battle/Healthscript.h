#pragma once
// The hit points of every living combatant: player soldiers, the hero, archers and mages, enemy
// soldiers, rams, the dungeon's skeletons and hunted monsters. At start it scales the template's
// maximum by the saved upgrades (or the enemy strength), every hit passes the counter table between
// kinds, and the hit that reaches 0 starts the linked behaviour's death routine.
#include <string>

#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class EnemyInfantry;
class Ram;
class PlayerInfantry;
class ArcherScript;
class Skeleton;
class Monster;

class Healthscript : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    float currentHealth = 0;
    float maxHealth = 0;        // the template's base maximum
    float _finalMaxHealth = 0;  // after every bonus: the bar's full scale
    std::string unitType;       // this combatant's kind: the upgrade keys and the counter table
    float regenAmount = 0, regenTime = 2;
    // The behaviour on the same object; a template sets one. It picks the bonus rule and the death.
    Ref<EnemyInfantry> enemyInfantry;
    Ref<Ram> ram;
    Ref<PlayerInfantry> playerInfantry;
    Ref<ArcherScript> archerScript;
    Ref<Skeleton> skeleton;
    Ref<Monster> monster;
    Ref<Image> hpBar;  // a screen bar, may be empty
    float healthRatio = 0;
    float healthLevel = 0;  // the blacksmith health level applied (a record)

    // The bar over the unit in the field: the Look on the same object, taken at start when it shows a
    // bar (barFill ≥ 0). It shows the same ratio as hpBar.
    Ref<Look> worldBar;
    // A rising number where a hit lands (a FloatingText showing the damage); may be empty.
    Template damageText;

    void Start() override;

    void TakeDamage(float damage, const std::string& damageType);
    void SetMaxHealth(float amount);
    // Health back, never past the full health; the fallen stay fallen.
    void Heal(float amount);

    // The counter rules: what one hit of an attacker of kind `attacker` is multiplied by on a
    // combatant of kind `target`. Pairs not in the table (and an empty attacker) keep 1.
    static float CounterFactor(const std::string& target, const std::string& attacker);

private:
    void SetUpHealth();
    void RefreshBar();
    void Die();
};

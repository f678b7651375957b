#pragma once
// What every battle fields: the player's soldiers of every kind and tier and the hero, the enemy's
// soldiers and the ram, their shots, sparks and rising coins, the gate's attack points, and the
// soldiers' Looks and bodies. Written once, so a soldier fights and looks the same wherever the player
// fields them; a battle scene adds only its own enemies and numbers.
#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Scene.h"

class AllySpawner;

namespace BattleCommon {

// One unit template's numbers. For melee soldiers and enemies `rate` is strikes per second; for the
// archers and mages it is the seconds between two shots (their behaviour reads it so), and `reach` is
// the path length from which they shoot.
struct UnitStats {
    float maxHealth;
    float damage;
    float rate;
    float reach;
    float speed;
    int exp;
};

// What a soldier looks like and carries.
enum class Kind { Infantry, Spearman, Archer, Mage, Cavalry, King };

// The shots and the melee spark a battle's soldiers share.
struct Effects {
    Template arrow, bolt, spark;
};
Effects MakeEffects();

// The deployment's five kinds by tier 1–3.
void FillDeployment(AllySpawner& ally, const Effects& effects);
// The hero, who walks out with the first squad.
Template Hero(const Effects& effects);
// The castle mode's hero (the castle battle and the raids): the same unit, fighting with the castle
// hero's own figures (battle/CastleHero.h).
Template CastleHeroTemplate(const Effects& effects);

// The gate defence's attackers by template index: 0 spearman, 1 infantry, 2 cavalry, 3–5 their veterans,
// 6 the ram, 7 the warlord. `coinsText` rises over each fallen one.
Template Attacker(int index, const Template& coinsText);
// An enemy soldier of template index 0–5 or 7 (the looks of Attacker) with other numbers: a settlement's
// defenders. An empty `coinsText` shows no coins at its fall.
Template EnemySoldier(int index, const Template& coinsText, const UnitStats& stats);
// The rising "+10" over a fallen enemy.
Template CoinsText();
// A spark where a blow lands.
Template Spark();

// The targets in front of the gate: a root tagged "Friendly" holding a row of attack points tagged
// "Player" for the enemy's soldiers and one "Rammable" point for rams, each relaying its hits to the gate.
Template GateTargets();

// A tier's trim on helmet and shield (tier 1–3).
Color TierTrim(int tier);
// A soldier's Look: a body in its side's colour, a head and what its kind carries, scaled by s.
Look& AddSoldierLook(GameObject& object, Kind kind, Color side, Color trim, float s);
// An agent, a contact sphere and an audio source.
void AddBody(GameObject& object, float radius, float speed, float stopping);

}  // namespace BattleCommon

#pragma once
// What a unit needs of the battle it is in. A unit never asks which scene it is in: it asks here, and
// this is the one place that reads the battle managers' static slots. Each answer is a switch over
// `Current()`, so a new battle is one more enumerator and one more case in each switch of
// BattleHost.cpp (the compiler names every switch that misses it).
//
// One battle manager is live at a time. Were two live at once (a test that builds both), the gate
// defence answers first, then the invasion, the dungeon and the hunt: the order the deployment bar
// always looked in.
#include <string>

namespace BattleHost {

enum class Battle { None, GateDefence, Invasion, Dungeon, Hunt };

// The battle whose manager is live now.
Battle Current();

// --- the deployment --------------------------------------------------------------------------------

// The command point pool the deployment bar spends from, written to `pool`; false (and `pool` left as
// it is) with no battle.
bool ReadPool(float& pool);
// Spends from that pool through its manager.
void SpendPool(float amount);
// Whether the bar may light its controls by price now: not while the dungeon's unit cap is reached
// (the dungeon switches them off itself).
bool DeploymentOpen();
// One of the player's units came onto the field, or left it for good: the dungeon counts them for its
// unit cap and ends the run with the last one.
void AllyJoined();
void AllyLeft();

// --- the enemy -------------------------------------------------------------------------------------

// The enemy strength factor in percent: "Level" ÷ 10 steps of 5 % in the gate defence, the
// settlement's strength in the invasion; 100 elsewhere.
int StrengthPercent();
// The dungeon's wave, which its skeletons grow with; 0 elsewhere.
int EnemyWave();
// Whether the enemy defends its own ground (the invasion): its soldiers gather at the enemy rally
// point, go back to it when they have no target, and look no farther than their defending range.
bool EnemyDefends();
// A dungeon enemy came onto the field: the dungeon's next wave waits for its count to reach 0.
void EnemyRaised();

// What a fallen enemy pays into the battle's own reward. The hero's experience and the kill counts
// are the unit's to pay; this is what the scene's manager keeps.
struct FallenEnemy {
    int coins = 0;
    int exp = 0;
    float commandPoints = 0;  // back into the pool, where the battle gives any (the dungeon)
    bool counted = true;      // it is in the wave's count, and leaves it (a ram made outside a wave is not)
};
void EnemyFell(const FallenEnemy& fallen);

// The hunted monster's health, for the hunt's bar; and its fall, which wins the hunt.
void ShowMonsterHealth(float health);
void MonsterSlain();

// --- the gate --------------------------------------------------------------------------------------

// A blow on one of the gate's attack points: damage to the battle's gate (the gate defence's own, or
// the settlement's in the invasion).
void DamageGate(float amount, const std::string& damageType);

}  // namespace BattleHost

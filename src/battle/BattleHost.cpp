/*
 * Routes what units and the deployment bar ask or report to whichever battle manager is live.
 * Every function asks Current afresh and switches on the answer, so nothing is remembered here
 * between calls. Questions return a neutral value where a battle has no such notion, and reports
 * are dropped there. The counting calls work in pairs: AllyJoined with AllyLeft, and EnemyRaised
 * with a counted EnemyFell.
 */
#include "battle/BattleHost.h"

#include "battle/FightManager.h"
#include "campaign/DungeonManager.h"
#include "campaign/InvasionManager.h"
#include "campaign/MonsterHuntManager.h"

namespace BattleHost {

// A manager's slot must be set before units call in, and until then they get the answers for no
// battle. The cases below use the instance without testing it because this function has just found
// it set.
Battle Current() {
    if (FightManager::instance) return Battle::GateDefence;
    if (InvasionManager::instance) return Battle::Invasion;
    if (DungeonManager::instance) return Battle::Dungeon;
    if (MonsterHuntManager::instance) return Battle::Hunt;
    return Battle::None;
}

bool ReadPool(float& pool) {
    switch (Current()) {
        case Battle::GateDefence:
            // The gate defence and the invasion keep their pool in a static member, the dungeon
            // and the hunt in the instance, hence the two ways of reading it.
            pool = FightManager::commandPoints;
            return true;
        case Battle::Invasion:
            pool = InvasionManager::commandPoints;
            return true;
        case Battle::Dungeon:
            pool = DungeonManager::instance->commandPoints;
            return true;
        case Battle::Hunt:
            pool = MonsterHuntManager::instance->commandPoints;
            return true;
        case Battle::None:
            return false;
    }
    // Every enumerator has returned above; this line serves a value outside them and gives the
    // compiler a return on every path.
    return false;
}

// Reading takes the field directly, but spending goes through the manager's own method, so
// whatever it does on a change is kept. With no battle the amount is dropped.
void SpendPool(float amount) {
    switch (Current()) {
        case Battle::GateDefence:
            FightManager::instance->SubstractCommandPoints(amount);
            break;
        case Battle::Invasion:
            InvasionManager::instance->SubstractCommandPoints(amount);
            break;
        case Battle::Dungeon:
            DungeonManager::instance->SubstractCommandPoints(amount);
            break;
        case Battle::Hunt:
            MonsterHuntManager::instance->SubstractCommandPoints(amount);
            break;
        case Battle::None:
            break;
    }
}

bool DeploymentOpen() {
    switch (Current()) {
        case Battle::Dungeon:
            // One ally below the cap still counts as open; at the cap it is closed.
            return DungeonManager::instance->allies < DungeonManager::kUnitCap;
        case Battle::GateDefence:
        case Battle::Invasion:
        case Battle::Hunt:
        case Battle::None:
            return true;
    }
    return true;
}

namespace {
// One signed helper keeps arrival and departure in the same switch, so a battle that starts
// counting allies cannot get one without the other.
void CountAlly(int amount) {
    switch (Current()) {
        case Battle::Dungeon:
            DungeonManager::instance->AddAlly(amount);
            break;
        case Battle::GateDefence:
        case Battle::Invasion:
        case Battle::Hunt:
        case Battle::None:
            break;
    }
}
}  // namespace

void AllyJoined() { CountAlly(1); }
void AllyLeft() { CountAlly(-1); }

int StrengthPercent() {
    switch (Current()) {
        case Battle::GateDefence:
            // The level is cut to a whole number before multiplying, so 2.7 gives 2 * 5 + 100 =
            // 110 percent, not 113.
            return static_cast<int>(FightManager::instance->enemyBonusLevel) * 5 + 100;
        case Battle::Invasion:
            // A settlement strength of 4 gives 4 * 5 + 100 = 120 percent.
            return InvasionManager::instance->enemyStrength * 5 + 100;
        case Battle::Dungeon:
        case Battle::Hunt:
        case Battle::None:
            return 100;
    }
    return 100;
}

int EnemyWave() {
    switch (Current()) {
        case Battle::Dungeon:
            // Read at the moment of the call, so a skeleton that wants the wave it was raised in
            // must ask as it arrives.
            return DungeonManager::instance->currentDungeonWave;
        case Battle::GateDefence:
        case Battle::Invasion:
        case Battle::Hunt:
        case Battle::None:
            return 0;
    }
    return 0;
}

// A fixed property of the kind of battle; no manager's state is consulted.
bool EnemyDefends() {
    switch (Current()) {
        case Battle::Invasion:
            return true;
        case Battle::GateDefence:
        case Battle::Dungeon:
        case Battle::Hunt:
        case Battle::None:
            return false;
    }
    return false;
}

void EnemyRaised() {
    switch (Current()) {
        case Battle::Dungeon:
            // The matching -1 is in EnemyFell. An enemy raised here but reported as not counted
            // would leave the dungeon's count above 0 and hold back the next wave.
            DungeonManager::instance->AddEnemy(1);
            break;
        case Battle::GateDefence:  // the gate defence's spawner counts its waves as it makes them
        case Battle::Invasion:
        case Battle::Hunt:
        case Battle::None:
            break;
    }
}

// Battles keep different parts of the payment: the invasion takes coins and experience, the gate
// defence also lowers its wave count, and the dungeon also returns command points. Call it once
// per fallen enemy, since nothing here recognises a repeat.
void EnemyFell(const FallenEnemy& fallen) {
    switch (Current()) {
        case Battle::GateDefence: {
            FightManager& manager = *FightManager::instance;
            // An enemy outside the wave's count still pays its coins and experience.
            if (fallen.counted) manager.currentEnemies -= 1;
            manager.AddCoins(fallen.coins);
            manager.AddExp(fallen.exp);
            break;
        }
        case Battle::Invasion:
            InvasionManager::instance->AddCoins(fallen.coins);
            InvasionManager::instance->AddExp(fallen.exp);
            break;
        case Battle::Dungeon: {
            DungeonManager& manager = *DungeonManager::instance;
            // The dungeon is the one battle that uses the commandPoints field; a value set for an
            // enemy elsewhere has no effect.
            manager.AddCommandPoints(fallen.commandPoints);
            if (fallen.counted) manager.AddEnemy(-1);
            manager.AddGoldReward(fallen.coins);
            manager.AddExpReward(fallen.exp);
            break;
        }
        case Battle::Hunt:  // the hunt pays for its monster alone, by its power, when it is won
        case Battle::None:
            break;
    }
}

// The value is handed on as it is, so the caller must send the current health, not the damage
// done.
void ShowMonsterHealth(float health) {
    switch (Current()) {
        case Battle::Hunt:
            MonsterHuntManager::instance->SetMonsterHp(health);
            break;
        case Battle::GateDefence:
        case Battle::Invasion:
        case Battle::Dungeon:
        case Battle::None:
            break;
    }
}

// A monster that falls in any other battle ends nothing through this call.
void MonsterSlain() {
    switch (Current()) {
        case Battle::Hunt:
            MonsterHuntManager::instance->WinMonsterHunt();
            break;
        case Battle::GateDefence:
        case Battle::Invasion:
        case Battle::Dungeon:
        case Battle::None:
            break;
    }
}

// Amount and damage type go on unchanged. The dungeon and the hunt have no gate here, so a blow
// there is dropped.
void DamageGate(float amount, const std::string& damageType) {
    switch (Current()) {
        case Battle::GateDefence:
            FightManager::instance->DamageGate(amount, damageType);
            break;
        case Battle::Invasion:
            InvasionManager::instance->DamageGate(amount, damageType);
            break;
        case Battle::Dungeon:
        case Battle::Hunt:
        case Battle::None:
            break;
    }
}

}  // namespace BattleHost

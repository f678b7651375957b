/*
 * Keeps a pool of points filled at start or by SetMaxHealth, drains it hit by hit, and at zero
 * hands over to the linked monster's death. Update reports the value only after SetMaxHealth has
 * run.
 */
#include "battle/GateScript.h"

#include "battle/BattleHost.h"
#include "campaign/Monster.h"
#include "platform/Log.h"
#include "platform/Ui.h"

void GateScript::Start() {
    if (!monster) maxGateHealth = currentGateHealth = 100;
}

void GateScript::SetMaxHealth(float amount) {
    maxGateHealth = currentGateHealth = amount;
    Log("monster health:", Ui::FormatFloat(amount));
    monsterHpSet = true;
}

void GateScript::Update() {
    if (!monsterHpSet) return;
    BattleHost::ShowMonsterHealth(currentGateHealth);
}

void GateScript::TakeDamage(float damage, const std::string&) {
    currentGateHealth -= damage;
    if (currentGateHealth <= 0) {
        currentGateHealth = 0;
        Die();
    }
}

void GateScript::Die() {
    if (Monster* m = monster.get()) m->_Die();
}

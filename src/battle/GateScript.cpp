/*
 * Holds a pool of hit points that TakeDamage lowers to no less than 0, where the linked monster,
 * if there is one, is told to die. Update copies the pool to the monster hunt each frame.
 */
#include "battle/GateScript.h"

#include "campaign/Monster.h"
#include "campaign/MonsterHuntManager.h"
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
    // Before SetMaxHealth has run, the hunt gets no value from here.
    if (!monsterHpSet) return;
    if (MonsterHuntManager* hunt = MonsterHuntManager::instance.get()) hunt->SetMonsterHp(currentGateHealth);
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

/*
 * Passes a hit unchanged to BattleHost and keeps no health itself.
 */
#include "battle/ObjectHealth.h"

#include "battle/BattleHost.h"

void ObjectHealth::TakeDamage(float damageAmount, const std::string& damageType) {
    BattleHost::DamageGate(damageAmount, damageType);
}

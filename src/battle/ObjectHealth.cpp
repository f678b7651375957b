#include "battle/ObjectHealth.h"

#include "battle/FightManager.h"
#include "battle/GameManager.h"
#include "campaign/InvasionManager.h"

void ObjectHealth::TakeDamage(float damageAmount, const std::string& damageType) {
    if (FightManager* manager = FightManager::instance.get()) manager->DamageGate(damageAmount, damageType);
    if (InvasionManager* manager = InvasionManager::instance.get())
        manager->DamageGate(damageAmount, damageType);
    if (GameManager* castle = GameManager::instance.get()) castle->DamageGate(damageAmount);
}

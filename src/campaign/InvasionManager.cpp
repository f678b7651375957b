#include "campaign/InvasionManager.h"

#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"

void InvasionManager::Awake() { RegisterInstance(instance, *this); }

void InvasionManager::AddCoins(int amount) {
    coinReward += amount;
    Accounts::Add(Keys::Coins, amount);
}

void InvasionManager::DamageGate(float amount, const std::string&) {
    gateHealth -= amount;
    if (gateHealth < 0) gateHealth = 0;
}

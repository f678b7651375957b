/*
 * Start computes the rates and sets the 60 s repeat; GiveResources computes them again first, so a
 * level gained in between counts at the next payment.
 */
#include "city/ResourceGenerator.h"

#include "core/Accounts.h"

void ResourceGenerator::Start() {
    ComputeRates();
    Repeat(60, [this] { GiveResources(); });
}

void ResourceGenerator::ComputeRates() {
    wood = Accounts::PerMinute(kWoodIncome);
    food = Accounts::PerMinute(kFoodIncome);
    coins = Accounts::PerMinute(kCoinsIncome);
}

void ResourceGenerator::GiveResources() {
    ComputeRates();
    Accounts::Produce(kFoodIncome.account, food);
    Accounts::Produce(kWoodIncome.account, wood);
    Accounts::Produce(kCoinsIncome.account, coins);
}

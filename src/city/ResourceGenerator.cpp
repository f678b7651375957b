#include "city/ResourceGenerator.h"

#include <algorithm>

#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

void ResourceGenerator::Start() {
    ComputeRates();
    Repeat(60, [this] { GiveResources(); });
}

void ResourceGenerator::ComputeRates() {
    wood = 2 * SaveStore::GetInt("lumbermillLevel");
    food = 3 * SaveStore::GetInt("farmLevel");
    coins = 20 * SaveStore::GetInt("houseLevel");
}

void ResourceGenerator::GiveResources() {
    ComputeRates();
    int capacity = 1000 + 200 * SaveStore::GetInt("granaryLevel");
    SaveStore::SetInt(Keys::Food, std::min(capacity, SaveStore::GetInt(Keys::Food) + food));
    SaveStore::SetInt(Keys::Wood, SaveStore::GetInt(Keys::Wood) + wood);
    SaveStore::SetInt(Keys::Coins, SaveStore::GetInt(Keys::Coins) + coins);
}

/*
 * Balances are held in the save store alone: a change reads the key, does its sum in 64 bits,
 * writes the result back and returns it. Spend and uncapped production go through Add, while food
 * goes through AddCapped with the granary's current limit.
 */
#include "core/Accounts.h"

#include <algorithm>

#include "platform/SaveStore.h"

namespace Accounts {

int Add(std::string_view key, int64_t delta) {
    int value = Saturate(static_cast<int64_t>(SaveStore::GetInt(key)) + delta);
    SaveStore::SetInt(key, value);
    return value;
}

int Spend(std::string_view key, int64_t amount) { return Add(key, -amount); }

int AddCapped(std::string_view key, int64_t delta, int64_t cap) {
    // With cap 1200, a balance of 1100 plus 300 is stored as 1200.
    int value = Saturate(std::min(cap, static_cast<int64_t>(SaveStore::GetInt(key)) + delta));
    SaveStore::SetInt(key, value);
    return value;
}

int FoodCapacity() {
    // Granary level 3 gives 200 × 3 + 1000 = 1600.
    return PerLevel(kFoodCapacityPerGranaryLevel, SaveStore::GetInt(Buildings::Granary.levelKey),
                    kFoodCapacityBase);
}

int Produce(std::string_view key, int64_t amount) {
    if (key == Keys::Food) return AddCapped(key, amount, FoodCapacity());
    return Add(key, amount);
}

int Level(const Income& income) { return SaveStore::GetInt(income.building->levelKey); }

int PerMinute(const Income& income) { return Product(Level(income), income.perLevel); }

int Payout(const Income& income, int64_t periods, int64_t factor) {
    return Product(Level(income), periods, income.perLevel, factor);
}

}  // namespace Accounts

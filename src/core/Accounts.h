#pragma once
// Every change of a resource account ("Coins", "Wood", "Food", "Gems", "UpgradeMaterials", "Silver",
// "ChestCount", "BlacksmithUpgradeDust", "SkillPoints", and counters such as "Kills" or
// "HeroLevelExp") goes through here. Sums and products are taken in 64 bits and saturate at the
// 32-bit limits, so a payout near the top stops at 2147483647 instead of wrapping round to a debt.
// A spend that the game leaves unchecked may still take an account below zero, down to the lower
// limit, exactly as a plain subtraction would.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/Vocabulary.h"

namespace Accounts {
inline constexpr int64_t kMax = INT32_MAX;
inline constexpr int64_t kMin = INT32_MIN;

// Clamps a 64-bit amount into the 32-bit range an account can hold.
constexpr int Saturate(int64_t value) {
    return static_cast<int>(value > kMax ? kMax : value < kMin ? kMin : value);
}
// A product of levels, rates and factors, taken in 64 bits and saturated. Each factor is first
// brought into the 32-bit range, so every partial product fits in 64 bits before it saturates.
constexpr int Product(int64_t a, int64_t b, int64_t c = 1, int64_t d = 1) {
    int64_t p = Saturate(a);
    for (int64_t f : {b, c, d}) p = Saturate(p * Saturate(f));
    return static_cast<int>(p);
}

// Reads the account, adds delta in 64 bits, saturates, writes, and returns the new balance.
int Add(std::string_view key, int64_t delta);
// Charges amount (no check: the control that spends is unresponsive while the balance is short).
int Spend(std::string_view key, int64_t amount);
// Adds delta but never leaves the account above cap: the balance becomes min(cap, balance + delta),
// so an account already above the cap is cut back to it (production into a full granary).
int AddCapped(std::string_view key, int64_t delta, int64_t cap);

// A price or figure that grows by perLevel with each level from base: perLevel × level + base,
// saturated, so a level raised past any sensible count never wraps into a negative price.
constexpr int PerLevel(int64_t perLevel, int64_t level, int64_t base = 0) {
    return Saturate(static_cast<int64_t>(Product(perLevel, level)) + Saturate(base));
}

// The granary's capacity for food: 1000 + 200 × "granaryLevel".
inline constexpr int kFoodCapacityBase = 1000;
inline constexpr int kFoodCapacityPerGranaryLevel = 200;
int FoodCapacity();

// Production paid into an account: food stops at the granary's capacity (and food bought above it is
// cut back to it here), wood, coins and the rest are not capped. Returns the new balance.
int Produce(std::string_view key, int64_t amount);

// One income stream of the city: every online minute, and every 6-minute period of an absence, pays
// perLevel × the building's level into the account.
struct Income {
    const char* account;
    const Buildings::Row* building;  // its level key sets the rate
    int perLevel;
};
inline constexpr Income FoodIncome{Keys::Food, &Buildings::Farm, 30};
inline constexpr Income WoodIncome{Keys::Wood, &Buildings::LumberMill, 20};
inline constexpr Income CoinsIncome{Keys::Coins, &Buildings::Houses, 50};

// The stream's level as stored now.
int Level(const Income& income);
// One minute's pay (also one offline period's): perLevel × level.
int PerMinute(const Income& income);
// An offline payout: level × periods × perLevel × factor (1 plain, 2 doubled).
int Payout(const Income& income, int64_t periods, int64_t factor);
}  // namespace Accounts

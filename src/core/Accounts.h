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

// The granary's capacity for food: 1000 + 200 × "granaryLevel".
int FoodCapacity();
}  // namespace Accounts

#pragma once
// The invading force a village or the dungeon entrance sells: from the base strength (100 and the
// hero's bonus) it grows in steps of 50, each step costing 100 more than the last. A reduction undoes
// the last step and never goes below the base.
#include <cstdint>

#include "core/Accounts.h"
#include "platform/Log.h"

namespace RaidForce {
constexpr int kBase = 100;
constexpr int kStep = 50;
constexpr int kStepCostRise = 100;

// One step more when `silver` covers the cost with it; false (and a log line) when it does not.
inline bool Add(int& strength, int& cost, int& stepCost, int silver) {
    if (silver < static_cast<int64_t>(cost) + stepCost) {
        Log("Not enough money to add more strenght");
        return false;
    }
    cost = Accounts::Saturate(static_cast<int64_t>(cost) + stepCost);
    stepCost = Accounts::Saturate(static_cast<int64_t>(stepCost) + kStepCostRise);
    strength = Accounts::Saturate(static_cast<int64_t>(strength) + kStep);
    return true;
}

// One step less, down to `base`; false when already there.
inline bool Reduce(int& strength, int& cost, int& stepCost, int base) {
    if (strength <= base) return false;
    strength -= kStep;
    cost = cost - stepCost + kStepCostRise;
    stepCost -= kStepCostRise;
    return true;
}
}  // namespace RaidForce

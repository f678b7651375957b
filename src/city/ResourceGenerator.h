#pragma once
// A plain income for scenes that want one without the offline payout: every 60 s of game time it adds
// 3 food per farm level (up to the granary's capacity), 2 wood per lumber mill level and 20 coins per
// house level. It refreshes no display.
#include "core/Accounts.h"
#include "platform/GameObject.h"

class ResourceGenerator : public Component {
public:
    int wood = 0, food = 0, coins = 0;  // per minute, recomputed before each payment

    // Its own rates, a tenth or less of the city's session: a side income, not a second economy.
    static constexpr Accounts::Income kFoodIncome{Keys::Food, &Buildings::Farm, 3};
    static constexpr Accounts::Income kWoodIncome{Keys::Wood, &Buildings::LumberMill, 2};
    static constexpr Accounts::Income kCoinsIncome{Keys::Coins, &Buildings::Houses, 20};

    void Start() override;
    void ComputeRates();
    void GiveResources();
};

#pragma once
// The daily gems: once the wait has passed since the last collection, a control appears in the city
// (after the tutorial) that opens the reward panel; collecting pays the gems and starts the wait again.
#include <cstdint>

#include "platform/GameObject.h"

class DailyReward : public Component {
public:
    static constexpr const char* kLastRewardCollected = "lastRewardCollected";

    float msToWait = 36000;  // configured in the scene
    uint64_t lastRewardCollected = 0;
    int gemsRewardAmount = 0;  // configured in the scene
    Ref<GameObject> dailyRewardButtonGO, dailyRewardPanel, gameplayPanel;

    void Start() override;
    void Update() override;

    bool IsDailyRewardReady() const;
    void ShowDailyRewardPanel();
    void CloseDailyRewardPanel();
    void CollectDailyReward();
};

// A battle's result panel draws its coins and stars into its reward figures as it opens, once.
#include <gtest/gtest.h>

#include "scenes/FightSceneFixture.h"
#include "scenes/RewardFlight.h"

namespace {

class ResultFlightTest : public FightSceneFixture {};

TEST_F(ResultFlightTest, TheWinPanelOpeningSendsEachRewardItsIcons) {
    LoadFight();
    RewardFlight* flight = app.runtime().FindObjectOfType<RewardFlight>();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->inFlight(), 0u) << "nothing flies while the panel is shut";
    fight().winPanel->SetActive(true);
    app.Frame();
    EXPECT_EQ(flight->inFlight(), 2u * RewardFlight::kIconsPerFlight) << "coins and stars";
    app.Step(2);
    EXPECT_EQ(flight->inFlight(), 0u);
    app.Step(1);
    EXPECT_EQ(flight->inFlight(), 0u) << "a panel that stays open sends them once";
}

}  // namespace

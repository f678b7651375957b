// Rewards flying to the balance they raise, and the king's level-up moment: what sets them off and
// what does not, and that a figure is left as the game wrote it once they are over.
#include <gtest/gtest.h>

#include "CityFixture.h"
#include "scenes/RewardFlight.h"

namespace {

class RewardFlightTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        LoadCity();
        flight = app.runtime().FindObjectOfType<RewardFlight>();
        ASSERT_NE(flight, nullptr);
    }
    Text& Figure(const std::string& name) { return *Find(name).Get<Text>(); }
    // A press on a control, as a player collecting a reward makes (the rise comes with it).
    void PressAControl() { ASSERT_EQ(Ui::Press("CityBuilder.OpenMissionCanvas").status, PressStatus::Pressed); }
    // Runs frames until the flights are over, at most `seconds`; returns the largest swell seen.
    float RunOut(const Text& figure, float seconds = 2) {
        float largest = 1;
        for (int i = 0; i < static_cast<int>(seconds * 60) && flight->inFlight() + (flight->SwellOf(figure) > 1); ++i) {
            app.Frame();
            largest = std::max(largest, flight->SwellOf(figure));
        }
        return largest;
    }
    RewardFlight* flight = nullptr;
};

TEST_F(RewardFlightTest, ABalanceRaisedByAPressDrawsItsIconsIntoItsFigure) {
    Text& coins = Figure("CoinsText");
    const float size = coins.fontSize;
    const std::string shown = coins.text;
    PressAControl();  // the missions: their panel puts the bar away
    SaveStore::SetInt(Keys::Coins, SaveStore::GetInt(Keys::Coins) + 250);  // what a claim pays
    app.Step(1);
    EXPECT_EQ(flight->inFlight(), 0u) << "nowhere to fly to while the bar is away";
    ASSERT_EQ(Ui::Press("CityBuilder.CloseMissionCanvas").status, PressStatus::Pressed);
    app.Frame();
    EXPECT_EQ(flight->inFlight(), static_cast<size_t>(RewardFlight::kIconsPerFlight)) << "the bar is back";
    EXPECT_GT(RunOut(coins), 1.1f) << "the figure bounces as they land";
    EXPECT_EQ(flight->inFlight(), 0u);
    EXPECT_EQ(coins.fontSize, size) << "and is back to its own size";
    EXPECT_EQ(coins.text, shown) << "the flight writes no figure: it shows what the game wrote";
}

TEST_F(RewardFlightTest, WhatComesInByItselfOrGoesOutSendsNothing) {
    struct Case {
        const char* what;
        bool press;
        double wait;  // seconds between the press and the change
        int change;
    };
    const Case cases[] = {{"income paid by the clock", false, 0, +300},
                          {"income long after a press", true, 2, +300},
                          {"a price paid", true, 0, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveStore::SetInt(Keys::Wood, 1000);
        app.Step(1);
        if (c.press) PressAControl();
        app.Step(c.wait);
        SaveStore::SetInt(Keys::Wood, 1000 + c.change);
        app.Frame();
        EXPECT_EQ(flight->inFlight(), 0u);
        if (c.press) {
            ASSERT_EQ(Ui::Press("CityBuilder.CloseMissionCanvas").status, PressStatus::Pressed);
            app.Frame();
            EXPECT_EQ(flight->inFlight(), 0u) << "nor once the bar is back";
        }
    }
}

TEST_F(RewardFlightTest, TheKingsLevelRisingBurstsOnceWithAFanfare) {
    Text& level = Figure("HeroLevelText");
    const float size = level.fontSize;
    SaveStore::SetInt(Keys::HeroLevel, SaveStore::GetInt(Keys::HeroLevel) + 1);
    app.Frame();
    EXPECT_GT(flight->inFlight(), 0u) << "stars burst out of the level";
    int fanfares = 0;
    for (const PlayedSound& s : Audio::TakePlayed()) fanfares += s.clip == Cues::Win;
    EXPECT_EQ(fanfares, 1);
    EXPECT_GT(RunOut(level), 1.1f) << "the number pops";
    EXPECT_EQ(level.fontSize, size);
    app.Frame();
    EXPECT_EQ(flight->inFlight(), 0u) << "a level that stays the same sets off nothing more";
}

}  // namespace

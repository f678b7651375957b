// The daily gift in the city: hidden until the tutorial is complete and the wait has passed, its gems,
// and the tick count it keeps.
#include "city/DailyReward.h"
#include "city/EconomyFixture.h"

namespace {

// Checks the gift both on its component and on what the screen shows, with the save store and the
// test clock as inputs. Reward() looks the component up again on each call and dereferences the
// result, so it needs a loaded city. IsDailyRewardReady answers for the wait alone, while
// ButtonShown also depends on the tutorial; the tests keep the two apart.
class DailyRewardTest : public EconomyFixture {
protected:
    DailyReward& Reward() { return *FindObjectOfType<DailyReward>(); }
    bool ButtonShown() { return Find("DailyReward.ShowDailyRewardPanel") != nullptr; }
};

TEST_F(DailyRewardTest, HiddenUntilTheTutorialIsComplete) {
    SaveStore::SetInt("tutorialProgress", 11);
    LoadCity();
    Step(1);
    EXPECT_TRUE(Reward().IsDailyRewardReady());  // never collected: ready
    EXPECT_FALSE(ButtonShown());
    SaveStore::SetInt("tutorialProgress", 12);
    // A single frame is enough: the progress is read again while the city runs, with no reload.
    Frame();
    EXPECT_TRUE(ButtonShown());
}

TEST_F(DailyRewardTest, CollectingPaysTheGemsAndWaitsADay) {
    SaveStore::SetInt("tutorialProgress", 12);
    SaveStore::SetInt("Gems", 5);
    LoadCity();
    Frame();
    EXPECT_TRUE(Press("DailyReward.ShowDailyRewardPanel").ok());
    EXPECT_FALSE(Visible(*City().gameplayPanel));
    EXPECT_TRUE(Press("DailyReward.CollectDailyReward").ok());
    EXPECT_EQ(SaveStore::GetInt("Gems"), 5 + Reward().gemsRewardAmount);
    // Without this a reward of 0 would satisfy the sum above.
    EXPECT_GT(Reward().gemsRewardAmount, 0);
    EXPECT_EQ(SaveStore::GetString("lastRewardCollected"), Clock::TicksText(Reward().lastRewardCollected));
    EXPECT_EQ(City().gemsText->text, std::to_string(5 + Reward().gemsRewardAmount));
    EXPECT_TRUE(Visible(*City().gameplayPanel));
    EXPECT_FALSE(ButtonShown());

    // Jumps to 2 s before the end of the wait. One second of frames leaves it short, and the next
    // 1.1 s carry it just past.
    Clock::Advance(Reward().msToWait / 1000 - 2);
    Step(1);
    EXPECT_FALSE(ButtonShown());
    Step(1.1);  // the wait has passed
    EXPECT_TRUE(ButtonShown());
}

TEST_F(DailyRewardTest, StartHidesTheControlWhileTheWaitRuns) {
    SaveStore::SetInt("tutorialProgress", 12);
    SaveStore::SetString("lastRewardCollected", Clock::TicksText(Clock::NowTicks() - 10'000'000ull * 3600));
    LoadCity();
    Step(1);
    EXPECT_FALSE(Reward().IsDailyRewardReady());
    EXPECT_FALSE(ButtonShown());
}

TEST_F(DailyRewardTest, ReadyTestTable) {
    LoadCity();
    DailyReward& r = Reward();
    r.msToWait = 36000;
    uint64_t now = Clock::NowTicks();
    struct Case {
        const char* name;
        uint64_t last;
        bool ready;
    };
    // Ticks are 100 ns, so 36000 ms is 360,000,000 ticks. Exactly that age is still too early and
    // 1 ms more is ready. A time in the future must not wrap round in the unsigned subtraction and
    // pass for a huge age.
    for (Case c :
         {Case{"absent", 0, true}, Case{"just now", now, false}, Case{"36 s ago", now - 360'000'000, false},
          Case{"36.001 s ago", now - 360'010'000, true}, Case{"in the future", now + 10'000'000, false}}) {
        SCOPED_TRACE(c.name);
        r.lastRewardCollected = c.last;
        EXPECT_EQ(r.IsDailyRewardReady(), c.ready);
    }
    // Text that is no tick count reads as 0: ready.
    SaveStore::SetString("lastRewardCollected", "yesterday");
    // Loading the city already ran Start, so it is called again to read the replaced text.
    r.Start();
    EXPECT_EQ(r.lastRewardCollected, 0u);
    EXPECT_TRUE(r.IsDailyRewardReady());
}

}  // namespace

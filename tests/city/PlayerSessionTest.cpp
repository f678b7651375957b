// The income session: offline periods, the payout and its doubling, the payment clock, the rating prompt,
// the gems-for-an-ad counter, and the session's survival across scenes.
#include <gtest/gtest.h>

#include <memory>

#include "app/headless/Headless.h"
#include "city/CityBuilder.h"
#include "city/PlayerSession.h"
#include "platform/Ads.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Web.h"
#include "services/AdsController.h"

namespace {

// The fake clock starts here with a zero offset. Expected texts are derived from it, such as
// 12:01:30 +00:00 after an advance of 90 seconds.
constexpr const char* kNow = "2026-01-01 12:00:00";

// The panels a city hands the session: plain objects and labels, enough to read what a player sees.
struct SessionPanels {
    // The labels and both collect controls are children of payout, so hiding payout hides them
    // too, while their own active flags stay as they were.
    Ref<GameObject> payout, gameplay, rating;
    Ref<Text> food, wood, coins, quit, farm, lumbermill, houses;
    // The button component and the x2GO object it sits on are kept apart: one tells whether the
    // control responds, the other whether it has been revealed.
    Ref<Button> x2;
    Ref<GameObject> x2GO, plainGO;
};

// Each test writes a save, starts a city, moves the clocks and reads the save and panels back. Two
// kinds of time are in play: Clock::Advance moves the wall clock that departures are measured by,
// while app->Step runs frames for the payment clock, the ads and delayed panels.
class PlayerSessionTest : public ::testing::Test {
protected:
    // The store and the clock are put in place before the app exists, so nothing it does on
    // creation touches real data or real time. The log is emptied last to leave out lines from
    // this setup.
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        Clock::UseTestClock(kNow, 0);
        app = std::make_unique<Headless>();
        Logs::Take();
    }
    // The clock is shared by the whole test program, so the fake one must not outlive the test.
    void TearDown() override { Clock::UseSystemClock(); }

    // Moves the instant back and keeps the offset. At the starting time, Ago(3600) gives
    // 2026-01-01 11:00:00 +00:00; a negative argument gives a time in the future.
    static std::string Ago(int64_t seconds) {
        DateTime now = Clock::Now();
        return DateTime{now.utc - seconds, now.utcOffset}.ToText();
    }

    // A scene object holding a session and (optionally) the panels of a city.
    PlayerSession& AddSession(Scene& scene, bool withPanels, SessionPanels* out = nullptr) {
        PlayerSession& s = scene.Create("PlayerSession").Add<PlayerSession>();
        s.reviewPageUrl = "https://store.example/merlon";
        // A session without panels stands for a scene such as the title, where a payout can be
        // found but not shown.
        if (!withPanels) return s;
        SessionPanels p;
        auto panel = [&](const char* name, bool active) {
            GameObject& o = scene.Create(name);
            o.SetActive(active);
            return Ref<GameObject>(o);
        };
        p.payout = panel("Payout", false);
        p.gameplay = panel("Gameplay", true);
        p.rating = panel("Rating", false);
        // Captures p by reference and hangs each label under p.payout, so payout has to be created
        // before the first call.
        auto text = [&](const char* name) { return Ref<Text>(p.payout->CreateChild(name).Add<Text>()); };
        p.food = text("Food"), p.wood = text("Wood"), p.coins = text("Coins"), p.quit = text("Quit");
        p.farm = text("Farm"), p.lumbermill = text("Lumbermill"), p.houses = text("Houses");
        GameObject& x2 = p.payout->CreateChild("X2");
        p.x2 = Ref<Button>(x2.Add<Button>());
        p.x2GO = Ref<GameObject>(x2);
        p.plainGO = Ref<GameObject>(p.payout->CreateChild("Plain"));
        // The session receives its panels before any frame has run, so they are in place when it
        // starts and looks for a payout to show.
        s.offlineRewardPanel = p.payout, s.gameplayPanel = p.gameplay, s.giveRatingPanel = p.rating;
        s.offlineFoodText = p.food, s.offlineWoodText = p.wood, s.offlineCoinsText = p.coins,
        s.quitText = p.quit;
        s.farmLevelText = p.farm, s.lumbermillLevelText = p.lumbermill, s.housesLevelText = p.houses;
        s.x2RewardsButton = p.x2, s.collectx2RewardButtonGO = p.x2GO, s.collectRewardButtonGO = p.plainGO;
        // Copies references, not objects: the caller sees the same panels that the session
        // changes.
        if (out) *out = p;
        return s;
    }

    // A city scene: a CityBuilder (the resource bar, the gems payment) and a session with panels.
    PlayerSession& StartCity() {
        Scene& scene = app->runtime().activeScene();
        scene.Create("CityBuilder").Add<CityBuilder>();
        PlayerSession& s = AddSession(scene, true, &panels);
        // Runs the start of the builder and the session. Whatever they should find on starting has
        // to be in the store before StartCity is called.
        app->Frame();
        return s;
    }
    // Acts as a relaunch: the app is rebuilt but the store is left alone, so saved values carry
    // over. The old app is destroyed first, so two never exist together. Session references and
    // panels from before the call are no longer valid.
    void Restart() {
        app.reset();
        app = std::make_unique<Headless>();
    }
    // Gives 0 for a missing key as well as for a stored 0; a test that must tell the two apart
    // uses SaveStore::Peek.
    static int Owed(const char* key) { return SaveStore::GetInt(key); }

    std::unique_ptr<Headless> app;
    SessionPanels panels;
};

TEST_F(PlayerSessionTest, AbsenceCountsWholeSixMinutePeriodsUpToThirty) {
    struct Case {
        int64_t away;
        int tutorialProgress;
        int periods;
        bool panel;
    };
    // A period is 360 seconds, so 359 gives 0 and 360 gives 1. Three hours give exactly 30, and
    // fifty hours would give 500 but are held to 30. At tutorial progress 9 the 10 periods are
    // still owed and only the panel is held back; at 10 it shows.
    const Case cases[] = {
        {5 * 60 + 59, 12, 0, false}, {6 * 60, 12, 1, true},    {3 * 3600, 12, 30, true},
        {50 * 3600, 12, 30, true},   {-10 * 60, 12, 0, false},  // the clock was set back
        {3600, 9, 10, false},        {3600, 10, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "away " << c.away << " s, tutorial " << c.tutorialProgress);
        SaveStore::DeleteAll();
        // The store is wiped and the app rebuilt, so neither saved counts nor a live session from
        // the previous row can leak into this one.
        Restart();
        SaveStore::SetString("dateQuit", Ago(c.away));
        SaveStore::SetInt("tutorialProgress", c.tutorialProgress);
        PlayerSession& s = StartCity();
        // The session's own figure may exceed the cap, so it is limited before comparing; the
        // stored counts below must already be capped.
        EXPECT_EQ(std::min(s.resourceMultiplier, 30), c.periods);
        // The wood and coins keys are spelt differently from the food key. They must match the
        // saved names letter for letter, or the lookup would read 0.
        for (const char* key : {"uncollectedFoodMult", "uncolectedWoodMult", "uncolectedCoinsMult"})
            EXPECT_EQ(Owed(key), c.periods) << key;
        EXPECT_EQ(panels.payout->activeSelf(), c.panel);
        EXPECT_EQ(panels.gameplay->activeSelf(), !c.panel);
    }
}

TEST_F(PlayerSessionTest, FirstStartWithoutADepartureOwesNothing) {
    SaveStore::SetInt("tutorialProgress", 12);
    PlayerSession& s = StartCity();
    EXPECT_EQ(s.resourceMultiplier, 0);
    EXPECT_FALSE(panels.payout->activeSelf());
    // Peek shows that the key was not even written, which GetInt could not tell from a stored 0.
    EXPECT_EQ(SaveStore::Peek("uncollectedFoodMult"), std::nullopt);
}

TEST_F(PlayerSessionTest, OwedPeriodsGrowWithinTheCapAndShortReturnsShowNoPanel) {
    SaveStore::SetInt("tutorialProgress", 12);
    SaveStore::SetInt("uncollectedFoodMult", 25);
    SaveStore::SetString("dateQuit", Ago(3599));  // 9 periods
    StartCity();
    // Food had 25 and gains 9, and the sum of 34 is cut to 30. Wood had nothing saved and ends at
    // 9, so each resource keeps its own count.
    EXPECT_EQ(Owed("uncollectedFoodMult"), 30);
    EXPECT_EQ(Owed("uncolectedWoodMult"), 9);

    // A return after a few minutes shows nothing, though periods are still owed.
    panels.payout->SetActive(false);
    app->runtime().SendFocus(false);
    // 300 seconds is less than one period, so this return adds nothing and gives no cause to open
    // the panel.
    Clock::Advance(5 * 60);
    app->runtime().SendFocus(true);
    EXPECT_FALSE(panels.payout->activeSelf());
    EXPECT_EQ(Owed("uncolectedWoodMult"), 9);
}

TEST_F(PlayerSessionTest, EachDepartureIsPaidForOnce) {
    SaveStore::SetInt("tutorialProgress", 12);
    SaveStore::SetString("dateQuit", Ago(2 * 3600));
    StartCity();
    // Two hours are 7200 seconds, or 20 periods.
    EXPECT_EQ(Owed("uncollectedFoodMult"), 20);
    // The platform reporting focus regained right after launch adds nothing.
    app->runtime().SendFocus(true);
    EXPECT_EQ(Owed("uncollectedFoodMult"), 20);

    // A crash: no departure written. The next start finds the same departure and pays nothing more.
    Restart();
    // An hour passes with no focus loss, so dateQuit still names the departure already paid.
    // Measuring from it again would wrongly add periods for a time that was counted before.
    Clock::Advance(3600);
    StartCity();
    EXPECT_EQ(Owed("uncollectedFoodMult"), 20);
    EXPECT_FALSE(panels.payout->activeSelf());

    // A real departure is paid again.
    app->runtime().SendFocus(false);
    Clock::Advance(12 * 60);
    app->runtime().SendFocus(true);
    // Twelve minutes away add 2 periods to the 20 still owed.
    EXPECT_EQ(Owed("uncollectedFoodMult"), 22);
    // The saved marker repeats the text of the departure last paid for, which is how a later start
    // recognises it.
    EXPECT_EQ(SaveStore::GetString("dateQuitCounted"), SaveStore::GetString("dateQuit"));
}

TEST_F(PlayerSessionTest, ADepartureInTheSameSecondAsTheCountedOneIsStillPaid) {
    SaveStore::SetInt("tutorialProgress", 12);
    StartCity();
    // Away and back within one second (a system dialog), then away for two hours: the second departure
    // reads exactly like the first, which was already counted.
    app->runtime().SendFocus(false);
    // This return counts the first departure at zero periods. Departure texts have whole seconds,
    // so comparing texts alone would take the next departure for one already counted and lose its
    // 20 periods.
    app->runtime().SendFocus(true);
    app->runtime().SendFocus(false);
    Clock::Advance(2 * 3600);
    app->runtime().SendFocus(true);
    EXPECT_EQ(Owed("uncollectedFoodMult"), 20);
    EXPECT_TRUE(panels.payout->activeSelf());
    // Counted now: the same departure reported again adds nothing.
    app->runtime().SendFocus(true);
    EXPECT_EQ(Owed("uncollectedFoodMult"), 20);
}

TEST_F(PlayerSessionTest, UnreadableDepartureOwesNothing) {
    SaveStore::SetInt("tutorialProgress", 12);
    // Not a date at all, a month that does not exist, and a time without seconds.
    for (const char* text : {"yesterday", "2026-13-01 10:00:00", "2026-01-01 10:00"}) {
        SCOPED_TRACE(text);
        // The save is kept between rows, so the tutorial progress set above still applies and
        // cannot be the reason for a hidden panel.
        Restart();
        SaveStore::SetString("dateQuit", text);
        PlayerSession& s = StartCity();
        EXPECT_EQ(s.resourceMultiplier, 0);
        EXPECT_EQ(Owed("uncollectedFoodMult"), 0);
        EXPECT_FALSE(panels.payout->activeSelf());
    }
    Restart();
    SaveStore::SetInt("dateQuit", 5);  // not a text at all: read as absent
    EXPECT_EQ(StartCity().resourceMultiplier, 0);
}

TEST_F(PlayerSessionTest, DepartureIsStoredOnFocusLossAndQuit) {
    StartCity();
    Clock::Advance(90);
    app->runtime().SendFocus(false);
    EXPECT_EQ(SaveStore::GetString("dateQuit"), "2026-01-01 12:01:30 +00:00");
    Clock::Advance(30);
    // Quitting replaces the time written at the focus loss, so the later of the two counts as the
    // departure.
    app->runtime().SendQuit();
    EXPECT_EQ(SaveStore::GetString("dateQuit"), "2026-01-01 12:02:00 +00:00");
}

TEST_F(PlayerSessionTest, PayoutPanelShowsThePlainAmountsAndRevealsItsControlsAfterABeat) {
    SaveStore::SetInt("tutorialProgress", 12);
    SaveStore::SetInt("farmLevel", 2);
    SaveStore::SetInt("lumbermillLevel", 3);
    SaveStore::SetInt("houseLevel", 1);
    SaveStore::SetString("dateQuit", Ago(3600));
    StartCity();
    EXPECT_EQ(panels.food->text, "+600");  // 2 × 10 × 30
    EXPECT_EQ(panels.wood->text, "+600");  // 3 × 10 × 20
    // One hour away is 10 periods, and each pays 50 coins for a house level: 1 × 10 × 50.
    EXPECT_EQ(panels.coins->text, "+500");
    EXPECT_EQ(panels.farm->text, "Farm lv: 2");
    EXPECT_EQ(panels.lumbermill->text, "Lumbermill lv: 3");
    EXPECT_EQ(panels.houses->text, "Houses lv: 1");
    EXPECT_EQ(panels.quit->text, "Quit at:2026-01-01 11:00:00 +00:00\ntime now:2026-01-01 12:00:00 +00:00");
    // The panel is open at once, but both collect controls stay hidden until the delay has passed.
    EXPECT_FALSE(panels.x2GO->activeSelf());
    EXPECT_FALSE(panels.plainGO->activeSelf());
    app->Step(1.5);
    EXPECT_TRUE(panels.x2GO->activeSelf());
    EXPECT_TRUE(panels.plainGO->activeSelf());
    EXPECT_TRUE(panels.x2->interactable);  // an ad loaded 1 s after start
}

TEST_F(PlayerSessionTest, DoubledControlIsUnresponsiveWithoutALoadedAd) {
    // Set before the city starts, because the first ad is requested right after that.
    Ads::Simulator::SetFill(false);
    SaveStore::SetInt("tutorialProgress", 12);
    SaveStore::SetString("dateQuit", Ago(3600));
    StartCity();
    app->Step(1.5);
    EXPECT_FALSE(panels.x2->interactable);
}

TEST_F(PlayerSessionTest, CollectingPaysThePeriodsWithTheFoodCap) {
    struct Case {
        const char* name;
        int factor;
        int farm, granary, food, periods;
        int lumbermill, woodPeriods;
        int expectFood, expectWood;
    };
    // Each period pays 30 food a farm level and 20 wood a lumbermill level. In the first row 900 +
    // 2 × 30 × 30 is 2700, cut to 1000. Wood has no cap: 3 × 10 × 20 is 600, doubled 1200. With
    // granary level 5 the food sum of 900 + 3600 stops at 2000.
    const Case cases[] = {
        {"plain, food capped", 1, 2, 0, 900, 30, 0, 0, 1000, 0},
        {"doubled, food capped", 2, 2, 0, 900, 30, 0, 0, 1000, 0},
        {"plain wood", 1, 0, 0, 0, 0, 3, 10, 0, 600},
        {"doubled wood", 2, 0, 0, 0, 0, 3, 10, 0, 1200},
        {"bought food above the cap is cut back", 1, 0, 0, 1500, 0, 0, 0, 1000, 0},
        {"granary raises the cap", 2, 2, 5, 900, 30, 0, 0, 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::DeleteAll();
        Restart();
        // The previous row moved the clock by 42 seconds. Without this reset the second row would
        // collect at 12:01:24 and fail the time check at the end.
        Clock::UseTestClock(kNow, 0);
        SaveStore::SetInt("farmLevel", c.farm);
        SaveStore::SetInt("granaryLevel", c.granary);
        SaveStore::SetInt("lumbermillLevel", c.lumbermill);
        SaveStore::SetInt("Food", c.food);
        SaveStore::SetInt("uncollectedFoodMult", c.periods);
        SaveStore::SetInt("uncolectedWoodMult", c.woodPeriods);
        PlayerSession& s = StartCity();
        // No departure is saved, so the payout does not open by itself. The panels are put by hand
        // into the state a collection starts from, so that the swap back can be seen.
        panels.payout->SetActive(true);
        panels.gameplay->SetActive(false);
        Clock::Advance(42);
        if (c.factor == 2)
            s.CollectX2Rewards();
        else
            s.CollectRewards();
        EXPECT_EQ(SaveStore::GetInt("Food"), c.expectFood);
        EXPECT_EQ(SaveStore::GetInt("Wood"), c.expectWood);
        EXPECT_EQ(Owed("uncollectedFoodMult"), 0);
        EXPECT_EQ(Owed("uncolectedWoodMult"), 0);
        EXPECT_FALSE(panels.payout->activeSelf());
        EXPECT_TRUE(panels.gameplay->activeSelf());
        // Collecting also saves the present time as the departure, so the time before it is not
        // measured again.
        EXPECT_EQ(SaveStore::GetString("dateQuit"), "2026-01-01 12:00:42 +00:00");
    }
}

TEST_F(PlayerSessionTest, PaymentClockPaysFiftyFiveSecondsAfterStartThenEveryMinute) {
    SaveStore::SetInt("houseLevel", 1);
    SaveStore::SetInt("farmLevel", 1);
    SaveStore::SetInt("lumbermillLevel", 1);
    StartCity();  // started on this frame
    // Stops a tenth of a second early to show that nothing is paid ahead of time; the next step
    // then lands on the 55 seconds.
    app->Step(55 - 0.1);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 0);
    app->Step(0.1);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 50);
    EXPECT_EQ(SaveStore::GetInt("Food"), 30);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 20);
    // Each payment also adds one minute to the play time behind the rating prompt and to the
    // counter for the gems offer.
    EXPECT_EQ(SaveStore::GetInt("PlayTime"), 1);
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 1);
    app->Step(59.9);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 50);
    app->Step(0.1);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 100);
    // Rates follow the levels at each payment.
    SaveStore::SetInt("houseLevel", 3);
    app->Step(60);
    // The third payment uses the new level: 100 + 3 × 50. A rate fixed at the start would give
    // 150.
    EXPECT_EQ(SaveStore::GetInt("Coins"), 250);
}

TEST_F(PlayerSessionTest, PaymentClockFollowsTheTimeScale) {
    SaveStore::SetInt("houseLevel", 1);
    StartCity();
    Time::SetTimeScale(0.3f);  // after the city start, which sets it back to 1
    // At a scale of 0.3 the 55 game seconds take about 183.3 real ones. Half a second less leaves
    // the clock at 54.85.
    app->Step(55 / 0.3 - 0.5);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 0);
    app->Step(0.5);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 50);
    Time::SetTimeScale(0);
    // With the scale at 0 the clock stands still, so even ten minutes of frames bring no payment.
    app->Step(600);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 50);
}

TEST_F(PlayerSessionTest, FoodIncomeStopsAtTheGranaryCapacity) {
    struct Case {
        const char* name;
        int farm, granary, food, expect;
    };
    // In the first row 1190 + 4 × 30 is 1310, cut to the 1200 that granary level 1 holds. The
    // second row has no farm, so the payment adds nothing and still brings 1500 down to 1000.
    for (Case c : {Case{"fills up to the capacity", 4, 1, 1190, 1200},
                   Case{"food bought above the capacity is cut back", 0, 0, 1500, 1000}}) {
        SCOPED_TRACE(c.name);
        SaveStore::DeleteAll();
        Restart();
        SaveStore::SetInt("farmLevel", c.farm);
        SaveStore::SetInt("granaryLevel", c.granary);
        SaveStore::SetInt("Food", c.food);
        StartCity();
        app->Step(54.9);
        EXPECT_EQ(SaveStore::GetInt("Food"), c.food);  // nothing touches it before the payment
        app->Step(0.1);
        EXPECT_EQ(SaveStore::GetInt("Food"), c.expect);
    }
}

TEST_F(PlayerSessionTest, RatingPromptComesAfterACollectionAtTwentyMinutesAndNeverOnceRated) {
    PlayerSession& s = StartCity();
    // Written after the start, so the collection has to read the play time from the store.
    SaveStore::SetInt("PlayTime", 19);
    s.CollectRewards();
    EXPECT_FALSE(panels.rating->activeSelf());

    SaveStore::SetInt("PlayTime", 20);
    s.CollectRewards();
    EXPECT_TRUE(panels.rating->activeSelf());
    EXPECT_FALSE(panels.gameplay->activeSelf());
    s.CloseGiveRatingPanel();
    EXPECT_FALSE(panels.rating->activeSelf());
    EXPECT_TRUE(panels.gameplay->activeSelf());
    // Closing the prompt without a rating restarts the play time, so it takes another twenty
    // minutes before it can return.
    EXPECT_EQ(SaveStore::GetInt("PlayTime"), 0);

    SaveStore::SetInt("PlayTime", 25);
    s.CollectRewards();
    s.AcceptRating(5);
    EXPECT_EQ(SaveStore::GetInt("UserGaveRating"), 5);
    EXPECT_EQ(Web::TakeOpened(), std::vector<std::string>{"https://store.example/merlon"});
    EXPECT_FALSE(panels.rating->activeSelf());

    // Twice the required time has passed, but the rating of 5 saved above keeps the prompt away.
    SaveStore::SetInt("PlayTime", 40);
    s.CollectRewards();
    EXPECT_FALSE(panels.rating->activeSelf());
}

TEST_F(PlayerSessionTest, LowRatingIsKeptWithoutTheStorePage) {
    PlayerSession& s = StartCity();
    SaveStore::SetInt("PlayTime", 20);
    s.CollectRewards();
    // Empties the list of opened pages, so the check below sees only what LowRating does.
    Web::TakeOpened();
    s.LowRating(2);
    EXPECT_EQ(SaveStore::GetInt("UserGaveRating"), 2);
    EXPECT_TRUE(Web::TakeOpened().empty());
    EXPECT_FALSE(panels.rating->activeSelf());
}

TEST_F(PlayerSessionTest, DecliningTheGemsOfferRestartsItsCounter) {
    SaveStore::SetInt("minutesUntilNextWatchAd", 25);
    PlayerSession& s = StartCity();
    EXPECT_EQ(s.minutesUntilNextWatchAd, 25);
    // The refusal goes through the city while the session holds its own copy of the counter. The
    // next payment must give 1; counting on from the old copy would give 26.
    CityBuilder::instance->CloseShowVideoForGemsRewardOffer();
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 0);
    app->Step(55);
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 1);
    EXPECT_EQ(s.minutesUntilNextWatchAd, 1);
}

TEST_F(PlayerSessionTest, DoubledCollectWithAnAd) {
    struct Case {
        const char* name;
        bool watch;
        int wood;
        const char* log;
    };
    // Closing this ad early still collects the payout, at the plain 3 × 10 × 20; watching to the
    // end doubles it.
    for (Case c : {Case{"watched", true, 1200, "give the double rewards"},
                   Case{"skipped", false, 600, "closed before ad completion"}}) {
        SCOPED_TRACE(c.name);
        SaveStore::DeleteAll();
        Restart();
        SaveStore::SetInt("lumbermillLevel", 3);
        SaveStore::SetInt("uncolectedWoodMult", 10);
        PlayerSession& s = StartCity();
        app->Step(1.1);  // the rewarded ad loads (requested on the frame after start)
        s.WatchX2RewardAd();
        // An ASSERT, because without an ad on screen the rest of the row would have nothing to
        // watch or close.
        ASSERT_TRUE(Ads::shown());
        EXPECT_EQ(SaveStore::GetInt("Wood"), 0);  // nothing until the ad closes
        Logs::Take();
        EXPECT_TRUE(c.watch ? Ads::Simulator::WatchToEnd() : Ads::Simulator::CloseEarly());
        // The result of the ad reaches the session on the frame after it closes, so the wood is
        // checked after this one.
        app->Frame();
        EXPECT_EQ(SaveStore::GetInt("Wood"), c.wood);
        auto log = Logs::Take();
        EXPECT_NE(std::find(log.begin(), log.end(), c.log), log.end());
    }
}

TEST_F(PlayerSessionTest, NoAdLoadedMeansTheDoubledControlDoesNothing) {
    Ads::Simulator::SetFill(false);
    SaveStore::SetInt("uncolectedWoodMult", 10);
    SaveStore::SetInt("lumbermillLevel", 3);
    PlayerSession& s = StartCity();
    app->Step(2);
    s.WatchX2RewardAd();
    // 32 seconds in all stays short of the first payment at 55, so regular lumbermill income
    // cannot blur the check for 0 wood.
    app->Step(30);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 0);
    EXPECT_EQ(Owed("uncolectedWoodMult"), 10);
}

TEST_F(PlayerSessionTest, BuiltInRewardedCallbackCollectsTheOfflinePayout) {
    SaveStore::SetInt("lumbermillLevel", 1);
    SaveStore::SetInt("uncolectedWoodMult", 5);
    StartCity();
    app->Step(1.1);
    // Shown through the controller with no callback given, so its own reward handling has to reach
    // the session. Five periods at lumbermill level 1 are 100 wood, doubled to 200.
    AdsController::instance()->ShowRewardedAd();
    Logs::Take();
    Ads::Simulator::WatchToEnd();
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("Wood"), 200);
    auto log = Logs::Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "collected x2 rewards"), log.end());
}

TEST_F(PlayerSessionTest, CityRewardedOfferDoublesOnlyWhenWatched) {
    SaveStore::SetInt("lumbermillLevel", 1);
    SaveStore::SetInt("uncolectedWoodMult", 5);
    StartCity();
    app->Step(1.1);
    CityBuilder::instance->ShowRewarded();
    Ads::Simulator::CloseEarly();
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("Wood"), 0);  // closed early: nothing, the periods stay owed
    EXPECT_EQ(Owed("uncolectedWoodMult"), 5);
    // The first ad has been used up, so another needs time to load before the offer can be tried
    // again.
    app->Step(1.1);
    CityBuilder::instance->ShowRewarded();
    Ads::Simulator::WatchToEnd();
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("Wood"), 200);
}

TEST_F(PlayerSessionTest, GemsForAnAd) {
    SaveStore::SetInt("minutesUntilNextWatchAd", 30);
    PlayerSession& s = StartCity();
    app->Step(1.1);
    // Hidden by hand, so that its return after the early close can be seen.
    panels.gameplay->SetActive(false);
    s.WatchAdForGemsReward();
    Ads::Simulator::CloseEarly();
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("Gems"), 0);
    EXPECT_TRUE(panels.gameplay->activeSelf());  // closed early: the overlay returns
    // An unrewarded ad leaves the counter alone, so the offer stays due; the watched one below
    // pays 10 gems and sets it back to 0.
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 30);

    app->Step(1.1);
    s.WatchAdForGemsReward();
    Ads::Simulator::WatchToEnd();
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("Gems"), 10);
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 0);
}

TEST_F(PlayerSessionTest, FreeChestTimeIsStoredAsWallClockText) {
    PlayerSession& s = StartCity();
    s.SetCollectedChestTime();
    // This is the key that the market's chest countdown reads, so the text must be in a form it
    // can parse.
    EXPECT_EQ(SaveStore::GetString("freeChestCollected"), "2026-01-01 12:00:00 +00:00");
}

// ---- one session for the whole program -----------------------------------------------------------------

TEST_F(PlayerSessionTest, FirstSessionSurvivesAndEachNewCityHandsItsPanelsOver) {
    SaveStore::SetInt("tutorialProgress", 12);
    SaveStore::SetInt("houseLevel", 1);
    SaveStore::SetString("dateQuit", Ago(3600));
    Runtime& rt = app->runtime();
    // The first session is born here with no panels, so the payout for the saved hour has to wait
    // until a city supplies some.
    rt.Register("Title", [this](Scene& scene) { AddSession(scene, false); });
    std::vector<SessionPanels> cities;
    // Each load builds a fresh set of panels and a second session to carry them. The set is
    // recorded so the test can check which panels the surviving session uses.
    rt.Register("Town", [this, &cities](Scene& scene) {
        scene.Create("CityBuilder").Add<CityBuilder>();
        SessionPanels p;
        AddSession(scene, true, &p);
        cities.push_back(p);
    });
    rt.Register("Elsewhere", [](Scene&) {});

    rt.LoadScene("Title");
    app->Frame();
    PlayerSession* first = PlayerSession::Instance.get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->offlinePanelPending);  // found at start, with no panel to show it in

    for (int visit = 1; visit <= 10; ++visit) {
        SCOPED_TRACE(testing::Message() << "visit " << visit);
        rt.LoadScene("Town");
        app->Frame();  // switched in at the end of this frame
        app->Frame();  // the city starts; the waiting payout shows
        EXPECT_EQ(PlayerSession::Instance.get(), first);
        // The session that came with the city must be gone once its panels are handed over; two
        // would both pay income.
        EXPECT_EQ(FindObjectsOfType<PlayerSession>(true).size(), 1u);
        // This reference holds only until the next city loads, since adding to the vector may move
        // its elements. The second half of the visit therefore asks for cities.back() again.
        SessionPanels& town = cities.back();
        EXPECT_EQ(first->offlineRewardPanel, town.payout.get());
        // Only the first visit finds the payout from launch. Later ones have nothing waiting here,
        // as the visit before collected everything.
        if (visit == 1) {
            EXPECT_TRUE(town.payout->activeSelf());
            EXPECT_EQ(town.coins->text, "+500");
            first->CollectRewards();
            EXPECT_FALSE(town.payout->activeSelf());
        }
        // Away for an hour while another scene is loaded: the payout waits for the next city.
        rt.LoadScene("Elsewhere");
        app->Frame();
        rt.SendFocus(false);
        Clock::Advance(3600);
        rt.SendFocus(true);
        EXPECT_TRUE(first->offlinePanelPending);
        rt.LoadScene("Town");
        app->Frame();
        app->Frame();
        EXPECT_TRUE(cities.back().payout->activeSelf());
        // Again 10 periods × 50 coins at every visit, so no count is left over or doubled from one
        // city to the next.
        EXPECT_EQ(cities.back().coins->text, "+500");
        first->CollectRewards();
        rt.LoadScene("Elsewhere");
        app->Frame();
    }
}

TEST_F(PlayerSessionTest, IncomeKeepsPayingWhileOtherScenesAreLoaded) {
    SaveStore::SetInt("houseLevel", 2);
    Runtime& rt = app->runtime();
    rt.Register("Title", [this](Scene& scene) { AddSession(scene, false); });
    rt.Register("Battle", [](Scene&) {});
    rt.LoadScene("Title");
    app->Frame();
    rt.LoadScene("Battle");
    app->Step(55);
    // House level 2 pays 100 at a time. The session came from the title scene and keeps its clock
    // through the change of scene: 55 seconds bring the first payment, and the next 120 bring two
    // more.
    EXPECT_EQ(SaveStore::GetInt("Coins"), 100);
    app->Step(120);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 300);
}

}  // namespace

// The mission screen in the real city: the tasks' moving targets, the day's goals and their claims, the
// time-played bar fed in real minutes, and the daily reset at the player's own midnight.
#include "city/EconomyFixture.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "military/DailyMissionClock.h"
#include "military/Mission.h"
#include "platform/Time.h"

namespace {

// Each test saves totals in the store, opens the city or its missions canvas, then reads the
// screen's texts, presses controls by label and checks the saved gems and flags. Totals are
// written before the screen opens, except where a test checks that an open tab follows them.
// Several claims are also called directly on the screen, past the control, to show that the claim
// method itself refuses. DailyResetTest adds a test clock to the same fixture and runs once per
// time zone, moving the wall time and leaving or restarting the game to see when the day's values
// clear.
class MissionTest : public EconomyFixture {
protected:
    // The base setup runs first, so these writes land on the store it leaves. The day key has to
    // be today's before a city loads: with an unreadable day stored, the load clears the kills
    // written beside it, as AnUnreadableDayStartsANewOne shows.
    void SetUp() override {
        EconomyFixture::SetUp();
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        // Today's goals are under way: what a test writes below is today's.
        SaveStore::SetString(DailyCounters::kDayKey, DailyCounters::Today());
    }
    // Goes in by the city's own control and runs one frame before a text is read. It has to return
    // void, because a failing ASSERT_TRUE returns without a value.
    void OpenMissions() {
        LoadCity();
        ASSERT_TRUE(Press("CityBuilder.OpenMissionCanvas").ok());
        Frame();
    }
    // Looked up again on each call, so it follows the city across NewRuntime; a reference kept
    // over a restart would belong to the earlier screen.
    static Mission& Screen() { return *City().missionCanvas->Get<Mission>(); }
    // "pressed" or why not, then a frame.
    std::string Pressed(const std::string& label) {
        // The status is taken before the frame runs, so it tells how the control stood at the
        // press and not how the claim left it.
        PressResult r = Press(label);
        Frame();
        return Ui::ToString(r.status);
    }
    static int Gems() { return SaveStore::GetInt(Keys::Gems); }
};

// The target is 100 at first and 50 more after each claim, so 260 kills pay at 100, 150, 200 and
// 250 and stop at 300. The kill total is not spent. Four claims leave the saved level at 4 and 20
// gems.
TEST_F(MissionTest, KillsAreClaimedOncePerTargetAndTheTargetMovesUp) {
    SaveStore::SetInt(Keys::Kills, 260);
    OpenMissions();
    EXPECT_EQ(Screen().enemyUnitsKilledText->text, "260/100");
    for (const char* next : {"260/150", "260/200", "260/250", "260/300"}) {
        EXPECT_EQ(Pressed("Mission.CollectKillsMissionReward"), "pressed");
        EXPECT_EQ(Screen().enemyUnitsKilledText->text, next);
    }
    EXPECT_EQ(Pressed("Mission.CollectKillsMissionReward"), "unresponsive");
    Screen().CollectKillsMissionReward();  // even called directly, 300 is out of reach
    EXPECT_EQ(SaveStore::GetInt("KillsMissionLevel"), 4);
    EXPECT_EQ(Gems(), 20);
    EXPECT_EQ(Screen().gemsAmountText->text, "20");
}

// The wave task counts one less than the saved level: level 16 means 15 waves defended and meets
// the target of 15, while level 15 shows 14/15 and stays shut.
TEST_F(MissionTest, TasksShowTheirTotalsAgainstTheirTargets) {
    struct Case {
        const char* key;
        int value;
        // A pointer to member lets one loop read a different text of the screen for each row.
        Ref<Text> Mission::*text;
        const char* shown;
        const char* claim;
        bool claimable;
    };
    const Case cases[] = {
        {"Level", 16, &Mission::wavesDefendedText, "15/15", "Mission.CollectWavesDefendedMissionReward",
         true},
        {"Level", 15, &Mission::wavesDefendedText, "14/15", "Mission.CollectWavesDefendedMissionReward",
         false},
        {"InfantryDamageUpgradeLevel", 0, &Mission::blacksmithUpgradesText, "0/5",
         "Mission.CollectBlacksmithUpgradeReward", false},
        {"MageHealthUpgradeLevel", 5, &Mission::blacksmithUpgradesText, "5/5",
         "Mission.CollectBlacksmithUpgradeReward", true},
        {"HeroLevel", 3, &Mission::heroLevelMissionText, "3/3", "Mission.CollectHeroLevelUpgradeReward",
         true},
        {"HeroLevel", 2, &Mission::heroLevelMissionText, "2/3", "Mission.CollectHeroLevelUpgradeReward",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        SaveStore::SetInt(c.key, c.value);
        // The value is saved before the new runtime starts, so the screen is built from this row
        // and not carried over from the one before.
        NewRuntime();
        OpenMissions();
        EXPECT_EQ((Screen().*c.text)->text, c.shown);
        EXPECT_EQ(Pressed(c.claim), c.claimable ? "pressed" : "unresponsive");
        SaveStore::SetInt(c.key, 0);
        // A claim moves its task's target up, so the task levels go back to 0 as well as the
        // total. Otherwise the row for level 15 would not find the target of 15 it expects after
        // the claim at level 16.
        for (const char* level :
             {"WavesDefendedLevel", "BlacksmithUpgradeMissionLevel", "HeroLevelMissionLevel"})
            SaveStore::SetInt(level, 0);
    }
}

// Totals above the goal are shown capped: 350 kills read 200, and 5 blacksmith upgrades read 2 /
// 2.
TEST_F(MissionTest, TheDailyTabShowsEachGoalAndPaysEachClaimOnce) {
    SaveStore::SetInt("_DailyAdsWatched", 1);
    SaveStore::SetInt("_DailyKills", 350);
    SaveStore::SetInt("_DailyMonstersHunted", 1);
    SaveStore::SetInt("_DailyBlacksmithUpgrades", 5);
    OpenMissions();
    EXPECT_EQ(Pressed("Mission.SelectDailyMissions"), "pressed");
    EXPECT_EQ(Screen().dailyKill200EnemiesText->text, "200");
    EXPECT_EQ(Screen().dailyBlacksmithUpgradeText->text, "2 / 2");
    EXPECT_EQ(Screen().dailyWatch1AdText->text, "1 / 1");
    EXPECT_EQ(Screen().dailyKill1MonsterText->text, "1 / 1");

    struct Claim {
        const char* label;
        const char* flag;
        int gems;
    };
    // The amounts come from the open screen, so the table has to be built after OpenMissions, and
    // a change of reward needs no change here.
    const Claim claims[] = {
        {"Mission.Collect_DailyAd", "_DailyAdsRewardCollected", Screen().dailyAdReward},
        {"Mission.Collect_DailyKillsReward", "_DailyKillsRewardCollected", Screen().dailyKillsReward},
        {"Mission.Collect_DailyKillMonsterReward", "_DailyMonstersHuntedRewardCollected",
         Screen().dailyMonsterReward},
        {"Mission.Collect_DailyBlacksmithReward", "_DailyBlacksmithUpgradesRewardCollected",
         Screen().dailyBlacksmithReward}};
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.label);
        // A reward of 0 would let the gem check below pass without a payment.
        ASSERT_GT(c.gems, 0);
        int before = Gems();
        // Two presses in one frame: the first pays, the second finds the control dark.
        EXPECT_TRUE(Press(c.label).ok());
        EXPECT_EQ(Press(c.label).status, PressStatus::Unresponsive);
        Frame();
        EXPECT_EQ(Gems(), before + c.gems);
        EXPECT_EQ(SaveStore::GetInt(c.flag), 1);
        EXPECT_TRUE(Shows("Collected"));
    }
    // Called directly a second time, each pays nothing.
    int total = Gems();
    // These calls go round the dark controls, so the refusal has to come from the claim methods.
    Screen().Collect_DailyAd();
    Screen().Collect_DailyKillsReward();
    Screen().Collect_DailyKillMonsterReward();
    Screen().Collect_DailyBlacksmithReward();
    EXPECT_EQ(Gems(), total);
}

// Each goal is short here: 150 of 200 kills, 1 of 2 upgrades, no ad and no monster. An unmet daily
// goal hides its control, unlike the tasks above, whose control stays in view but unresponsive.
TEST_F(MissionTest, PendingGoalsHideTheirClaimAndPayNothing) {
    SaveStore::SetInt("_DailyKills", 150);
    SaveStore::SetInt("_DailyBlacksmithUpgrades", 1);
    OpenMissions();
    EXPECT_EQ(Pressed("Mission.SelectDailyMissions"), "pressed");
    EXPECT_EQ(Screen().dailyKill200EnemiesText->text, "150");
    EXPECT_EQ(Screen().dailyBlacksmithUpgradeText->text, "1 / 2");
    EXPECT_EQ(Screen().dailyWatch1AdText->text, "0 / 1");
    for (const char* label :
         {"Mission.Collect_DailyAd", "Mission.Collect_DailyKillsReward",
          "Mission.Collect_DailyKillMonsterReward", "Mission.Collect_DailyBlacksmithReward"})
        EXPECT_EQ(Pressed(label), "hidden") << label;
    Screen().Collect_DailyKillsReward();
    EXPECT_EQ(Gems(), 0);
}

// The bar fills by minutes over 100 and stops at 1, so 250 minutes still give 1. The rows stand on
// both sides of the thresholds: 32.9 opens nothing, 66 opens two, 99.9 still two, and 100 all
// three.
TEST_F(MissionTest, TheTimeBarOpensItsRewardsAtAThirdTwoThirdsAndFull) {
    struct Case {
        float minutes, fill;
        bool open[3];
    };
    const Case cases[] = {{0, 0, {false, false, false}},        {32.9f, 0.329f, {false, false, false}},
                          {50, 0.5f, {true, false, false}},     {66, 0.66f, {true, true, false}},
                          {99.9f, 0.999f, {true, true, false}}, {100, 1, {true, true, true}},
                          {250, 1, {true, true, true}}};
    const char* labels[3] = {"Mission.CollectTimedReward(1)", "Mission.CollectTimedReward(2)",
                             "Mission.CollectTimedReward(3)"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        SaveStore::SetFloat("_DailyTimePlayed", c.minutes);
        NewRuntime();
        OpenMissions();
        EXPECT_EQ(Pressed("Mission.SelectDailyMissions"), "pressed");
        EXPECT_NEAR(Screen().timePlayerProgressImage->fillAmount, c.fill, 1e-5);
        // Fetched inside the loop because each row opens a new screen with its own lock objects.
        GameObject* locks[3] = {Screen().dailyProgressLock1.get(), Screen().dailyProgressLock2.get(),
                                Screen().dailyProgressLock3.get()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(locks[i]->activeSelf(), !c.open[i]) << i;
            EXPECT_EQ(Find(labels[i])->responsive(), c.open[i]) << i;
        }
    }
    // The open rewards pay once each.
    int before = Gems();
    // The last row left 250 minutes saved, so all three rewards are open here. Labels count from 1
    // and timedRewards from 0, so reward 1 pays timedRewards[0].
    EXPECT_TRUE(Press(labels[0]).ok());
    EXPECT_FALSE(Press(labels[0]).ok());
    Screen().CollectTimedReward(1);
    Frame();
    EXPECT_EQ(Gems(), before + Screen().timedRewards[0]);
    EXPECT_EQ(SaveStore::GetInt("dailyTimeProgress1"), 1);
    EXPECT_EQ(Pressed(labels[1]), "pressed");
    EXPECT_EQ(Pressed(labels[2]), "pressed");
    EXPECT_EQ(Gems(),
              before + Screen().timedRewards[0] + Screen().timedRewards[1] + Screen().timedRewards[2]);
}

// The panel is not reopened after the change: 32.9 and 0.2 make 33.1 minutes, past the first
// threshold, and stepping 1.1 seconds has to be enough for the open tab to lift the lock.
TEST_F(MissionTest, TheOpenDailyTabFollowsTheMinutesPlayed) {
    SaveStore::SetFloat("_DailyTimePlayed", 32.9f);
    OpenMissions();
    EXPECT_EQ(Pressed("Mission.SelectDailyMissions"), "pressed");
    EXPECT_EQ(Pressed("Mission.CollectTimedReward(1)"), "unresponsive");
    DailyCounters::AddTimePlayed(0.2f);  // the clock's next minute, say
    Step(1.1);
    EXPECT_FALSE(Screen().dailyProgressLock1->activeSelf());
    EXPECT_EQ(Pressed("Mission.CollectTimedReward(1)"), "pressed");
}

// After 61 real seconds the store holds 1 minute, not the 3.05 that triple speed would give, and
// the odd second is not written yet. Another 2 seconds paused and 1 in the battle make 64, so
// losing focus writes 1 + 4/60.
TEST_F(MissionTest, MinutesPlayedAreRealMinutesWhateverTheGameSpeedAndScene) {
    LoadCity();
    ASSERT_TRUE(DailyMissionClock::instance);
    Time::SetTimeScale(3);  // a battle at triple speed
    Step(61);
    EXPECT_NEAR(SaveStore::GetFloat("_DailyTimePlayed"), 1, 1e-3);
    Time::SetTimeScale(0);  // a paused battle is still time with the game
    Step(2);
    // The clock lives on in the battle; leaving the game writes the part minute.
    app->runtime().LoadScene(Scenes::FightScene);
    Step(1);
    EXPECT_TRUE(DailyMissionClock::instance);
    app->runtime().SendFocus(false);
    Frame();
    EXPECT_NEAR(SaveStore::GetFloat("_DailyTimePlayed"), 1 + 4.0 / 60, 2e-3);
    // Away, nothing counts.
    Step(30);
    EXPECT_NEAR(SaveStore::GetFloat("_DailyTimePlayed"), 1 + 4.0 / 60, 2e-3);
    // Puts normal speed back, so the paused scale does not outlast this test.
    Time::SetTimeScale(1);
}

struct Zone {
    const char* name;
    int offsetHours;
};
// GoogleTest finds this by argument lookup, so it has to stay in Zone's namespace; failures then
// print the zone's name instead of raw bytes.
void PrintTo(const Zone& z, std::ostream* os) { *os << z.name; }

class DailyResetTest : public MissionTest, public ::testing::WithParamInterface<Zone> {
protected:
    // In seconds: +14 hours give 50400 and -11 give -39600.
    int32_t Offset() const { return GetParam().offsetHours * 3600; }
    // The test clock at a wall time of the player's zone.
    void At(const char* local) { ASSERT_TRUE(Clock::UseTestClock(local, Offset())); }
    // Gives a nonzero value to a counter, a claim flag, the minutes and a time reward, the same
    // four that Cleared looks at.
    static void PlayADay() {
        SaveStore::SetInt("_DailyKills", 150);
        SaveStore::SetInt("_DailyKillsRewardCollected", 1);
        SaveStore::SetFloat("_DailyTimePlayed", 40);
        SaveStore::SetInt("dailyTimeProgress1", 1);
    }
    static bool Cleared() {
        return SaveStore::GetInt("_DailyKills") == 0 &&
               SaveStore::GetInt("_DailyKillsRewardCollected") == 0 &&
               SaveStore::GetFloat("_DailyTimePlayed") == 0 && SaveStore::GetInt("dailyTimeProgress1") == 0;
    }
    // Leaves and comes back without a reload, with a frame after each focus change so that the
    // game can act on it.
    void ReturnToTheGame() {
        app->runtime().SendFocus(false);
        Frame();
        app->runtime().SendFocus(true);
        Frame();
    }
};

// The stored day may move forward but not back. If the clock set back to the 10th rewrote the key,
// coming forward to the 11th would look like a new day and clear the goals again.
TEST_P(DailyResetTest, ResetsOncePerLocalDayAtThePlayersMidnight) {
    At("2026-03-10 23:58:00");
    LoadCity();
    EXPECT_EQ(SaveStore::GetString(DailyCounters::kDayKey), "2026-03-10");
    PlayADay();
    ReturnToTheGame();  // the same day
    EXPECT_FALSE(Cleared());

    At("2026-03-11 00:00:30");  // past the player's own midnight
    ReturnToTheGame();
    EXPECT_TRUE(Cleared());
    EXPECT_EQ(SaveStore::GetString(DailyCounters::kDayKey), "2026-03-11");

    // Later the same day, a return, a restart and the missions panel leave the day's goals alone.
    PlayADay();
    At("2026-03-11 21:00:00");
    ReturnToTheGame();
    Quit();
    LoadCity();
    ASSERT_TRUE(Press("CityBuilder.OpenMissionCanvas").ok());
    EXPECT_FALSE(Cleared());

    // A clock set back a day, then forward to the same day again: never a second reset.
    At("2026-03-10 12:00:00");
    Quit();
    LoadCity();
    EXPECT_FALSE(Cleared());
    At("2026-03-11 23:00:00");
    ReturnToTheGame();
    EXPECT_FALSE(Cleared());
    EXPECT_EQ(SaveStore::GetString(DailyCounters::kDayKey), "2026-03-11");

    // The next day, also reached across a restart.
    Quit();
    At("2026-03-12 08:00:00");
    LoadCity();
    EXPECT_TRUE(Cleared());
}

// At +14, 09:00 to 15:00 local is 19:00 to 01:00 in UTC; at -11, 12:00 to 14:00 is 23:00 to 01:00.
// Both cross UTC midnight within one local day. The Utc zone crosses none and serves as the plain
// case.
TEST_P(DailyResetTest, UtcMidnightIsNotThePlayersMidnight) {
    // 12:00 to 14:00 of one local day crosses midnight in UTC at one of the two ends of the world's
    // zones; neither resets.
    At(GetParam().offsetHours > 0 ? "2026-03-10 09:00:00" : "2026-03-10 12:00:00");
    LoadCity();
    PlayADay();
    At(GetParam().offsetHours > 0 ? "2026-03-10 15:00:00" : "2026-03-10 14:00:00");
    ReturnToTheGame();
    EXPECT_FALSE(Cleared());
}

// Test names may hold only letters, digits and underscores, which is why the zones are spelled
// without signs.
INSTANTIATE_TEST_SUITE_P(Zones, DailyResetTest,
                         ::testing::Values(Zone{"UtcPlus14", 14}, Zone{"UtcMinus11", -11}, Zone{"Utc", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// As text this day sorts after today's date, so a plain check for a later day would keep it for
// good. The load has to replace it with today and clear the kills.
TEST_F(MissionTest, AnUnreadableDayStartsANewOne) {
    SaveStore::SetString(DailyCounters::kDayKey, "9999-99-99x");
    SaveStore::SetInt("_DailyKills", 10);
    LoadCity();
    EXPECT_EQ(SaveStore::GetInt("_DailyKills"), 0);
    EXPECT_EQ(SaveStore::GetString(DailyCounters::kDayKey), DailyCounters::Today());
}

}  // namespace

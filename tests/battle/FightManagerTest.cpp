// The gate defence's flow in the real scene: the wall by the keep's levels, the announced kinds, the
// win and its fourfold reward, the loss, the interstitial pacing, pause, speeds and the back key.
#include <set>

#include "battle/GameSpeed.h"
#include "scenes/FightSceneFixture.h"
#include "services/AdsController.h"

namespace {

class FightManagerTest : public FightSceneFixture {
protected:
    // Ends the current fight as won: the wave counts as all out and nothing counted is left.
    void ForceWin() {
        // The routines stop first, so no further unit can be spawned and counted after the count
        // is set to 0. The frame at the end lets the manager notice that the wave is over and
        // nothing is left.
        spawner().StopAllRoutines();
        spawner().finishedSpawning = true;
        fight().currentEnemies = 0;
        app.Frame();
    }
    // An unset panel counts as not shown. The check covers the parents too, so a panel inside a
    // hidden one is not shown either.
    bool Shown(const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); }
};

struct WallCase {
    int wallLevel;
    const char* wall;
    const char* gate;
    float health;
};

class WallTable : public FightManagerTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTable, WallGateAndHealthFollowTheKeep) {
    const WallCase& c = GetParam();
    // The level is saved before the scene loads, because the wall is set up from it during
    // loading.
    SaveStore::SetInt("wallLevel", c.wallLevel);
    LoadFight();
    std::set<std::string> shown;
    // Gathers the names of whatever is active and compares the whole set, so a second wall or gate
    // left visible fails the test as surely as a missing one.
    for (auto* o : {&fight().woodWall, &fight().stoneWall, &fight().woodGate, &fight().stoneGate})
        if ((*o)->activeSelf()) shown.insert((*o)->name);
    EXPECT_EQ(shown, (std::set<std::string>{c.wall, c.gate}));
    // The expected healths follow 200 + 150 per level: level 6 gives 1100, level 7 gives 1250 and
    // level 13 gives 2150.
    EXPECT_EQ(fight().maxGateHealth, c.health);
    fight().StartFight();
    app.Frame();
    EXPECT_EQ(fight().gateHealthText->text, std::to_string(static_cast<int>(c.health)));
    EXPECT_FLOAT_EQ(fight().gateHpBar->fillAmount, 1);
}

// Levels 6 and 7 sit on either side of the change to the stone gate, and 13 has the stone wall as
// well. The last argument names each case by its level, so a failure says which one it was.
INSTANTIATE_TEST_SUITE_P(Keep, WallTable,
                         ::testing::Values(WallCase{0, "WoodWall", "WoodGate", 200},
                                           WallCase{6, "WoodWall", "WoodGate", 1100},
                                           WallCase{7, "WoodWall", "StoneGate", 1250},
                                           WallCase{13, "StoneWall", "StoneGate", 2150}),
                         [](const auto& info) { return "wallLevel" + std::to_string(info.param.wallLevel); });

TEST_F(FightManagerTest, TheAnnouncedKindsWidenWithTheLevel) {
    struct Case {
        int level;
        std::set<std::string> possible;
    };
    // The levels come in pairs around each change, 4 and 5 for infantry, 19 and 20 for cavalry, so
    // a limit that is off by one shows up.
    for (const Case& c :
         {Case{4, {"spearman"}}, Case{5, {"spearman", "infantry"}}, Case{19, {"spearman", "infantry"}},
          Case{20, {"spearman", "infantry", "cavalry"}}}) {
        SaveStore::SetInt(Keys::Level, c.level);
        LoadFight();
        std::set<std::string> seen;
        // The kinds are drawn at random when the fight goes neutral. Sixty rounds give 120 draws,
        // so each possible kind has ample chance to appear, and comparing sets also catches a kind
        // that came too early.
        for (int i = 0; i < 60; ++i) {
            fight().GoNeutral();
            seen.insert(fight().firstUnit);
            seen.insert(fight().secondUnit);
        }
        EXPECT_EQ(seen, c.possible) << "Level " << c.level;
        // What the preparation shows is what the wave will draw from.
        std::string first = fight().firstUnit;
        // Starting the fight must not draw again, or the player would meet other units than the
        // ones announced.
        fight().StartFight();
        EXPECT_EQ(fight().firstUnit, first);
        EXPECT_EQ(fight().comingUnitImage1->sprite, "enemy_" + first);
    }
}

TEST_F(FightManagerTest, AWinAtLevelSevenPaysTheBonusAndOffersFourfoldCoins) {
    SaveStore::SetInt(Keys::Level, 7);
    SaveStore::SetInt(Keys::Coins, 1000);
    SaveStore::SetInt(Keys::HeroLevelExp, 0);
    LoadFight();
    Step(1.5);  // a rewarded video loads meanwhile
    fight().StartFight();
    app.Frame();
    fight().AddCoins(60);
    fight().AddExp(40);
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 1060);  // kill coins are paid at once
    ForceWin();
    EXPECT_TRUE(fight().hasWon);
    // The winning bonus equals the level, 7, on both counts: 60 + 7 = 67 coins and 40 + 7 = 47
    // experience.
    EXPECT_EQ(fight().coinEarnedToDisplayTextWin->text, "+67");
    EXPECT_EQ(fight().expEarnedToDisplayTextWin->text, "+47");
    EXPECT_EQ(fight().x4rewardText->text, "+268");
    // Four times 67 is 268, but 67 has already been paid, so the video owes only the remaining
    // 201.
    EXPECT_EQ(fight().bonusGoldReward, 201);
    // Only the bonus of 7 is added here. The 60 coins for kills went in when they were earned, and
    // paying all 67 now would count them twice.
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 1067);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), 7);
    EXPECT_EQ(SaveStore::GetInt(Keys::Level), 8);
    EXPECT_FALSE(ally().itsActive);
    // The result is settled at once but the panel follows later, so it must still be hidden here
    // and visible after the step below.
    EXPECT_FALSE(Shown(fight().winPanel));
    Step(1.45);
    EXPECT_TRUE(Shown(fight().winPanel));
    EXPECT_FALSE(Shown(fight().fightPanel));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);

    // The fourfold control offers the video; the coins come only when it has been watched to the end.
    app.Frame();
    EXPECT_EQ(Pressed("FightManager.WatchAdForX4Reward"), "pressed");
    ASSERT_TRUE(Ads::shown().has_value());
    // Opening the video pays nothing yet. The balance moves only after the viewing is complete,
    // from 1067 to 1067 + 201 = 1268.
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 1067);
    ASSERT_TRUE(Ads::Simulator::WatchToEnd());
    app.Frame();
    app.Frame();
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 1268);
    EXPECT_TRUE(Shown(fight().neutralPanel));
    EXPECT_FALSE(Shown(fight().winPanel));
}

TEST_F(FightManagerTest, TheFourfoldVideoClosedEarlyPaysNothingAndWithoutAVideoTheControlSaysSo) {
    SaveStore::SetInt(Keys::Level, 3);
    LoadFight();
    Step(1.5);
    fight().StartFight();
    app.Frame();
    ForceWin();
    Step(1.5);
    // Read after the win has been paid, so any later difference could come only from the video.
    int coins = SaveStore::GetInt(Keys::Coins);
    ASSERT_EQ(Pressed("FightManager.WatchAdForX4Reward"), "pressed");
    // From now on no video loads: the one asked for when this one closes never comes.
    Ads::Simulator::SetFill(false);
    ASSERT_TRUE(Ads::Simulator::CloseEarly());
    Step(0.1);
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins);
    // The win panel stays open after an early close, so the player is not stuck and can still go
    // on with Continue.
    EXPECT_TRUE(Shown(fight().winPanel));

    // No video is loaded now: the control is dark and says why; Continue still leads on.
    Step(2);
    // A video may have finished loading before the supply was cut off. The control would then
    // rightly work, so the rest of the test would not apply.
    if (AdsController::instance()->IsRewardedAdLoaded())
        GTEST_SKIP() << "a video loaded before the fill stopped";
    EXPECT_EQ(Pressed("FightManager.WatchAdForX4Reward"), "unresponsive");
    EXPECT_TRUE(TextShown("No video available right now"));
    EXPECT_EQ(Pressed("FightManager.GoNeutral"), "pressed");
    EXPECT_TRUE(Shown(fight().neutralPanel));
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins);
}

TEST_F(FightManagerTest, ALossKeepsTheKillRewardsAndTheLevel) {
    SaveStore::SetInt(Keys::Level, 3);
    LoadFight();
    fight().StartFight();
    app.Frame();
    fight().AddCoins(30);
    fight().AddExp(12);
    fight().DamageGate(150, "infantry");
    // With no wall level saved the gate has 200 health: 200 - 150 = 50, a quarter of the bar.
    EXPECT_EQ(fight().gateHealthText->text, "50");
    EXPECT_FLOAT_EQ(fight().gateHpBar->fillAmount, 0.25f);
    // 80 is more than the 50 left, so this blow also shows that the displayed health stops at 0
    // and does not go negative.
    fight().DamageGate(80, "infantry");
    fight().DamageGate(80, "infantry");  // a second blow on a fallen gate starts nothing more
    EXPECT_EQ(fight().gateHealthText->text, "0");
    EXPECT_TRUE(fight().hasLost);
    EXPECT_TRUE(Shown(fight().destroyGateEffect));
    Step(1.45);
    EXPECT_TRUE(Shown(fight().losePanel));
    EXPECT_EQ(fight().coinEarnedToDisplayTextLose->text, "+30");
    EXPECT_EQ(fight().expEarnedToDisplayTextLose->text, "+12");
    // No bonus is added on a loss: the 30 coins for kills stay as they were paid, and the level is
    // unchanged. The result still counts towards the next interstitial.
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 30);
    EXPECT_EQ(SaveStore::GetInt(Keys::Level), 3);
    EXPECT_EQ(SaveStore::GetInt(Keys::AdCounter), 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
}

TEST_F(FightManagerTest, TheFifthResultRequestsAnInterstitial) {
    // Starting from 3, the win makes 4 and shows nothing. The loss that follows is the fifth
    // result, so it brings the ad and sets the counter back to 0.
    SaveStore::SetInt(Keys::AdCounter, 3);
    LoadFight();
    Step(1.5);
    fight().StartFight();
    app.Frame();
    ForceWin();
    Step(1.5);
    EXPECT_EQ(SaveStore::GetInt(Keys::AdCounter), 4);
    EXPECT_FALSE(Ads::shown().has_value());
    fight().GoNeutral();
    fight().StartFight();
    app.Frame();
    // Far more damage than any gate in the table can take, so a single blow ends the fight.
    fight().DamageGate(1e6f, "");
    Step(1.5);
    EXPECT_EQ(SaveStore::GetInt(Keys::AdCounter), 0);
    ASSERT_TRUE(Ads::shown().has_value());
    EXPECT_EQ(Ads::shown()->kind, Ads::Kind::Interstitial);
}

TEST_F(FightManagerTest, PauseResumeAndTheSpeeds) {
    LoadFight();
    EXPECT_EQ(Pressed("FightManager.StartFight"), "pressed");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Pressed("GameSpeed.SetSpeed2"), "pressed");
    EXPECT_FLOAT_EQ(Time::timeScale(), 2);
    // The speed already in use does not answer a second press, while the other two stay available.
    EXPECT_EQ(Pressed("GameSpeed.SetSpeed2"), "unresponsive");
    EXPECT_EQ(Pressed("GameSpeed.SetSpeed3"), "pressed");
    EXPECT_FLOAT_EQ(Time::timeScale(), 3);
    EXPECT_EQ(Pressed("GameSpeed.SetSpeed1"), "pressed");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    // The back key pauses the fight; resuming comes back at normal speed.
    Pressed("GameSpeed.SetSpeed3");
    // A queued key is only seen by the next frame, so the frame below is what makes the pause
    // happen.
    Input::QueueKeyPress(Key::Escape);
    app.Frame();
    EXPECT_TRUE(Shown(fight().pausePanel));
    EXPECT_FALSE(Shown(fight().fightPanel));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    float points = FightManager::commandPoints;
    Step(1);
    // At time scale 0 the stepped second adds no game time, so the points must not grow at all.
    EXPECT_FLOAT_EQ(FightManager::commandPoints, points);
    EXPECT_EQ(Pressed("FightManager.ResumeGame"), "pressed");
    // The fight was at speed 3 when it was paused, so this shows that resuming goes to 1 and does
    // not restore the earlier speed.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(Shown(fight().fightPanel));
    Step(1);
    // Points come in at two per second of game time. Had the speed stayed at 3, this second would
    // have given about six.
    EXPECT_NEAR(FightManager::commandPoints, points + 2, 0.1f);
}

TEST_F(FightManagerTest, TheBackKeyDuringAnAdClosesTheAdAndNotTheFight) {
    // At 4, the very next result is the fifth, so one lost fight is enough to bring up the ad.
    SaveStore::SetInt(Keys::AdCounter, 4);
    LoadFight();
    Step(1.5);
    fight().StartFight();
    app.Frame();
    fight().DamageGate(1e6f, "");
    Step(1.5);
    ASSERT_TRUE(Ads::shown().has_value());
    // A new fight behind the ad: its back key would pause it, were the press let through.
    fight().GoNeutral();
    fight().StartFight();
    app.Frame();
    ASSERT_TRUE(Ads::shown().has_value());
    // A single press must do one thing only. The two frames after it also give a leaked press time
    // to reach the fight, which the pause panel would then reveal.
    Input::QueueKeyPress(Key::Escape);
    app.Frame();
    app.Frame();
    EXPECT_FALSE(Ads::shown().has_value());
    EXPECT_FALSE(Shown(fight().pausePanel));
    EXPECT_TRUE(Shown(fight().fightPanel));
    // The next back key, with no ad, reaches the game.
    Input::QueueKeyPress(Key::Escape);
    app.Frame();
    EXPECT_TRUE(Shown(fight().pausePanel));
}

TEST_F(FightManagerTest, EachFightStartsAfreshAndLeavesNothingBehind) {
    SaveStore::SetInt("equippedInfantry", 1);
    LoadFight();
    // The scene is loaded once and the fights follow each other in it, so anything one round
    // leaves behind would be met by the next.
    for (int fightNumber = 0; fightNumber < 3; ++fightNumber) {
        fight().StartFight();
        app.Frame();
        // The command points are a static member and outlast a fight. Each start has to set them
        // back to 18, or the previous round's total would carry over.
        EXPECT_NEAR(FightManager::commandPoints, 18, 0.1f);
        ally().SpawnInfantry();
        Step(2);
        fight().GoNeutral();
        // The units are cleared away by the end of this frame, so the searches by tag are made
        // only after it.
        app.Frame();
        EXPECT_TRUE(Tagged(Tags::Player).empty());
        EXPECT_TRUE(Tagged(Tags::Enemy).empty());
        EXPECT_TRUE(Tagged(Tags::Friendly).empty());
        EXPECT_TRUE(Tagged(Tags::Rammable).empty());
        // The count has to match the empty field: a leftover number would keep the next fight from
        // being seen as won.
        EXPECT_EQ(fight().currentEnemies, 0);
    }
}

TEST_F(FightManagerTest, TheVolleyIsLockedUntilTheKeepHasTowers) {
    for (int towerLevel : {0, 1}) {
        SaveStore::SetInt("towerLevel", towerLevel);
        LoadFight();
        fight().StartFight();
        app.Frame();
        EXPECT_EQ(fight().arrowVolleyButton->activeSelf(), towerLevel > 0);
        EXPECT_EQ(fight().arrowVolleyLockImage->activeSelf(), towerLevel == 0);
        // Slot 1 of a tower is its built look and slot 0 the look without towers. Exactly one of
        // the two checked here is active at either level.
        EXPECT_EQ(fight().tower1[1]->activeSelf(), towerLevel > 0);
        EXPECT_EQ(fight().tower2[0]->activeSelf(), towerLevel == 0);
    }
}

TEST_F(FightManagerTest, ReturningToTheCityGoesThroughTheLoadingBarAndMarksTheTutorial) {
    SaveStore::SetInt(Keys::Level, 2);  // the way back is the player's from the first win on
    LoadFight();
    EXPECT_EQ(Pressed("FightManager.GoToCity"), "pressed");
    EXPECT_EQ(SaveStore::GetInt(Keys::FightSceneTutorialProgress), 9);
    // Checked before any further frame, while the fight scene is still the active one; the city
    // replaces it during the loop below.
    EXPECT_TRUE(fight().loadingScreenPanel->activeInHierarchy());
    // The loading takes several frames, so the loop waits for the city but gives up after 30
    // frames, leaving the last check to report the failure.
    for (int i = 0; i < 30 && app.runtime().activeSceneName() != Scenes::City; ++i) app.Frame();
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::City);
}

}  // namespace

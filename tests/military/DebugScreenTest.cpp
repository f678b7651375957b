// The debug screen in the real city: its operations write what they say, and the pause menu leads to it
// in a developer's build, but in the player's build only after seven quick taps on the version line.
#include "city/EconomyFixture.h"
#include "core/Vocabulary.h"
#include "military/DebugGesture.h"
#include "military/DebugScreen.h"

namespace {

// Drives the debug screen through the loaded city: a test presses labelled controls and then reads
// the saved values and the panels they changed. OpenPause loads the city and opens the pause menu,
// and OpenDebug goes one panel further. Pressed hands back the press status as text, so a test can
// tell a control that is hidden from one that is shown but refuses. Two static flags in
// DebugGesture govern whether the way in is shown, so they are set before each test and put back
// after it.
class DebugScreenTest : public EconomyFixture {
protected:
    // The flags are static and would carry over from one test to the next. Each test therefore
    // starts as a developer's build with the gesture not yet done, whatever the compile mode is.
    void SetUp() override {
        EconomyFixture::SetUp();
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        DebugGesture::playerBuild = false;
        DebugGesture::unlocked = false;
    }
    // playerBuild goes back to the value that belongs to the compile mode, not to false, so other
    // tests in the same process do not inherit this fixture's choice.
    void TearDown() override {
        DebugGesture::playerBuild = kBuiltAsPlayerBuild;
        DebugGesture::unlocked = false;
        EconomyFixture::TearDown();
    }
    // The result is dereferenced unchecked, so a city holding the screen must be loaded first.
    static DebugScreen& Debug() { return *FindObjectOfType<DebugScreen>(true); }
    // Values a test wants the city to start from must be stored before this call. A failed ASSERT
    // here leaves only the helper; the test that called it goes on.
    void OpenPause() {
        LoadCity();
        ASSERT_TRUE(Press("CityBuilder.ShowPausePanel").ok());
        Frame();
    }
    void OpenDebug() {
        OpenPause();
        ASSERT_TRUE(Press("DebugScreen.OpenDebugPanel").ok());
        Frame();
    }
    // The status is taken at the press, but a frame runs before it is returned, so the caller's
    // next checks see the screen after its update.
    std::string Pressed(const std::string& label) {
        PressResult r = Press(label);
        Frame();
        return Ui::ToString(r.status);
    }

#ifdef NDEBUG
    static constexpr bool kBuiltAsPlayerBuild = true;
#else
    static constexpr bool kBuiltAsPlayerBuild = false;
#endif
};

TEST_F(DebugScreenTest, AddMoneyOnAFreshStore) {
    OpenDebug();
    EXPECT_EQ(Pressed("DebugScreen.AddMoney"), "pressed");
    for (const char* key : {"Coins", "Food", "Wood", "Gems"}) EXPECT_EQ(SaveStore::GetInt(key), 10000) << key;
    EXPECT_EQ(SaveStore::GetInt("UpgradeMaterials"), 50);
    EXPECT_EQ(SaveStore::GetInt("BlacksmithUpgradeDust"), 50);
    // The screen keeps its own copy of the coins, which must follow the store.
    EXPECT_EQ(Debug().coins, 10000);
    // Back in the pause menu, and the resource bar shows the new balances.
    EXPECT_EQ(Pressed("DebugScreen.CloseDebugPanel"), "pressed");
    EXPECT_TRUE(Visible(*City().pausePanel));
    EXPECT_EQ(City().coinsText->text, "10000");
}

TEST_F(DebugScreenTest, SingleResourcesAndTheWave) {
    // Marks the first-run values as already written, so the screen starts from the stored wave 4.
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    SaveStore::SetInt("Level", 4);
    OpenDebug();
    EXPECT_EQ(Debug().currentWaveLevelText->text, "4");
    EXPECT_EQ(Pressed("DebugScreen.AddWaveLevel"), "pressed");
    EXPECT_EQ(SaveStore::GetInt("Level"), 5);
    EXPECT_EQ(Debug().currentWaveLevelText->text, "5");
    EXPECT_EQ(Pressed("DebugScreen.AddCoins"), "pressed");
    EXPECT_EQ(Pressed("DebugScreen.Addgems"), "pressed");
    EXPECT_EQ(Pressed("DebugScreen.AddUpgradeDust"), "pressed");
    // Only a rise from nothing is checked for these three, so the size of a grant may change; the
    // wave must go up by exactly one.
    EXPECT_GT(SaveStore::GetInt("Coins"), 0);
    EXPECT_GT(SaveStore::GetInt("Gems"), 0);
    EXPECT_GT(SaveStore::GetInt("BlacksmithUpgradeDust"), 0);
}

TEST_F(DebugScreenTest, ResetGameLeavesNoKeyAndTheNextStartIsAFirstRun) {
    SaveStore::SetString("farmState", "built");
    SaveStore::SetInt("farmLevel", 3);
    SaveStore::SetInt("Coins", 777);
    OpenDebug();
    EXPECT_EQ(Pressed("DebugScreen.ResetGame"), "pressed");
    // Pressed has already run a frame, so this also shows that nothing running in the city wrote a
    // key back.
    EXPECT_TRUE(SaveStore::Dump().empty());
    EXPECT_TRUE(City().buildings[8][0]->activeSelf());  // the farm's plot is empty again

    Quit();
    LoadCity();
    EXPECT_EQ(SaveStore::GetInt(Keys::StandardStatsHaveBeenSet), 1);
    EXPECT_EQ(SaveStore::GetInt("HeroLevel"), 1);
    EXPECT_EQ(SaveStore::GetInt("RequiredExp"), 100);
    EXPECT_EQ(SaveStore::GetInt("Level"), 1);
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 0);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 0);
    // The default of 1 lets an absent key pass as tier 1.
    EXPECT_EQ(SaveStore::GetInt("InfantryTier", 1), 1);
}

TEST_F(DebugScreenTest, BuildingsAllIntoConstructionUnbuiltOrCleared) {
    OpenDebug();
    EXPECT_EQ(Pressed("DebugScreen.BuildAll"), "pressed");
    for (const auto& row : Buildings::Table) EXPECT_EQ(SaveStore::GetString(row.stateKey), "building");
    EXPECT_TRUE(City().buildings[3][1]->activeSelf());  // the keep's site
    // The press only starts construction; the levels arrive once the building time has run out.
    Step(3.2);
    for (const auto& row : Buildings::Table) EXPECT_EQ(SaveStore::GetInt(row.levelKey), 1) << row.levelKey;

    EXPECT_EQ(Pressed("DebugScreen.DeleteAllBuildings"), "pressed");
    // The default of -1 tells a stored 0 from a key that was deleted.
    for (const char* key : {"templeLevel", "farmLevel", "farm2Level", "farm3Level", "libraryLevel"})
        EXPECT_EQ(SaveStore::GetInt(key, -1), 0) << key;
    EXPECT_EQ(SaveStore::GetString("farmState"), "built");  // states stay

    EXPECT_EQ(Pressed("DebugScreen.ResetBuildingStates"), "pressed");
    for (const auto& row : Buildings::Table) {
        EXPECT_EQ(SaveStore::GetString(row.stateKey, "x"), "");
        EXPECT_TRUE(City().buildings[static_cast<size_t>(row.plot)][0]->activeSelf()) << row.stateKey;
    }
}

TEST_F(DebugScreenTest, EachKindsCurrentTierIsTheOneControlThatCannotBePressed) {
    OpenDebug();
    EXPECT_EQ(Pressed("DebugScreen.ShowTierPage"), "pressed");
    // Gathers the three tiers into one value, tier 1 first, so a single comparison shows that
    // exactly one control is off.
    auto responsive = [](const DebugScreen::TierButtons& b) {
        return std::vector<bool>{b[0]->interactable, b[1]->interactable, b[2]->interactable};
    };
    EXPECT_EQ(responsive(Debug().infantryButton), (std::vector<bool>{false, true, true}));  // absent: 1
    // Going through tier 2 to tier 3 shows that the control of the tier left behind can be pressed
    // again.
    EXPECT_EQ(Pressed("DebugScreen.SelectInfantryTier(2)"), "pressed");
    EXPECT_EQ(Pressed("DebugScreen.SelectInfantryTier(3)"), "pressed");
    EXPECT_EQ(SaveStore::GetInt("InfantryTier"), 3);
    EXPECT_EQ(responsive(Debug().infantryButton), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Pressed("DebugScreen.SelectInfantryTier(3)"), "unresponsive");
    EXPECT_EQ(responsive(Debug().mageButton), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Pressed("DebugScreen.SelectMageTier(2)"), "pressed");
    EXPECT_EQ(SaveStore::GetInt("MageTier"), 2);
    // Choosing a mage tier leaves the infantry's controls as they were.
    EXPECT_EQ(responsive(Debug().infantryButton), (std::vector<bool>{true, true, false}));
}

TEST_F(DebugScreenTest, ThePlayersBuildHidesItBehindSevenQuickTaps) {
    DebugGesture::playerBuild = true;
    OpenPause();
    EXPECT_TRUE(Ui::FindVisible("DebugScreen").empty());
    EXPECT_EQ(Pressed("DebugScreen.OpenDebugPanel"), "hidden");
    // Slow taps never add up.
    for (int i = 0; i < 10; ++i) {
        // Ten taps are more than seven, so a plain counter would have opened the screen; the two
        // seconds between them must break the run.
        EXPECT_EQ(Pressed("DebugGesture.TapVersion"), "pressed");
        Step(2);
    }
    EXPECT_EQ(Pressed("DebugScreen.OpenDebugPanel"), "hidden");
    // Six quick taps are not yet seven.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Pressed("DebugGesture.TapVersion"), "pressed");
    EXPECT_EQ(Pressed("DebugScreen.OpenDebugPanel"), "hidden");
    // The refused press just before does not break the run: six taps and this one make seven.
    EXPECT_EQ(Pressed("DebugGesture.TapVersion"), "pressed");
    EXPECT_EQ(Pressed("DebugGesture.TapVersion"), "hidden");  // the line gives way to the control
    EXPECT_EQ(Pressed("DebugScreen.OpenDebugPanel"), "pressed");
    EXPECT_TRUE(Visible(*Debug().debugPanel));
}

TEST_F(DebugScreenTest, ADevelopersBuildShowsItInThePauseMenu) {
    OpenPause();
    EXPECT_EQ(Pressed("DebugGesture.TapVersion"), "hidden");
    EXPECT_EQ(Pressed("DebugScreen.OpenDebugPanel"), "pressed");
    EXPECT_FALSE(Visible(*City().pausePanel));
}

}  // namespace

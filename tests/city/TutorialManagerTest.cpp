// The city tutorial through the real city scene: a new game, the hand-over from the first battle, the
// end of the tutorial, the free constructions, and a walk through every step that quits and starts
// the game again after each action and checks, held either way up, that the control to press next is
// framed, pressable and clear of the advisor's panel.
#include <filesystem>
#include <memory>

#include "city/TutorialManager.h"
#include "platform/Clock.h"
#include "scenes/CityFixture.h"
#include "scenes/Common.h"
#include "scenes/RestartableGame.h"
#include "scenes/TutorialPointer.h"

namespace {

TutorialManager& Tutorial(Runtime& runtime) {
    return *runtime.FindByName("TutorialManager")->Get<TutorialManager>();
}
// The advisor's line as the player reads it: nothing while the panel is down.
std::string Line(Runtime& runtime) {
    TutorialManager& tutorial = Tutorial(runtime);
    return Ui::IsVisible(*tutorial.tutorialPanel) ? tutorial.advisorText->text : "";
}
std::string NextLabel(Runtime& runtime) {
    GameObject* next = Tutorial(runtime).NextControl();
    return next && next->Get<Button>() ? next->Get<Button>()->label() : "";
}

class TutorialManagerTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        // A game already under way: the first-run values are in, and the keys a case sets stay set.
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        SaveStore::SetInt(Keys::Level, 1);
    }
    TutorialManager& tutorial() { return Tutorial(app.runtime()); }
    std::string line() { return Line(app.runtime()); }
    std::string next() { return NextLabel(app.runtime()); }
};

TEST_F(TutorialManagerTest, ANewGameShowsBothPanelsAndContinueFocusesTheKeep) {
    LoadCity();
    EXPECT_TRUE(Visible("GameplayPanel"));
    EXPECT_TRUE(Visible("TutorialPanel"));
    EXPECT_EQ(line(), tutorial().advisorQuotes[0]);
    EXPECT_FALSE(Visible("FightButton")) << "no way to the gate before the barracks";
    EXPECT_EQ(Pressed("TutorialManager.Interact"), "pressed");
    EXPECT_EQ(view().selectedBuildingIndex, 3);
    EXPECT_TRUE(view().buildingView);
    EXPECT_EQ(line(), tutorial().advisorQuotes[1]);
    EXPECT_EQ(next(), "TutorialManager.OpenBuildingPanel");
    // The building view's own controls would open the real keep panel: the tutorial's enter stands in.
    EXPECT_FALSE(Visible("OpenBuildingButton"));
    EXPECT_FALSE(Visible("ReturnButton"));
    EXPECT_EQ(Pressed("TutorialManager.OpenBuildingPanel"), "pressed");
    EXPECT_TRUE(Visible("TutorialKeepPanel"));
    EXPECT_EQ(line(), "The keep allows you to upgrade the city defences. Click on the build button");
}

TEST_F(TutorialManagerTest, ItsConstructionsAreFreeAndRaiseTheLevelsAsUsual) {
    SaveStore::SetInt(Keys::Coins, 50);
    LoadCity();
    Pressed("TutorialManager.Interact");
    Pressed("TutorialManager.OpenBuildingPanel");
    EXPECT_EQ(Pressed("TutorialManager.BuildKeep"), "pressed");
    EXPECT_EQ(line(), "Building...");
    EXPECT_EQ(ShownStage(3), 1);
    EXPECT_EQ(next(), "") << "nothing to press while it is built";
    app.Step(TutorialManager::kBuildWait);
    EXPECT_EQ(SaveStore::GetInt("keepLevel"), 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::TutorialProgress), 1);
    EXPECT_EQ(line(), "Let's return to the city view");
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 50);
}

TEST_F(TutorialManagerTest, TheFirstWinHandsBackToTheFarmStep) {
    struct Case {
        int level, progress;
        int storedAfter;
        const char* line;
    };
    const Case cases[] = {
        // Back from the first win: the farm step.
        {2, 3, 3, "In order for our city to produce food, we have to build a farm"},
        // A second win before coming back reads the same.
        {3, 3, 3, "In order for our city to produce food, we have to build a farm"},
        // A player already past the farm resumes where they were rather than building it all again.
        {2, 7, 7, "Let's build a lumber camp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Level " << c.level << ", progress " << c.progress);
        SaveStore::SetInt(Keys::Level, c.level);
        SaveStore::SetInt(Keys::TutorialProgress, c.progress);
        SaveStore::SetString("barracksState", "built");
        LoadCity();
        EXPECT_EQ(SaveStore::GetInt(Keys::TutorialProgress), c.storedAfter);
        EXPECT_EQ(line(), c.line);
        EXPECT_EQ(next(), "TutorialManager.Interact");
        EXPECT_FALSE(Visible("FightButton"));
    }
    // The farm step repeats its free construction on a farm that stands already.
    SaveStore::SetInt(Keys::TutorialProgress, 3);
    SaveStore::SetString("farmState", "built");
    SaveStore::SetInt("farmLevel", 1);
    LoadCity();
    Pressed("TutorialManager.Interact");
    Pressed("TutorialManager.OpenBuildingPanel");
    Pressed("TutorialManager.BuildFarm");
    app.Step(TutorialManager::kBuildWait);
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 2);
    EXPECT_EQ(line(), "Great! Now we have food production");
}

TEST_F(TutorialManagerTest, AfterTheTutorialTheCityIsThePlayers) {
    SaveStore::SetInt(Keys::Level, 2);
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    EXPECT_FALSE(Visible("TutorialPanel"));
    EXPECT_TRUE(Visible("FightButton"));
    EXPECT_EQ(next(), "");

    // Continue at 11 stores the end and keeps 11 in the manager.
    SaveStore::SetInt(Keys::TutorialProgress, 11);
    LoadCity();
    EXPECT_EQ(Pressed("TutorialManager.Interact"), "pressed");
    EXPECT_EQ(SaveStore::GetInt(Keys::TutorialProgress), 12);
    EXPECT_EQ(tutorial().tutorialProgress, 11);
    EXPECT_FALSE(Visible("TutorialPanel"));
    // Building taps open from here on.
    TapBuilding("farm");
    EXPECT_TRUE(view().buildingView);
}

TEST_F(TutorialManagerTest, TheAdvisorStepsAsideWhileACityMenuIsOpen) {
    LoadCity();
    ASSERT_TRUE(Visible("TutorialPanel"));
    EXPECT_EQ(Pressed("CityBuilder.OpenHeroPanel"), "pressed");
    EXPECT_FALSE(Visible("TutorialPanel"));
    EXPECT_EQ(Pressed("TutorialManager.Interact"), "hidden");
    EXPECT_EQ(Pressed("CityBuilder.CloseHeroPanel"), "pressed");
    EXPECT_TRUE(Visible("TutorialPanel"));
}

TEST_F(TutorialManagerTest, TheSecondAdvisorLeadsToTheKeepsPanel) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    view().selectedBuildingIndex = 8;  // the farm was the last one looked at
    EXPECT_EQ(Pressed("Advisor.ShowAdvisorCanvas"), "pressed");
    EXPECT_TRUE(Visible("AdvisorCanvas"));
    EXPECT_FALSE(Visible("GameplayPanel"));
    EXPECT_EQ(Pressed("Advisor.AdvisorInteract"), "pressed");
    EXPECT_FALSE(Visible("AdvisorCanvas"));
    EXPECT_TRUE(Visible("BuildingCanvas3"));
    EXPECT_EQ(view().selectedBuildingIndex, 3);
    EXPECT_EQ(Pressed("KeepReseach.CloseKeep"), "pressed");
    EXPECT_TRUE(Visible("ReturnButton")) << "back to the overview from the keep";
}

// ---- every step, restarted, either way up ---------------------------------------------------------

class TutorialWalkTest : public RestartFixture {
protected:
    std::string ShownLine() override { return Line(game_->runtime()); }
    std::string ShownNext() override { return NextLabel(game_->runtime()); }
    GameObject* Next() override { return Tutorial(game_->runtime()).NextControl(); }
};

TEST_F(TutorialWalkTest, EveryStepComesBackAfterARestartAndItsControlIsClearOfTheAdvisor) {
    game_->Start();
    ASSERT_EQ(Line(game_->runtime()), Tutorial(game_->runtime()).advisorQuotes[0]);
    const float build = TutorialManager::kBuildWait + 0.1f;
    Walk({
        {"TutorialManager.Interact", 0, false},
        {"TutorialManager.OpenBuildingPanel", 0, false},
        {"TutorialManager.BuildKeep", 0, true},  // under way: a restart waits for it
        {nullptr, build, true},
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.OpenBuildingPanel", 0, false},
        {"TutorialManager.BuildBarracks", 0, true},
        {nullptr, build, true},
    });
    EXPECT_EQ(NextLabel(game_->runtime()), "CityBuilder.ToFightScene");
    EXPECT_EQ(SaveStore::GetInt(Keys::TutorialProgress), 3);

    // The first gate defence is won (its own tutorial is the battle's); the city takes over again.
    SaveStore::SetInt(Keys::Level, 2);
    game_->Quit();
    game_->Start();
    EXPECT_EQ(Line(game_->runtime()), "In order for our city to produce food, we have to build a farm");
    Walk({
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.OpenBuildingPanel", 0, false},
        {"TutorialManager.BuildFarm", 0, true},
        {nullptr, build, true},
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.OpenBuildingPanel", 0, false},
        {"TutorialManager.BuildHouses", 0, true},
        {nullptr, build, true},
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.Interact", 0, false},
        {"TutorialManager.OpenBuildingPanel", 0, false},
        {"TutorialManager.BuildLumbermill", 0, true},
        {nullptr, build, true},
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.Interact", 0, false},
        {"TutorialManager.OpenBuildingPanel", 0, false},
        {"TutorialManager.BuildMarket", 0, true},
        {nullptr, build, true},
        {"TutorialManager.Interact", 0, true},
        {"TutorialManager.Interact", 0, true},
    });
    EXPECT_EQ(SaveStore::GetInt(Keys::TutorialProgress), 12);
    for (const char* key :
         {"keepLevel", "barracksLevel", "farmLevel", "houseLevel", "lumbermillLevel", "marketLevel"})
        EXPECT_EQ(SaveStore::GetInt(key), 1) << key;
    EXPECT_FALSE(Ui::IsVisible(*game_->runtime().FindByName("TutorialPanel")));
}

}  // namespace

namespace {

class TitleSkipTest : public CityFixture {
protected:
    // Lets the title run until the city is up (or `seconds` pass).
    void StartAndWait(double seconds) {
        for (int i = 0; i < seconds * 60 && app.runtime().activeSceneName() != Scenes::City; ++i) app.Frame();
    }
};

TEST_F(TitleSkipTest, TheSkipIsOfferedOnANewSaveAndNeverTaken) {
    // A new save's title waits for the player; Play opens the city with the tutorial.
    Load(Scenes::Start);
    EXPECT_TRUE(Visible("SkipTutorial"));
    EXPECT_TRUE(Visible("Castle"));
    StartAndWait(10);
    ASSERT_EQ(app.runtime().activeSceneName(), Scenes::Start);
    EXPECT_EQ(Pressed("SkipTutorialOffer.Play"), "pressed");
    StartAndWait(3);
    ASSERT_EQ(app.runtime().activeSceneName(), Scenes::City);
    app.Frame();
    EXPECT_EQ(SaveStore::GetInt(Keys::TutorialProgress), 0);
    EXPECT_TRUE(Visible("TutorialPanel"));

    // Asked, then declined: the tutorial all the same, and the question is not asked again.
    SaveStore::DeleteAll();
    Load(Scenes::Start);
    EXPECT_EQ(Pressed("SkipTutorialOffer.AskToSkip"), "pressed");
    EXPECT_TRUE(Visible("SkipTutorialPanel"));
    app.Step(6);
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::Start) << "the question waits for its answer";
    EXPECT_EQ(Pressed("SkipTutorialOffer.KeepTutorial"), "pressed");
    EXPECT_FALSE(Visible("SkipTutorialPanel"));
    EXPECT_TRUE(Ui::FindVisible("SkipTutorialOffer.AskToSkip").empty());
    StartAndWait(3);
    ASSERT_EQ(app.runtime().activeSceneName(), Scenes::City);
    EXPECT_EQ(SaveStore::GetInt(Keys::TutorialProgress), 0);
    EXPECT_EQ(SaveStore::GetInt(Keys::Level), 1);

    // A save under way (the keep built) is not offered the skip.
    SaveStore::SetInt(Keys::TutorialProgress, 1);
    Load(Scenes::Start);
    EXPECT_EQ(Pressed("SkipTutorialOffer.AskToSkip"), "unknown");
}

}  // namespace

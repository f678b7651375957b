// The city's controller and its construction sites, driven through the real city scene: stages from the
// stored states, construction and completion, the navigation lock, the resource bar, the campaign lock,
// the purchase shortcuts, the panels and menus, and the way out to the other scenes.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "city/FinishBuilding.h"
#include "city/PlayerSession.h"
#include "platform/Web.h"
#include "scenes/CityFixture.h"
#include "scenes/CityPanels.h"

namespace {

using CityBuilderTest = CityFixture;

TEST_F(CityBuilderTest, ANewGameShowsEveryPlotEmpty) {
    LoadCity();
    for (const auto& row : Buildings::Table) EXPECT_EQ(ShownStage(row.plot), 0) << row.tapName;
}

TEST_F(CityBuilderTest, StoredStatesPickTheStage) {
    // One building per state text; an unknown text leaves the plot as the scene made it (empty).
    SaveStore::SetString("templeState", "");
    SaveStore::SetString("keepState", "building");
    SaveStore::SetString("farmState", "built");
    SaveStore::SetString("marketState", "Built");
    SaveStore::SetString("libraryState", "ruined");
    LoadCity();
    EXPECT_EQ(ShownStage(0), 0);
    EXPECT_EQ(ShownStage(3), 1);
    EXPECT_EQ(ShownStage(8), 2);
    EXPECT_EQ(ShownStage(12), 0);
    EXPECT_EQ(ShownStage(13), 0);
}

TEST_F(CityBuilderTest, AnUnknownStateTextLeavesThePlotAsItIs) {
    LoadCity();
    city().Upgrade("library");  // the site shows
    SaveStore::SetString("libraryState", "half done");
    city().InitiateBuildings();
    EXPECT_EQ(ShownStage(13), 1);
}

TEST_F(CityBuilderTest, ABuildingMarkedBuildingCompletesThreeSecondsAfterTheCityStarts) {
    SaveStore::SetString("farmState", "building");
    SaveStore::SetInt("farmLevel", 2);
    LoadCity();
    EXPECT_EQ(ShownStage(8), 1);
    app.Step(2.9);
    EXPECT_EQ(SaveStore::GetString("farmState"), "building");
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 2);
    EXPECT_TRUE(Audio::TakePlayed().empty());

    app.Step(0.15);
    EXPECT_EQ(SaveStore::GetString("farmState"), "built");
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 3);
    EXPECT_EQ(ShownStage(8), 2);
    EXPECT_EQ(Audio::TakePlayed(), (std::vector<PlayedSound>{{"finishBuildingAudio", 1.1f}}));
    auto logs = Logs::Take();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "finished building audio"), logs.end());
    // The finished building's appearance animation is switched on, and one aurora rises over the plot.
    EXPECT_TRUE(Stage(8, 2).Get<Animator>()->enabled());
    GameObject* aurora = app.runtime().FindByName("Aurora");
    ASSERT_NE(aurora, nullptr);
    EXPECT_EQ(aurora->position(), Stage(8, 1).position());

    // Only once: the level does not grow again, and the aurora fades out on its own.
    app.Step(4);
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 3);
    EXPECT_EQ(app.runtime().FindByName("Aurora"), nullptr);
}

TEST_F(CityBuilderTest, UpgradingABuiltBuildingShowsTheSiteAndRaisesTheLevel) {
    SaveStore::SetString("farmState", "built");
    SaveStore::SetInt("farmLevel", 1);
    LoadCity();
    EXPECT_EQ(ShownStage(8), 2);

    city().Upgrade("farm");
    EXPECT_EQ(ShownStage(8), 1);
    // Marked at once, so leaving now does not lose the construction the panel has paid for.
    EXPECT_EQ(SaveStore::GetString("farmState"), "building");
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 1);

    app.Step(3.05);
    EXPECT_EQ(ShownStage(8), 2);
    EXPECT_EQ(SaveStore::GetString("farmState"), "built");
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 2);

    // A second upgrade runs the same way.
    city().Upgrade("farm");
    app.Step(3.05);
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 3);
}

TEST_F(CityBuilderTest, EverySiteCompletesItsOwnRowOfTheTable) {
    LoadCity();
    for (const auto& row : Buildings::Table) city().Upgrade(row.construction);
    for (const auto& row : Buildings::Table) EXPECT_EQ(ShownStage(row.plot), 1) << row.construction;
    app.Step(3.05);
    for (const auto& row : Buildings::Table) {
        EXPECT_EQ(ShownStage(row.plot), 2) << row.construction;
        EXPECT_EQ(SaveStore::GetString(row.stateKey), "built") << row.construction;
        EXPECT_EQ(SaveStore::GetInt(row.levelKey), 1) << row.construction;
    }
    // The houses and the stables, whose keys differ from their names.
    EXPECT_EQ(SaveStore::GetInt("houseLevel"), 1);
    EXPECT_EQ(SaveStore::GetInt("stablesLevel"), 1);
    EXPECT_EQ(Audio::TakePlayed().size(), static_cast<size_t>(Buildings::kBuildings));
}

TEST_F(CityBuilderTest, NamesAndStatesOutsideTheTableChangeNothing) {
    LoadCity();
    std::vector<std::string> writes;
    SaveStore::SetWriteObserver([&](std::string_view key) { writes.emplace_back(key); });
    // "house" is the houses' tap name, not their construction name; "farm2" has no plot here.
    for (const char* name : {"house", "farm2", "", "Farm", "stable"}) city().Upgrade(name);
    app.Step(3.5);
    EXPECT_TRUE(writes.empty());
    for (const auto& row : Buildings::Table) EXPECT_EQ(ShownStage(row.plot), 0) << row.tapName;
}

TEST_F(CityBuilderTest, TheNavigationLockLastsThreePointSixSecondsOfGameTime) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    auto responsive = [&] {
        return std::vector<bool>{city().openBuildingButton->interactable,
                                 city().nextBuildingButton->interactable,
                                 city().previousBuildingButton->interactable};
    };
    const std::vector<bool> locked{false, false, false}, free{true, true, true};
    EXPECT_EQ(responsive(), free);

    city().Upgrade("keep");
    EXPECT_EQ(responsive(), locked);
    app.Step(3.55);
    EXPECT_EQ(responsive(), locked);  // outlasts the 3 s construction
    app.Step(0.05);
    EXPECT_EQ(responsive(), free);

    // At half speed the same lock takes twice as long; stopped, it never ends.
    city().Upgrade("keep");
    Time::SetTimeScale(0.5f);
    app.Step(7.1);
    EXPECT_EQ(responsive(), locked);
    app.Step(0.15);
    EXPECT_EQ(responsive(), free);
    city().Upgrade("keep");
    Time::SetTimeScale(0);
    app.Step(10);
    EXPECT_EQ(responsive(), locked);
    EXPECT_EQ(SaveStore::GetInt("keepLevel"), 2);  // the site is frozen too
}

TEST_F(CityBuilderTest, ASecondSiteExtendsTheLock) {
    LoadCity();
    city().Upgrade("farm");
    app.Step(2);
    city().Upgrade("granary");
    app.Step(2);  // 4 s after the first site, 2 s after the second
    EXPECT_FALSE(city().openBuildingButton->interactable);
    app.Step(1.65);
    EXPECT_TRUE(city().openBuildingButton->interactable);
}

TEST_F(CityBuilderTest, TheCampaignOpensFromTheTenthWave) {
    for (int level : {1, 9, 10, 11}) {
        SCOPED_TRACE(level);
        SaveStore::SetInt(Keys::Level, level);
        LoadCity();
        bool locked = level < 10;
        EXPECT_EQ(city().campaignLockImage->activeSelf(), locked);
        EXPECT_EQ(city().campaignButton->interactable, !locked);
        EXPECT_EQ(std::string(Ui::ToString(Ui::Press("CityBuilder.ToCampaignScene").status)),
                  locked ? "unresponsive" : "pressed");
        app.Frame();
        EXPECT_EQ(app.runtime().activeSceneName(), locked ? Scenes::City : Scenes::Campaign);
    }
}

TEST_F(CityBuilderTest, TheResourceBarShowsTheAccountsAndTheGranaryCapacity) {
    SaveStore::SetInt("granaryLevel", 3);
    SaveStore::SetInt(Keys::Food, 1500);
    SaveStore::SetInt(Keys::Wood, 320);
    SaveStore::SetInt(Keys::Coins, 4100);
    SaveStore::SetInt(Keys::Gems, 7);
    LoadCity();
    EXPECT_EQ(city().foodText->text, "1500/1600");
    EXPECT_EQ(city().woodText->text, "320");
    EXPECT_EQ(city().coinsText->text, "4100");
    EXPECT_EQ(city().gemsText->text, "7");
    EXPECT_EQ(city().heroLevelText->text, "1");  // the first-run king level, written in this scene

    SaveStore::SetInt(Keys::Coins, 100);
    city().UpdateResourceText();
    EXPECT_EQ(city().coinsText->text, "100");
}

TEST_F(CityBuilderTest, PurchaseShortcutsFollowTheMarketAfterTheirDelay) {
    auto shown = [&] {
        int n = 0;
        for (auto& shortcut : city().purchaseResourcebutton) n += shortcut->activeSelf();
        return n;
    };
    LoadCity();  // marketLevel 0
    ASSERT_EQ(city().purchaseResourcebutton.size(), 4u);
    EXPECT_EQ(shown(), 4);  // a delay of 0 still waits for the next frame
    app.Frame();
    EXPECT_EQ(shown(), 0);

    // The market's build control checks again 3 s on, when the market stands.
    SaveStore::SetInt("marketLevel", 1);
    city().CheckIfCanPurchaseResources(3);
    app.Step(2.9);
    EXPECT_EQ(shown(), 0);
    app.Step(0.2);
    EXPECT_EQ(shown(), 4);

    SaveStore::SetInt("marketLevel", 2);  // any level above 0 shows them
    LoadCity();
    app.Frame();
    EXPECT_EQ(shown(), 4);
}

TEST_F(CityBuilderTest, TheBackKeyOpensThePauseMenu) {
    LoadCity();
    EXPECT_FALSE(city().pausePanel->activeSelf());
    Input::QueueKeyPress(Key::Escape);
    app.Frame();
    EXPECT_TRUE(city().pausePanel->activeSelf());
    EXPECT_FALSE(city().gameplayPanel->activeSelf());
    EXPECT_EQ(Pressed("CityBuilder.HidePausePanel"), "pressed");
    EXPECT_FALSE(city().pausePanel->activeSelf());
    EXPECT_TRUE(city().gameplayPanel->activeSelf());
}

// The back key works from any panel: the pause menu comes up over it, takes the touches, and on resume
// the panel is where it was, still keeping the overlay below it out of reach.
TEST_F(CityBuilderTest, ThePauseMenuComesUpOverWhateverPanelIsOpen) {
    struct Case {
        const char* panel;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"KingCanvas", [&] { Ui::Press("CityBuilder.OpenHeroPanel"); }},
        {"MissionCanvas", [&] { Ui::Press("CityBuilder.OpenMissionCanvas"); }},
        {"BuildingCanvas3",
         [&] {
             view().selectedBuildingIndex = 3;
             city().OpenBuildingCanvas();
         }},
        {"BuildingCanvas12", [&] { city().OpenMarketCanvas(); }},
        {"AdRewardCanvas", [&] { city().AdWatchedForGems(); }},
        // Panels other rooms add to the city, shown as their own operations would.
        {"OfflineRewardPanel", [&] { Find("OfflineRewardPanel").SetActive(true); }},
        {"DailyRewardPanel", [&] { Find("DailyRewardPanel").SetActive(true); }},
    };
    auto takesTheTouch = [&](const char* object) {
        GameObject& control = Find(object);
        auto rect = Ui::ScreenRectOf(control);
        return rect && Ui::HitTest(rect->center()).button == control.Get<Button>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        LoadCity();
        c.open();
        app.Frame();
        ASSERT_TRUE(Visible(c.panel));
        EXPECT_EQ(Pressed("CityBuilder.ToFightScene"), "hidden");

        Input::QueueKeyPress(Key::Escape);
        app.Frame();
        EXPECT_TRUE(takesTheTouch("Resume"));
        EXPECT_TRUE(takesTheTouch("Exit"));
        EXPECT_EQ(Pressed("CityBuilder.HidePausePanel"), "pressed");
        EXPECT_TRUE(Visible(c.panel));
        EXPECT_EQ(Pressed("CityBuilder.ToFightScene"), "hidden");
    }
}

TEST_F(CityBuilderTest, MenusSwapWithTheMainOverlay) {
    struct Menu {
        const char* open;
        const char* close;
        Ref<GameObject> CityBuilder::*panel;
    };
    const Menu menus[] = {
        {"CityBuilder.OpenHeroPanel", "CityBuilder.CloseHeroPanel", &CityBuilder::kingCanvas},
        {"CityBuilder.OpenMissionCanvas", "CityBuilder.CloseMissionCanvas", &CityBuilder::missionCanvas},
        {"CityBuilder.ShowPausePanel", "CityBuilder.HidePausePanel", &CityBuilder::pausePanel}};
    LoadCity();
    for (const Menu& menu : menus) {
        SCOPED_TRACE(menu.open);
        EXPECT_EQ(Pressed(menu.open), "pressed");
        EXPECT_TRUE((city().*menu.panel)->activeSelf());
        EXPECT_FALSE(city().gameplayPanel->activeSelf());
        // Nothing of the overlay can be pressed behind the menu.
        EXPECT_EQ(Pressed("CityBuilder.ToFightScene"), "hidden");
        EXPECT_EQ(Pressed(menu.close), "pressed");
        EXPECT_FALSE((city().*menu.panel)->activeSelf());
        EXPECT_TRUE(city().gameplayPanel->activeSelf());
    }
    // A click on a menu control plays the click cue.
    Audio::ClearPlayed();
    Ui::Press("CityBuilder.OpenHeroPanel");
    EXPECT_EQ(Audio::TakePlayed(), (std::vector<PlayedSound>{{"clickButtonAudio", 1.2f}}));
}

TEST_F(CityBuilderTest, EachPlotOpensItsOwnPanel) {
    LoadCity();
    auto builders = CityPanelBuilders();
    for (int plot = 0; plot < Buildings::kPlots; ++plot) {
        SCOPED_TRACE(plot);
        view().selectedBuildingIndex = plot;
        city().OpenBuildingCanvas();
        EXPECT_EQ(city().previuosCanvasIndex, plot);
        EXPECT_FALSE(city().gameplayPanel->activeSelf());
        for (int other = 0; other < Buildings::kPlots; ++other)
            EXPECT_EQ(city().buildingCanvas[static_cast<size_t>(other)]->activeSelf(), other == plot)
                << other;
        if (builders[static_cast<size_t>(plot)]) {
            city().ClosePreviousCanvas();
            continue;
        }
        // The placeholder: the building's name and its close control.
        EXPECT_TRUE(TextShown(city().buildingNames[static_cast<size_t>(plot)]));
        const char* close = plot == 12   ? "CityBuilder.CloseMarketCanvas"
                            : plot == 13 ? "CityBuilder.CloseLibraryCanvas"
                                         : "CityBuilder.ClosePreviousCanvas";
        EXPECT_EQ(Pressed(close), "pressed");
        EXPECT_FALSE(city().buildingCanvas[static_cast<size_t>(plot)]->activeSelf());
        EXPECT_TRUE(city().gameplayPanel->activeSelf());
    }
}

TEST_F(CityBuilderTest, ClosingKeepsTheLastPanelIndexAndRefreshesTheBar) {
    LoadCity();
    view().selectedBuildingIndex = 8;
    city().OpenBuildingCanvas();
    SaveStore::SetInt(Keys::Coins, 50);  // a panel charged something
    city().ClosePreviousCanvas();
    EXPECT_EQ(city().previuosCanvasIndex, 8);
    EXPECT_EQ(city().coinsText->text, "50");
    // Opening another panel closes the one before it.
    city().OpenBuildingCanvas();
    view().selectedBuildingIndex = 9;
    city().OpenBuildingCanvas();
    EXPECT_FALSE(city().buildingCanvas[8]->activeSelf());
    EXPECT_TRUE(city().buildingCanvas[9]->activeSelf());
}

TEST_F(CityBuilderTest, MarketAndLibraryPanelsSwapWithTheOverlay) {
    LoadCity();
    city().OpenMarketCanvas();
    EXPECT_TRUE(city().buildingCanvas[12]->activeSelf());
    EXPECT_FALSE(city().gameplayPanel->activeSelf());
    city().CloseMarketCanvas();
    EXPECT_FALSE(city().buildingCanvas[12]->activeSelf());
    EXPECT_TRUE(city().gameplayPanel->activeSelf());

    view().selectedBuildingIndex = 13;
    city().OpenBuildingCanvas();
    city().CloseLibraryCanvas();
    EXPECT_FALSE(city().buildingCanvas[13]->activeSelf());
    EXPECT_TRUE(city().gameplayPanel->activeSelf());
}

TEST_F(CityBuilderTest, TheWaysOutOfTheCity) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);  // the gate is the player's once the tutorial is over
    LoadCity();
    EXPECT_EQ(Pressed("CityBuilder.ToFightScene"), "pressed");
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::FightScene);

    SaveStore::SetInt(Keys::Level, 10);
    LoadCity();
    EXPECT_EQ(Pressed("CityBuilder.ToCampaignScene"), "pressed");
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::Campaign);

    LoadCity();
    Web::TakeOpened();
    Ui::Press("CityBuilder.ShowPausePanel");
    EXPECT_EQ(Pressed("CityBuilder.OpenSite"), "pressed");
    EXPECT_EQ(Pressed("CityBuilder.OpenDiscord"), "pressed");
    EXPECT_EQ(Web::TakeOpened(), (std::vector<std::string>{city().siteAddress, city().discordAddress}));
    EXPECT_FALSE(app.runtime().quitRequested());
    EXPECT_EQ(Pressed("CityBuilder.ExitGame"), "pressed");
    EXPECT_TRUE(app.runtime().quitRequested());
}

TEST_F(CityBuilderTest, TheCityRunsAtNormalSpeedWhateverTheBattleLeft) {
    Time::SetTimeScale(0.3f);
    LoadCity();
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(CityBuilderTest, TheGemsOfferShowsAfterTwentyMinutesOnceTheTutorialIsDone) {
    struct Case {
        int minutes, tutorial;
        bool shown;
    };
    for (Case c : {Case{20, 11, true}, Case{19, 11, false}, Case{20, 10, false}, Case{45, 12, true}}) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min, step " << c.tutorial);
        SaveStore::SetInt("minutesUntilNextWatchAd", c.minutes);
        SaveStore::SetInt(Keys::TutorialProgress, c.tutorial);
        LoadCity();
        EXPECT_EQ(city().videoForGemsRewardButton->activeSelf(), c.shown);
    }
    EXPECT_EQ(Pressed("CityBuilder.CloseShowVideoForGemsRewardOffer"), "pressed");
    EXPECT_FALSE(city().videoForGemsRewardButton->activeSelf());
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 0);
}

TEST_F(CityBuilderTest, GemsForAnAdvertisement) {
    SaveStore::SetInt(Keys::Gems, 5);
    SaveStore::SetInt("minutesUntilNextWatchAd", 25);
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    city().AdWatchedForGems();
    EXPECT_EQ(SaveStore::GetInt(Keys::Gems), 15);
    EXPECT_EQ(city().gemsText->text, "15");
    EXPECT_TRUE(city().adRewardCanvas->activeSelf());
    EXPECT_FALSE(city().gameplayPanel->activeSelf());
    EXPECT_FALSE(city().videoForGemsRewardButton->activeSelf());
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 0);
    EXPECT_EQ(Pressed("CityBuilder.CloseAdRewardCanvas"), "pressed");
    EXPECT_TRUE(city().gameplayPanel->activeSelf());
}

TEST_F(CityBuilderTest, TheCityTakesTheRunningIncomeSession) {
    LoadCity();
    PlayerSession* running = PlayerSession::Instance.get();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(city().playerSession.get(), running);
    // Back in the city later: the session that lived on, not the copy the scene brought with it.
    LoadCity();
    EXPECT_EQ(PlayerSession::Instance.get(), running);
    EXPECT_EQ(city().playerSession.get(), running);
}

TEST_F(CityBuilderTest, ASecondControllerRemovesItself) {
    LoadCity();
    CityBuilder* first = &city();
    GameObject& copy = app.runtime().activeScene().Create("CityBuilder2");
    copy.Add<CityBuilder>();
    app.Frame();
    EXPECT_EQ(CityBuilder::instance.get(), first);
    EXPECT_EQ(app.runtime().FindByName("CityBuilder2"), nullptr);
}

// The player pays, the site appears, and the game ends before the 3 s are up: the next start of the
// city shows the site again and completes it.
TEST(CityBuilderRestartTest, AnInterruptedConstructionCompletesOnTheNextCityStart) {
    Logs::SetEcho(false);
    auto dir = std::filesystem::temp_directory_path() / ("merlon-city-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "save.db").string();
    std::filesystem::remove(path);

    std::optional<Headless> game(std::in_place);
    ASSERT_TRUE(SaveStore::Open(path));
    RegisterAllScenes(game->runtime());
    SaveStore::SetString("marketState", "built");
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetInt(Keys::Gems, 100);
    game->runtime().LoadScene(Scenes::City);
    game->Frame();
    // The panel's charge and its construction request, as one operation.
    SaveStore::SetInt(Keys::Gems, 40);
    CityBuilder::instance->Upgrade("market");
    game->Step(1.5);
    game->runtime().SendQuit();
    game.reset();
    SaveStore::Close();

    game.emplace();
    ASSERT_TRUE(SaveStore::Open(path));
    EXPECT_EQ(SaveStore::GetString("marketState"), "building");
    EXPECT_EQ(SaveStore::GetInt("marketLevel"), 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::Gems), 40);
    RegisterAllScenes(game->runtime());
    game->runtime().LoadScene(Scenes::City);
    game->Frame();
    EXPECT_TRUE(CityBuilder::instance->buildings[12][1]->activeSelf());
    game->Step(3.05);
    EXPECT_EQ(SaveStore::GetString("marketState"), "built");
    EXPECT_EQ(SaveStore::GetInt("marketLevel"), 2);
    game.reset();
    SaveStore::Close();
    std::filesystem::remove_all(dir);
}

}  // namespace

// The scenes of the game and the ways between them, the city's layout on landscape and portrait
// screens, and the first-run values wherever the game starts.
#include <map>
#include <optional>
#include <set>

#include "campaign/CampaignManager.h"
#include "campaign/DungeonHex.h"
#include "campaign/DungeonManager.h"
#include "campaign/HuntHex.h"
#include "campaign/InvasionManager.h"
#include "campaign/MonsterHuntManager.h"
#include "core/GameStats.h"
#include "scenes/CityFixture.h"
#include "scenes/CityPanels.h"
#include "scenes/Common.h"

namespace {

using SceneGraphTest = CityFixture;

std::vector<Button*> AllButtons(Runtime& runtime) {
    std::vector<Button*> out;
    runtime.ForEachObject([&](GameObject& o) {
        for (Button* b : o.GetAll<Button>()) out.push_back(b);
    });
    return out;
}

TEST_F(SceneGraphTest, EverySceneIsRegisteredByName) {
    for (const char* name : {Scenes::Start, Scenes::City, Scenes::FightScene, Scenes::Campaign,
                             Scenes::InvasionScene, Scenes::DungeonScene, Scenes::MonsterHuntScene,
                             Scenes::WorldMap, Scenes::VillageScene, Scenes::CastleScene})
        EXPECT_TRUE(app.runtime().IsRegistered(name)) << name;
}

// Every way out of every scene, by the operation its control is bound to.
TEST_F(SceneGraphTest, EveryTransitionLeadsWhereItShould) {
    struct Transition {
        const char* from;
        const char* label;
        const char* to;
        bool behindBar;
        bool tutorialMark;
        void (*prepare)() = nullptr;  // opens the panel that holds the control
    };
    // The campaign's ways out sit in the panels of a settlement, the dungeon and the hunting ground.
    auto openSettlement = [] {
        SaveStore::SetInt(Keys::Food, 1000);
        CampaignManager::instance->settlementIndex = 1;
        CampaignManager::instance->OpenSettlementPanel();
    };
    auto openDungeon = [] {
        SaveStore::SetInt(Keys::Food, 1000);
        FindObjectOfType<DungeonHex>()->OpenDungeonPanel();
    };
    auto openHunt = [] {
        SaveStore::SetInt(Keys::Food, 1000);
        FindObjectOfType<HuntHex>()->OpenMonsterHuntPanel();
    };
    // The expeditions' ways out sit on their result and pause sheets.
    auto invasionWon = [] { InvasionManager::instance->winPanel->SetActive(true); };
    auto invasionPaused = [] { InvasionManager::instance->PauseGame(); };
    auto dungeonFinished = [] { DungeonManager::instance->dungeonFinishedPanel->SetActive(true); };
    auto dungeonPaused = [] { DungeonManager::instance->PauseGame(); };
    auto huntWon = [] { MonsterHuntManager::instance->winPanel->SetActive(true); };
    auto huntPaused = [] { MonsterHuntManager::instance->PauseGame(); };
    const Transition transitions[] = {
        {Scenes::City, "CityBuilder.ToFightScene", Scenes::FightScene, false, false},
        {Scenes::City, "CityBuilder.ToCampaignScene", Scenes::Campaign, false, false},
        {Scenes::FightScene, "FightManager.GoToCity", Scenes::City, true, true},
        {Scenes::FightScene, "FightManager.ToCampaign", Scenes::Campaign, false, false},
        {Scenes::Campaign, "CampaignManager.Invade", Scenes::InvasionScene, false, false, openSettlement},
        {Scenes::Campaign, "DungeonHex.EnterDungeon", Scenes::DungeonScene, false, false, openDungeon},
        {Scenes::Campaign, "HuntHex.Hunt", Scenes::MonsterHuntScene, false, false, openHunt},
        {Scenes::Campaign, "CampaignManager.ToCity", Scenes::City, true, true},
        {Scenes::InvasionScene, "InvasionManager.Continue", Scenes::City, true, true, invasionWon},
        {Scenes::InvasionScene, "InvasionManager.GoToCity", Scenes::City, true, true, invasionPaused},
        {Scenes::InvasionScene, "InvasionManager.ToCampaign", Scenes::Campaign, false, false, invasionPaused},
        {Scenes::DungeonScene, "DungeonManager.Continue", Scenes::Campaign, false, false, dungeonFinished},
        {Scenes::DungeonScene, "DungeonManager.ToCampaign", Scenes::Campaign, false, false, dungeonPaused},
        {Scenes::DungeonScene, "DungeonManager.GoToCity", Scenes::City, false, false, dungeonPaused},
        {Scenes::MonsterHuntScene, "MonsterHuntManager.GoToCampaign", Scenes::Campaign, false, false,
         huntWon},
        {Scenes::MonsterHuntScene, "MonsterHuntManager.ToCampaign", Scenes::Campaign, false, false,
         huntPaused},
        {Scenes::MonsterHuntScene, "MonsterHuntManager.GoToCity", Scenes::City, false, false, huntPaused},
        {Scenes::CastleScene, "GameManager.ToWorldMap", Scenes::WorldMap, false, false},
        {Scenes::WorldMap, "WorldMap.ToCastle", Scenes::CastleScene, false, false},
        {Scenes::WorldMap, "WorldMap.StartConquer", Scenes::VillageScene, false, false},
        {Scenes::WorldMap, "WorldMap.StartDungeon", Scenes::DungeonScene, false, false},
        {Scenes::VillageScene, "DungeonInvazion.Continue", Scenes::WorldMap, false, false},
    };
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    SaveStore::SetInt(Keys::Level, 10);             // the campaign control is open
    SaveStore::SetInt(Keys::TutorialProgress, 12);  // and the defend control, the tutorial being over
    for (const Transition& t : transitions) {
        SCOPED_TRACE(t.label);
        SaveStore::SetInt(Keys::FightSceneTutorialProgress, 4);
        app.runtime().LoadScene(t.from);
        app.Step(0.1);
        ASSERT_EQ(app.runtime().activeSceneName(), t.from);
        if (t.prepare) t.prepare();
        PressResult press = Ui::Press(t.label);
        ASSERT_TRUE(press.ok()) << Ui::ToString(press.status);
        app.Frame();
        if (t.behindBar) {
            // The current scene keeps running behind the loading screen while the next one is built.
            EXPECT_EQ(app.runtime().activeSceneName(), t.from);
            EXPECT_TRUE(Visible("LoadingScreen"));
            EXPECT_TRUE(Ui::FindVisible(t.label).empty());  // nothing below the screen takes presses
            for (int frame = 0; frame < 30 && app.runtime().activeSceneName() == t.from; ++frame) app.Frame();
        }
        EXPECT_EQ(app.runtime().activeSceneName(), t.to);
        EXPECT_EQ(SaveStore::GetInt(Keys::FightSceneTutorialProgress), t.tutorialMark ? 9 : 4);
    }
}

TEST_F(SceneGraphTest, EveryStandInNamesItsManagerAndLeadsBackToTheCity) {
    const std::pair<const char*, const char*> standIns[] = {
        {Scenes::WorldMap, "WorldMap"},
        {Scenes::VillageScene, "DungeonInvazion"},
        {Scenes::CastleScene, "GameManager"},
    };
    for (auto [scene, manager] : standIns) {
        SCOPED_TRACE(scene);
        app.runtime().LoadScene(scene);
        app.Step(0.1);
        EXPECT_TRUE(TextShown(manager));
        Button* home = nullptr;
        for (Button* b : Ui::VisibleButtons())
            if (b->label() == std::string(manager) + ".GoToCity" ||
                b->label() == std::string(manager) + ".ToCity" ||
                b->label() == std::string(manager) + ".BackToCity")
                home = b;
        ASSERT_NE(home, nullptr);
        Ui::Press(*home);
        app.Step(0.6);
        EXPECT_EQ(app.runtime().activeSceneName(), Scenes::City);
    }
}

TEST_F(SceneGraphTest, EveryControlOfEverySceneIsBoundToALabelledOperation) {
    for (const std::string& name : app.runtime().RegisteredScenes()) {
        SCOPED_TRACE(name);
        Load(name);
        auto buttons = AllButtons(app.runtime());
        // Every scene has controls; on a new save the title has its own two (play, or skip the tutorial).
        // The one exception is the trailer, footage with no player in it, opened only by name.
        if (name == Scenes::Trailer)
            EXPECT_TRUE(buttons.empty());
        else
            EXPECT_FALSE(buttons.empty());
        for (Button* b : buttons) {
            EXPECT_TRUE(b->bound()) << b->gameObject().name;
            EXPECT_TRUE(Ui::IsWellFormedLabel(b->label())) << b->label();
        }
    }
}

TEST_F(SceneGraphTest, TheFirstRunValuesAreInPlaceWhicheverSceneStarts) {
    for (const char* first : {Scenes::Start, Scenes::City}) {
        SCOPED_TRACE(first);
        SaveStore::DeleteAll();
        Load(first);
        EXPECT_EQ(SaveStore::GetInt(Keys::StandardStatsHaveBeenSet), 1);
        EXPECT_EQ(SaveStore::GetInt(Keys::Level), 1);
        EXPECT_NE(app.runtime().FindObjectOfType<GameStats>(), nullptr);
    }
    // The city writes them before its controller reads them: the king's level reads 1, not 0.
    EXPECT_EQ(city().heroLevelText->text, "1");
}

// On the 1920×1080 landscape screen every building can be tapped from the overview as it starts,
// with every control the overview may show around it.
TEST_F(SceneGraphTest, TheOverviewShowsEveryBuildingUncovered) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetInt("minutesUntilNextWatchAd", 30);
    LoadCity();
    app.Step(1);
    ASSERT_TRUE(city().videoForGemsRewardButton->activeSelf());
    // Controls that other rooms add in the free slots.
    int slot = 0;
    for (const Box& box : CityFreeSlots())
        AddImage(*city().gameplayPanel, "Slot" + std::to_string(slot++), box, {1, 0, 0, 1});
    for (const auto& row : Buildings::Table) {
        SCOPED_TRACE(row.tapName);
        GameObject& plot = Find(row.tapName);
        auto point = Physics::TapPoint(plot);
        ASSERT_TRUE(point.has_value());
        UiHit hit = Ui::HitTest(*point);
        EXPECT_FALSE(hit.overUi()) << (hit.target ? hit.target->name : "");
        EXPECT_EQ(Physics::TapTarget(*point), &plot);
    }
    // Not only the centres: no part of any tap area lies under a control (sampled every 16 pixels).
    std::map<std::string, std::string> covered;
    std::set<std::string> seen;
    for (int y = 0; y < Screen::height(); y += 16)
        for (int x = 0; x < Screen::width(); x += 16) {
            Vec2 point{static_cast<float>(x), static_cast<float>(y)};
            GameObject* plot = Physics::TapTarget(point);
            if (!plot) continue;
            seen.insert(plot->name);
            UiHit hit = Ui::HitTest(point);
            if (hit.overUi()) covered.emplace(plot->name, hit.target->name);
        }
    EXPECT_EQ(seen.size(), static_cast<size_t>(Buildings::kBuildings));
    for (auto& [plot, control] : covered) ADD_FAILURE() << plot << " lies partly under " << control;
}

// A portrait phone sees part of the city at a time; the pan reaches every building.
TEST_F(SceneGraphTest, NarrowScreensPanToReachEveryBuilding) {
    Screen::SetSize(1080, 1920);
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    GameObject& camera = view().gameObject();
    Vec3 start = camera.position();
    std::vector<std::string> unreachable;
    int hiddenAtStart = 0;
    for (const auto& row : Buildings::Table) {
        bool reached = false;
        for (float x :
             {start.x, view().minX, view().maxX, (start.x + view().minX) / 2, (start.x + view().maxX) / 2}) {
            camera.SetPosition({x, start.y, start.z});
            auto point = Physics::TapPoint(Find(row.tapName));
            bool ok =
                point && !Ui::HitTest(*point).overUi() && Physics::TapTarget(*point) == &Find(row.tapName);
            if (x == start.x && !ok) ++hiddenAtStart;
            reached = reached || ok;
        }
        if (!reached) unreachable.push_back(row.tapName);
    }
    EXPECT_TRUE(unreachable.empty()) << unreachable.front();
    EXPECT_GT(hiddenAtStart, 0);  // the portrait view really is narrower
}

// On a phone held sideways a reference unit is about a pixel: the city's controls must be a fingertip
// (9 mm on a 6.4-inch phone: 143 units each way) and its texts large enough to read at arm's length.
TEST_F(SceneGraphTest, TheCitysControlsAreFingertipSizedAndItsTextsReadable) {
    constexpr float kMinHeight = 143, kMinWidth = 143, kMinFont = 28;
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetInt("minutesUntilNextWatchAd", 30);
    LoadCity();
    app.Step(1);
    // The controls this scene makes: its own operations, and the shortcuts that the market binds.
    auto ours = [&](Button* b) {
        std::string label = b->label();
        if (label.rfind("CityBuilder.", 0) == 0 || label.rfind("CityCameraController.", 0) == 0) return true;
        for (auto& shortcut : city().purchaseResourcebutton)
            if (shortcut.get() == &b->gameObject()) return true;
        return false;
    };
    std::set<std::string> checked;
    auto check = [&](const std::string& state) {
        SCOPED_TRACE(state);
        for (Button* b : Ui::VisibleButtons()) {
            if (!ours(b)) continue;
            checked.insert(b->label());
            auto r = Ui::ScreenRectOf(b->gameObject());
            ASSERT_TRUE(r);
            EXPECT_GE(r->height(), kMinHeight) << b->label();
            EXPECT_GE(r->width(), kMinWidth) << b->label();
        }
        for (Text* t : Ui::VisibleTexts()) {
            if (!t->text.empty()) {
                EXPECT_GE(t->fontSize, kMinFont) << t->text;
            }
        }
    };
    check("overview");
    TapBuilding("farm");
    check("building view");
    for (int plot = 0; plot < Buildings::kPlots; ++plot) {
        view().selectedBuildingIndex = plot;
        city().OpenBuildingCanvas();
        check("panel " + std::to_string(plot));
        city().ClosePreviousCanvas();
    }
    for (const char* menu :
         {"CityBuilder.OpenHeroPanel", "CityBuilder.OpenMissionCanvas", "CityBuilder.ShowPausePanel"}) {
        LoadCity();
        ASSERT_TRUE(Ui::Press(menu).ok()) << menu;
        app.Frame();
        check(menu);
    }
    // Every kind of control the city shows was looked at.
    for (const char* label :
         {"CityBuilder.OpenHeroPanel", "CityBuilder.ShowPausePanel", "CityBuilder.ToFightScene",
          "CityBuilder.CloseShowVideoForGemsRewardOffer", "CityCameraController.MoveLeft",
          "CityCameraController.SetTopDownCamera", "CityBuilder.ClosePreviousCanvas",
          "CityBuilder.CloseHeroPanel", "CityBuilder.ExitGame", "Market.OpenBuyFoodPanel"})
        EXPECT_TRUE(checked.count(label)) << label;
}

}  // namespace

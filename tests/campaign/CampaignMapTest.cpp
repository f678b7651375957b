// The campaign map: conquests shown and uncovered, a settlement's panel and its drawn reward, the
// invade action's writes, the one-panel lock, the army panel's locks, the dungeon's and the hunting
// ground's panels, and the drag.
#include <set>

#include "campaign/CampaignCamera.h"
#include "campaign/CampaignManager.h"
#include "campaign/DungeonHex.h"
#include "campaign/HuntHex.h"
#include "platform/Random.h"
#include "scenes/CityFixture.h"

namespace {

// Loads the campaign map from saved values, presses its controls or taps its buildings, and checks
// both what is shown and what is written to SaveStore. That store carries the results onward:
// opening a settlement's panel writes its defenders and drawn reward, and invading writes the wall
// tier, waves and gate health before the scene changes. One panelOpen flag is shared by the
// panels, so a test has to close a panel, or clear the flag, before it can open another. Saved
// progress is set before LoadMap(), and scene objects are looked up again after each load.
class CampaignMapTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    }
    // Drops the log lines and sounds of the loading itself, so a test sees only what its own
    // actions cause.
    void LoadMap() {
        Load(Scenes::Campaign);
        Logs::Take();
        Audio::ClearPlayed();
    }
    // Read anew at each call, since several tests load the map more than once.
    CampaignManager& map() { return *CampaignManager::instance; }
    // Sets the index directly instead of tapping, so a settlement that is still covered can be
    // opened too. The one-panel lock still applies, as it sits behind OpenSettlementPanel().
    void OpenPanel(int n) {
        map().settlementIndex = n;
        map().OpenSettlementPanel();
    }
    std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
};

TEST_F(CampaignMapTest, TheLastThreeSettlementsCountAsConqueredAtEveryStart) {
    // Stored as 0 first, so the 1 found afterwards can only come from loading the map.
    for (int n : {14, 15, 16}) SaveStore::SetInt(SettlementConqueredKey(n), 0);
    LoadMap();
    for (int n : {14, 15, 16}) EXPECT_EQ(SaveStore::GetInt(SettlementConqueredKey(n)), 1) << n;
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(CampaignMapTest, AConquestRaisesItsFlagAndUncoversTheNextSettlement) {
    SaveStore::SetInt(SettlementConqueredKey(3), 1);
    LoadMap();
    std::set<int> flags, open;
    for (int n = 1; n <= 16; ++n) {
        // Settlements are numbered from 1, the map's arrays here from 0.
        size_t i = static_cast<size_t>(n - 1);
        if (map().blueFlag[i]->activeSelf()) flags.insert(n);
        EXPECT_EQ(map().outline[i]->enabled(), map().blueFlag[i]->activeSelf()) << n;
        bool uncovered = !map().clould[i]->activeSelf();
        EXPECT_EQ(uncovered, map().settlementCollider[i]->enabled()) << n;
        if (uncovered) open.insert(n);
    }
    // 16's flag is left as the scene sets it (down): only settlements 1 to 15 are shown this way.
    EXPECT_EQ(flags, (std::set<int>{3, 14, 15}));
    // 1 is open from the start, and 4, 15 and 16 follow the conquered 3, 14 and 15. The conquered
    // 3 and 14 stay covered themselves, because 2 and 13 have not been taken.
    EXPECT_EQ(open, (std::set<int>{1, 4, 15, 16}));
    // An uncovered settlement answers a finger; a covered one does not.
    TapBuilding("Settlement4");
    EXPECT_EQ(map().settlementIndex, 4);
    EXPECT_TRUE(Visible("SettlementPanel"));
}

TEST_F(CampaignMapTest, ASettlementsPanelShowsItsDefendersCostAndRewardRanges) {
    SaveStore::SetInt(Keys::Food, 120);
    LoadMap();
    OpenPanel(3);
    EXPECT_EQ(TextOf(map().settlementNameText), "Settlement 3");
    EXPECT_EQ(TextOf(map().possibleWoodRewardText), "25-40");
    EXPECT_EQ(TextOf(map().possibleCoinsRewardText), "75-120");
    EXPECT_EQ(TextOf(map().possibleMetalRewardText), "1-1");
    EXPECT_EQ(TextOf(map().foodAmountText), "120");
    // invasionCost is indexed by the settlement's own number, unlike the flags and the wave
    // tables, which use the number less one.
    EXPECT_EQ(TextOf(map().invasionCostText), std::to_string(map().invasionCost[3]));
    EXPECT_EQ(SaveStore::GetString("Defender1"), "spearman");
    EXPECT_EQ(SaveStore::GetString("Defender2"), "spearman");
    EXPECT_EQ(SaveStore::GetInt("SettlementInvaded"), 3);
    EXPECT_FALSE(map().panelOpen == false);
    // Food short of the cost (200 for settlement 3) leaves the invade control off.
    EXPECT_EQ(Pressed("CampaignManager.Invade"), "unresponsive");
    map().CloseSettlementPanel();
    // Food equal to the cost is enough. The panel has to be opened again for the new amount to
    // count.
    SaveStore::SetInt(Keys::Food, map().invasionCost[3]);
    OpenPanel(3);
    EXPECT_TRUE(map().invadeButton->interactable);

    OpenPanel(12);  // the lock holds: a second panel does not open over the first
    // The index was written before the lock was met, so it says 12 while the panel still shows
    // settlement 3.
    EXPECT_EQ(map().settlementIndex, 12);
    EXPECT_EQ(TextOf(map().settlementNameText), "Settlement 3");
    map().CloseSettlementPanel();
    OpenPanel(12);
    EXPECT_EQ(SaveStore::GetString("Defender1"), "infantry");
    EXPECT_EQ(SaveStore::GetString("Defender2"), "cavalry");
}

TEST_F(CampaignMapTest, TheRewardIsDrawnBelowTheShownMaximum) {
    LoadMap();
    struct Case {
        int n;
        std::set<int> metal, wood, coins;  // every amount seen over many draws
    } cases[] = {{5, {}, {}, {}}, {10, {}, {}, {}}};
    std::set<std::string> kinds;
    for (Case& c : cases)
        for (uint64_t seed = 0; seed < 300; ++seed) {
            // A fixed seed for each opening makes the 300 draws the same in every run.
            Random::Seed(seed);
            // Clears the lock by hand. Otherwise only the first opening would draw a reward.
            map().panelOpen = false;
            OpenPanel(c.n);
            std::string kind = SaveStore::GetString("ChosenInvasionRewardResource");
            int amount = SaveStore::GetInt("ChosenResourceAmount");
            kinds.insert(kind);
            (kind == "metal" ? c.metal : kind == "wood" ? c.wood : c.coins).insert(amount);
        }
    EXPECT_EQ(kinds, (std::set<std::string>{"wood", "coins", "metal"}));
    // The upper bound is left out of the draw, so a shown 1-2 can yield nothing but 1.
    EXPECT_EQ(cases[0].metal, (std::set<int>{1}));  // shown 1-2, drawn always 1
    EXPECT_EQ(cases[1].metal, (std::set<int>{1, 2}));
    // Within the shown range, the maximum itself excluded (60-110 wood, 180-330 coins at settlement 10).
    EXPECT_GE(*cases[1].wood.begin(), 60);
    EXPECT_LT(*cases[1].wood.rbegin(), 110);
    EXPECT_GE(*cases[1].coins.begin(), 180);
    EXPECT_LT(*cases[1].coins.rbegin(), 330);
    // The draw's line names the resource and the amount.
    Random::Seed(1);
    map().panelOpen = false;
    OpenPanel(2);
    auto logs = Logs::Take();
    // The log line says "coin" where the saved name is "coins". Wood and metal are logged under
    // their saved names, as in "chose wood: ".
    std::string expected =
        SaveStore::GetString("ChosenInvasionRewardResource") == "coins" ? "chose coin: " : "";
    if (expected.empty()) expected = "chose " + SaveStore::GetString("ChosenInvasionRewardResource") + ": ";
    expected += std::to_string(SaveStore::GetInt("ChosenResourceAmount"));
    EXPECT_NE(std::find(logs.begin(), logs.end(), expected), logs.end());
}

TEST_F(CampaignMapTest, InvadingPaysTheFoodReadAtOpeningAndWritesTheInvasionsSettings) {
    // Pairs on both sides of each step: the wall is tier 1 up to settlement 7, tier 2 from 8 to 12
    // and tier 3 from 13.
    const std::pair<int, int> tiers[] = {{1, 1}, {7, 1}, {8, 2}, {12, 2}, {13, 3}, {16, 3}};
    for (auto [n, tier] : tiers) {
        SCOPED_TRACE(n);
        SaveStore::SetInt(Keys::Food, 2000);
        LoadMap();
        OpenPanel(n);
        size_t i = static_cast<size_t>(n);
        // Copied before the press, because the map is left behind when the invasion scene loads.
        // The cost goes by n, the other three by n - 1.
        int cost = map().invasionCost[i], strength = map().enemyStrength[i - 1], waves = map().waves[i - 1],
            gate = map().gateHealth[i - 1];
        SaveStore::SetInt(Keys::Food, 5);  // spent elsewhere meanwhile: the opening's figure is charged
        EXPECT_EQ(Pressed("CampaignManager.Invade"), "pressed");
        app.Frame();
        EXPECT_EQ(app.runtime().activeSceneName(), Scenes::InvasionScene);
        EXPECT_EQ(SaveStore::GetInt("SettlementWallTier"), tier);
        // The amount is worked out from the 2000 read at opening, so the 5 stored since is
        // overwritten.
        EXPECT_EQ(SaveStore::GetInt(Keys::Food), 2000 - cost);
        EXPECT_EQ(SaveStore::GetInt("EnemyStrength"), strength);
        EXPECT_EQ(SaveStore::GetInt("SettlementEnemyWaves"), waves);
        EXPECT_EQ(SaveStore::GetInt("EnemyGateHealth"), gate);
    }
}

TEST_F(CampaignMapTest, TheArmyPanelsLocksOpenWithTheKingsLevel) {
    LoadMap();
    struct Case {
        int heroLevel;
        bool lv10, lv25, lv40;  // shown
    } cases[] = {{9, true, true, true},   {10, false, true, true}, {24, false, true, true},
                 {25, true, false, true}, {39, true, false, true}, {40, true, true, false}};
    // Levels on both sides of each threshold. Below 10 all three locks show, and from then on only
    // the lock of the step just reached is hidden: at 25 the first lock shows again while the
    // second goes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroLevel);
        // The level changes while the map is loaded, so the panel has to read it at each opening.
        SaveStore::SetInt(Keys::HeroLevel, c.heroLevel);
        EXPECT_EQ(Pressed("CampaignManager.OpenDeckPanel"), "pressed");
        EXPECT_EQ(map().lv10Lock->activeSelf(), c.lv10);
        EXPECT_EQ(map().lv25Lock->activeSelf(), c.lv25);
        EXPECT_EQ(map().Lv40Lock->activeSelf(), c.lv40);
        // While it is open a settlement does not answer.
        map().settlementIndex = 0;
        TapBuilding("Settlement1");
        // The index was set to 0 just before, so a settlement that answered would have left a 1
        // here.
        EXPECT_EQ(map().settlementIndex, 0);
        EXPECT_EQ(Pressed("CampaignManager.CloseDeckPanel"), "pressed");
        EXPECT_FALSE(map().panelOpen);
    }
}

TEST_F(CampaignMapTest, TheDungeonsPanelShowsTheStartingWaveAndChargesOnEntry) {
    struct Case {
        int maxWave;
        const char* start;
    } cases[] = {
        {0, "Starting wave: 0"}, {4, "Starting wave: 0"}, {5, "Starting wave: 1"}, {12, "Starting wave: 8"}};
    // The starting wave is four below the best one and not under 0: 4 gives 0, 5 gives 1 and 12
    // gives 8.
    for (const Case& c : cases) {
        SaveStore::SetInt("MaxDungeonWave", c.maxWave);
        SaveStore::SetInt(Keys::Food, 249);
        LoadMap();
        auto* hex = FindObjectOfType<DungeonHex>();
        TapBuilding("DungeonHex");
        ASSERT_TRUE(Visible("DungeonPanel"));
        EXPECT_EQ(hex->startWaveText->text, c.start);
        EXPECT_EQ(hex->maximumWaveText->text, "Max wave: " + std::to_string(c.maxWave));
        EXPECT_EQ(Pressed("DungeonHex.EnterDungeon"), "unresponsive");  // 249 is short of 250
    }
    SaveStore::SetInt(Keys::Food, 300);
    LoadMap();
    TapBuilding("DungeonHex");
    EXPECT_EQ(Pressed("DungeonHex.EnterDungeon"), "pressed");
    app.Frame();
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::DungeonScene);
    // 300 less the entry price of 250. Opening the panel alone costs nothing.
    EXPECT_EQ(SaveStore::GetInt(Keys::Food), 50);
}

TEST_F(CampaignMapTest, TheHuntingGroundOpensEachMonsterAfterTheOneBefore) {
    SaveStore::SetInt(Keys::Food, 500);
    LoadMap();
    EXPECT_EQ(SaveStore::GetString("SelectedMonster"), "brownMammoth");
    EXPECT_EQ(SaveStore::GetInt("MonsterPower"), 0);  // chosen before the powers are known
    auto* hex = FindObjectOfType<HuntHex>();
    TapBuilding("HuntHex");
    ASSERT_TRUE(Visible("MonsterHuntPanel"));
    // Opening the panel selects the brown mammoth again, now with its power of 100 known.
    EXPECT_EQ(SaveStore::GetInt("MonsterPower"), 100);
    for (int k = 0; k < Monsters::kCount; ++k)
        EXPECT_EQ(hex->monsterButton[static_cast<size_t>(k)]->interactable, k == 0);
    EXPECT_EQ(Pressed("HuntHex.SelectMonster(\"whiteMammoth\")"), "unresponsive");
    EXPECT_EQ(Pressed("HuntHex.CloseMonsterHuntPanel"), "pressed");

    SaveStore::SetInt("BrownMammothLevel", 1);
    SaveStore::SetInt("BearLevel", 2);
    LoadMap();
    // The earlier pointer belonged to the scene that was just replaced.
    hex = FindObjectOfType<HuntHex>();
    TapBuilding("HuntHex");
    std::set<int> open;
    for (int k = 0; k < Monsters::kCount; ++k)
        if (hex->monsterButton[static_cast<size_t>(k)]->interactable) open.insert(k);
    // The first is open without any condition. Brown mammoth level 1 opens number 1 and bear level
    // 2 opens number 7. The bear itself, number 6, stays shut in spite of its level, because the
    // one before it has none.
    EXPECT_EQ(open, (std::set<int>{0, 1, 7}));
    EXPECT_EQ(Pressed("HuntHex.SelectMonster(\"tiger\")"), "pressed");
    EXPECT_EQ(SaveStore::GetString("SelectedMonster"), "tiger");
    EXPECT_EQ(SaveStore::GetInt("MonsterPower"), 485);
    EXPECT_EQ(hex->powerText[7]->text, "Power 485");
    EXPECT_EQ(hex->levelText[6]->text, "Level 2");
    EXPECT_EQ(hex->powerText[6]->text, "Power 550");
    EXPECT_EQ(Pressed("HuntHex.CloseMonsterHuntPanel"), "pressed");
    TapBuilding("HuntHex");  // opening again re-selects the brown mammoth
    EXPECT_EQ(SaveStore::GetString("SelectedMonster"), "brownMammoth");
    // 115 at level 1, against 100 at level 0 above.
    EXPECT_EQ(SaveStore::GetInt("MonsterPower"), 115);
    EXPECT_EQ(Pressed("HuntHex.Hunt"), "pressed");
    app.Frame();
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::MonsterHuntScene);
    // The hunt takes 200 of the 500.
    EXPECT_EQ(SaveStore::GetInt(Keys::Food), 300);
}

TEST_F(CampaignMapTest, TheMapFollowsTheFingerWithinItsLimits) {
    LoadMap();
    GameObject& camera = Find("Main Camera");
    Vec3 start = camera.position();
    Drag({960, 300}, {660, 300});  // the finger moves left: the map follows, the view moves east
    Vec3 moved = camera.position();
    EXPECT_GT(moved.x, start.x + 1);
    EXPECT_NEAR(moved.y, start.y, 1e-4);
    // Twenty long drags push well past the edge, so the position must come to rest exactly on the
    // limits.
    for (int i = 0; i < 20; ++i) Drag({1800, 200}, {100, 1000});
    auto& drag = *camera.Get<CampaignCamera>();
    EXPECT_FLOAT_EQ(camera.position().x, drag.maxX);  // dragged left and up: east and south, to the corner
    EXPECT_FLOAT_EQ(camera.position().z, drag.minZ);
    // A press on a control is not a drag.
    Vec3 before = camera.position();
    // The view stands at its eastern limit, and a finger moving right would take it west. A drag
    // wrongly accepted here would therefore show in x and not be hidden by the limit.
    Drag({110, 60}, {900, 600});
    EXPECT_EQ(camera.position().x, before.x);
}

TEST_F(CampaignMapTest, UprightTheMapOpensOverTheNextSettlementToInvade) {
    // Held upright, the screen sees about two of a row's four settlements; the one to take next is
    // among them however far the conquest has gone.
    Screen::SetSize(1080, 1920);
    for (int taken : {0, 2, 6}) {
        SCOPED_TRACE(taken);
        // Writes the zeros as well as the ones, so no conquest is left over from the pass before.
        // It ends at 13 because loading the map sets the last three itself.
        for (int n = 1; n <= 13; ++n) SaveStore::SetInt(SettlementConqueredKey(n), n <= taken ? 1 : 0);
        LoadMap();
        std::string next = "Settlement" + std::to_string(taken + 1);
        EXPECT_TRUE(Physics::TapPoint(Find(next)).has_value()) << next << " is off screen";
        TapBuilding(next);
        EXPECT_EQ(map().settlementIndex, taken + 1);
    }
}

TEST_F(CampaignMapTest, TheWayBackToTheCityMarksTheBattleTutorialDone) {
    LoadMap();
    // Stored after loading, so the change to 9 can only come from the press.
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 3);
    EXPECT_EQ(Pressed("CampaignManager.ToCity"), "pressed");
    EXPECT_EQ(SaveStore::GetInt(Keys::FightSceneTutorialProgress), 9);
    EXPECT_TRUE(Visible("LoadingScreen"));
    // The city arrives some frames after the loading screen. The limit of 30 frames makes a load
    // that never ends fail the test instead of hanging it.
    for (int i = 0; i < 30 && app.runtime().activeSceneName() != Scenes::City; ++i) app.Frame();
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::City);
}

}  // namespace

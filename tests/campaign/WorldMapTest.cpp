// The world map and the hero's raids: the force a village sells, the defenders' kinds by difficulty,
// the raid's deploy controls by points, what a won or lost raid records, the dungeon's closing, and the
// clock set back to normal speed on arrival.
#include "campaign/DungeonInvazion.h"
#include "campaign/DungeonScript.h"
#include "campaign/VillageScript.h"
#include "campaign/WorldMap.h"
#include "platform/Random.h"
#include "scenes/CityFixture.h"

namespace {

class WorldMapTest : public CityFixture {
protected:
    // The reference belongs to the loaded scene, so it has to be fetched again after each Load.
    VillageScript& Village(int id) { return *Find("Village" + std::to_string(id)).Get<VillageScript>(); }
    DungeonScript& Dungeon() { return *Find("Dungeon").Get<DungeonScript>(); }
    DungeonInvazion& Raid() { return *DungeonInvazion::instance; }
    // Strength first, then cost, so that one comparison catches a change in either.
    static std::pair<int, int> Force(const VillageScript& v) {
        return {v.invadingForceStrenght, v.invazionCost};
    }
    // A raid that has placed all its defenders, with `points` to spend.
    void StartRaid(int points, int defenders = 1) {
        // The raid takes its difficulty, defenders and points from the save, so these are written
        // before the scene loads. Spawning must be over before a test goes on, because a defender
        // still to come would upset the clearing of the field.
        SaveStore::SetInt(Keys::InvasionDifficulty, 1);
        SaveStore::SetInt(Keys::DefendersCount, defenders);
        SaveStore::SetInt(Keys::InvasionCommandPoints, points);
        Load(Scenes::VillageScene);
        app.Step(2.5);
        ASSERT_TRUE(Raid().finishedSpawning);
    }
    void KillDefenders() {
        // The defenders are removed outright, without a fight, and the short step gives the raid
        // time to notice that the field is empty.
        for (GameObject* e : FindGameObjectsWithTag(Tags::Enemy)) Destroy(*e);
        app.Step(0.1);
    }
    void LoseArmy() {
        for (GameObject* p : FindGameObjectsWithTag(Tags::Player)) Destroy(*p);
        app.Step(0.1);
    }
};

TEST_F(WorldMapTest, AVillageSellsItsForceInDearerSteps) {
    SaveStore::SetInt(Keys::Silver, 10000);
    Load(Scenes::WorldMap);
    VillageScript& v = Village(1);
    EXPECT_EQ(Force(v), std::make_pair(100, 100));
    // Each step adds 50 strength, while its price grows by 100 each time: 100, 200, then 300 on
    // top of the first 100. Taking one step back must undo the last price too, from 700 to 400.
    const std::pair<int, int> steps[] = {{150, 200}, {200, 400}, {250, 700}};
    for (auto step : steps) {
        v.AddStrenght();
        EXPECT_EQ(Force(v), step);
    }
    v.SubstranctStrenght();
    EXPECT_EQ(Force(v), std::make_pair(200, 400));
    app.Frame();
    EXPECT_EQ(v.invadingForceStrenghtText->text, "Invading strenght: 200");
    EXPECT_EQ(v.invasionCostText->text, "Cost: 400");

    // 350 silver does not cover a cost of 200 with a step of 200.
    SaveStore::SetInt(Keys::Silver, 350);
    app.Frame();
    // The second village starts from its own base of 100 for 100, whatever was bought at the
    // first. Its first step brings the cost to 200, which 350 silver covers; the next would bring
    // it to 400.
    VillageScript& w = Village(2);
    w.AddStrenght();
    ASSERT_EQ(Force(w), std::make_pair(150, 200));
    // Earlier messages are dropped so that the refusal must be the only line logged.
    Logs::Take();
    w.AddStrenght();
    EXPECT_EQ(Force(w), std::make_pair(150, 200));
    EXPECT_EQ(Logs::Take(), std::vector<std::string>{"Not enough money to add more strenght"});

    // With the hero's 20 the base is 120 for 100, and a reduction there does nothing.
    SaveStore::SetInt(Keys::HeroBonusCP, 20);
    Load(Scenes::WorldMap);
    VillageScript& h = Village(1);
    EXPECT_EQ(Force(h), std::make_pair(120, 100));
    h.SubstranctStrenght();
    EXPECT_EQ(Force(h), std::make_pair(120, 100));
    // The price of the next step must stay at 100 as well, otherwise a refused reduction would
    // make later steps cheaper.
    EXPECT_EQ(h.costToAddStrenght, 100);
}

TEST_F(WorldMapTest, DefendersAreDrawnByDifficultyWithNoDrawLeftOut) {
    struct Case {
        int difficulty, draw, index;
    };
    // The draws sit on the edges of the bands. At difficulty 4 the kind changes between 675 and
    // 676, at difficulty 6 between 455 and 456. At difficulty 1 even a draw of 999 gives kind 0,
    // while difficulty 8 reaches from 0 to 7.
    const Case cases[] = {
        {3, 550, 0}, {3, 551, 1}, {3, 851, 2},                                         //
        {4, 650, 1}, {4, 651, 1}, {4, 675, 1}, {4, 676, 2}, {4, 700, 2}, {4, 701, 2},  // the gap split
        {6, 450, 1}, {6, 455, 1}, {6, 456, 2}, {6, 461, 2},                            //
        {1, 999, 0}, {8, 999, 7}, {8, 0, 0},
    };
    // The last argument is the kind held so far. None of the expected kinds is 5, so a draw that
    // matched no band would show up as a failure.
    for (const Case& c : cases)
        EXPECT_EQ(DungeonInvazion::DefenderIndex(c.difficulty, c.draw, 5), c.index)
            << c.difficulty << " " << c.draw;
    // Outside the table the kind stays what it was.
    EXPECT_EQ(DungeonInvazion::DefenderIndex(9, 10, 5), 5);
    EXPECT_EQ(DungeonInvazion::DefenderIndex(0, 10, 3), 3);
}

TEST_F(WorldMapTest, TheRaidsControlsAnswerByPointsAndResearch) {
    // Everything is researched, so that points alone decide which buttons light up.
    for (int kind = 1; kind < 9; ++kind) SaveStore::SetInt(Keys::CastleResearch[kind], 1);
    StartRaid(600);
    DungeonInvazion& r = Raid();
    struct Case {
        int points;
        bool peasant, archer, footman, spearman, halebardier, cavalry, twoHanded;
    };
    // The rows stand one point below and exactly on the limits of 150 and 600.
    const Case cases[] = {{149, true, false, false, false, false, false, false},
                          {150, true, true, false, true, false, false, false},
                          {599, true, true, true, true, false, false, false},
                          {600, true, true, true, true, true, true, true}};
    // A button that is not set counts as off.
    auto on = [](const Ref<Button>& b) { return b && b->interactable; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        r.commandPoints = c.points;
        app.Frame();
        EXPECT_EQ(on(r.purchasePeasantButton), c.peasant);
        EXPECT_EQ(on(r.purchaseArcherButton), c.archer);
        EXPECT_EQ(on(r.purchaseFootmanButton), c.footman);
        EXPECT_EQ(on(r.purchaseSpearmanButton), c.spearman);
        EXPECT_EQ(on(r.purchaseHalebardierButton), c.halebardier);
        EXPECT_EQ(on(r.purchaseCavalaryButton), c.cavalry);
        EXPECT_EQ(on(r.purchaseTwohandedSwordsmanButton), c.twoHanded);
    }
    // The heavy infantry and the knight never join a raid.
    EXPECT_FALSE(r.purchaseHeavyInfantryButton);
    EXPECT_FALSE(r.purchaseKnightButton);
    // A deploy spends its price; one short of it does nothing.
    r.commandPoints = 600;
    // Called directly and not through the button, so the deploy's own check of the points is what
    // is tested. The halebardier takes 240 of the 600, although its button lights up only at 600:
    // the limit and the price are separate numbers. The peasant takes 75, from 149 to 74.
    r.SpawnHalebardier();
    EXPECT_EQ(r.commandPoints, 360);
    r.commandPoints = 149;
    r.SpawnArcher();
    EXPECT_EQ(r.commandPoints, 149);
    r.SpawnPeasant();
    EXPECT_EQ(r.commandPoints, 74);
}

TEST_F(WorldMapTest, AWonRaidPaysAnItemAndConquersTheVillageALostOneNothing) {
    const std::pair<const char*, const char*> items[] = {
        {"You have found elixir of health, hero +4 max hp", "kingHealh"},
        {"You have found mistic sword, hero damage +1", "kingDamage"},
        {"You have found ring of regeneration, hero regeneration +1/2sec", "HeroRegen"}};
    // A fixed seed makes the drawn item the same on each run.
    Random::Seed(3);
    SaveStore::SetInt(Keys::VillageToBeInvaded, 3);
    SaveStore::SetInt(Keys::TurnsTillDungeonReset, 0);
    StartRaid(100);
    KillDefenders();
    ASSERT_TRUE(Raid().stageWon);
    const std::string shown = Raid().rewardText->text;
    int paid = 0;
    // Only the item whose text is shown can count, and only if its own key was raised. A text that
    // matches none of the three leaves the sum at 0.
    for (auto [text, key] : items)
        if (shown == text) paid += SaveStore::GetInt(key) > 0;
    EXPECT_EQ(paid, 1) << shown;
    EXPECT_EQ(SaveStore::GetInt("Village3Conquered"), 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::TurnsTillDungeonReset), 10);
    // Won, it is not lost when the army falls afterwards.
    LoseArmy();
    // No army and no points to deploy another would otherwise be a lost raid, so this shows that
    // the win stands.
    Raid().commandPoints = 0;
    app.Step(0.5);
    EXPECT_FALSE(Raid().stageLost);
    EXPECT_FALSE(Raid().invasionLostPanel->activeSelf());

    // Lost: nothing conquered, nothing paid, the dungeon closed all the same, and not won afterwards.
    SaveStore::SetInt("Village4Conquered", 0);
    SaveStore::SetInt(Keys::VillageToBeInvaded, 4);
    SaveStore::SetInt(Keys::TurnsTillDungeonReset, 0);
    StartRaid(100);
    // The peasant costs 75 of the 100 points, and the 25 left do not buy another. Once the army is
    // gone the raid is lost.
    Raid().SpawnPeasant();
    app.Frame();
    LoseArmy();
    ASSERT_TRUE(Raid().stageLost);
    EXPECT_TRUE(Raid().invasionLostPanel->activeSelf());
    KillDefenders();
    EXPECT_FALSE(Raid().stageWon);
    EXPECT_EQ(SaveStore::GetInt("Village4Conquered"), 0);
    EXPECT_EQ(SaveStore::GetInt(Keys::TurnsTillDungeonReset), 10);

    // The dungeon's raid conquers no village.
    SaveStore::SetInt(Keys::VillageToBeInvaded, 0);
    StartRaid(100);
    KillDefenders();
    ASSERT_TRUE(Raid().stageWon);
    for (int id = 1; id <= 13; ++id) {
        // Village 3 was conquered earlier in this test and is passed over.
        if (id != 3) {
            EXPECT_EQ(SaveStore::GetInt(Keys::VillageConquered(id)), 0) << id;
        }
    }
    // The default of -1 comes back only if the key was never written, so not even a 0 may be saved
    // for village 0.
    EXPECT_EQ(SaveStore::GetInt(Keys::VillageConquered(0), -1), -1);

    // Back on the map the conquered village shows its own panel.
    ASSERT_EQ(Pressed("DungeonInvazion.Continue"), "pressed");
    app.Frame();
    ASSERT_EQ(app.runtime().activeSceneName(), Scenes::WorldMap);
    TapBuilding("Village3");
    EXPECT_TRUE(Find("Village3ConqueredPanel").activeSelf());
    EXPECT_FALSE(Find("Village3Panel").activeSelf());
}

TEST_F(WorldMapTest, ARaidClosesTheDungeonForTenCastleWavesAndItsRaidIsAVillageRaid) {
    // The open case comes last on purpose: it leaves the map loaded with the dungeon open and its
    // panel showing, which the rest of the test builds on.
    for (int turns : {10, 1, 0}) {
        SaveStore::SetInt(Keys::TurnsTillDungeonReset, turns);
        Load(Scenes::WorldMap);
        EXPECT_EQ(Dungeon().dungeonNameText->text, turns > 0 ? "Dungeon - closed" : "Dungeon - open")
            << turns;
        TapBuilding("Dungeon");
        EXPECT_EQ(Find("DungeonPanel").activeSelf(), turns <= 0) << turns;
    }
    SaveStore::SetInt(Keys::Silver, 1000);
    app.Frame();
    Dungeon().AddStrenght();
    // Read before the start, because the press leads to another scene. One added step makes the
    // force 150 for 200, so 1000 silver becomes 800, and the 150 arrive as the raid's points.
    const int defenders = Dungeon().defensiveForce;
    ASSERT_EQ(Pressed("DungeonScript.StartDungeon"), "pressed");
    app.Frame();
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::VillageScene);
    EXPECT_EQ(SaveStore::GetInt(Keys::Silver), 800);
    EXPECT_EQ(SaveStore::GetInt(Keys::InvasionCommandPoints), 150);
    EXPECT_EQ(SaveStore::GetInt(Keys::DefendersCount), defenders);
    EXPECT_EQ(SaveStore::GetInt(Keys::VillageToBeInvaded), 0);
}

TEST_F(WorldMapTest, TheMapAndTheRaidRunAtNormalSpeedAfterACastleLoss) {
    for (const char* scene : {Scenes::WorldMap, Scenes::VillageScene}) {
        // Slowed down again before each scene, since the first load has already set the speed back
        // and the second would otherwise prove nothing.
        Time::SetTimeScale(0.3f);
        Load(scene);
        EXPECT_EQ(Time::timeScale(), 1) << scene;
    }
}

}  // namespace

// The research buildings in the city: the build page and its funds gate, the upgrade's price and its
// hiding at the top level, the research slots and the keys they write, the temple, the library, and
// the castle mode's research with silver.
#include "battle/GameManager.h"
#include "military/ArcheryResearch.h"
#include "military/BarracksResearch.h"
#include "military/MilitaryFixture.h"
#include "military/ResearchManager.h"
#include "military/TempleResearch.h"
#include "scenes/Common.h"

namespace {

// Drives the research panels the way a player does: each test writes levels and funds to the
// store, loads the city, opens a plot's panel, presses controls by label and reads the store back.
// The store is the shared state, and the panels are reopened after a change to it so that their
// pages and controls match. Construction is finished by stepping time, so a level is checked after
// the step and not right after the press. The last test leaves the city for a small scene built on
// the spot, where silver pays instead of coins and wood.
class ResearchTest : public MilitaryFixture {};

struct Building {
    const char* name;  // level key prefix
    int plot;
    const char* cls;
};
// The buildings whose build control is tied to funds. The barracks is left out because its build
// control answers with an empty purse.
const Building kGuarded[] = {{"archery", 4, "ArcheryResearch"},
                             {"stables", 6, "StablesResearch"},
                             {"mageTower", 1, "MageTowerResearch"}};
// The four buildings that share one upgrade price per level, so a single loop can check them
// together.
const Building kAll[] = {{"barracks", 5, "BarracksResearch"},
                         {"archery", 4, "ArcheryResearch"},
                         {"stables", 6, "StablesResearch"},
                         {"mageTower", 1, "MageTowerResearch"}};

// Every military building's enter control opens that building's own panel, built or not: none is a
// stand-in any more.
TEST_F(ResearchTest, EveryMilitaryBuildingOpensItsOwnPanel) {
    SaveStore::SetInt(Keys::TutorialProgress, 20);
    // Picks plots up to 7, plus 13, which is the library and stands apart from the rest of the
    // range.
    auto military = [](const Buildings::Row& row) { return row.plot <= 7 || row.plot == 13; };
    // The second pass writes its levels while the first pass's city is still loaded, so the city
    // has to be loaded again to start from them.
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        for (const auto& row : Buildings::Table)
            if (military(row)) SaveStore::SetInt(row.levelKey, level);
        LoadCity();
        Step(0.5);  // a second load switches at the end of its frame and starts on the next
        for (const auto& row : Buildings::Table) {
            if (!military(row)) continue;
            SCOPED_TRACE(row.tapName);
            City().cityCameraController->ClickOnBuilding(row.tapName);
            Step(1);
            ASSERT_EQ(Status("CityBuilder.OpenBuildingCanvas"), "pressed");
            Frame();
            EXPECT_TRUE(Visible(Panel(row.plot)));
            EXPECT_FALSE(Shows("More to come here soon."));
            // A panel may lack one of the two pages, so a missing one is skipped and one visible
            // page is enough. Which page belongs to which level is left to the tests of the single
            // buildings.
            bool page = false;
            for (const char* name : {"Sheet/NotBuilt", "Sheet/Built"})
                if (GameObject* o = Panel(row.plot).Find(name)) page = page || Visible(*o);
            EXPECT_TRUE(page) << "no page shown";
            // Both closers run for every row because the library has one of its own. The camera
            // then goes back to the top-down view, so the next building is tapped from the same
            // starting point.
            City().ClosePreviousCanvas();
            City().CloseLibraryCanvas();
            City().cityCameraController->SetTopDownCamera();
            Step(0.5);
        }
    }
}

TEST_F(ResearchTest, UnbuiltBuildingsShowTheBuildPageAndAskFor400CoinsAnd100Wood) {
    LoadCity();
    for (const Building& b : kGuarded) {
        SCOPED_TRACE(b.name);
        SetBuilding(b.name, 0);
        struct Funds {
            int coins, wood;
            bool responsive;
        };
        // One coin short, one wood short, then exactly enough: both amounts must be covered, and
        // an exact match counts as covered.
        for (Funds f : {Funds{399, 100, false}, Funds{400, 99, false}, Funds{400, 100, true}}) {
            SetFunds(f.coins, f.wood);
            GameObject& panel = Reopen(b.plot);
            EXPECT_TRUE(Visible(*panel.Find("Sheet/NotBuilt")));
            EXPECT_FALSE(Visible(*panel.Find("Sheet/Built")));
            EXPECT_EQ(Responsive(std::string(b.cls) + ".Build"), f.responsive) << f.coins << "/" << f.wood;
        }
    }
    // The barracks asks for nothing to build.
    SetBuilding("barracks", 0);
    SetFunds(0, 0);
    Reopen(5);
    EXPECT_TRUE(Responsive("BarracksResearch.Build"));
}

TEST_F(ResearchTest, BuildingChargesWhatTheBuildControlAsksAndTheSiteRaisesTheLevel) {
    // Chosen to leave a remainder: 450 - 400 = 50 coins and 130 - 100 = 30 wood, so a wrong charge
    // can't hide behind a zero.
    SetFunds(450, 130);
    LoadCity();
    GameObject& panel = OpenPanel(4);
    EXPECT_EQ(Status("ArcheryResearch.Build"), "pressed");
    EXPECT_EQ(Int("Coins"), 50);
    EXPECT_EQ(Int("Wood"), 30);
    // The press pays, closes the panel and marks the site as building at once. The level follows
    // later, within the 3.1 seconds stepped below.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(SaveStore::GetString("archeryState"), "building");
    Step(3.1);
    EXPECT_EQ(Int("archeryLevel"), 1);
    // The barracks builds for nothing.
    Step(0.6);
    OpenPanel(5);
    EXPECT_EQ(Status("BarracksResearch.Build"), "pressed");
    EXPECT_EQ(Int("Coins"), 50);
    Step(3.1);
    EXPECT_EQ(Int("barracksLevel"), 1);
}

TEST_F(ResearchTest, UpgradePriceFollowsTheLevelAndTheTopLevelHidesIt) {
    LoadCity();
    for (const Building& b : kAll) {
        SCOPED_TRACE(b.name);
        std::string upgrade = std::string(b.cls) + ".Upgrade";
        SetBuilding(b.name, 3);
        SetFunds(5900, 1400);
        // This reference is used again after the later reopenings, which relies on the plot
        // keeping the same panel object.
        GameObject& panel = Reopen(b.plot);
        EXPECT_TRUE(Visible(*panel.Find("Sheet/Built")));
        EXPECT_TRUE(Responsive(upgrade));
        EXPECT_TRUE(Shows("5900"));
        EXPECT_TRUE(Shows("1400"));
        SetFunds(5899, 1400);
        Reopen(b.plot);
        // "unresponsive" means the control is on screen but doesn't answer, while "hidden",
        // expected at level 4 below, means it isn't shown.
        EXPECT_EQ(Status(upgrade), "unresponsive");
        SetFunds(5900, 1399);
        Reopen(b.plot);
        EXPECT_EQ(Status(upgrade), "unresponsive");
        SetBuilding(b.name, 4);
        // Far more than any price checked here, so lack of funds can't be what takes the control
        // away.
        SetFunds(99999, 99999);
        Reopen(b.plot);
        EXPECT_FALSE(Visible(*panel.Find("Sheet/Built/Upgrade")));
        EXPECT_EQ(Status(upgrade), "hidden");
    }
    // Level 1 costs 2500 and 600; the upgrade charges it and starts the site.
    SetBuilding("stables", 1);
    // Leaves 2600 - 2500 = 100 coins and 700 - 600 = 100 wood.
    SetFunds(2600, 700);
    Reopen(6);
    EXPECT_EQ(Status("StablesResearch.Upgrade"), "pressed");
    EXPECT_EQ(Int("Coins"), 100);
    EXPECT_EQ(Int("Wood"), 100);
    Step(3.1);
    EXPECT_EQ(Int("stablesLevel"), 2);
}

TEST_F(ResearchTest, SlotTwoPointOneWritesTierThreeWhateverTierTwoSays) {
    SetBuilding("archery", 2);
    // No wood at all: research has to go through on coins alone.
    SetFunds(10000, 0);
    LoadCity();
    GameObject& panel = OpenPanel(4);
    auto& p = *panel.Get<ArcheryResearch>();
    // Read from the panel, so the test follows the price list. Index 1 is the price of slot 2.1
    // and index 0 that of slot 2.
    int price = p.unitResearchCost[1];
    EXPECT_EQ(Status("ArcheryResearch.ResearchUnit(2.1)"), "pressed");
    EXPECT_EQ(Int("ArcherTier3"), 1);
    EXPECT_EQ(Int("ArcherTier2"), 0);
    EXPECT_EQ(Int("Coins"), 10000 - price);
    // Researched, its overlay and control are gone; slot 2 is still offered.
    EXPECT_FALSE(p.unresearchedUnitImage[1]->activeSelf());
    EXPECT_EQ(Status("ArcheryResearch.ResearchUnit(2.1)"), "hidden");
    EXPECT_TRUE(p.unresearchedUnitImage[0]->activeSelf());
    EXPECT_EQ(Status("ArcheryResearch.ResearchUnit(2)"), "pressed");
    EXPECT_EQ(Int("ArcherTier2"), 1);
    EXPECT_FALSE(p.unresearchedUnitImage[0]->activeSelf());
    EXPECT_EQ(Int("Coins"), 10000 - price - p.unitResearchCost[0]);
}

TEST_F(ResearchTest, BarracksSlotsUnlockTierTwoOfBothKindsAndNeverTierThree) {
    SetBuilding("barracks", 1);
    LoadCity();
    GameObject& panel = OpenPanel(5);
    auto& p = *panel.Get<BarracksResearch>();
    // The panel had to be opened once to read its price. It is opened again here because the funds
    // changed to one coin too few.
    SetFunds(p.unitResearchCost[0] - 1, 0);
    Reopen(5);
    EXPECT_EQ(Status("BarracksResearch.ResearchUnit(2)"), "unresponsive");
    // At level 1 the second research is still closed: its note shows instead of its control.
    EXPECT_EQ(Status("BarracksResearch.ResearchUnit(2.1)"), "hidden");
    EXPECT_TRUE(Shows("Opens at barracks lv 2"));

    SetBuilding("barracks", 2);
    // Exactly the sum of both prices. The first purchase must leave the second control answering
    // without a reopening, and the two together must end at 0 coins.
    SetFunds(p.unitResearchCost[0] + p.unitResearchCost[1], 0);
    Reopen(5);
    EXPECT_EQ(Status("BarracksResearch.ResearchUnit(2)"), "pressed");
    EXPECT_EQ(Int("InfantryTier2"), 1);
    EXPECT_EQ(Status("BarracksResearch.ResearchUnit(2.1)"), "pressed");
    EXPECT_EQ(Int("SpearmanTier2"), 1);
    EXPECT_EQ(Int("Coins"), 0);
    // The default of -1 tells a key that was never written from one written as 0.
    EXPECT_EQ(SaveStore::GetInt("InfantryTier3", -1), -1);
    EXPECT_EQ(SaveStore::GetInt("SpearmanTier3", -1), -1);
    // The cards: one shows its statistics at a time.
    EXPECT_EQ(Status("BarracksResearch.SelectUnitStats(2)"), "pressed");
    EXPECT_TRUE(p.unitStats[2]->activeSelf());
    EXPECT_FALSE(p.unitIcon[2]->activeSelf());
    EXPECT_EQ(Status("BarracksResearch.SelectUnitStats(0)"), "pressed");
    EXPECT_FALSE(p.unitStats[2]->activeSelf());
    EXPECT_TRUE(p.unitStats[0]->activeSelf());
}

TEST_F(ResearchTest, TempleChargesOnlyItsFirstConstruction) {
    SetFunds(100, 100);
    LoadCity();
    GameObject& panel = OpenPanel(0);
    EXPECT_TRUE(Visible(*panel.Find("Sheet/NotBuilt")));
    SetFunds(99, 100);
    // The temple has no separate build control: the same Upgrade raises it from 0 to 1 and later
    // from 1 to 2. Here it is one coin short of the 100 it asks for.
    Reopen(0);
    EXPECT_EQ(Status("TempleResearch.Upgrade"), "unresponsive");
    SetFunds(100, 100);
    Reopen(0);
    EXPECT_EQ(Status("TempleResearch.Upgrade"), "pressed");
    EXPECT_EQ(Int("Coins"), 0);
    EXPECT_EQ(Int("Wood"), 0);
    Step(3.1);
    EXPECT_EQ(Int("templeLevel"), 1);
    Step(0.6);
    Reopen(0);
    EXPECT_TRUE(Visible(*panel.Find("Sheet/Built")));
    EXPECT_FALSE(Visible(*panel.Find("Sheet/NotBuilt")));
    // From level 1 an upgrade charges nothing; at level 2 no page is shown.
    SetFunds(500, 500);
    // Called directly instead of through the control, so this checks what the method itself
    // charges, whatever the panel shows.
    panel.Get<TempleResearch>()->Upgrade();
    EXPECT_EQ(Int("Coins"), 500);
    EXPECT_EQ(Int("Wood"), 500);
    Step(3.1);
    EXPECT_EQ(Int("templeLevel"), 2);
    Reopen(0);
    EXPECT_FALSE(Visible(*panel.Find("Sheet/Built")));
    EXPECT_FALSE(Visible(*panel.Find("Sheet/NotBuilt")));
}

TEST_F(ResearchTest, LibraryBuildsFreeAndOpensItsCreditsAndUnitGuide) {
    SetFunds(0, 0);
    LoadCity();
    // The same panel object is checked through construction, closing and reopening, so what it
    // shows must be reset on opening.
    GameObject& panel = OpenPanel(13);
    EXPECT_EQ(Status("LibraryResearch.Upgrade"), "pressed");
    EXPECT_FALSE(panel.activeSelf());
    Step(3.1);
    EXPECT_EQ(Int("libraryLevel"), 1);
    Step(0.6);
    OpenPanel(13);
    Frame();
    EXPECT_TRUE(Visible(*panel.Find("Sheet/Built")));
    EXPECT_EQ(Status("LibraryResearch.OpenCreditsPanel"), "pressed");
    EXPECT_TRUE(Visible(*panel.Find("Sheet/Credits")));
    // The credits take the place of the built page instead of lying over it, and closing them
    // brings that page back.
    EXPECT_FALSE(Visible(*panel.Find("Sheet/Built")));
    EXPECT_EQ(Status("LibraryResearch.CloseCreditsPanel"), "pressed");
    EXPECT_TRUE(Visible(*panel.Find("Sheet/Built")));
    EXPECT_EQ(Status("LibraryResearch.OpenUnitInfoPanel"), "pressed");
    EXPECT_TRUE(Visible(*panel.Find("Sheet/UnitInfo")));
    EXPECT_EQ(Status("LibraryResearch.CloseUnitInfoPanel"), "pressed");
    EXPECT_FALSE(Visible(*panel.Find("Sheet/UnitInfo")));
    // Left with the credits open, the library reopens on its own page.
    EXPECT_EQ(Status("LibraryResearch.OpenCreditsPanel"), "pressed");
    EXPECT_EQ(Status("CityBuilder.CloseLibraryCanvas"), "pressed");
    OpenPanel(13);
    EXPECT_TRUE(Visible(*panel.Find("Sheet/Built")));
    EXPECT_FALSE(Visible(*panel.Find("Sheet/Credits")));
}

// The castle's research on a screen of its own, one control per research: the castle manager's silver
// pays for each.
TEST_F(ResearchTest, CastleResearchTakesItsSilverAndSetsItsFlag) {
    // One row drives both halves of the test: op names the button and completes its label, method
    // is what the button calls, and button is the manager's field that must point to it.
    struct Case {
        const char* op;
        void (ResearchManager::*method)();
        Ref<Button> ResearchManager::*button;
        const char* flag;
        int silver;
    };
    using R = ResearchManager;
    // Static, so the scene builder below can use the table without capturing it, and the table
    // outlives this function's run.
    static const Case cases[] = {
        {"ResearchFootman", &R::ResearchFootman, &R::researchFootmanButton, "ItsFootmanResearched", 150},
        {"ResearchArcher", &R::ResearchArcher, &R::researchArcherButton, "ItsArcherResearched", 550},
        {"ResearchSpearman", &R::ResearchSpearman, &R::researchSpearmanButton, "ItsSpearmanResearched", 1100},
        {"ResearchHalebardier", &R::ResearchHalebardier, &R::researchHalebardierButton,
         "ItsHalebardierResearched", 3600},
        {"ResearchCavalery", &R::ResearchCavalery, &R::researchCavaleryButton, "ItsCavaleryResearched", 1800},
        {"ResearchHeavyinfantry", &R::ResearchHeavyinfantry, &R::researchHeavyInfantryButton,
         "ItsHeavyInfantryResearched", 4000},
        {"ResearchTwohandedswordsman", &R::ResearchTwohandedswordsman, &R::researchTwohandedswordsmanButton,
         "ItsTwohandedSwordsmanResearched", 3200},
        {"ResearchKnight", &R::ResearchKnight, &R::researchKnightButton, "ItsKnightResearched", 8000}};
    // Registering only stores the builder under a name; the scene is made when that name is
    // loaded.
    app->runtime().Register("CastleResearch", [](Scene& scene) {
        GameManager& manager = scene.Create("GameManager").Add<GameManager>();
        ResearchManager& research = scene.Create("ResearchManager").Add<ResearchManager>();
        research.gameManager = Ref<GameManager>(manager);
        GameObject& canvas = AddCanvas(scene, "Canvas");
        Ref<ResearchManager> self(research);
        float y = 450;
        for (const Case& c : cases) {
            Button& b = AddButton(canvas, c.op, c.op, {{0.5f, 0.5f}, {0, y}, {600, 100}},
                                  Ui::Label("ResearchManager", c.op), Call(self, c.method), false);
            // The manager gets each button twice: in the field for its kind and in the list, which
            // is filled in table order.
            research.*c.button = Ref<Button>(b);
            research.researchButton.push_back(Ref<Button>(b));
            // The controls are 100 high and 110 apart, so the eight run from 450 down to -320
            // without overlapping.
            y -= 110;
        }
    });
    app->runtime().LoadScene("CastleResearch");
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const std::string label = std::string("ResearchManager.") + c.op;
        // A control answers while the silver covers its price and its kind is still to be researched.
        SaveStore::SetInt(Keys::Silver, c.silver - 1);
        Frame();
        EXPECT_EQ(Status(label), "unresponsive");
        // 8000 is the highest price in the table, so it covers every row, and for the knight
        // exactly.
        SaveStore::SetInt(Keys::Silver, 8000);
        Frame();
        EXPECT_EQ(Status(label), "pressed");
        EXPECT_EQ(Int(Keys::Silver), 8000 - c.silver);
        EXPECT_EQ(Int(c.flag), 1);
        // After the footman 7850 silver is left, far above its price of 150, so it is the flag
        // that closes the control. After the knight nothing is left.
        Frame();
        EXPECT_EQ(Status(label), "unresponsive");
    }
    // Without a reference of its own the research is still paid for.
    Scene lone("Lone");
    // This manager has neither a castle manager nor a button assigned, so the method is called
    // directly.
    ResearchManager& alone = lone.Create("Alone").Add<ResearchManager>();
    SaveStore::SetInt(Keys::Silver, 8000);
    // The loop above has already researched the knight; clearing the flag makes the 1 expected
    // below come from this call.
    SaveStore::SetInt("ItsKnightResearched", 0);
    alone.ResearchKnight();
    EXPECT_EQ(Int(Keys::Silver), 0);
    EXPECT_EQ(Int("ItsKnightResearched"), 1);
}

}  // namespace

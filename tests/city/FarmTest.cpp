// The production panels in the city: farm, lumber mill, houses and granary — their figures, prices and
// funds check, and the upgrade that charges and starts the construction.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "city/EconomyFixture.h"
#include "city/Farm.h"
#include "city/Granary.h"
#include "city/HouseResearch.h"
#include "city/LumberMill.h"

namespace {

// Tests the building panels through the loaded city: a test writes levels and funds to the save
// store, opens a plot's panel and reads its labels, or presses the upgrade and runs frames until
// the construction ends. The rows of kCases feed both the figures test and the funds test, with
// ExpectAny finding which class sits on the panel and ExpectPanel comparing it. Levels and funds
// have to be stored before the panel is opened. The last test works on a save file instead, in a
// child process that gets killed.
class FarmTest : public EconomyFixture {};

// One panel at one level. The key sets the level in the store, the plot selects the panel to open,
// and cls is the first half of the control's label, as in "Farm.Upgrade".
struct PanelCase {
    const char* name;
    int plot;
    const char* levelKey;
    const char* cls;
    int level;
    int coins, wood;  // the price shown
    const char *online, *hourly, *cap;
    const char* levelText;
};

// Reads a production panel's labels, whatever its class.
template <class P>
void ExpectPanel(const P& p, const PanelCase& c) {
    EXPECT_EQ(p.onlineProductionText->text, c.online);
    EXPECT_EQ(p.offlinePorductionText->text, c.hourly);
    EXPECT_EQ(p.productionCapText->text, c.cap);
    EXPECT_EQ(p.coinsUpgradeCost, c.coins);
    EXPECT_EQ(p.woodUpgradeCost, c.wood);
    // Level 0 shows page 0 and any higher level page 1. Each page has its own pair of price
    // labels, so the labels to read depend on the page, while the cost fields are shared.
    bool built = c.level > 0;
    EXPECT_EQ(p.researchPanel[0]->activeSelf(), !built);
    EXPECT_EQ(p.researchPanel[1]->activeSelf(), built);
    const Text& coinsLabel = built ? *p.coinsUpgradeCostText : *p.buildCoinsCostText;
    const Text& woodLabel = built ? *p.woodUpgradeCostText : *p.buildWoodCostText;
    EXPECT_EQ(coinsLabel.text, std::to_string(c.coins));
    EXPECT_EQ(woodLabel.text, std::to_string(c.wood));
    // The level label is compared for built panels alone, which is why the level 0 rows can leave
    // their text empty.
    if (built) {
        EXPECT_EQ(p.buildingLevelText->text, c.levelText);
    }
}

// In each row the hourly figure is ten times the one per minute and the cap is three hours of it:
// farm 4 gives 120, 1200 and 3600. Farm and houses cost 500 coins and 200 wood at level 0, plus
// 1000 and 300 for each level, so houses 3 cost 3500 and 1100. The lumber mill has prices of its
// own.
const PanelCase kCases[] = {
    {"farm 1", 8, "farmLevel", "Farm", 1, 1500, 500, "30/ Min", "300/ Hour", "900", "Farm lv: 1"},
    {"farm 4", 8, "farmLevel", "Farm", 4, 4500, 1400, "120/ Min", "1200/ Hour", "3600", "Farm lv: 4"},
    {"lumber mill 2", 11, "lumbermillLevel", "LumberMill", 2, 3500, 400, "40/ Min", "400/ Hour", "1200",
     "Lumbermill lv: 2"},
    {"houses 3", 10, "houseLevel", "HouseResearch", 3, 3500, 1100, "150/ Min", "1500/ Hour", "4500",
     "Houses lv: 3"},
    // Not built: page 0 with the first construction's price; the figures read 0.
    {"farm 0", 8, "farmLevel", "Farm", 0, 500, 200, "0/ Min", "0/ Hour", "0", ""},
    {"lumber mill 0", 11, "lumbermillLevel", "LumberMill", 0, 500, 200, "0/ Min", "0/ Hour", "0", ""},
    {"houses 0", 10, "houseLevel", "HouseResearch", 0, 500, 200, "0/ Min", "0/ Hour", "0", ""},
};

// The three panel classes are handled by one template, so they need the same field names,
// including the spelling of offlinePorductionText. A panel with none of them fails the test rather
// than passing unchecked.
void ExpectAny(GameObject& panel, const PanelCase& c) {
    if (auto* p = panel.Get<Farm>()) return ExpectPanel(*p, c);
    if (auto* p = panel.Get<LumberMill>()) return ExpectPanel(*p, c);
    if (auto* p = panel.Get<HouseResearch>()) return ExpectPanel(*p, c);
    ADD_FAILURE() << "no production panel on plot " << c.plot;
}

TEST_F(FarmTest, PanelsShowTheirLevelFiguresAndPrice) {
    LoadCity();
    for (const PanelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SaveStore::SetInt(c.levelKey, c.level);
        // The city is loaded once for all rows, so the open panel is closed first and the next
        // opening has to pick up the new level.
        City().ClosePreviousCanvas();
        ExpectAny(OpenPanel(c.plot), c);
    }
}

TEST_F(FarmTest, ExactlyEnoughBuildsAndOneCoinOrPlankShortDoesNot) {
    LoadCity();
    for (const PanelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SaveStore::SetInt(c.levelKey, c.level);
        std::string upgrade = std::string(c.cls) + ".Upgrade";
        struct Funds {
            int coins, wood;
            bool responsive;
        };
        // Each resource is tested at its own edge. For farm 1, 1500 coins and 500 wood suffice,
        // while 1499 and 500 or 1500 and 499 do not, so a check of one resource alone would be
        // caught.
        for (Funds f : {Funds{c.coins, c.wood, true}, Funds{c.coins - 1, c.wood, false},
                        Funds{c.coins, c.wood - 1, false}}) {
            SaveStore::SetInt("Coins", f.coins);
            SaveStore::SetInt("Wood", f.wood);
            City().ClosePreviousCanvas();
            OpenPanel(c.plot);
            // An unaffordable upgrade stays visible and merely stops responding, so the control
            // must be found in all three cases.
            Button* b = Find(upgrade);
            ASSERT_TRUE(b) << upgrade;
            EXPECT_EQ(b->responsive(), f.responsive) << f.coins << " coins, " << f.wood << " wood";
        }
    }
}

TEST_F(FarmTest, UpgradeChargesOnceClosesThePanelAndBuilds) {
    SaveStore::SetInt("farmLevel", 1);
    SaveStore::SetString("farmState", "built");
    SaveStore::SetInt("Coins", 2000);
    SaveStore::SetInt("Wood", 600);
    LoadCity();
    GameObject& panel = OpenPanel(8);
    EXPECT_TRUE(Press("Farm.Upgrade").ok());
    // Level 1 costs 1500 coins and 500 wood, which leaves 500 of 2000 and 100 of 600.
    EXPECT_EQ(SaveStore::GetInt("Coins"), 500);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 100);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(City().coinsText->text, "500");
    EXPECT_EQ(SaveStore::GetString("farmState"), "building");
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 1);  // the level rises with the finished site
    Step(3.1);
    EXPECT_EQ(SaveStore::GetInt("farmLevel"), 2);
    // Finishing the site must not charge a second time.
    EXPECT_EQ(SaveStore::GetInt("Coins"), 500);
    // Reopened: the next level's price, now out of reach.
    OpenPanel(8);
    EXPECT_EQ(panel.Get<Farm>()->coinsUpgradeCost, 2500);
    EXPECT_EQ(Press("Farm.Upgrade").status, PressStatus::Unresponsive);
}

TEST_F(FarmTest, FirstConstructionFromPageZeroCostsTheSceneValue) {
    SaveStore::SetInt("Coins", 500);
    SaveStore::SetInt("Wood", 200);
    LoadCity();
    OpenPanel(11);
    EXPECT_TRUE(Shows("Build"));
    EXPECT_TRUE(Press("LumberMill.Upgrade").ok());
    EXPECT_EQ(SaveStore::GetInt("Coins"), 0);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 0);
    // The construction runs on frames, and 3.1 s of them is enough for it to finish.
    Step(3.1);
    EXPECT_EQ(SaveStore::GetInt("lumbermillLevel"), 1);
    EXPECT_EQ(SaveStore::GetString("lumbermillState"), "built");
    // The lumber mill now pays 20 wood a minute.
    OpenPanel(11);
    EXPECT_EQ(Panel(11).Get<LumberMill>()->onlineProductionText->text, "20/ Min");
}

TEST_F(FarmTest, GranaryShowsItsCapacityAndCaption) {
    struct Case {
        int level;
        int cap, coins, wood;
        const char* caption;
    };
    LoadCity();
    // Capacity grows by 200 a level from 1000, so level 5 holds 2000. The funds are set to exactly
    // the price, so the control responds at first and one coin less turns it off.
    for (Case c : {Case{0, 1000, 1000, 400, "Build"}, Case{5, 2000, 7000, 1650, "Upgrade"}}) {
        SCOPED_TRACE(c.level);
        SaveStore::SetInt("granaryLevel", c.level);
        SaveStore::SetInt("Coins", c.coins);
        SaveStore::SetInt("Wood", c.wood);
        City().ClosePreviousCanvas();
        Granary& g = *OpenPanel(9).Get<Granary>();
        EXPECT_EQ(g.foodCapText->text, std::to_string(c.cap));
        EXPECT_EQ(g.coinsUpgradeCostText->text, std::to_string(c.coins));
        EXPECT_EQ(g.woodUpgradeCostText->text, std::to_string(c.wood));
        EXPECT_EQ(g.upgradeButtonText->text, c.caption);
        EXPECT_EQ(g.buildingLevelText->text, "Granary lv: " + std::to_string(c.level));
        EXPECT_TRUE(Find("Granary.Upgrade")->responsive());
        SaveStore::SetInt("Coins", c.coins - 1);
        // The panel is still open here, so the funds check is run by hand after the coins change.
        g.CheckIfHaveMoney();
        EXPECT_FALSE(Find("Granary.Upgrade")->responsive());
    }
}

TEST_F(FarmTest, GranaryUpgradeRaisesTheFoodCapacityOfTheResourceBar) {
    SaveStore::SetInt("Coins", 1000);
    SaveStore::SetInt("Wood", 400);
    SaveStore::SetInt("Food", 700);
    LoadCity();
    OpenPanel(9);
    EXPECT_TRUE(Press("Granary.Upgrade").ok());
    EXPECT_EQ(SaveStore::GetInt("Coins"), 0);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 0);
    Step(3.1);
    EXPECT_EQ(SaveStore::GetInt("granaryLevel"), 1);
    // Refreshes the bar explicitly before its text is read: 1000 plus 200 for level 1 gives the
    // 1200.
    City().UpdateResourceText();
    EXPECT_EQ(City().foodText->text, "700/1200");
}

// The upgrade is one player action: a kill after the coins and wood are charged but before the site is
// recorded leaves none of it in the save (the payment is not lost for nothing); a kill once the press
// is over leaves all of it.
TEST_F(FarmTest, AnUpgradeKilledHalfwayIsSavedWholeOrNotAtAll) {
    // mkdtemp writes the folder's final name into this array, so it must be writable, and every
    // later use of it sees the real path.
    char pattern[] = "/tmp/merlon-farmkill-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/save.db";
    struct Case {
        const char* name;
        bool killBeforeTheSite;
        int coins, wood;
        const char* state;
    };
    for (Case c : {Case{"killed between the charge and the site", true, 2000, 600, "built"},
                   Case{"killed after the press", false, 500, 100, "building"}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so nothing saved by the first can reach the
        // second.
        std::filesystem::remove_all(pattern);
        std::filesystem::create_directory(pattern);
        pid_t pid = ::fork();
        if (pid == 0) {
            // The child leaves the in-memory store for the file, since only a file outlives the
            // kill. Its failures use _exit with a code of their own, so the child never returns
            // into the test runner.
            if (!SaveStore::Open(file)) ::_exit(1);
            SaveStore::SetInt("farmLevel", 1);
            SaveStore::SetString("farmState", "built");
            SaveStore::SetInt("Coins", 2000);
            SaveStore::SetInt("Wood", 600);
            LoadCity();
            OpenPanel(8);
            bool charged = false;
            // Installed after the setup writes, so it sees just what the press causes. The kill
            // waits for a charge first, which places it between the payment and the site's record.
            SaveStore::SetWriteObserver([&](std::string_view key) {
                if (key == "Coins" || key == "Wood") charged = true;
                if (key == "farmState" && charged && c.killBeforeTheSite) ::raise(SIGKILL);
            });
            if (!Press("Farm.Upgrade").ok()) ::_exit(2);
            ::raise(SIGKILL);
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that exited by itself, for instance with code 2 after a refused press, stops the
        // test here, before its save is judged.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_TRUE(SaveStore::Open(file));
        EXPECT_EQ(SaveStore::GetInt("Coins"), c.coins);
        EXPECT_EQ(SaveStore::GetInt("Wood"), c.wood);
        EXPECT_EQ(SaveStore::GetString("farmState"), c.state);
        // No frame runs after the press in either case, so the site cannot have finished and the
        // level stays at 1.
        EXPECT_EQ(SaveStore::GetInt("farmLevel"), 1);
        SaveStore::Close();
    }
    std::filesystem::remove_all(pattern);
    // Puts the parent back on an in-memory store, as SetUp had left it.
    SaveStore::OpenInMemory();
}

}  // namespace

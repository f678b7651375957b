// First-run values, the single-instance slots and the generic Singleton.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/headless/Headless.h"
#include "core/GameStats.h"
#include "core/Registry.h"
#include "core/Singleton.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace {

// The first-run table in its order, with values.
const std::vector<std::pair<std::string, int>>& FirstRunTable() {
    // The lambda runs once, on the first call, and the static keeps the result for the life of the
    // process, so callers can hold the returned reference and walk the table freely.
    static const auto table = [] {
        std::vector<std::pair<std::string, int>> t = {{"StandardStatsHaveBeenSet", 1},
                                                      {"kingHealh", 40},
                                                      {"kingDamage", 6},
                                                      {"HeroExp", 0},
                                                      {"HeroLevel", 1},
                                                      {"RequiredExp", 100},
                                                      {"HeroPoints", 1},
                                                      {"HeroRegen", 2},
                                                      {"BonusCommandPointsLevel", 0},
                                                      {"CommandPointsRegeneration", 10},
                                                      {"StartingCommandPoints", 75},
                                                      {"Silver", 0},
                                                      {"Level", 1},
                                                      {"TaxAmount", 0},
                                                      {"WallLevel", 1},
                                                      {"MaxGateHealth", 100},
                                                      {"WatchtowerLevel", 0},
                                                      {"WallArchersLevel", 1}};
        // Village and house numbers start at 1 and the bounds are inclusive, giving
        // House1Purchased to House16Purchased here and 13 villages at the end. The position of
        // each block matters, because tests compare the keys in sequence.
        for (int i = 1; i <= 16; ++i) t.push_back({"House" + std::to_string(i) + "Purchased", 0});
        for (auto k : {"BarracksPurchased",
                       "ArcheryPurchased",
                       "StablePurchased",
                       "BlacksmithPurchased",
                       "LibraryPurchased",
                       "MarketPurchased",
                       "MageTowerPurchased",
                       "WorkshopPurchased",
                       "TemplePurchased",
                       "ItsFootmanResearched",
                       "ItsArcherResearched",
                       "ItsSpearmanResearched",
                       "ItsHalebardierResearched",
                       "ItsCavaleryResearched",
                       "ItsHeavyInfantryResearched",
                       "ItsTwohandedSwordsmanResearched",
                       "ItsKnightResearched",
                       "InvasionDifficulty",
                       "DefendersCount",
                       "InvasionCommandPoints"})
            t.push_back({k, 0});
        t.push_back({"TurnsTillDungeonReset", 10});
        t.push_back({"VillageToBeInvaded", 1});
        for (int i = 1; i <= 13; ++i) t.push_back({"Village" + std::to_string(i) + "Conquered", 0});
        return t;
    }();
    return table;
}

// Runs GameStats on an empty in-memory store and records the key of each write in order, so a test
// can check what was written and also that nothing was.
class GameStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        // The key arrives as a view, so emplace_back copies it into a string that outlives the
        // callback.
        SaveStore::SetWriteObserver([this](std::string_view key) { writes.emplace_back(key); });
    }
    // The observer captures this fixture; left in place, it would write into a destroyed object as
    // soon as a later test stored something.
    void TearDown() override { SaveStore::SetWriteObserver(nullptr); }
    // Adding the component is not enough for the tests to rely on: the frame lets its start-up
    // run, and the writes are expected to be complete when this returns. A second call adds
    // another GameStats, which stands in for the next start of the game.
    void StartGameStats() {
        app.runtime().activeScene().Create("GameStats").Add<GameStats>();
        app.Frame();
    }
    Headless app;
    std::vector<std::string> writes;
};

TEST_F(GameStatsTest, FirstRunWritesTheWholeTableInOrder) {
    // Before any first run, readers see their own defaults.
    EXPECT_EQ(SaveStore::GetInt("Level"), 0);
    EXPECT_EQ(SaveStore::GetInt("Level", 1), 1);
    EXPECT_EQ(SaveStore::GetString("tutorialBuildingSelected", "keep"), "keep");

    StartGameStats();
    const auto& table = FirstRunTable();
    // 18 literal entries, 16 houses, 20 zero flags, 2 single values and 13 villages make 69. A key
    // added to the table changes this count and the literal 69s in the tests below.
    ASSERT_EQ(table.size(), 69u);
    std::vector<std::string> expectedOrder;
    for (auto& [key, value] : table) {
        expectedOrder.push_back(key);
        // Peek tells a missing key from a stored zero. Many values here are 0, which GetInt would
        // also return for a key that was not written.
        auto stored = SaveStore::Peek(key);
        ASSERT_TRUE(stored.has_value()) << key;
        EXPECT_EQ(std::get<int32_t>(*stored), value) << key;
    }
    // Comparing whole vectors also catches a key written twice or one that is not in the table.
    EXPECT_EQ(writes, expectedOrder);
    // Resource accounts other than silver stay absent.
    for (auto key : {"Coins", "Wood", "Food", "Gems", "UpgradeMaterials"})
        EXPECT_FALSE(SaveStore::Peek(key)) << key;
    // The reads with defaults at the top must not have stored anything either:
    // tutorialBuildingSelected would make this 70.
    EXPECT_EQ(SaveStore::Dump().size(), 69u);
}

// The first-run routine is one operation: a kill at any of its 69 writes leaves a save with none of
// them (the next start writes them all), a kill after its frame one with all of them.
// The key list the soak checks the store against is the table the first run writes.
TEST(GameStatsKeysTest, TheListedKeysAreTheFirstRunTablesInItsOrder) {
    std::vector<std::string> expected;
    for (const auto& [key, value] : FirstRunTable()) expected.push_back(key);
    EXPECT_EQ(GameStats::StandardKeys(), expected);
}

// Each round forks a child that performs the first run on a real file and dies by SIGKILL, which
// runs no destructors or exit handlers. The parent then reopens the file and counts what survived.
TEST_F(GameStatsTest, TheFirstRunIsSavedWholeWhateverTheKill) {
    // mkdtemp fills in the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/merlon-firstrun-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/save.db";
    for (int killAt : {1, 12, 35, 69, 0}) {  // 0: after the frame
        SCOPED_TRACE(killAt);
        std::filesystem::remove_all(pattern);
        std::filesystem::create_directory(pattern);
        pid_t pid = ::fork();
        if (pid == 0) {
            // The child leaves through _exit, because returning would let it carry on with the
            // remaining tests as a second copy of the runner.
            if (!SaveStore::Open(file)) ::_exit(1);
            int count = 0;
            SaveStore::SetWriteObserver([&](std::string_view) {
                // The count is 1 at the first write, so killAt 0 matches no write and the child
                // lives until the raise after its frame.
                if (++count == killAt) ::raise(SIGKILL);
            });
            StartGameStats();
            ::raise(SIGKILL);
            ::_exit(2);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An exit code of 1 or 2 fails here, so a child that could not open the file is not
        // mistaken for one that left an empty save.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_TRUE(SaveStore::Open(file));
        // Nothing in between is accepted: a kill at write 35 must leave 0 keys, not 34 or 35.
        EXPECT_EQ(SaveStore::Dump().size(), killAt == 0 ? 69u : 0u);
        // Closed before the next round deletes the directory and forks, so the child does not
        // inherit an open store.
        SaveStore::Close();
    }
    std::filesystem::remove_all(pattern);
    SaveStore::OpenInMemory();
}

TEST_F(GameStatsTest, ASecondStartOverwritesNothing) {
    StartGameStats();
    SaveStore::SetInt("Level", 7);
    SaveStore::SetInt("Silver", 250);
    SaveStore::DeleteAll();
    // Only the flag and Level are present now. The flag alone has to hold the first run back, even
    // though the other keys of the table are missing.
    SaveStore::SetInt("StandardStatsHaveBeenSet", 1);
    SaveStore::SetInt("Level", 7);
    // Drops the writes of the first start and of the setup above, which the observer recorded too.
    writes.clear();
    StartGameStats();
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(SaveStore::GetInt("Level"), 7);
    // Missing keys are not filled in one by one: Silver is in the table and still stays absent.
    EXPECT_FALSE(SaveStore::Peek("Silver"));
}

TEST_F(GameStatsTest, AfterDeleteAllTheNextStartWritesEverythingAgain) {
    StartGameStats();
    SaveStore::DeleteAll();
    EXPECT_TRUE(SaveStore::Dump().empty());
    writes.clear();
    StartGameStats();
    EXPECT_EQ(writes.size(), 69u);
    EXPECT_EQ(SaveStore::GetInt("TurnsTillDungeonReset"), 10);
}

// ---- single-instance slots ------------------------------------------------------------------------------

class SceneController : public Component {
public:
    static inline Ref<SceneController> instance;
    int starts = 0;
    // The first controller to wake takes the slot; one that finds it occupied is removed along
    // with its object, as the lookup of "second" shows.
    void Awake() override { RegisterInstance(instance, *this); }
    void Start() override { ++starts; }
};

TEST(RegistryTest, ASecondControllerIsRemovedAndAnEmptiedSlotIsTakenAgain) {
    Headless app;
    app.runtime().Register("A", [](Scene& s) {
        s.Create("first").Add<SceneController>();
        s.Create("second").Add<SceneController>();
    });
    app.runtime().Register("B", [](Scene& s) { s.Create("third").Add<SceneController>(); });
    app.runtime().LoadScene("A");
    app.Frame();
    ASSERT_TRUE(SceneController::instance);
    EXPECT_EQ(SceneController::instance->gameObject().name, "first");
    EXPECT_EQ(app.runtime().FindByName("second"), nullptr);
    // A separate reference to the first holder, since the slot itself will point at another object
    // after the switch.
    Ref<SceneController> first = SceneController::instance;

    app.runtime().LoadScene("B");
    app.Frame();  // switches at the end of this frame; the new scene starts on the next
    app.Frame();
    EXPECT_FALSE(first);  // the slot's holder went with its scene...
    ASSERT_TRUE(SceneController::instance);
    EXPECT_EQ(SceneController::instance->gameObject().name, "third");  // ...and the next one took it
    EXPECT_EQ(SceneController::instance->starts, 1);
}

class Service : public Singleton<Service> {
public:
    static constexpr const char* kTypeName = "Service";
    int awakes = 0;
    void Awake() override {
        // A surplus copy gets false and must stop here, before any set-up meant for the one
        // instance.
        if (!RegisterSingleton()) return;
        ++awakes;
    }
};

TEST(SingletonTest, LookupCreatesExactlyOneNamedObjectKeptAcrossScenes) {
    Headless app;
    app.runtime().Register("A", [](Scene&) {});
    app.runtime().Register("B", [](Scene& s) { s.Create("duplicate").Add<Service>(); });
    app.runtime().LoadScene("A");
    app.Frame();
    Service* a = Service::instance();
    Service* b = Service::instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->gameObject().name, "Service");
    // No frame has run since the lookup, so instance() itself must have woken the object it
    // created.
    EXPECT_EQ(a->awakes, 1);
    EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u);

    app.runtime().LoadScene("B");  // brings a second copy, which removes itself
    // Long enough for several frames: the switch comes at the end of the first, and the copy wakes
    // and is removed after it.
    app.Step(0.1);
    EXPECT_EQ(Service::instance(), a);
    EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u);
    EXPECT_EQ(app.runtime().FindByName("duplicate"), nullptr);
}

}  // namespace

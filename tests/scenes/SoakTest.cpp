// A soak of every scene through the driver: a player with a fixed seed presses what is there to press
// (and taps the map's places), fast-forwarded, so battles start, end and start again in every scene the
// buttons lead to. At every game minute: no value in the store is NaN, no balance is below zero, and
// after every scene change only the objects that live for the whole program are in the persistent
// scene; the living enemies on the field are those the battle counts; every stored key is one the game
// lists (the first-run table, the shared vocabulary, the keys built from parts, docs/save-keys.md). The test
// command runs a short soak; MERLON_SOAK_MINUTES=10000 runs the long one by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/Driver.h"
#include "battle/BattleHost.h"
#include "battle/FightManager.h"
#include "battle/Healthscript.h"
#include "battle/Ram.h"
#include "campaign/DungeonManager.h"
#include "campaign/Monsters.h"
#include "core/GameStats.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace {

// Controls a soak leaves alone: they end the program or hand the player to another one.
bool LeavesTheGame(const std::string& label) {
    for (const char* word : {"Quit", "Exit", "OpenUrl", "OpenLink", "Rate", "PrivacyPolicy", "Web"})
        if (label.find(word) != std::string::npos) return true;
    return false;
}

// World places the player taps: the map's settlements and expeditions, the city's plots.
std::vector<std::string> TapNames() {
    std::vector<std::string> names = {"HuntHex", "DungeonHex"};
    for (int n = 1; n <= 16; ++n) names.push_back("Settlement" + std::to_string(n));
    for (const char* plot : {"farm", "barracks", "keep", "blacksmith", "workshop", "market"})
        names.push_back(plot);
    return names;
}

// Objects the program keeps across scenes: the session, the controllers made once (the daily goals'
// clock among them), the platform's overlays.
bool LivesForTheProgram(const GameObject& object) {
    static const std::set<std::string> kNames = {"PlayerSession",     "AdsController", "SoundManager",
                                                 "AdOverlay",         "ConsentDialog", "SaveNotice",
                                                 "ConsentController", "GameStats",     "DailyMissionClock"};
    return kNames.count(object.name) > 0;
}

std::string ReadSource(const char* relative) {
    std::ifstream in(std::filesystem::path(MERLON_SOURCE_DIR) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys the game lists: the first-run table, the string names of core/Vocabulary.h's Keys, the
// keys of its tables (each building's state and level, each roster kind's research, upgrades and deck
// slot, each monster's level), and the first column of docs/save-keys.md's table.
std::set<std::string> ListedKeys() {
    std::set<std::string> keys;
    for (auto& key : GameStats::StandardKeys()) keys.insert(key);
    for (const Buildings::Row& row : Buildings::Table) {
        keys.insert(row.stateKey);
        keys.insert(row.levelKey);
        keys.insert(std::string(row.construction) + Buildings::LevelSuffix);
    }
    for (const RosterKeys::Kind& kind : RosterKeys::City)
        for (const char* key : {kind.tier2, kind.tier3, kind.damageLevel, kind.healthLevel, kind.equipped})
            keys.insert(key);
    for (const Monsters::Row& row : Monsters::Table) keys.insert(row.levelKey);
    std::string vocabulary = ReadSource("src/core/Vocabulary.h");
    size_t from = vocabulary.find("namespace Keys {"), to = vocabulary.find("}  // namespace Keys");
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos) << "core/Vocabulary.h has no Keys";
    if (from != std::string::npos && to != std::string::npos) {
        // Its names without its comments, which quote other things too.
        std::istringstream lines(vocabulary.substr(from, to - from));
        std::string names;
        for (std::string line; std::getline(lines, line);) names += line.substr(0, line.find("//")) + "\n";
        const std::regex literal("\"([^\"]+)\"");
        for (std::sregex_iterator i(names.begin(), names.end(), literal), end; i != end; ++i)
            keys.insert((*i)[1]);
    }
    // A row of the table names its keys, quoted, in its first cell.
    std::istringstream docs(ReadSource("docs/save-keys.md"));
    const std::regex quoted("\"([^\"]+)\"");
    size_t documented = 0;
    for (std::string line; std::getline(docs, line);) {
        if (line.rfind("| \"", 0) != 0) continue;
        std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (std::sregex_iterator k(cell.begin(), cell.end(), quoted), end; k != end; ++k, ++documented)
            keys.insert((*k)[1]);
    }
    EXPECT_GT(documented, 0u) << "docs/save-keys.md lists no key";
    return keys;
}

// Keys the game builds from parts: settlement n's conquest, and village n's in the castle mode.
bool BuiltKey(const std::string& key) {
    static const std::regex kBuilt(std::string(Keys::SettlementConqueredPrefix) + "[0-9]+" +
                                   Keys::SettlementConqueredSuffix);
    static const std::regex kVillage("Village[0-9]+Conquered");
    return std::regex_match(key, kBuilt) || std::regex_match(key, kVillage);
}

// The enemies on the field: objects tagged "Enemy" in the scene, active and not destroyed. A fallen
// one is retagged "DeadEnemy" at its fall, so every one of them must still have health.
std::vector<GameObject*> LivingEnemies(const std::string& scene) {
    std::vector<GameObject*> living;
    for (GameObject* enemy : FindGameObjectsWithTag(Tags::Enemy)) {
        if (!enemy->activeInHierarchy()) continue;
        if (Healthscript* health = enemy->Get<Healthscript>()) {
            EXPECT_GT(health->currentHealth, 0)
                << enemy->name << " is tagged Enemy with no health in " << scene;
        }
        living.push_back(enemy);
    }
    return living;
}

// Where the battle counts its enemies, the living ones agree with its count: the gate defence counts
// its waves' soldiers (a ram made outside a wave is not counted), the dungeon its raised skeletons.
void ExpectEnemiesCounted(const std::string& scene) {
    std::vector<GameObject*> living = LivingEnemies(scene);
    switch (BattleHost::Current()) {
        case BattleHost::Battle::GateDefence: {
            int counted = 0;
            for (GameObject* enemy : living) {
                Ram* ram = enemy->Get<Ram>();
                counted += !ram || ram->countedInWave;
            }
            EXPECT_EQ(counted, FightManager::instance->currentEnemies)
                << "living enemies against the gate defence's count in " << scene;
            break;
        }
        case BattleHost::Battle::Dungeon:
            EXPECT_EQ(static_cast<int>(living.size()), DungeonManager::instance->enemies)
                << "living skeletons against the dungeon's count in " << scene;
            break;
        case BattleHost::Battle::Invasion:  // the others keep no count of the enemy
        case BattleHost::Battle::Hunt:
        case BattleHost::Battle::Castle:
        case BattleHost::Battle::Raid:
        case BattleHost::Battle::None:
            break;
    }
}

const char* const kBalances[] = {Keys::Coins, Keys::Wood, Keys::Food, Keys::Gems};

TEST(SoakTest, EverySceneTheButtonsReachIsPlayedWithoutAFault) {
    Logs::SetEcho(false);
    const char* env = std::getenv("MERLON_SOAK_MINUTES");
    const double minutes = env ? std::atof(env) : 7;
    std::ostringstream out, err;
    Driver::Options options;
    options.seed = 11;
    Driver driver(options, out, err);
    ASSERT_FALSE(driver.storeFailed()) << err.str();
    for (const char* line :
         {"store set tutorialProgress int 20", "store set barracksState string built",
          "store set barracksLevel int 1", "store set equippedInfantry int 1",
          "store set equippedSpearman int 1", "store set Level int 10", "store set Food int 5000",
          "store set Coins int 5000", "start", "until scene City 10"})
        ASSERT_TRUE(driver.RunLine(line)) << err.str();

    const std::set<std::string> listed = ListedKeys();
    std::map<std::string, std::string> unknown;  // key: the scene it was first seen in
    std::mt19937 random(11);
    const auto taps = TapNames();
    std::map<std::string, int> visits;
    std::string scene = SceneManager::ActiveSceneName();
    double nextCheck = 60;
    // Every scene in turn gets a game minute of its own, entered as the driver loads it, then played
    // by presses wherever they lead (battles end and start again). Game time stands still on a pause
    // sheet: a turn also ends after two minutes of steps.
    const char* const kScenes[] = {Scenes::City,          Scenes::FightScene,   Scenes::Campaign,
                                   Scenes::InvasionScene, Scenes::DungeonScene, Scenes::MonsterHuntScene,
                                   Scenes::CastleScene};
    double turnEnds = 0;
    int turn = 0, turnSteps = 0;
    for (; Time::time() < minutes * 60; ++turnSteps) {
        if (Time::time() >= turnEnds || turnSteps >= 120) {
            driver.RunLine(std::string("scene ") + kScenes[turn++ % std::size(kScenes)]);
            turnEnds = Time::time() + 60;
            turnSteps = 0;
        }
        std::vector<std::string> labels;
        for (Button* b : Ui::VisibleButtons())
            if (b->responsive() && !LeavesTheGame(b->label())) labels.push_back(b->label());
        std::string line =
            !labels.empty() && std::uniform_int_distribution<int>(0, 4)(random) > 0
                ? "press " + labels[std::uniform_int_distribution<size_t>(0, labels.size() - 1)(random)]
                : "tap " + taps[std::uniform_int_distribution<size_t>(0, taps.size() - 1)(random)];
        driver.RunLine(line);
        driver.RunLine("step 1");
        ASSERT_FALSE(driver.ended()) << "the soak pressed its way out of the game: " << line;

        if (SceneManager::ActiveSceneName() != scene) {
            scene = SceneManager::ActiveSceneName();
            ++visits[scene];
            for (auto& root : Runtime::Get().persistentScene().roots())
                EXPECT_TRUE(LivesForTheProgram(*root))
                    << root->name << " outlived a scene change (now " << scene << ")";
        }
        // The enemies at every step, not only at the minute: the minute's checks tend to fall in the
        // city, where no battle is on.
        ExpectEnemiesCounted(scene);
        if (::testing::Test::HasFailure()) break;
        if (Time::time() >= nextCheck) {
            nextCheck += 60;
            for (auto& [key, value] : SaveStore::Dump()) {
                if (auto* f = std::get_if<float>(&value)) {
                    EXPECT_TRUE(std::isfinite(*f)) << key << " in " << scene;
                }
            }
            // Unknown keys are gathered and named once each at the end, with the scene each was first
            // seen in, so one run names them all.
            for (auto& [key, value] : SaveStore::Dump())
                if (!listed.count(key) && !BuiltKey(key)) unknown.emplace(key, scene);
            for (const char* balance : kBalances)
                EXPECT_GE(SaveStore::GetInt(balance), 0) << balance << " in " << scene;
            if (::testing::Test::HasFailure()) break;
        }
        out.str({});
        Logs::Take();
    }
    for (auto& [key, where] : unknown)
        ADD_FAILURE() << "the store holds \"" << key << "\", which no list of keys names (first seen in "
                      << where << ")";
    std::string seen;
    for (auto& [name, count] : visits) seen += name + " ×" + std::to_string(count) + " ";
    RecordProperty("scenes", seen);
    std::printf("soak: %.0f game minutes, scenes visited: %s\n", Time::time() / 60, seen.c_str());
    EXPECT_GE(visits.size(), std::min<size_t>(std::size(kScenes), size_t(minutes)))
        << "the soak stayed in too few scenes: " << seen;
}

}  // namespace

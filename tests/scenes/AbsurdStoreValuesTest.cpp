// A store edited by hand or damaged may hold any whole number under a level, tier or experience key.
// Every scene is played through the driver with every such key at an absurd value: none may hang (a
// watchdog far longer than any scene needs ends the run with the case's name), crash, or trip the
// sanitizers. The game's answers to the presses are not checked: a control may rightly be refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/Driver.h"
#include "platform/Log.h"

namespace {

// Every level, tier and experience key the game reads as a whole number.
const char* const kKeys[] = {
    "Level",
    "HeroLevel",
    "HeroLevelExp",
    "HeroExp",
    "RequiredExp",
    "HeroPoints",
    "templeLevel",
    "mageTowerLevel",
    "blacksmithLevel",
    "keepLevel",
    "archeryLevel",
    "barracksLevel",
    "stablesLevel",
    "workshopLevel",
    "farmLevel",
    "granaryLevel",
    "houseLevel",
    "lumbermillLevel",
    "marketLevel",
    "libraryLevel",
    "towerLevel",
    "wallLevel",
    "archerLevel",
    "WallLevel",
    "WallArchersLevel",
    "WatchtowerLevel",
    "BonusCommandPointsLevel",
    "WavesDefendedLevel",
    "KillsMissionLevel",
    "HeroLevelMissionLevel",
    "BlacksmithUpgradeMissionLevel",
    "SettlementEnemyBonusLevel",
    "SettlementWallTier",
    "SettlementEnemyWaves",
    "MaxDungeonWave",
    "Wave",
    "Kills",
    "_DailyKills",
    "InfantryTier",
    "InfantryTier2",
    "InfantryTier3",
    "InfantryDamageUpgradeLevel",
    "InfantryHealthUpgradeLevel",
    "SpearmanTier",
    "SpearmanTier2",
    "SpearmanTier3",
    "SpearmanDamageUpgradeLevel",
    "SpearmanHealthUpgradeLevel",
    "ArcherTier",
    "ArcherTier2",
    "ArcherTier3",
    "ArcherDamageUpgradeLevel",
    "ArcherHealthUpgradeLevel",
    "CavalryTier",
    "CavalryTier2",
    "CavalryTier3",
    "CavalryDamageUpgradeLevel",
    "CavalryHealthUpgradeLevel",
    "MageTier",
    "MageTier2",
    "MageTier3",
    "MageDamageUpgradeLevel",
    "MageHealthUpgradeLevel",
    "equippedInfantry",
    "equippedSpearman",
    "equippedArcher",
    "equippedCavalry",
    "equippedMage",
    "BrownMammothLevel",
    "WhiteMammothLevel",
    "BearLevel",
    "WolfLevel",
    "TigerLevel",
    "GreenGolemLevel",
    "GreyGolemLevel",
    "RedGolemLevel",
};

// Each scene as a player reaches and plays it: in, the battle started, squads sent, time passing.
struct Visit {
    const char* name;
    std::vector<const char*> lines;
};
const Visit kVisits[] = {
    {"city",
     {"press CityBuilder.OpenHeroPanel", "step 1", "press CityBuilder.OpenMissionCanvas", "step 1", "texts"}},
    {"gate defence",
     {"press CityBuilder.ToFightScene", "step 2", "press FightManager.StartFight", "step 1",
      "press AllySpawner.SpawnInfantry", "press AllySpawner.SpawnSpearman", "step 8", "texts"}},
    {"campaign map", {"press CityBuilder.ToCampaignScene", "step 1", "tap Settlement1", "step 0.5", "texts"}},
    {"invasion",
     {"press CityBuilder.ToCampaignScene", "step 1", "tap Settlement1", "step 0.2",
      "press CampaignManager.Invade", "step 1", "press InvasionManager.StartInvasion", "step 0.2",
      "press AllySpawner.SpawnInfantry", "step 8", "texts"}},
    {"dungeon", {"scene DungeonScene", "step 1", "press AllySpawner.SpawnInfantry", "step 8", "texts"}},
    {"hunt",
     {"press CityBuilder.ToCampaignScene", "step 1", "tap HuntHex", "step 0.2", "press HuntHex.Hunt",
      "step 1", "press MonsterHuntManager.StartMonsterHunt", "step 0.2", "press AllySpawner.SpawnInfantry",
      "step 8", "texts"}},
    {"castle", {"scene CastleScene", "step 3", "texts"}},
};

// Ends the process, naming the case, when a case runs past its limit: a hang fails the test instead of
// holding the whole run until ctest's limit.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit)
        : thread_([this, what, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "hang: %s ran past %lld s\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

class AbsurdStoreValuesTest : public ::testing::TestWithParam<int> {};

TEST_P(AbsurdStoreValuesTest, EverySceneIsPlayedWithoutAHangOrACrash) {
    Logs::SetEcho(false);
    const int value = GetParam();
    for (const Visit& visit : kVisits) {
        SCOPED_TRACE(visit.name);
        Watchdog watchdog(std::string(visit.name) + " with every level at " + std::to_string(value),
                          std::chrono::seconds(240));
        std::ostringstream out, err;
        Driver::Options options;
        options.seed = 7;
        Driver driver(options, out, err);
        ASSERT_FALSE(driver.storeFailed()) << err.str();
        std::vector<std::string> script = {"store set tutorialProgress int 20",
                                           "store set barracksState string built",
                                           "store set Food int 100000", "store set Coins int 100000"};
        for (const char* key : kKeys)
            script.push_back(std::string("store set ") + key + " int " + std::to_string(value));
        script.push_back("start");
        script.push_back("until scene City 10");
        for (const char* line : visit.lines) script.push_back(line);
        for (auto& line : script) driver.RunLine(line);  // a refused press is a fair answer; go on
        static const std::regex kBadFigure(R"(\b-?(nan|inf)\b)");
        EXPECT_FALSE(std::regex_search(out.str(), kBadFigure)) << "a figure shown as nan or inf:\n"
                                                               << out.str();
        Logs::Take();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, AbsurdStoreValuesTest,
                         ::testing::Values(INT_MIN, INT_MIN + 1, -1, 0, INT_MAX),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.index) {
                                 case 0:
                                     return std::string("Lowest");
                                 case 1:
                                     return std::string("LowestPlusOne");
                                 case 2:
                                     return std::string("MinusOne");
                                 case 3:
                                     return std::string("Zero");
                                 default:
                                     return std::string("Highest");
                             }
                         });

}  // namespace

// A soak of every scene through the driver: a player with a fixed seed presses what is there to press
// (and taps the map's places), fast-forwarded, so battles start, end and start again in every scene the
// buttons lead to. At every game minute: no value in the store is NaN, no balance is below zero, and
// after every scene change only the objects that live for the whole program are in the persistent
// scene. The test command runs a short soak; MERLON_SOAK_MINUTES=10000 runs the long one by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/Driver.h"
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
        if (Time::time() >= nextCheck) {
            nextCheck += 60;
            for (auto& [key, value] : SaveStore::Dump()) {
                if (auto* f = std::get_if<float>(&value)) {
                    EXPECT_TRUE(std::isfinite(*f)) << key << " in " << scene;
                }
            }
            for (const char* balance : kBalances)
                EXPECT_GE(SaveStore::GetInt(balance), 0) << balance << " in " << scene;
            if (::testing::Test::HasFailure()) break;
        }
        out.str({});
        Logs::Take();
    }
    std::string seen;
    for (auto& [name, count] : visits) seen += name + " ×" + std::to_string(count) + " ";
    RecordProperty("scenes", seen);
    std::printf("soak: %.0f game minutes, scenes visited: %s\n", Time::time() / 60, seen.c_str());
    EXPECT_GE(visits.size(), std::min<size_t>(std::size(kScenes), size_t(minutes)))
        << "the soak stayed in too few scenes: " << seen;
}

}  // namespace

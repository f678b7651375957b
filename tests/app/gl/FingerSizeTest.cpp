// Controls are big enough for a fingertip on a phone: at least 9 mm each way on a 6.4-inch landscape
// phone (2340×1080 pixels, about 403 pixels per inch), where one reference unit of the 1920×1080
// layout is one pixel, so 9 mm is about 143 units.
#include <gtest/gtest.h>

#include <sstream>

#include "app/headless/Driver.h"
#include "platform/Ui.h"

namespace {

// Plays each script in a headless Driver at a phone's screen size, then converts the rectangle of
// each visible button from pixels to millimetres and compares its smaller side with the minimum.
// The scripts are made by With and Panel around kCity, which starts the game and waits for the
// city. A script has to end with the wanted screen open, because the buttons are collected once,
// after its last command.
constexpr int kPhoneW = 2340, kPhoneH = 1080;
// About 15.87 pixels make a millimetre, so 143 pixels are 9.01 mm and pass, while 142 are 8.95 mm
// and fail.
constexpr float kPixelsPerMm = 403.f / 25.4f;
constexpr float kFingerMm = 9;

struct Shown {
    const char* name;
    std::vector<std::string> script;
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.name; }

class FingerSize : public ::testing::TestWithParam<Shown> {};

TEST_P(FingerSize, EveryVisibleControlIsAtLeastAFingertip) {
    std::ostringstream out, err;
    Driver driver({.store = "", .screenWidth = kPhoneW, .screenHeight = kPhoneH}, out, err);
    for (const std::string& line : GetParam().script) ASSERT_TRUE(driver.RunLine(line)) << line << err.str();
    std::vector<Button*> buttons = Ui::VisibleButtons();
    // Without this, a screen with no buttons would pass, as the loop would check nothing.
    ASSERT_FALSE(buttons.empty());
    for (Button* b : buttons) {
        auto r = Ui::ScreenRectOf(b->gameObject());
        // The rectangle is optional, so it has to be present before the lines below read it.
        ASSERT_TRUE(r);
        float w = r->width() / kPixelsPerMm, h = r->height() / kPixelsPerMm;
        // The smaller side decides: a button of 200 × 100 pixels is 12.6 × 6.3 mm and fails,
        // however wide it is.
        EXPECT_GE(std::min(w, h), kFingerMm) << b->label() << " is " << w << " × " << h << " mm";
    }
}

const std::vector<std::string> kCity = {"store set tutorialProgress int 20", "start", "until scene City 10",
                                        "step 1"};
std::vector<std::string> With(std::vector<std::string> base, std::vector<std::string> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// A building's panel, built at a level, opened from its building view; `more` runs after it opens.
std::vector<std::string> Panel(const std::string& tapName, std::vector<std::string> keys,
                               std::vector<std::string> more = {}) {
    // Each key becomes a store command ahead of kCity, so "keepLevel int 3" turns into "store set
    // keepLevel int 3" and is in place before "start".
    std::vector<std::string> script;
    for (const std::string& key : keys) script.push_back("store set " + key);
    script = With(script, kCity);
    script = With(script, {"press ShowDailyRewardPanel", "step 0.5", "press CollectDailyReward", "step 0.5",
                           "tap " + tapName, "step 1", "press OpenBuildingCanvas", "step 0.5"});
    // No step follows `more`, so a caller whose last press needs time to take effect has to add
    // its own.
    return With(script, more);
}

// The mission cases set their counters after kCity, while the city is already running, but before
// the mission canvas is opened. The buildings' states given to Panel are set before the game
// starts.
INSTANTIATE_TEST_SUITE_P(
    Phone, FingerSize,
    ::testing::Values(
        Shown{"city", kCity},
        Shown{"farm", With(kCity, {"press ShowDailyRewardPanel", "step 0.5", "press CollectDailyReward",
                                   "step 0.5", "tap farm", "step 1"})},
        Shown{"farmPanel",
              With(kCity, {"press ShowDailyRewardPanel", "step 0.5", "press CollectDailyReward", "step 0.5",
                           "tap farm", "step 1", "press OpenBuildingCanvas", "step 0.5"})},
        Shown{"pause", With(kCity, {"key back", "step 0.5"})},
        Shown{"barracksPanel", Panel("barracks", {"barracksState string built", "barracksLevel int 2"})},
        Shown{"barracksToBuild", Panel("barracks", {})},
        Shown{"blacksmithPanel",
              Panel("blacksmith", {"blacksmithState string built", "blacksmithLevel int 1"},
                    {"press VoidSwitchToUpgradeInfantry"})},
        Shown{"keepPanel", Panel("keep", {"keepState string built", "keepLevel int 3"})},
        Shown{"workshopPanel",
              Panel("workshop", {"workshopState string built", "workshopLevel int 1", "ChestCount int 5"},
                    {"press Open5ChestS"})},
        Shown{"libraryPanel", Panel("library", {"libraryState string built", "libraryLevel int 1"})},
        Shown{"king", With(kCity, {"press CityBuilder.OpenHeroPanel", "step 0.5"})},
        Shown{"missions",
              With(kCity, {"store set Kills int 500", "press CityBuilder.OpenMissionCanvas", "step 0.5"})},
        Shown{"dailyMissions",
              With(kCity, {"store set _DailyKills int 300", "store set _DailyAdsWatched int 1",
                           "store set _DailyMonstersHunted int 1", "store set _DailyBlacksmithUpgrades int 3",
                           "store set _DailyTimePlayed float 100", "press CityBuilder.OpenMissionCanvas",
                           "step 0.5", "press Mission.SelectDailyMissions", "step 0.5"})},
        Shown{"debug",
              With(kCity, {"key back", "step 0.5", "press DebugScreen.OpenDebugPanel", "step 0.5"})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

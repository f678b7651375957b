// Screenshots of the screens a player meets first, made by the game binary as a newcomer would make
// them (merlon --screenshot), each checked for being a real picture with the expected texts drawn
// where the UI says they are. Set MERLON_UPDATE_SCREENSHOTS=1 to copy them into docs/screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "render/Image.h"

namespace {

namespace fs = std::filesystem;

// Each row is one run of the game and one test case. The name is used three ways: it is the stem
// of the .png and .json outputs, it picks the .drive script, and it is the case's name in gtest.
// It must therefore be unique in the table and hold only letters, digits and underscores.
struct Shot {
    const char* name;
    // Passed on through std::to_string, so 0.3 reaches the game as 0.300000.
    double after;                      // seconds after the script
    const char* scene;                 // the scene it shows
    // Each is compared with a whole text entry of the layout, not searched for inside one: "120 /
    // 175" needs an entry that reads exactly so.
    std::vector<std::string> texts;    // drawn, readable texts it must show
    // Only the label's presence in the layout is checked, not the button's pixels.
    std::vector<std::string> buttons;  // controls it must show, by label
    // These come last so that a landscape row can leave them out. An upright row must give both,
    // because a width alone would keep the height at 720.
    int width = 1280, height = 720;    // the window: landscape, or a phone held upright
};

// A row with both lists empty, such as market_rising, still has its exit code, size, number of
// colours and scene checked.
const Shot kShots[] = {
    {"castle",
     0.3,
     "CastleScene",
     {"Silver", "Wave 1", "Barracks", "Headquarters", "Attack!"},
     {"GameManager.StartAttack"}},
    {"castle_fight", 0.3, "CastleScene", {"Gate", "Command", "Peasants"}, {"GameManager.SpawnPeasant"}},
    {"worldmap",
     0.3,
     "WorldMap",
     {"Dungeon - closed", "Tap a village to raid it with your hero"},
     {"WorldMap.ToCastle"}},
    {"village", 0.3, "VillageScene", {"Command points 25"}, {"DungeonInvazion.SpawnPeasant"}},
    // The castle mode grown, and upright.
    {"castle_built", 0.3, "CastleScene", {"Barracks", "Temple", "Attack!"}, {"GameManager.StartAttack"}},
    {"worldmap_raided", 0.3, "WorldMap", {"Tap a village to raid it with your hero"}, {"WorldMap.ToCastle"}},
    {"castle_portrait",
     0.3,
     "CastleScene",
     {"Silver", "Wave 1", "Barracks", "Attack!"},
     {"GameManager.StartAttack"},
     720,
     1280},
    {"castle_fight_portrait",
     0.3,
     "CastleScene",
     {"Gate", "Command", "Peasants"},
     {"GameManager.SpawnPeasant"},
     720,
     1280},
    {"worldmap_portrait", 0.3, "WorldMap", {"Tap a village to raid it with your hero"}, {"WorldMap.ToCastle"}, 720, 1280},
    {"village_portrait", 0.3, "VillageScene", {"Command points 25"}, {"DungeonInvazion.SpawnPeasant"}, 720, 1280},
    {"start", 0.2, "Start", {"Merlon", "Build the city. Hold the gate."}, {}},
    {"start_portrait", 0.2, "Start", {"Merlon", "Build the city. Hold the gate."}, {}, 720, 1280},
    {"farm_portrait", 0.5, "City", {"Farm"}, {"Farm.Upgrade"}, 720, 1280},
    {"reward_flight", 0.3, "City", {"Gems", "Defend"}, {"CityBuilder.ToFightScene"}},
    {"reward_flight_portrait", 0.3, "City", {"Gems", "Defend"}, {"CityBuilder.ToFightScene"}, 720, 1280},
    {"level_up", 0.2, "City", {"King", "Level: 4"}, {"HeroLevel.ShowSkillpointInfo"}},
    {"level_up_portrait", 0.2, "City", {"King", "Level: 4"}, {"HeroLevel.ShowSkillpointInfo"}, 720, 1280},
    {"city_built_portrait", 0.5, "City", {"Market", "Defend"}, {"CityBuilder.ToFightScene"}, 720, 1280},
    {"lumbermill_portrait", 0.5, "City", {"Enter"}, {}, 720, 1280},
    {"market_rising_portrait", 0.3, "City", {}, {}, 720, 1280},
    {"fight_advisor_portrait",
     0.5,
     "FightScene",
     {"Let's equip an infantry unit"},
     {"FightSceneTutorial.HideSelectInfantryMenuButton"},
     720,
     1280},
    {"city", 0.5, "City", {"Farm", "Granary", "Market", "Defend"}, {"CityBuilder.ToFightScene"}},
    {"farm", 0.5, "City", {"Farm"}, {"Farm.Upgrade"}},
    {"city_built", 0.5, "City", {"Farm", "Market", "Defend"}, {"CityBuilder.ToFightScene"}},
    {"lumbermill", 0.5, "City", {"Enter"}, {}},
    {"market_rising", 0.3, "City", {}, {}},
    {"pause", 0.5, "City", {"Paused", "Resume", "Quit game"}, {"CityBuilder.HidePausePanel"}},
    {"city_portrait", 0.5, "City", {"Market", "Defend", "Food"}, {"CityBuilder.ToFightScene"}, 720, 1280},
    {"pause_portrait",
     0.5,
     "City",
     {"Paused", "Sound: on", "Volume", "Quit game"},
     {"PauseMenu.ToggleMute", "CityBuilder.HidePausePanel"},
     720,
     1280},
    {"advisor", 0.5, "City", {"Your advisor", "Enter"}, {"TutorialManager.OpenBuildingPanel"}},
    {"advisor_portrait",
     0.5,
     "City",
     {"Your advisor", "Enter"},
     {"TutorialManager.OpenBuildingPanel"},
     720,
     1280},
    {"fight_advisor",
     0.5,
     "FightScene",
     {"Infantry", "Let's equip an infantry unit"},
     {"FightSceneTutorial.HideSelectInfantryMenuButton"}},
    {"barracks",
     0.5,
     "City",
     {"Barracks lv: 2", "Spearman II", "Not researched"},
     {"BarracksResearch.ResearchUnit(2.1)", "BarracksResearch.SelectUnitStats(0)"}},
    {"barracks_portrait",
     0.5,
     "City",
     {"Barracks lv: 2", "Spearman II"},
     {"BarracksResearch.ResearchUnit(2.1)"},
     720,
     1280},
    {"blacksmith", 0.5, "City", {"Blacksmith lv 1", "Damage", "+ 30%"}, {"Blacksmith.UpgradeInfantry"}},
    {"blacksmith_portrait",
     0.5,
     "City",
     {"Blacksmith lv 1", "+ 30%"},
     {"Blacksmith.UpgradeInfantry"},
     720,
     1280},
    {"keep", 0.5, "City", {"Keep lv 3", "Defense power: 240/300", "Wall lv: 9"}, {"KeepReseach.UpgradeWall"}},
    {"keep_portrait", 0.5, "City", {"Keep lv 3", "Wall lv: 9"}, {"KeepReseach.UpgradeTowers"}, 720, 1280},
    {"workshop",
     0.5,
     "City",
     {"Chests:", "Open a chest"},
     {"WorkshopResearch.OpenChest", "WorkshopResearch.Purchase1Chest"}},
    {"workshop_portrait",
     0.5,
     "City",
     {"Chests:", "Open five chests"},
     {"WorkshopResearch.Open5ChestS"},
     720,
     1280},
    {"king", 0.5, "City", {"King", "Level: 3", "120 / 175", "13.5"}, {"HeroLevel.ShowSkillpointInfo"}},
    {"king_portrait",
     0.5,
     "City",
     {"King", "Level: 3", "120 / 175", "13.5"},
     {"HeroLevel.ShowSkillpointInfo"},
     720,
     1280},
    {"missions",
     0.5,
     "City",
     {"Missions", "200", "Played today (full at 100 minutes)"},
     {"Mission.Collect_DailyKillsReward", "Mission.CollectTimedReward(1)"}},
    {"missions_portrait",
     0.5,
     "City",
     {"Missions", "200", "Played today (full at 100 minutes)"},
     {"Mission.Collect_DailyKillsReward", "Mission.CollectTimedReward(1)"},
     720,
     1280},
    {"fight_preparation",
     0.3,
     "FightScene",
     {"The enemy is coming with:", "Defend!", "Infantry I"},
     {"FightManager.StartFight", "DeckSelector.OpenInfantrySelectionMenu"}},
    {"fight",
     0.3,
     "FightScene",
     {"Wave: 21", "Gate", "Command"},
     {"AllySpawner.SpawnInfantry", "FightManager.PauseGame"}},
    {"fight_win", 0.3, "FightScene", {"Victory! The gate holds", "Continue"}, {"FightManager.GoNeutral"}},
    {"fight_preparation_portrait",
     0.3,
     "FightScene",
     {"The enemy is coming with:", "Defend!"},
     {"FightManager.StartFight"},
     720,
     1280},
    {"fight_portrait", 0.3, "FightScene", {"Wave: 21", "Command"}, {"AllySpawner.SpawnInfantry"}, 720, 1280},
    {"fight_win_portrait",
     0.3,
     "FightScene",
     {"Victory! The gate holds", "Continue"},
     {"FightManager.GoNeutral"},
     720,
     1280},
    {"campaign",
     0.3,
     "Campaign",
     {"Drag to look around; tap a settlement to invade it.", "Dungeon", "Hunting ground", "3", "Army",
      "City"},
     {"CampaignManager.OpenDeckPanel", "CampaignManager.ToCity"}},
    {"campaign_portrait",
     0.3,
     "Campaign",
     {"Drag to look around; tap a settlement to invade it.", "3", "Army", "City"},
     {"CampaignManager.OpenDeckPanel", "CampaignManager.ToCity"},
     720,
     1280},
    {"invasion",
     0.3,
     "InvasionScene",
     {"Enemy gate", "Time left", "Command", "Infantry"},
     {"AllySpawner.SpawnInfantry", "InvasionManager.PauseGame", "GameSpeed.SetSpeed2"}},
    {"invasion_portrait",
     0.3,
     "InvasionScene",
     {"Enemy gate", "Time left", "Command", "Infantry"},
     {"AllySpawner.SpawnInfantry", "InvasionManager.PauseGame", "GameSpeed.SetSpeed2"},
     720,
     1280},
    {"dungeon",
     0.3,
     "DungeonScene",
     {"Dungeon", "Level: 0", "Army", "6/10", "Command"},
     {"AllySpawner.SpawnInfantry", "DungeonManager.PauseGame"}},
    {"dungeon_portrait",
     0.3,
     "DungeonScene",
     {"Dungeon", "Level: 0", "Army", "6/10", "Command"},
     {"AllySpawner.SpawnInfantry", "DungeonManager.PauseGame"},
     720,
     1280},
    {"hunt",
     0.3,
     "MonsterHuntScene",
     {"Monster", "Time left", "Command"},
     {"AllySpawner.SpawnInfantry", "MonsterHuntManager.PauseGame", "GameSpeed.SetSpeed2"}},
    {"hunt_portrait",
     0.3,
     "MonsterHuntScene",
     {"Monster", "Time left", "Command"},
     {"AllySpawner.SpawnInfantry", "MonsterHuntManager.PauseGame", "GameSpeed.SetSpeed2"},
     720,
     1280},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Shot. It
// makes a failing case print its name.
void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.name; }

// Keeps a path with spaces as one word for the shell that std::system starts. The string must not
// hold a single quote itself, since that would end the quoting.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// How far a pixel is from a colour, per channel.
int Distance(render::Rgba p, const nlohmann::json& c) {
    // The layout keeps channels as 0 to 1 and the picture as 0 to 255, so 0.5 becomes 127.5 and
    // rounds to 128.
    auto ch = [&](int i) { return int(std::lround(c[i].get<float>() * 255)); };
    // The worst channel decides, not the sum: differences of 5, 55 and 155 give 155. Alpha plays
    // no part.
    return std::max({std::abs(p.r - ch(0)), std::abs(p.g - ch(1)), std::abs(p.b - ch(2))});
}

// Empty when the picture shows the drawn text where the layout says its ink is: big enough to read, in
// its colour, with background between the strokes (the letters are there, not a blank or a block
// and not covered by something drawn later).
std::string InkProblem(const render::Picture& picture, const nlohmann::json& t) {
    // The box is left, top, right, bottom in pixels of the picture.
    const auto& ink = t["ink"];
    // The near edges are cut down and the far edges rounded up, so partly covered pixels are
    // inside: 10.6 to 20.2 becomes 10 to 21. The far edges are exclusive, as the loops below use
    // them.
    int x0 = int(ink[0].get<float>()), y0 = int(ink[1].get<float>());
    int x1 = int(std::ceil(ink[2].get<float>())), y1 = int(std::ceil(ink[3].get<float>()));
    // At least 5 pixels each way are needed, which also keeps the area below from being zero or
    // negative.
    if (x1 - x0 <= 4 || y1 - y0 <= 4) return "its ink is a speck";
    // Has to come before the loops, which read the picture at every point of the box. A far edge
    // equal to the width or height is still on the screen.
    if (x0 < 0 || y0 < 0 || x1 > picture.width || y1 > picture.height) return "it runs off the screen";
    if (t["pixelSize"].get<float>() < 14.f) return "too small to read";
    // Pixels at a distance of 40 to 90 go into neither count: antialiased edges blend the text's
    // colour with what lies behind and would blur both.
    int inked = 0, other = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int d = Distance(picture.At(x, y), t["color"]);
            if (d < 40)
                ++inked;
            else if (d > 90)
                ++other;
        }
    // A box of 60 by 20 has an area of 1200, so it needs more than 100 pixels in the text's colour
    // and more than 240 clearly unlike it.
    int area = (x1 - x0) * (y1 - y0);
    if (inked <= area / 12) return "its colour is missing where its letters should be (covered?)";
    // A solid block in the text's own colour passes the check above and is caught here.
    if (other <= area / 5) return "no background between the strokes";
    return "";
}

// Carries only the parameter type; each case makes its own files and shares no state with the
// others.
class ScreenshotTest : public ::testing::TestWithParam<Shot> {};

// Runs the game once, then judges the two files it leaves: the picture by its pixels, the layout
// by what it lists. ASSERT is used where the following steps could not go on, EXPECT where the
// remaining checks are still worth reporting.
TEST_P(ScreenshotTest, IsARealPictureWithItsTextsDrawn) {
    const Shot& shot = GetParam();
    const fs::path dir = fs::path(MERLON_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    const fs::path png = dir / (std::string(shot.name) + ".png"),
                   layout = dir / (std::string(shot.name) + ".json");
    // An upright picture of a moment plays the same script as the landscape one unless it has its own.
    const fs::path shots = fs::path(MERLON_SOURCE_DIR) / "tests/app/gl/shots";
    // A shot's own script comes first; the shared one is tried only when this file does not exist.
    fs::path script = shots / (std::string(shot.name) + ".drive");
    // For castle_portrait without its own script, the 9 characters of the suffix come off the 15
    // of the name, leaving castle.drive.
    if (const std::string upright = "_portrait", name = shot.name;
        !fs::exists(script) && name.ends_with(upright))
        script = shots / (name.substr(0, name.size() - upright.size()) + ".drive");
    // A picture left by an earlier run must not pass for this one's. Removing a file that is not
    // there is no error.
    fs::remove(png);
    const std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    // The game's stdout is dropped, but its stderr stays visible in the test log. The paths are
    // quoted because the line goes through a shell.
    std::string command = Quote(MERLON_EXE) + " --quiet --size " + size + " --screenshot " +
                          Quote(png.string()) + " --layout " + Quote(layout.string()) + " --script " +
                          Quote(script.string()) + " --after " + std::to_string(shot.after) + " > /dev/null";
    // Zero means that the shell ran and the game exited with 0. Otherwise the command is printed,
    // ready to be repeated by hand.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    render::Picture picture;
    std::string error;
    ASSERT_TRUE(render::ReadPng(png.string(), picture, &error)) << error;
    EXPECT_EQ(picture.width, shot.width);
    EXPECT_EQ(picture.height, shot.height);
    // Not one colour, nor a handful: a lit scene or antialiased text has hundreds.
    EXPECT_GT(picture.DistinctColours(0, 0, picture.width, picture.height, 1000), 200);

    // Written by the same run as the picture, so its boxes are in that picture's pixels. Text that
    // is not valid JSON makes parse throw, which gtest reports as a failure.
    std::ifstream in(layout);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["scene"], shot.scene);
    for (const std::string& want : shot.texts) {
        SCOPED_TRACE(want);
        // Gets one entry for each drawn copy of the wanted text, empty for a readable copy and the
        // reason for any other.
        std::vector<std::string> problems;
        for (const auto& t : j["texts"])
            if (t["text"] == want) problems.push_back(InkProblem(picture, t));
        // No entry at all means that the layout never lists the text. This must stop the case
        // before front() is called below, which needs an element.
        ASSERT_FALSE(problems.empty()) << "not drawn";
        // The same words may be drawn more than once (a label and a title); one readable copy will do.
        EXPECT_TRUE(std::find(problems.begin(), problems.end(), "") != problems.end()) << problems.front();
    }
    for (const std::string& want : shot.buttons) {
        bool shown = false;
        for (const auto& b : j["buttons"]) shown = shown || b["label"] == want;
        EXPECT_TRUE(shown) << want << " is not on screen";
    }
    // Only a value starting with 1 turns the copying on. A failed ASSERT ends the case before this
    // point, but a failed EXPECT does not, so look at the results before keeping the copies.
    if (const char* update = std::getenv("MERLON_UPDATE_SCREENSHOTS"); update && *update == '1') {
        fs::path docs = fs::path(MERLON_SOURCE_DIR) / "docs/screenshots";
        fs::create_directories(docs);
        // Without overwrite_existing, copy_file throws when the picture is already there, as it is
        // on every update after the first.
        fs::copy_file(png, docs / png.filename(), fs::copy_options::overwrite_existing);
    }
}

// The last argument names the cases after their shots instead of numbering them, giving
// FirstScreens/ScreenshotTest.IsARealPictureWithItsTextsDrawn/castle, so a single shot can be
// picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(FirstScreens, ScreenshotTest, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

// Holds the game to two exit codes: 2 for a command line that makes no sense, 1 for a proper
// request that could not be carried out.
TEST(Screenshot, BadRequestsAreClearErrors) {
    const fs::path dir = fs::path(MERLON_BINARY_DIR) / "screenshots";
    // Made here as well because this test may run alone. The missing script is then the only thing
    // wrong in the case that writes into this directory.
    fs::create_directories(dir);
    struct Case {
        // Put into the command unquoted, so that the shell splits it into separate arguments.
        std::string args;
        int code;
    };
    const Case cases[] = {
        {"--screenshot", 2},                   // no file
        {"--screenshot x.png --after -1", 2},  // negative wait
        {"--screenshot x.png --size 12", 2},   // malformed size
        {"--after 3", 2},                      // a wait with nothing to picture
        {"--screenshot " + (dir / "x.png").string() + " --script /nonexistent.drive", 1},
        {"--screenshot /nonexistent/dir/x.png --after 0", 1},  // unwritable
    };
    for (const Case& c : cases) {
        // Both streams are dropped: only the exit code is checked, not the wording of the message.
        std::string command = Quote(MERLON_EXE) + " --quiet " + c.args + " > /dev/null 2>&1";
        int status = std::system(command.c_str());
        // std::system returns a wait status, not the code itself: an exit with 2 is commonly 512
        // there. WEXITSTATUS has a meaning only after WIFEXITED has said yes.
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
    }
}

}  // namespace

// The game in its window, end to end: it opens, runs the start scene into the city on real time, and
// a quit from the window reaches the game's quit hooks (the departure time is saved).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SaveStore.h"

namespace {

namespace fs = std::filesystem;

TEST(Play, OpensRunsIntoTheCityAndQuitsLikeThePlayerClosedIt) {
    const fs::path dir = fs::path(MERLON_BINARY_DIR) / "play-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path store = dir / "save.db";
    std::string command = std::string("'") + MERLON_EXE + "' --quiet --size 640x360 --store '" +
                          store.string() + "' --quit-after 4 > /dev/null 2>&1";
    // A machine without a display still has the off-screen driver.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        command = "SDL_VIDEODRIVER=offscreen " + command;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    ASSERT_TRUE(SaveStore::Open(store.string()));
    EXPECT_EQ(SaveStore::GetInt("StandardStatsHaveBeenSet"), 1) << "the first-run values were written";
    EXPECT_FALSE(SaveStore::GetString("dateQuit").empty()) << "the city saw the quit";
    SaveStore::Close();
}

}  // namespace

// merlon --record: a scene's first moments as numbered frames at 30 a second, and the requests it
// refuses before any window opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/Image.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

int RunGame(const std::string& args) {
    std::string command = Quoted(MERLON_EXE) + " --quiet " + args + " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Record, WritesThirtyFramesASecondAtTheGivenSize) {
    const fs::path dir = fs::path(MERLON_BINARY_DIR) / "record" / "trailer";
    fs::remove_all(dir);
    ASSERT_EQ(RunGame("--record " + Quoted(dir.string()) + " --scene Trailer --seconds 0.2 --size 320x180"),
              0);
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) count += entry.path().extension() == ".png";
    EXPECT_EQ(count, 6);
    render::Picture first, last;
    ASSERT_TRUE(render::ReadPng((dir / "frame-00001.png").string(), first));
    ASSERT_TRUE(render::ReadPng((dir / "frame-00006.png").string(), last));
    EXPECT_EQ(first.width, 320);
    EXPECT_EQ(first.height, 180);
    EXPECT_FALSE(fs::exists(dir / "frame-00007.png"));
}

TEST(Record, BadRequestsAreClearErrors) {
    const fs::path dir = fs::path(MERLON_BINARY_DIR) / "record" / "refused";
    fs::remove_all(dir);
    fs::create_directories(dir.parent_path());
    const std::string ok = Quoted(dir.string());
    struct Case {
        std::string args;
        int code;
    };
    const Case cases[] = {
        {"--record " + ok + " --scene Nowhere", 1},                 // no such scene
        {"--record /proc/no/such/place --scene Trailer", 1},        // a folder that cannot be made
        {"--record " + ok + " --scene Trailer --seconds 0", 1},     // seconds out of range
        {"--record " + ok + " --scene Trailer --seconds 601", 1},   //
        {"--record " + ok + " --scene Trailer --seconds soon", 1},  // not a number
        {"--record " + ok, 2},                                      // no scene to record
        {"--record", 2},                                            // no folder
        {"--scene Trailer --seconds 3", 2},                         // seconds without a recording
        {"--screenshot x.png --scene Trailer", 2},                  // a scene for the wrong mode
    };
    for (const Case& c : cases) EXPECT_EQ(RunGame(c.args), c.code) << c.args;
    EXPECT_FALSE(fs::exists(dir));  // refused requests make no folder
}

}  // namespace

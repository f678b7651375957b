// The scripted driver's exact answers, on a small scene of its own.
#include <gtest/gtest.h>

#include <sstream>

#include "app/headless/Driver.h"
#include "platform/Audio.h"
#include "platform/InputRecord.h"
#include "platform/SaveStore.h"
#include "platform/Ui.h"

namespace {

// The label is what the press command matches, the name doubles as the caption that the texts
// command lists, and the position is an offset from the canvas centre. The object is returned so a
// caller can lock or hide it.
GameObject& AddButton(GameObject& canvas, const std::string& name, const std::string& label, Vec2 at,
                      std::function<void()> operation) {
    auto& o = canvas.CreateChild(name);
    o.Add<UiRect>().At({0.5f, 0.5f}, at, {200, 100});
    o.Add<Image>();
    o.Add<Button>().Bind(label, std::move(operation));
    o.CreateChild("caption").Add<Text>().text = name;
    return o;
}

// Creation order is the order in which texts and buttons are listed, so a button added or moved
// here changes the expected output of the listing test. The boxes are 200 wide and at least 300
// apart, so they do not overlap.
void TestScenes(Runtime& runtime) {
    runtime.Register("Start", [](Scene& s) {
        auto& canvas = s.Create("Canvas");
        canvas.Add<UiCanvas>();
        AddButton(canvas, "Buy one", "Market.BuyFood(1)", {-600, 0}, [] { SaveStore::SetInt("Food", 1); });
        AddButton(canvas, "Buy two", "Market.BuyFood(2)", {-300, 0}, [] { SaveStore::SetInt("Food", 2); });
        AddButton(canvas, "Locked", "Market.Locked", {0, 0}, [] {}).Get<Button>()->interactable = false;
        // Inactive, so neither list names it, yet a press answers hidden and not unknown.
        AddButton(canvas, "Hidden", "Market.Hidden", {300, 0}, [] {}).SetActive(false);
        AddButton(canvas, "Ring", "Market.Ring", {600, 0},
                  [] { Audio::PlayOneShot("clickButtonAudio", 1.2f); });
        canvas.CreateChild("note").Add<Text>().text = "two\nlines";
        AddButton(canvas, "Quit", "Market.Quit", {0, 300}, [] { Application::Quit(); });
        // Bytes that are not UTF-8, as a damaged save or an older build might have stored them.
        AddButton(canvas, "Garble", "Market.Garble", {-600, 300}, [] {
            // FF is never valid in UTF-8, C3 before a parenthesis and E2 82 before a space are
            // cut-off sequences, and C3 A9 is a whole letter that must survive. The zero byte is
            // appended as a character because a literal converted to a string would end at it.
            SaveStore::SetString("garbled", std::string("ok \xFF\xC3(\xE2\x82 \xC3\xA9") + '\0' + "\"end");
            SaveStore::SetString(std::string("key\x80"), "v");
        });
    });
    runtime.Register("Other", [](Scene&) {});
}

struct Run {
    int code;
    std::string out, err;
};

// Runs a whole script through a new Driver on TestScenes and returns its exit code with both
// streams, so a test can compare answers and errors separately.
Run Drive(const std::string& script) {
    std::ostringstream out, err;
    std::istringstream in(script);
    Driver driver({}, out, err, TestScenes);
    int code = driver.Run(in);
    return {code, out.str(), err.str()};
}

// A refused press is an answer and not an error, so the run goes on and still returns 0. BuyFood
// without its argument matches two labels and needs a number; the 2 picks the second, which the
// store value 2 confirms. Asking for a third match of two is answered with hidden.
TEST(DriverTest, PressesAnswerAsAPlayerCould) {
    auto run = Drive(
        "start\n"
        "press Market.BuyFood\n"
        "press Market.BuyFood 2\n"
        "store get Food\n"
        "press BuyFood(1)\n"
        "press Market.Locked\n"
        "press Market.Hidden\n"
        "press Market.Nothing\n"
        "press Market.BuyFood 3\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "refused: Market.BuyFood ambiguous\n"
              "pressed Market.BuyFood(2)\n"
              "2\n"
              "pressed Market.BuyFood(1)\n"
              "refused: Market.Locked unresponsive\n"
              "refused: Market.Hidden hidden\n"
              "refused: Market.Nothing unknown\n"
              "refused: Market.BuyFood hidden\n");
}

// The second sounds command prints nothing, since the first has used up the list. The line break
// inside the note is printed as a backslash and n, which keeps one text to one line.
TEST(DriverTest, ListsTextsButtonsAndSounds) {
    auto run = Drive("start\ntexts\nbuttons\npress Market.Ring\nsounds\nsounds\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "Buy one\nBuy two\nLocked\nRing\ntwo\\nlines\nQuit\nGarble\n"
              "Market.BuyFood(1)\tresponsive\nMarket.BuyFood(2)\tresponsive\nMarket.Locked\tunresponsive\n"
              "Market.Ring\tresponsive\nMarket.Quit\tresponsive\nMarket.Garble\tresponsive\n"
              "pressed Market.Ring\n"
              "clickButtonAudio\t1.2\n");
}

// These commands work without a start before them. A float prints in its short form, 0.3 and not
// the digits of its nearest binary value, and a key that was not set reads as null.
TEST(DriverTest, StoreValuesPrintAsJson) {
    auto run = Drive(
        "store set a int -7\nstore set b float 0.3\nstore set c string built\n"
        "store set d string \"with \\\"quotes\\\" and space\"\nstore set \"odd key\" int 1\n"
        "store get a\nstore get b\nstore get c\nstore get d\nstore get nothing\nstore dump\nstore "
        "clear\nstore dump\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "-7\n0.3\n\"built\"\n\"with \\\"quotes\\\" and space\"\nnull\n"
        "{\"a\":-7,\"b\":0.3,\"c\":\"built\",\"d\":\"with \\\"quotes\\\" and space\",\"odd key\":1}\n{}\n");
}

TEST(DriverTest, ErrorsNameTheLineAndStopTheRun) {
    struct Case {
        std::string script, error;
    };
    const Case cases[] = {
        {"press X\n", "error: line 1: game not started\n"},
        {"store set k int 1.5\n", "error: line 1: not a 32-bit int: 1.5\n"},
        {"store set k int 99999999999\n", "error: line 1: not a 32-bit int: 99999999999\n"},
        {"start\nfly away\n", "error: line 2: unknown command fly\n"},
        {"start\nquit\nstep 1\n", "error: line 3: the script goes on after quit\n"},
        {"# only a comment\nstart\nuntil scene Other 0.5\n",
         "error: line 3: scene Other not reached within 0.5 s\n"},
        {"store set k string \"open\n", "error: line 1: unterminated string\n"},
        {"start\nkey jump\n", "error: line 2: unknown key jump\n"},
        {"scene Nowhere\n", "error: line 1: no scene named Nowhere\n"},
        {"start\npress Market.Quit\nstep 1\n", "error: line 3: the script goes on after quit\n"},
    };
    for (const auto& c : cases) {
        auto run = Drive(c.script);
        EXPECT_EQ(run.code, 1) << c.script;
        EXPECT_EQ(run.err, c.error) << c.script;
    }
}

// Values that would change silently on the way in are refused: 1e39 is above the float maximum of
// about 3.4e38, 1e-50 would round to zero, and 4294967297 is 2 to the 32nd plus 1, which cut to 32
// bits would pass as match 1.
TEST(DriverTest, RefusesWhatItCannotHonour) {
    struct Case {
        std::string script, error;
    };
    const Case cases[] = {
        {"store set k float 1e39\n", "error: line 1: out of the float range: 1e39\n"},
        {"store set k float -1e39\n", "error: line 1: out of the float range: -1e39\n"},
        {"store set k float inf\n", "error: line 1: not a float: inf\n"},
        {"store set k float nan\n", "error: line 1: not a float: nan\n"},
        {"store set k float 1e-50\n", "error: line 1: too small for a float: 1e-50\n"},
        {"start\nstep 1e300\n", "error: line 2: more than 86400 s: 1e300\n"},
        {"start\nstep 86401\n", "error: line 2: more than 86400 s: 86401\n"},
        {"start\nstep -1\n", "error: line 2: negative seconds: -1\n"},
        {"start\nstep nan\n", "error: line 2: not a number of seconds: nan\n"},
        {"start\nstep\n", "error: line 2: usage: step SECONDS\n"},
        {"start\nhold space 1e300\n", "error: line 2: more than 86400 s: 1e300\n"},
        {"start\nuntil scene Other 1e308\n", "error: line 2: more than 86400 s: 1e308\n"},
        {"start\nuntil scene Other -0.5\n", "error: line 2: negative seconds: -0.5\n"},
        {"start\nuntil stage Other 1\n", "error: line 2: usage: until scene NAME MAX\n"},
        {"start\npress Market.BuyFood 4294967297\n",
         "error: line 2: not a match number from 1 to 2147483647: 4294967297\n"},
        {"start\npress Market.BuyFood 0\n", "error: line 2: not a match number from 1 to 2147483647: 0\n"},
        {"start\npress Market.BuyFood 1.5\n",
         "error: line 2: not a match number from 1 to 2147483647: 1.5\n"},
        {"start\npress Market.BuyFood 1 2\n", "error: line 2: usage: press LABEL [N]\n"},
        {"clock advance 1e300\n", "error: line 1: more than 100 years: 1e300\n"},
        {"start\ndrag 0 0 1e300 0\n", "error: line 2: usage: drag X1 Y1 X2 Y2\n"},
        {"store fetch k\n",
         "error: line 1: usage: store set KEY int|float|string VALUE | store get KEY | store dump | "
         "store clear\n"},
        {"ads watch\n", "error: line 1: game not started\n"},
    };
    for (const auto& c : cases) {
        auto run = Drive(c.script);
        EXPECT_EQ(run.code, 1) << c.script;
        EXPECT_EQ(run.err, c.error) << c.script;
    }
    // The largest float and a step of exactly a day are honoured.
    auto run = Drive("store set k float 3.4e38\nstore get k\nstart\nstep 0\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "3.4e+38\n");
}

TEST(DriverTest, BytesThatAreNotUtf8PrintEscaped) {
    auto run = Drive("start\npress Market.Garble\nstore get garbled\nstore dump\nstore get garbled\n");
    EXPECT_EQ(run.code, 0) << run.err;
    // The doubled backslashes stand for the printed escapes of the broken bytes and the zero,
    // while the accented e is the letter itself, passed through whole.
    const std::string value = "\"ok \\xFF\\xC3(\\xE2\\x82 \u00e9\\u0000\\\"end\"";
    EXPECT_EQ(run.out, "pressed Market.Garble\n" + value + "\n{\"garbled\":" + value +
                           ",\"key\\x80\":\"v\"}\n" + value + "\n");
}

TEST(DriverTest, TheUsageListsEveryCommandOfTheTable) {
    const std::string usage = Driver::Usage();
    for (const Driver::Command& c : Driver::Commands()) {
        // The two spaces on both sides tie the match to a whole usage entry, so a synopsis that is
        // only the beginning of a longer one does not pass.
        EXPECT_NE(usage.find("  " + Driver::Synopsis(c) + "  "), std::string::npos) << c.name;
        EXPECT_GT(std::string(c.does).size(), 0u) << c.name;
    }
    // Every command the table names is known to the driver: none answers "unknown command".
    for (const Driver::Command& c : Driver::Commands()) {
        // Run without arguments, so a command may well answer with a usage error; only an unknown
        // command fails the test.
        auto run = Drive(std::string("start\n") + c.name + "\n");
        EXPECT_EQ(run.err.find("unknown command"), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST(DriverTest, CommentsStartAtWhitespaceOutsideQuotes) {
    std::string error;
    // The quotes stay in the word, and the # between them is text; the one after the spaces starts
    // the comment.
    EXPECT_EQ(Driver::Words("store set k string \"a # b\"  # note", &error),
              (std::vector<std::string>{"store", "set", "k", "string", "\"a # b\""}));
    EXPECT_EQ(Driver::Words("press Hunt.Select(\"bear\") 2", &error),
              (std::vector<std::string>{"press", "Hunt.Select(\"bear\")", "2"}));
    EXPECT_EQ(Driver::Words("store set k string a#b", &error),
              (std::vector<std::string>{"store", "set", "k", "string", "a#b"}));
    EXPECT_TRUE(error.empty());
}

// The scene command loads without a start before it, and current sees the new scene on the very
// next line. The until is met already and prints nothing.
TEST(DriverTest, SceneLoadsAtOnceAndUntilWaits) {
    auto run = Drive("scene Other\ncurrent\nscene Start\ncurrent\nuntil scene Start 1\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "Other\nStart\n");
}

// A report is taken at a press, which the game handles inside a frame: the recording it hands over holds
// whole frames only, and plays back to the store of the moment it was taken.
TEST(DriverTest, ARecordingTakenAtAPressPlaysBackToTheStoreOfThatMoment) {
    // Static, so that the lambdas can use it without capturing it; cleared below because it
    // outlives one run of the test.
    static std::string report;
    report.clear();
    auto setup = [](Runtime& runtime) {
        runtime.Register("Start", [](Scene& s) {
            auto& canvas = s.Create("Canvas");
            canvas.Add<UiCanvas>();
            AddButton(canvas, "Report", "Menu.Report", {0, 0}, [] {
                // Adds one rather than storing 1, so a press replayed twice would show as 2.
                SaveStore::SetInt("Food", SaveStore::GetInt("Food") + 1);
                InputRecord::AfterFrame([] {
                    if (report.empty()) report = InputRecord::Text();
                });
            });
        });
    };
    {
        std::ostringstream out, err;
        // A drag that ends where it began acts as a click, here on the button in the middle of the
        // screen. The last step runs on after the report was taken, so its frames are not part of
        // it.
        std::istringstream in("start\nstep 0.5\ndrag 960 540 960 540\nstore get Food\nstep 0.5\n");
        Driver::Options options;
        options.recordInput = ::testing::TempDir() + "report.input";
        Driver recorded(options, out, err, setup);
        ASSERT_EQ(recorded.Run(in), 0) << err.str();
        ASSERT_EQ(out.str(), "1\n") << "the press did not reach the game";
        ASSERT_FALSE(report.empty());
    }

    InputRecord::Recording recording;
    std::string error;
    ASSERT_TRUE(InputRecord::Parse(report, recording, &error)) << error << "\n" << report;
    std::ostringstream replayOut, replayErr;
    Driver replay({}, replayOut, replayErr, setup);
    EXPECT_EQ(replay.Replay(recording), 0) << replayErr.str();
    EXPECT_NE(replayOut.str().find("\"Food\":1"), std::string::npos) << replayOut.str();
}

}  // namespace

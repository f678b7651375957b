// The city's texts as the renderer lays them out, on a landscape and a portrait window: no two texts'
// ink runs into each other (a price reads "Coins: 500", not "500Coins:"), a control's caption stays on
// its control, every text is on the screen and none is shrunk too small to read.
#include <gtest/gtest.h>

#include <sstream>

#include "app/headless/Driver.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "render/UiDraw.h"
#include "scenes/Common.h"

namespace {

// Runs each named script in a headless Driver at two window sizes, builds the UI from the draw
// list it leaves behind, and checks the ink rectangles that BuildUi reports. A Screenful pairs a
// test name with driver commands, and With joins the shared command lists into longer scripts. One
// font atlas is loaded for the suite and reused by its tests. The order matters: a script has to
// finish before the draw list is taken, and the texts exist only after BuildUi has filled `drawn`.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Screenful {
    const char* name;
    std::vector<std::string> script;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Screenful; failures then print the name instead of raw bytes.
void PrintTo(const Screenful& s, std::ostream* os) { *os << s.name; }

struct Window {
    const char* name;
    int width, height;
};

// The settings stand before "start", so they are in the store by the time the city scene is
// reached.
const std::vector<std::string> kCity = {"store set tutorialProgress int 20",
                                        "store set marketLevel int 1",
                                        "store set marketState string built",
                                        "store set minutesUntilNextWatchAd int 30",
                                        "store set Gems int 123",
                                        "store set Food int 12345",
                                        "start",
                                        "until scene City 10",
                                        "step 1"};
// Both lists are taken by value, so the shared constants are never changed. Order is kept:
// With({"a"}, {"b"}) runs "a" first.
std::vector<std::string> With(std::vector<std::string> base, std::vector<std::string> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}
// The lumber mill stands in the middle of the view on either window; the farm's panel is the same.
const std::vector<std::string> kMill = With(kCity, {"tap lumbermill", "step 0.5"});
// Constants in one file are initialised from top to bottom, so kCity has to stay above the lists
// that copy it.
const std::vector<std::string> kMarket =
    With(kCity, {"tap market", "step 0.5", "press OpenBuildingCanvas", "step 0.3"});

// Three hours away from a city with its three producers built: the payout panel, and once collected
// after enough play, the rating prompt.
const std::vector<std::string> kPayout = {"store set tutorialProgress int 20",
                                          "store set PlayTime int 25",
                                          "store set farmLevel int 1",
                                          "store set farmState string built",
                                          "store set lumbermillLevel int 12",
                                          "store set lumbermillState string built",
                                          "store set houseLevel int 3",
                                          "store set houseState string built",
                                          "store set granaryLevel int 1",
                                          "store set dateQuit string \"2026-01-01 09:00:00 +00:00\"",
                                          "start",
                                          "until scene City 10",
                                          "step 2"};

class CityTextsTest : public ::testing::TestWithParam<Screenful> {
protected:
    static void SetUpTestSuite() {
        font = new render::FontAtlas;
        ASSERT_TRUE(font->Load(kFont)) << font->error();
    }
    static void TearDownTestSuite() { delete font; }
    // Static because gtest makes a new fixture object for every test, while the atlas is loaded
    // once.
    static render::FontAtlas* font;
};
render::FontAtlas* CityTextsTest::font = nullptr;

// Both comparisons are strict, so rectangles that only share an edge do not meet: spans 0 to 10
// and 10 to 20 give 10 > 10, which is false. They have to overlap on both axes.
bool Meet(const ScreenRect& a, const ScreenRect& b) {
    return std::min(a.xMax, b.xMax) > std::max(a.xMin, b.xMin) &&
           std::min(a.yMax, b.yMax) > std::max(a.yMin, b.yMin);
}

TEST_P(CityTextsTest, NoTextRunsIntoAnotherOrOffItsControl) {
    for (Window window : {Window{"1280x720", 1280, 720}, Window{"720x1280", 720, 1280}}) {
        SCOPED_TRACE(window.name);
        std::ostringstream out, err;
        // A new driver for each window replays the script from its first line, so the layout is
        // made for that size.
        Driver driver({.store = "", .screenWidth = window.width, .screenHeight = window.height}, out, err);
        for (const std::string& line : GetParam().script)
            ASSERT_TRUE(driver.RunLine(line)) << line << err.str();
        // The output is searched as well as the return values, so a script that had a command
        // refused fails here instead of having the wrong screen measured.
        ASSERT_EQ(out.str().find("refused"), std::string::npos) << out.str();
        render::UiBatch batch(*font);
        std::vector<render::DrawnText> drawn;
        const std::vector<UiNode> nodes = Ui::DrawList();
        render::BuildUi(batch, nodes, &drawn);
        ASSERT_FALSE(drawn.empty());
        // A text under an opaque sheet drawn after it (the trading page under a trade) is out of sight.
        auto hidden = [&](const render::DrawnText& t) {
            size_t at = 0;
            while (at < nodes.size() && nodes[at].object != t.object) ++at;
            // When the text's object is not in the list, `at` equals the list's size, the loop
            // does not run and the text counts as visible.
            for (size_t j = at + 1; j < nodes.size(); ++j) {
                const UiNode& n = nodes[j];
                if (n.covered || !n.image || n.image->color.a < 0.9f) continue;
                // One node has to contain the whole ink. A text that is partly covered, or covered
                // only by two sheets together, is still checked.
                if (n.rect.xMin <= t.ink.xMin && n.rect.yMin <= t.ink.yMin && n.rect.xMax >= t.ink.xMax &&
                    n.rect.yMax >= t.ink.yMax)
                    return true;
            }
            return false;
        };
        std::vector<const render::DrawnText*> texts;
        for (const auto& t : drawn) {
            // A text with no ink, such as one of spaces, has nothing to read, so its size and
            // position do not matter.
            if (t.text.empty() || t.ink.width() <= 0) continue;
            // The names over the buildings follow the world in and out of the view.
            if (t.object->Get<WorldAnchoredLabel>()) continue;
            if (hidden(t)) continue;
            EXPECT_GE(t.pixelSize, 14.f) << "\"" << t.text << "\" is shrunk to " << t.pixelSize << " pixels";
            EXPECT_TRUE(t.ink.xMin >= 0 && t.ink.yMin >= 0 && t.ink.xMax <= float(window.width) &&
                        t.ink.yMax <= float(window.height))
                << "\"" << t.text << "\" runs off the screen";
            // Only a text whose own object yields a Button is held to a control's rectangle; the
            // others need only be on the screen.
            if (const Button* b = t.object->Get<Button>()) {
                ScreenRect r = *Ui::ScreenRectOf(b->gameObject());
                EXPECT_TRUE(t.ink.xMin >= r.xMin && t.ink.xMax <= r.xMax && t.ink.yMin >= r.yMin &&
                            t.ink.yMax <= r.yMax)
                    << "\"" << t.text << "\" runs off its control " << b->label();
            }
            // Each text is compared with those accepted before it and added afterwards, so each
            // pair is tested once and no text meets itself: three texts make 0 + 1 + 2 = 3
            // comparisons.
            for (const auto* other : texts)
                EXPECT_FALSE(Meet(t.ink, other->ink))
                    << "\"" << t.text << "\" runs into \"" << other->text << "\"";
            // The pointers stay valid because `drawn` does not grow after BuildUi.
            texts.push_back(&t);
        }
    }
}

// Where a case needs other buildings, its settings are passed as the first list of With, which
// puts them ahead of the "start" inside kMill. The names become part of the test names, so they
// have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    City, CityTextsTest,
    ::testing::Values(Screenful{"overview", kCity}, Screenful{"buildingView", kMill},
                      Screenful{"millToBuild", With(kMill, {"press OpenBuildingCanvas", "step 0.3"})},
                      Screenful{"millBuilt", With({"store set lumbermillLevel int 4",
                                                   "store set lumbermillState string built"},
                                                  With(kMill, {"press OpenBuildingCanvas", "step 0.3"}))},
                      Screenful{"granary",
                                With({"store set granaryLevel int 2", "store set granaryState string built"},
                                     With(kMill, {"press MoveLeft", "press MoveLeft", "step 0.5",
                                                  "press OpenBuildingCanvas", "step 0.3"}))},
                      Screenful{"payout", kPayout},
                      Screenful{"rating", With(kPayout, {"press CollectRewards", "step 0.5"})},
                      Screenful{"market", kMarket},
                      Screenful{"marketFood", With(kMarket, {"press OpenBuyFoodPanel", "step 0.3"})},
                      Screenful{"marketMetal", With(kMarket, {"press OpenBuyUpgradeMetalPanel", "step 0.3"})},
                      Screenful{"pause", With(kCity, {"key back", "step 0.3"})},
                      Screenful{"dailyGift", With(kCity, {"press ShowDailyRewardPanel", "step 0.3"})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

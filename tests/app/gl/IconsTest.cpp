// The icon set: every resource, soldier kind of either side, the skeleton, every monster and the chest
// has one, and it draws inside the box it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <tuple>

#include "app/headless/Headless.h"
#include "campaign/Monsters.h"
#include "core/Vocabulary.h"
#include "platform/Camera.h"
#include "render/Icons.h"
#include "render/UiDraw.h"

namespace {

// Judges icons by the geometry they leave in a UiBatch, not by rendered pixels. Each test loads a
// FontAtlas, sets up a batch on it, draws, then reads vertices() for positions or colours. The
// list of names feeds the box test; the other two tests draw the same thing in two variants and
// compare the results.
constexpr const char* kIconTestFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::string> EveryIconTheGameNames() {
    // The game's own lists: a kind or an account added there and not here in the icons fails at once.
    std::vector<std::string> names = {Keys::ChestCount, Keys::SkillPoints, Keys::BlacksmithUpgradeDust, "experience",
                                      UnitKinds::King,  UnitKinds::Ram,    "skeleton"};
    for (const char* account : Keys::Resources) names.push_back(account);
    // Spans give both rosters one element type, so a single loop can walk them even if their
    // lengths differ.
    for (const auto& roster : {std::span<const char* const>(UnitKinds::CityRoster),
                               std::span<const char* const>(UnitKinds::CastleRoster)})
        for (const char* kind : roster) {
            names.push_back(kind);
            names.push_back(std::string("enemy:") + kind);
        }
    for (const Monsters::Row& monster : Monsters::Table) names.push_back(monster.id);
    return names;
}

TEST(Icons, EveryResourceUnitMonsterAndTheChestHasOneDrawnInsideItsBox) {
    render::FontAtlas font;
    ASSERT_TRUE(font.Load(kIconTestFont)) << font.error();
    render::UiBatch batch(font);
    // A 64 by 64 box away from the origin, with separate x and y ranges: an icon that ignored the
    // box's position or swapped its axes would land outside.
    const ScreenRect box{100, 200, 164, 264};
    for (const std::string& name : EveryIconTheGameNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(render::HasIcon(name));
        // Without this, the previous icon's vertices would satisfy the count below even if this
        // one drew nothing.
        batch.Clear();
        ASSERT_TRUE(render::DrawIcon(batch, name, box));
        ASSERT_GE(batch.vertices().size(), 3u) << "an icon draws something";
        for (const auto& v : batch.vertices()) {
            // Half a pixel of slack on each side: x may run from 99.5 to 164.5.
            EXPECT_GE(v.x, box.xMin - 0.5f);
            EXPECT_LE(v.x, box.xMax + 0.5f);
            EXPECT_GE(v.y, box.yMin - 0.5f);
            EXPECT_LE(v.y, box.yMax + 0.5f);
        }
    }
    batch.Clear();
    EXPECT_FALSE(render::HasIcon("dragon"));
    EXPECT_FALSE(render::DrawIcon(batch, "dragon", box));
    EXPECT_TRUE(batch.vertices().empty());
}

TEST(Icons, TheTwoSidesOfAKindDifferInColour) {
    render::FontAtlas font;
    ASSERT_TRUE(font.Load(kIconTestFont)) << font.error();
    render::UiBatch ours(font), theirs(font);
    const ScreenRect box{0, 0, 64, 64};
    render::DrawIcon(ours, "infantry", box);
    render::DrawIcon(theirs, "enemy:infantry", box);
    // The loop reads both batches with one index, so unequal sizes must stop the test here.
    ASSERT_EQ(ours.vertices().size(), theirs.vertices().size());
    int differ = 0;
    for (size_t i = 0; i < ours.vertices().size(); ++i) {
        const uint8_t* a = ours.vertices()[i].rgba;
        const uint8_t* b = theirs.vertices()[i].rgba;
        // Parts coloured alike on both sides say nothing about the side and are skipped.
        if (std::equal(a, a + 4, b)) continue;
        ++differ;
        // The bytes widen to int before the sum, so it cannot wrap: a red of 200 asks for a blue
        // above 280 and fails.
        EXPECT_GT(a[2], a[0] + 80) << "ours are blue";
        EXPECT_GT(b[0], b[2] + 80) << "theirs are red";
    }
    // Two identical drawings would skip every vertex above and pass without this.
    EXPECT_GT(differ, 0);
}

// A reward's rising number carries its coin: the icon sits just before the text, the pair centred
// where the number alone would stand.
TEST(Icons, ARisingRewardCarriesItsCoinBeforeItsNumber) {
    render::FontAtlas font;
    ASSERT_TRUE(font.Load(kIconTestFont)) << font.error();
    Headless app;
    auto& eye = app.runtime().activeScene().Create("Main Camera");
    eye.tag = "MainCamera";
    Camera& camera = eye.Add<Camera>();
    app.Frame();
    // Each call fills a fresh batch, so the count and the left and right extent belong to one
    // label, and only the icon name differs between calls.
    auto draw = [&](const std::string& icon) {
        render::UiBatch batch(font);
        batch.SetScreen(1280, 720);
        render::BuildLabels(batch, {{{0, 0, 10}, "+10", {1, 0.85f, 0.2f, 1}, 0.9f, true, icon}}, camera, 720);
        float left = 1e9f, right = -1e9f;
        for (const auto& v : batch.vertices()) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
        }
        return std::tuple{batch.vertices().size(), left, right};
    };
    auto [plainCount, plainLeft, plainRight] = draw("");
    auto [coinCount, coinLeft, coinRight] = draw("Coins");
    EXPECT_GT(coinCount, plainCount);
    EXPECT_LT(coinLeft, plainLeft) << "the coin comes before the number";
    // Say the number spans 600 to 680 and the coin adds 30: centred as a pair they span 585 to
    // 695, still around 640. A coin merely hung on the left would move the middle to 625, beyond
    // the 12 allowed.
    EXPECT_NEAR((coinLeft + coinRight) / 2, (plainLeft + plainRight) / 2, 12)
        << "the pair stays where the number stood";
}

}  // namespace

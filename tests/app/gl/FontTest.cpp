// The font atlas: decoding, baking, measuring and wrapping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "render/Font.h"

namespace {

// Checks the font atlas in three stages: UTF-8 decoding by itself, an atlas made from a TrueType
// font, and a baked file saved from that atlas and read back. BakedAtlasTest builds on FontTest:
// before each test it saves the shared atlas to a directory of its own and keeps the file's bytes,
// so a test can write altered copies. Sizes are mostly checked as proportions or against the other
// atlas, not as fixed numbers.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Utf8, DecodesEveryLengthAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string want;
    };
    // The literal after \xFF is split because a hex escape takes in every hex digit that follows,
    // and "b" is one. In the bad continuation case, E2 expects a continuation byte but finds 28,
    // which is "(": E2 becomes one replacement, "(" is kept, and the stray A1 becomes another.
    const Case cases[] = {
        {"Farm", U"Farm"},
        {"caf\xC3\xA9", U"caf\u00E9"},                              // two bytes
        {"1000 \xE2\x80\xA6 \xE2\x86\x92", U"1000 \u2026 \u2192"},  // three bytes
        {"\xF0\x9F\x8F\xB0", U"\U0001F3F0"},                        // four bytes
        {"a\xFF"
         "b",
         U"a\uFFFDb"},                       // a byte no UTF-8 starts with
        {"a\xC3", U"a\uFFFD"},               // cut short at the end
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // a bad continuation byte
        {"", U""},
    };
    for (const auto& c : cases) EXPECT_EQ(render::DecodeUtf8(c.text), c.want) << c.text;
}

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // gtest treats the derived BakedAtlasTest as a suite of its own, so this runs again for it
        // and the pointer is assigned anew.
        font = new render::FontAtlas;
        ASSERT_TRUE(font->Load(kFont)) << font->error();
    }
    static void TearDownTestSuite() { delete font; }
    static render::FontAtlas* font;
};
render::FontAtlas* FontTest::font = nullptr;

TEST_F(FontTest, BakesTheLettersTheGameWrites) {
    for (char32_t c : std::u32string(U"AZaz09 .,:;!?/+-×÷°·±²…→★—–−"))
        EXPECT_TRUE(font->Has(c)) << static_cast<uint32_t>(c);
    // Only what the game's English texts use is baked: the first visit downloads the atlas.
    EXPECT_FALSE(font->Has(U'é'));
    EXPECT_FALSE(font->Has(U'Ł'));
    EXPECT_FALSE(font->Has(U'\U0001F3F0'));
    // An unknown letter draws as a question mark rather than nothing.
    EXPECT_EQ(font->Find(U'\U0001F3F0').advance, font->Find(U'?').advance);
    EXPECT_GE(font->width(), 256);
    EXPECT_EQ(font->pixels().size(), size_t(font->width()) * font->height());
    // The solid patch is deep inside, so plain rectangles drawn from it are fully opaque.
    int x = int(font->solidU() * font->width()), y = int(font->solidV() * font->height());
    EXPECT_EQ(font->pixels()[y * font->width() + x], 255);
}

TEST_F(FontTest, MeasuresInProportionToSize) {
    float small = font->Measure(U"Upgrade", 20), big = font->Measure(U"Upgrade", 40);
    EXPECT_GT(small, 0);
    // The tolerance is 1% of the larger width: a text 200 wide may be 2 off.
    EXPECT_NEAR(big, 2 * small, 0.01f * big);
    EXPECT_GT(font->Measure(U"WWWW", 30), font->Measure(U"iiii", 30));
    EXPECT_NEAR(font->LineHeight(30), 2 * font->LineHeight(15), 1e-3f);
    EXPECT_GT(font->Ascent(30), 0);
    // The descent is a signed offset below the baseline, so code that adds up line metrics has to
    // expect a negative number.
    EXPECT_LT(font->Descent(30), 0);
}

TEST_F(FontTest, WrapsAtSpacesAndLineBreaks) {
    const float px = 30;
    float word = font->Measure(U"granary", px);
    // 2.2 words leave room for two words and the space between them, but not for a third.
    auto lines = font->Wrap("granary granary granary", px, word * 2.2f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, U"granary granary");
    EXPECT_EQ(lines[1].text, U"granary");
    for (auto& l : lines) EXPECT_LE(l.width, word * 2.2f);

    // A word wider than the box keeps its own line rather than being cut.
    lines = font->Wrap("a lumbermill b", px, word * 0.5f);
    // The box is half as wide as "granary", so neither "a" nor "b" can share a line with the long
    // word.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, U"lumbermill");

    // Breaks in the text always count; no width means no wrapping.
    lines = font->Wrap("Food\n1500/1600", px, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, U"1500/1600");
    EXPECT_EQ(font->Wrap("one two three four", px, 0).size(), 1u);
}

TEST(Font, AMissingFontIsAClearError) {
    render::FontAtlas f;
    EXPECT_FALSE(f.Load("/nonexistent/font.ttf"));
    EXPECT_NE(f.error().find("/nonexistent/font.ttf"), std::string::npos);
    // This file can be read but holds no font, so the error has to speak of its content rather
    // than of a file that could not be opened.
    EXPECT_FALSE(f.Load("/etc/hostname"));
    EXPECT_NE(f.error().find("not a TrueType font"), std::string::npos);
}

// The browser's atlas is baked at build time: what it reads back must be the very atlas the bake made,
// and a damaged file must say so rather than draw garbage.
class BakedAtlasTest : public FontTest {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time from sharing a
        // file.
        dir = std::filesystem::temp_directory_path() /
              ("merlon-atlas-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "merlon.atlas").string();
        ASSERT_TRUE(font->Save(path)) << font->error();
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::vector<char>& b) {
        // Truncating matters for the shortened copies: otherwise the end of the earlier file would
        // remain behind them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(b.data(), std::streamsize(b.size()));
    }
    std::filesystem::path dir;
    std::string path;
    std::vector<char> bytes;
};

TEST_F(BakedAtlasTest, ReadsBackExactlyWhatTheBakeMade) {
    render::FontAtlas baked;
    ASSERT_TRUE(baked.LoadBaked(path)) << baked.error();
    EXPECT_EQ(baked.width(), font->width());
    EXPECT_EQ(baked.height(), font->height());
    EXPECT_EQ(baked.pixels(), font->pixels());
    EXPECT_EQ(baked.bakePixels(), font->bakePixels());
    EXPECT_EQ(baked.spread(), font->spread());
    // These floats are compared exactly, without a tolerance, so the file has to keep their full
    // precision.
    EXPECT_EQ(baked.solidU(), font->solidU());
    EXPECT_EQ(baked.solidV(), font->solidV());
    EXPECT_EQ(baked.LineHeight(30), font->LineHeight(30));
    EXPECT_EQ(baked.Ascent(30), font->Ascent(30));
    // Glyphs, the fallback and kerning (the font kerns "AV"; the baked atlas has no font to ask).
    EXPECT_LT(font->Kerning(U'A', U'V'), 0);
    EXPECT_GT(font->kerningPairs(), 0u);
    EXPECT_EQ(baked.kerningPairs(), font->kerningPairs());
    // The castle is in neither atlas, so it checks that both fall back to the same glyph.
    for (char32_t c : std::u32string(U"AVaz09 .,…→★éßŁ🏰")) {
        const auto &a = baked.Find(c), &b = font->Find(c);
        EXPECT_EQ(baked.Has(c), font->Has(c)) << uint32_t(c);
        EXPECT_EQ(std::tie(a.u0, a.v0, a.u1, a.v1, a.x0, a.y0, a.x1, a.y1, a.advance),
                  std::tie(b.u0, b.v0, b.u1, b.v1, b.x0, b.y0, b.x1, b.y1, b.advance))
            << uint32_t(c);
    }
    for (std::u32string_view text : {U"AVATAR", U"Wood 1500/1600", U"Tó Ýou"})
        EXPECT_EQ(baked.Measure(text, 37), font->Measure(text, 37));
    // Open tells the two kinds of file apart.
    render::FontAtlas opened;
    ASSERT_TRUE(opened.Open(path)) << opened.error();
    EXPECT_EQ(opened.pixels(), font->pixels());
    // The same object is opened twice, so the second load has to replace the first one's pixels
    // rather than add to them.
    ASSERT_TRUE(opened.Open(kFont)) << opened.error();
    EXPECT_EQ(opened.pixels(), font->pixels());
}

TEST_F(BakedAtlasTest, AMissingOrDamagedAtlasIsAClearErrorAndLeavesNoAtlas) {
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        const char* says;
    };
    // Flipping one bit leaves the length alone, so only the check sum can notice it, while cutting
    // or adding bytes changes the length. The positions 80 and 100 from the end depend on the
    // file's layout: if that changes, they may no longer fall in a glyph and a pixel.
    const Case cases[] = {
        {"cut short", [](auto& b) { b.resize(b.size() / 2); }, "is damaged"},
        {"a pixel changed", [](auto& b) { b[b.size() - 100] ^= 0x10; }, "check sum"},
        {"a glyph changed", [](auto& b) { b[80] ^= 0x01; }, "check sum"},
        {"a byte added", [](auto& b) { b.push_back(0); }, "is damaged"},
        {"only the magic", [](auto& b) { b.resize(8); }, "cut short"},
        {"another file",
         [](auto& b) {
             b.assign({'h', 'e', 'l', 'l', 'o', '\n'});
         },
         "not a font atlas"},
        {"empty", [](auto& b) { b.clear(); }, "not a font atlas"},
    };
    for (const auto& c : cases) {
        // Each case damages a new copy, so the changes do not pile up.
        std::vector<char> b = bytes;
        c.damage(b);
        Write(b);
        render::FontAtlas atlas;
        EXPECT_FALSE(atlas.LoadBaked(path)) << c.what;
        EXPECT_NE(atlas.error().find(c.says), std::string::npos) << c.what << ": " << atlas.error();
        EXPECT_NE(atlas.error().find(path), std::string::npos) << c.what << ": " << atlas.error();
        // A failed load may not leave half an atlas behind, whichever check stopped it.
        EXPECT_TRUE(atlas.pixels().empty()) << c.what;
        EXPECT_FALSE(atlas.Has(U'A')) << c.what;
    }
    render::FontAtlas atlas;
    EXPECT_FALSE(atlas.LoadBaked((dir / "missing.atlas").string()));
    EXPECT_NE(atlas.error().find("cannot open font atlas"), std::string::npos) << atlas.error();
}

}  // namespace

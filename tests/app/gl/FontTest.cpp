// The font atlas: decoding, baking, measuring and wrapping.
#include <gtest/gtest.h>

#include "render/Font.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Utf8, DecodesEveryLengthAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string want;
    };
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
        font = new render::FontAtlas;
        ASSERT_TRUE(font->Load(kFont)) << font->error();
    }
    static void TearDownTestSuite() { delete font; }
    static render::FontAtlas* font;
};
render::FontAtlas* FontTest::font = nullptr;

TEST_F(FontTest, BakesTheLettersTheGameWrites) {
    for (char32_t c : std::u32string(U"AZaz09 .,:;!?/+-×…→★éßŁ"))
        EXPECT_TRUE(font->Has(c)) << static_cast<uint32_t>(c);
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
    EXPECT_NEAR(big, 2 * small, 0.01f * big);
    EXPECT_GT(font->Measure(U"WWWW", 30), font->Measure(U"iiii", 30));
    EXPECT_NEAR(font->LineHeight(30), 2 * font->LineHeight(15), 1e-3f);
    EXPECT_GT(font->Ascent(30), 0);
    EXPECT_LT(font->Descent(30), 0);
}

TEST_F(FontTest, WrapsAtSpacesAndLineBreaks) {
    const float px = 30;
    float word = font->Measure(U"granary", px);
    auto lines = font->Wrap("granary granary granary", px, word * 2.2f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, U"granary granary");
    EXPECT_EQ(lines[1].text, U"granary");
    for (auto& l : lines) EXPECT_LE(l.width, word * 2.2f);

    // A word wider than the box keeps its own line rather than being cut.
    lines = font->Wrap("a lumbermill b", px, word * 0.5f);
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
    EXPECT_FALSE(f.Load("/etc/hostname"));
    EXPECT_NE(f.error().find("not a TrueType font"), std::string::npos);
}

}  // namespace

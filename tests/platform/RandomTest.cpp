// The seedable random source: the generator itself, whole-number bounds, floats, and repeatability.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "platform/Random.h"

namespace {

TEST(RandomTest, GeneratorMatchesThePcg32Reference) {
    // The published first outputs of pcg32 seeded with 42 on stream 54.
    Pcg32 pcg(42, 54);
    const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t e : expected) EXPECT_EQ(pcg.Next(), e);
}

TEST(RandomTest, SameSeedDrawsTheSameNumbersOnEveryBuild) {
    // Pinned draws: a change here changes every seeded battle and every recorded driver script.
    Random::Seed(1);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(200, 800));
    EXPECT_EQ(draws, (std::vector<int>{564, 228, 684, 505, 547, 264, 612, 672}));
    Random::Seed(12345);
    draws.clear();
    for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(0, 10));
    EXPECT_EQ(draws, (std::vector<int>{9, 8, 5, 9, 2, 7, 0, 1}));
    Random::Seed(1);
    EXPECT_FLOAT_EQ(Random::Value(), 0.607114613f);
    EXPECT_FLOAT_EQ(Random::Range(1.5f, 2.5f), 1.5476377f);

    // Reseeding restarts the sequence; another seed gives another one.
    Random::Seed(7);
    std::array<uint32_t, 16> first{}, again{}, other{};
    for (auto& v : first) v = Random::Source().Next();
    Random::Seed(7);
    for (auto& v : again) v = Random::Source().Next();
    Random::Seed(8);
    for (auto& v : other) v = Random::Source().Next();
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST(RandomTest, WholeNumbersIncludeTheLowerBoundAndExcludeTheUpper) {
    Pcg32 pcg(2026);
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
        const int v = pcg.Range(200, 800);
        ASSERT_GE(v, 200);
        ASSERT_LT(v, 800);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 200);
    EXPECT_EQ(highest, 799);

    // Negative ranges and the widest range stay inside their bounds.
    for (int i = 0; i < 1000; ++i) {
        const int v = pcg.Range(-5, -2);
        ASSERT_TRUE(v >= -5 && v < -2) << v;
        const int w = pcg.Range(INT_MIN, INT_MAX);
        ASSERT_LT(w, INT_MAX);
    }
}

TEST(RandomTest, EmptyRangesGiveTheLowerBoundWithoutDrawing) {
    Pcg32 pcg(5), twin(5);
    EXPECT_EQ(pcg.Range(3, 3), 3);
    EXPECT_EQ(pcg.Range(-4, -4), -4);
    EXPECT_EQ(pcg.Range(10, 2), 10);
    EXPECT_EQ(pcg.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(pcg.Next(), twin.Next());  // none of the above drew
}

TEST(RandomTest, WholeNumbersAreEvenlySpread) {
    // With a span of 3 × 2^30, taking the draw modulo the span would make the lowest third of the
    // values twice as likely as the rest; the rejection mapping keeps all three parts even.
    Pcg32 pcg(99);
    constexpr int kDraws = 60000;
    const int span = 3 << 29;  // 3 × 2^29 fits an int; draw twice that with an offset lower bound
    std::array<int, 3> thirds{};
    for (int i = 0; i < kDraws; ++i) {
        const int64_t v = static_cast<int64_t>(pcg.Range(-span, span)) + span;
        thirds[static_cast<size_t>(v * 3 / (2 * int64_t{span}))]++;
    }
    for (int n : thirds) EXPECT_NEAR(n, kDraws / 3, kDraws / 30) << thirds[0] << " " << thirds[1];

    std::array<int, 6> faces{};
    for (int i = 0; i < kDraws; ++i) faces[static_cast<size_t>(pcg.Range(1, 7) - 1)]++;
    for (int n : faces) EXPECT_NEAR(n, kDraws / 6, kDraws / 60);
}

TEST(RandomTest, FloatsStayInTheirRange) {
    Pcg32 pcg(11);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = pcg.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LT(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float r = pcg.Range(-2.f, 0.5f);
        ASSERT_GE(r, -2.f);
        ASSERT_LE(r, 0.5f);
        const float reversed = pcg.Range(10.f, 4.f);
        ASSERT_GE(reversed, 4.f);
        ASSERT_LE(reversed, 10.f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

}  // namespace

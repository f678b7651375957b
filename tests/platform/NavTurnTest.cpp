// The units' turning step: the short-way difference of two headings must be the library's remainder
// to the bit, or a unit would end up facing a hair's breadth elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Nav.h"

namespace {
bool SameBits(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

TEST(NavTurnTest, TheShortWayRoundIsTheRemainderToTheBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float below180 = std::nextafter(180.0f, 0.0f), above180 = std::nextafter(180.0f, 400.0f);
    // {to, from}: half turns both ways (ties keep their sign), full turns (-360 gives -0), just
    // either side of a half turn, zeros of both signs, a wrap across the back, and what lies beyond
    // a turn or is not a number (left to the library).
    const float cases[][2] = {{180, 0},       {-180, 0},    {0, 180},     {0, -180},     {180, -180},
                              {-180, 180},    {below180, 0}, {above180, 0}, {-above180, 0}, {0, -above180},
                              {0.0f, 0.0f},   {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {170, -170},
                              {-170, 170},    {179.9f, -179.9f}, {1e-30f, -179.99998f}, {500, -300},
                              {-1000, 7},     {inf, 0},     {0, inf},     {std::nanf(""), 3}};
    for (const auto& c : cases) {
        const float want = std::remainder(c[0] - c[1], 360.0f), got = Nav::TurnBetween(c[0], c[1]);
        EXPECT_TRUE(SameBits(want, got)) << c[0] << " from " << c[1] << ": " << want << " vs " << got;
    }
    // Every float difference over the range atan2's headings give, on a coarse stride.
    for (float x = -360.0f; x <= 360.0f; x = std::nextafter(x + 0.0137f, 1000.0f)) {
        ASSERT_TRUE(SameBits(std::remainder(x, 360.0f), Nav::TurnBetween(x, 0.0f))) << x;
        ASSERT_TRUE(SameBits(std::remainder(0.0f - x, 360.0f), Nav::TurnBetween(0.0f, x))) << x;
    }
}

// Wall-clock text, tick counts and the test clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace {

// Central European time as a POSIX rule, so the test needs no zone database: +01:00 in winter,
// +02:00 from the last Sunday of March 02:00 to the last Sunday of October 03:00.
constexpr const char* kBerlinRule = "CET-1CEST,M3.5.0,M10.5.0/3";

// Puts the process in another system zone for one test.
class ScopedZone {
public:
    explicit ScopedZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedZone() {
        if (hadOld_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadOld_ = false;
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Logs::Take();
    }
    void TearDown() override { Clock::UseSystemClock(); }
};

TEST_F(ClockTest, TextRoundTripsExactlyWithItsOffset) {
    const struct {
        CalendarTime local;
        int32_t offset;
        const char* text;
    } cases[] = {
        {{2026, 1, 1, 12, 0, 0}, 3600, "2026-01-01 12:00:00 +01:00"},
        {{2026, 7, 1, 8, 30, 5}, -4 * 3600, "2026-07-01 08:30:05 -04:00"},
        {{2024, 2, 29, 23, 59, 59}, 0, "2024-02-29 23:59:59 +00:00"},
        {{2025, 12, 31, 0, 0, 0}, 5 * 3600 + 1800, "2025-12-31 00:00:00 +05:30"},
        {{2000, 3, 1, 0, 0, 1}, -(9 * 3600 + 30 * 60), "2000-03-01 00:00:01 -09:30"},
        {{1969, 12, 31, 23, 59, 59}, 0, "1969-12-31 23:59:59 +00:00"},
        {{1, 1, 1, 0, 0, 0}, 0, "0001-01-01 00:00:00 +00:00"},
        {{9999, 12, 31, 23, 59, 59}, 14 * 3600, "9999-12-31 23:59:59 +14:00"},
        {{1890, 6, 1, 10, 0, 0}, 561, "1890-06-01 10:00:00 +00:09:21"},  // an old zone's odd offset
    };
    for (const auto& c : cases) {
        const DateTime t = DateTime::FromLocal(c.local, c.offset);
        EXPECT_EQ(t.ToText(), c.text);
        EXPECT_EQ(t.local(), c.local) << c.text;
        const auto back = DateTime::Parse(c.text);
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(*back, t) << c.text;
        EXPECT_EQ(back->utcOffset, c.offset) << c.text;
    }
    // The instant itself: noon at +01:00 is 11:00 UTC.
    EXPECT_EQ(DateTime::Parse("2026-01-01 12:00:00 +01:00")->ToUtc().ToText(), "2026-01-01 11:00:00 +00:00");
    EXPECT_EQ(DateTime::Parse("1970-01-01 01:00:00 +01:00")->utc, 0);
}

TEST_F(ClockTest, UnparsableTextIsNoTime) {
    const char* bad[] = {
        "",
        "yesterday",
        "2026-01-01",
        "2026-01-01T12:00:00",
        "2026/01/01 12:00:00",
        "2026-1-01 12:00:00",
        "2026-13-01 12:00:00",
        "2026-00-10 12:00:00",
        "2026-02-29 12:00:00",  // not a leap year
        "2026-04-31 12:00:00",
        "2026-01-01 24:00:00",
        "2026-01-01 12:60:00",
        "2026-01-01 12:00:60",
        "2026-01-01 12:00:0x",
        "0000-01-01 12:00:00",
        " 2026-01-01 12:00:00",
        "2026-01-01 12:00:00 ",
        "2026-01-01 12:00:00+01:00",
        "2026-01-01 12:00:00 01:00",
        "2026-01-01 12:00:00 +1:00",
        "2026-01-01 12:00:00 +01:60",
        "2026-01-01 12:00:00 +19:00",
        "2026-01-01 12:00:00 +01:00:",
        "2026-01-01 12:00:00 +01:00 tail",
        "-026-01-01 12:00:00",
    };
    for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST_F(ClockTest, AbsenceAcrossADaylightSavingChangeCountsRealSeconds) {
    // Left at 01:30 winter time, back at 03:30 summer time the same night: one hour away, not two.
    const auto left = DateTime::Parse("2026-03-29 01:30:00 +01:00");
    const auto back = DateTime::Parse("2026-03-29 03:30:00 +02:00");
    ASSERT_TRUE(left && back);
    EXPECT_EQ(*back - *left, 3600);
    EXPECT_EQ(*left - *back, -3600);
    EXPECT_TRUE(*left < *back);

    // The same instant written in two zones is the same moment, but not the same text.
    const auto a = DateTime::Parse("2026-01-01 12:00:00 +01:00");
    const auto b = DateTime::Parse("2026-01-01 11:00:00 +00:00");
    EXPECT_EQ(*a - *b, 0);
    EXPECT_TRUE(*a <= *b && *a >= *b);
    EXPECT_NE(*a, *b);
}

TEST_F(ClockTest, TextWithoutOffsetReadsInTheSystemZone) {
    ScopedZone zone(kBerlinRule);
    const auto winter = DateTime::Parse("2026-01-01 12:00:00");
    const auto summer = DateTime::Parse("2026-07-01 12:00:00");
    ASSERT_TRUE(winter && summer);
    EXPECT_EQ(winter->ToText(), "2026-01-01 12:00:00 +01:00");
    EXPECT_EQ(summer->ToText(), "2026-07-01 12:00:00 +02:00");
    // Wall times on both sides of the spring change: 01:30 to 03:30 is one real hour.
    EXPECT_EQ(*DateTime::Parse("2026-03-29 03:30:00") - *DateTime::Parse("2026-03-29 01:30:00"), 3600);

    // The system clock's now carries the zone's offset for that instant.
    const DateTime now = Clock::Now();
    const std::time_t t = static_cast<std::time_t>(now.utc);
    std::tm tm{};
    localtime_r(&t, &tm);
    EXPECT_EQ(now.utcOffset, tm.tm_gmtoff);
    EXPECT_TRUE(now.utcOffset == 3600 || now.utcOffset == 7200);
    EXPECT_EQ(Clock::UtcNow().utcOffset, 0);
}

TEST_F(ClockTest, SystemClockFollowsTheCLibrary) {
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const DateTime now = Clock::Now();
    const uint64_t ticks = Clock::NowTicks();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    // time() reads a coarser clock that may lag the precise one by a few milliseconds, so the upper
    // bounds allow one second more.
    EXPECT_GE(now.utc, before);
    EXPECT_LE(now.utc, after + 1);
    EXPECT_GE(ticks, now.Ticks());
    EXPECT_LT(ticks, (DateTime{after + 2, now.utcOffset}.Ticks()));
    EXPECT_FALSE(Clock::UsingTestClock());

    // Setting or advancing is for the test clock only.
    Clock::Advance(3600);
    Clock::SetTest(DateTime{0, 0});
    EXPECT_LE(Clock::Now().utc - now.utc, 2);
    EXPECT_EQ(Logs::Take(), std::vector<std::string>{"clock set ignored: the system clock is in use"});
}

TEST_F(ClockTest, TickCountAtKnownDates) {
    // 739616 days from 0001-01-01 to 2026-01-01, 864000000000 ticks a day.
    constexpr uint64_t kNewYear2026 = 639028224000000000ULL;
    EXPECT_EQ(DateTime::FromLocal({2026, 1, 1, 0, 0, 0}, 0).Ticks(), kNewYear2026);
    // Ticks count the local wall time: the same wall time in any zone gives the same count.
    EXPECT_EQ(DateTime::Parse("2026-01-01 00:00:00 +05:00")->Ticks(), kNewYear2026);
    EXPECT_EQ(DateTime::Parse("2026-01-01 00:00:01 -08:00")->Ticks(), kNewYear2026 + 10'000'000);
    EXPECT_EQ(DateTime::Parse("0001-01-01 00:00:00 +00:00")->Ticks(), 0u);
    EXPECT_EQ(DateTime::Parse("1970-01-01 00:00:00 +00:00")->Ticks(), 621355968000000000ULL);

    ASSERT_TRUE(Clock::UseTestClock("2026-01-01 00:00:00", 3600));
    EXPECT_EQ(Clock::NowTicks(), kNewYear2026);
    EXPECT_EQ(Clock::TicksText(Clock::NowTicks()), "639028224000000000");
}

TEST_F(ClockTest, TickTextReadsBackAndAnythingElseIsZero) {
    for (uint64_t v :
         {uint64_t{0}, uint64_t{1}, uint64_t{639028224000000000ULL}, std::numeric_limits<uint64_t>::max()})
        EXPECT_EQ(Clock::ParseTicks(Clock::TicksText(v)), v);
    EXPECT_EQ(Clock::TicksText(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    for (const char* bad : {"", "-1", "+5", " 5", "5 ", "12a", "0x10", "1.5", "18446744073709551616",
                            "99999999999999999999999"})
        EXPECT_EQ(Clock::ParseTicks(bad), 0u) << '"' << bad << '"';
}

TEST_F(ClockTest, TestClockAdvancesByFramesAndCanGoBack) {
    ASSERT_TRUE(Clock::UseTestClock("2026-01-01 12:00:00", 0));
    EXPECT_TRUE(Clock::UsingTestClock());
    EXPECT_EQ(Clock::Now().ToText(), "2026-01-01 12:00:00 +00:00");
    const uint64_t start = Clock::NowTicks();

    // Fifty-nine frames stay within the second; the sixtieth completes it exactly.
    for (int i = 0; i < 59; ++i) Clock::Advance(1.0 / 60.0);
    EXPECT_EQ(Clock::Now().ToText(), "2026-01-01 12:00:00 +00:00");
    Clock::Advance(1.0 / 60.0);
    EXPECT_EQ(Clock::Now().ToText(), "2026-01-01 12:00:01 +00:00");
    EXPECT_EQ(Clock::NowTicks() - start, 10'000'000u);

    // An hour of frames lands on the hour to the tick.
    for (int i = 0; i < 3599 * 60; ++i) Clock::Advance(1.0 / 60.0);
    EXPECT_EQ(Clock::Now().ToText(), "2026-01-01 13:00:00 +00:00");
    EXPECT_EQ(Clock::NowTicks() - start, uint64_t{3600} * 10'000'000);

    Clock::Advance(-7200);
    EXPECT_EQ(Clock::Now().ToText(), "2026-01-01 11:00:00 +00:00");
    for (int i = 0; i < 3; ++i) Clock::Advance(-1.0 / 3.0);
    EXPECT_EQ(Clock::Now().ToText(), "2026-01-01 10:59:59 +00:00");

    // Setting it keeps the zone; a text with another offset names an instant in that zone.
    ASSERT_TRUE(Clock::SetTest("2025-12-24 18:00:00"));
    EXPECT_EQ(Clock::Now().ToText(), "2025-12-24 18:00:00 +00:00");
    ASSERT_TRUE(Clock::SetTest("2025-12-24 18:00:00 +02:00"));
    EXPECT_EQ(Clock::Now().ToText(), "2025-12-24 16:00:00 +00:00");
    EXPECT_FALSE(Clock::SetTest("Christmas"));
    EXPECT_EQ(Clock::Now().ToText(), "2025-12-24 16:00:00 +00:00");
    EXPECT_EQ(Clock::UtcNow(), Clock::Now());
}

TEST_F(ClockTest, TestClockZoneShapesNowAndOffsetlessText) {
    ASSERT_TRUE(Clock::UseTestClock("2026-06-01 09:00:00", -5 * 3600));
    EXPECT_EQ(Clock::Now().ToText(), "2026-06-01 09:00:00 -05:00");
    EXPECT_EQ(Clock::UtcNow().ToText(), "2026-06-01 14:00:00 +00:00");
    // The test zone reads offset-less texts, whatever the system zone.
    EXPECT_EQ(DateTime::Parse("2026-06-01 10:00:00")->ToText(), "2026-06-01 10:00:00 -05:00");
    // Wall-clock text written now reads back as now.
    EXPECT_EQ(DateTime::Parse(Clock::Now().ToText()), Clock::Now());

    // An unparsable start leaves the clock as it was.
    EXPECT_FALSE(Clock::UseTestClock("soon", 0));
    EXPECT_EQ(Clock::Now().ToText(), "2026-06-01 09:00:00 -05:00");

    Clock::UseTestClock(DateTime::FromLocal({2030, 5, 5, 5, 5, 5}, 7200));
    EXPECT_EQ(Clock::Now().ToText(), "2030-05-05 05:05:05 +02:00");
    Clock::UseSystemClock();
    EXPECT_FALSE(Clock::UsingTestClock());
}

}  // namespace

#pragma once
// Wall-clock time: local and UTC now, the saved date-time text, and tick counts.
//
// A DateTime is an instant to the second together with the UTC offset of the local zone at that
// instant. Two DateTimes compare and subtract on the instant alone, so an absence that spans a
// daylight-saving change counts the seconds that really passed.
//
// The text form is "YYYY-MM-DD HH:MM:SS +HH:MM": the local wall time followed by its offset
// ("2026-01-01 12:00:00 +01:00", "2026-07-01 08:30:00 -04:00"). ToText and Parse round-trip exactly.
// Parse also takes the offset-less form "YYYY-MM-DD HH:MM:SS" and reads it as a wall time of the
// active clock's zone (the test clock's fixed offset, or the system zone's offset at that wall time).
// Anything else parses to nothing, which callers treat as an absent time.
//
// A tick count is an unsigned 64-bit number of 100-ns units of the LOCAL wall time since
// 0001-01-01 00:00:00, written as decimal text.
//
// The clock is either the system clock (the default) or a test clock that is set by hand and advanced
// by the front end: the scripted driver runs it in a UTC+0 zone and advances it 1/60 s per frame.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A wall time broken into calendar fields, without a zone. Month 1-12, day 1-31, hour 0-23.
struct CalendarTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const CalendarTime&) const = default;
};

struct DateTime {
    int64_t utc = 0;        // seconds since 1970-01-01 00:00:00 UTC
    int32_t utcOffset = 0;  // seconds east of UTC of the local zone at this instant

    // The wall time of the given fields in a zone utcOffset seconds east of UTC. The fields must form
    // a valid date and time (Parse checks them; this does not).
    static DateTime FromLocal(const CalendarTime& local, int32_t utcOffset);
    // The same instant seen in UTC (offset 0).
    DateTime ToUtc() const { return {utc, 0}; }
    CalendarTime local() const;

    // "YYYY-MM-DD HH:MM:SS +HH:MM".
    std::string ToText() const;
    // The text form, or the offset-less form in the active clock's zone; nothing when unparsable.
    static std::optional<DateTime> Parse(std::string_view text);

    // Local ticks: 100-ns units of the wall time since 0001-01-01 00:00:00.
    uint64_t Ticks() const;

    // Equal only with the same instant and offset; ordering looks at the instant alone.
    bool operator==(const DateTime&) const = default;
    std::weak_ordering operator<=>(const DateTime& other) const { return utc <=> other.utc; }
};

// Whole seconds from b to a (negative when a is earlier), on the UTC instants.
inline int64_t operator-(const DateTime& a, const DateTime& b) { return a.utc - b.utc; }

namespace Clock {

DateTime Now();     // the local time, with the local zone's current offset
DateTime UtcNow();  // the same instant with offset 0
// The system's own local time, whichever clock the game runs on (a replay or a scripted run compares
// its test clock with it).
DateTime SystemNow();
// Local ticks of now at the clock's full resolution (the test clock keeps fractions of a second).
uint64_t NowTicks();

// Decimal text of a tick count, and back. Anything but plain decimal digits that fit in 64 bits
// (empty, signs, spaces, overflow) reads as 0, which the daily timers take as "long ago".
std::string TicksText(uint64_t ticks);
uint64_t ParseTicks(std::string_view text);

// --- test clock (tests and the scripted driver) ----------------------------------------------------

// Switches to a test clock in a zone with the fixed offset of start, showing start.
void UseTestClock(DateTime start);
// Switches to a test clock in a zone utcOffsetSeconds east of UTC, showing text (either form of
// Parse; the offset-less form is a wall time of that zone). Unparsable text changes nothing and
// returns false.
bool UseTestClock(std::string_view text, int32_t utcOffsetSeconds);
// Moves the test clock to an instant (later or earlier); the test zone keeps its offset. Ignored, with
// a log line, while the system clock is in use.
void SetTest(DateTime now);
// As above from text (an offset-less text is a wall time of the test zone); false when unparsable.
bool SetTest(std::string_view text);
// Moves the test clock by seconds (negative goes back). Frame-sized steps add up without drift:
// sixty steps of 1/60 s make exactly one second, 216000 of them exactly one hour. Ignored while
// the system clock is in use.
void Advance(double seconds);
// Back to the system clock.
void UseSystemClock();
bool UsingTestClock();

// The test clock's whole state, to the part of a tick, so a recorded game can put it back exactly.
struct TestState {
    bool on = false;
    int64_t utcTicks = 0;
    int64_t parts = 0;
    int32_t offset = 0;
    bool operator==(const TestState&) const = default;
};
TestState SaveTestState();
// False (nothing changes) for a state no clock could be in: parts out of range, an offset past 18 h.
bool RestoreTestState(const TestState& state);
// What the state becomes after Advance(seconds), without touching the clock.
TestState Advanced(TestState state, double seconds);

}  // namespace Clock

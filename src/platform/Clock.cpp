#include "platform/Clock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/Log.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// Seconds from 0001-01-01 00:00:00 to 1970-01-01 00:00:00 (719162 days).
constexpr int64_t kSecondsBeforeUnixEpoch = 62'135'596'800;
constexpr int64_t kSecondsPerDay = 86'400;
// The widest offsets any zone has used, with room to spare.
constexpr int32_t kMaxOffset = 18 * 3600;
// The test clock counts fractions of a tick in 720720ths (2^4·3^2·5·7·11·13), so steps of 1/60,
// 1/120, 1/144 or 1/240 s add up with no drift at all.
constexpr int64_t kTickParts = 720'720;
// The longest single step the test clock takes (about 3000 years), so the tick count cannot overflow.
constexpr double kMaxShift = 1e11;

struct TestClock {
    bool on = false;
    int64_t utcTicks = 0;  // 100-ns units since 1970-01-01 00:00:00 UTC
    int64_t parts = 0;     // parts of a tick carried between Advance calls, 0 <= parts < kTickParts
    int32_t offset = 0;
};
TestClock gTest;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, CalendarTime& out) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The system zone's offset at an instant.
int32_t SystemOffsetAt(int64_t utc) {
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    return static_cast<int32_t>(tm.tm_gmtoff);
}

// The system zone's reading of a wall time. A wall time skipped by a daylight-saving jump comes out
// as the matching time after the jump; a repeated one takes whichever the C library picks.
DateTime SystemFromLocal(const CalendarTime& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && tm.tm_year != 69) {
        // mktime gave up: read the wall time in the zone's current offset instead.
        return DateTime::FromLocal(c, SystemOffsetAt(static_cast<int64_t>(std::time(nullptr))));
    }
    return DateTime{static_cast<int64_t>(t), static_cast<int32_t>(tm.tm_gmtoff)};
}

// Fixed-width decimal field of text at pos; false when any character is not a digit.
bool Digits(std::string_view text, size_t pos, size_t width, int& out) {
    if (pos + width > text.size()) return false;
    int value = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        const char ch = text[i];
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    out = value;
    return true;
}

void Two(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

// ---- DateTime ---------------------------------------------------------------------------------------

DateTime DateTime::FromLocal(const CalendarTime& c, int32_t utcOffset) {
    const int64_t local =
        DaysFromCivil(c.year, c.month, c.day) * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second;
    return DateTime{local - utcOffset, utcOffset};
}

CalendarTime DateTime::local() const {
    const int64_t local = utc + utcOffset;
    const int64_t days = FloorDiv(local, kSecondsPerDay);
    const int64_t secs = local - days * kSecondsPerDay;
    CalendarTime c;
    CivilFromDays(days, c);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

std::string DateTime::ToText() const {
    const CalendarTime c = local();
    std::string out;
    out.reserve(32);
    if (c.year < 0 || c.year > 9999) {
        out += std::to_string(c.year);
    } else {
        Two(out, c.year / 100);
        Two(out, c.year % 100);
    }
    out += '-';
    Two(out, c.month);
    out += '-';
    Two(out, c.day);
    out += ' ';
    Two(out, c.hour);
    out += ':';
    Two(out, c.minute);
    out += ':';
    Two(out, c.second);
    out += ' ';
    out += utcOffset < 0 ? '-' : '+';
    const int32_t off = utcOffset < 0 ? -utcOffset : utcOffset;
    Two(out, off / 3600);
    out += ':';
    Two(out, off / 60 % 60);
    if (off % 60 != 0) {  // historical zones had offsets to the second
        out += ':';
        Two(out, off % 60);
    }
    return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // 0123456789012345678
    // YYYY-MM-DD HH:MM:SS[ +HH:MM[:SS]]
    CalendarTime c;
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    if (!Digits(text, 0, 4, c.year) || !Digits(text, 5, 2, c.month) || !Digits(text, 8, 2, c.day) ||
        !Digits(text, 11, 2, c.hour) || !Digits(text, 14, 2, c.minute) || !Digits(text, 17, 2, c.second))
        return std::nullopt;
    if (c.year < 1 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > DaysInMonth(c.year, c.month) ||
        c.hour > 23 || c.minute > 59 || c.second > 59)
        return std::nullopt;

    if (text.size() == 19) {
        if (gTest.on) return FromLocal(c, gTest.offset);
        return SystemFromLocal(c);
    }
    if (text.size() != 26 && text.size() != 29) return std::nullopt;
    if (text[19] != ' ' || (text[20] != '+' && text[20] != '-') || text[23] != ':') return std::nullopt;
    int oh = 0, om = 0, os = 0;
    if (!Digits(text, 21, 2, oh) || !Digits(text, 24, 2, om) || om > 59) return std::nullopt;
    if (text.size() == 29 && (text[26] != ':' || !Digits(text, 27, 2, os) || os > 59)) return std::nullopt;
    int32_t offset = oh * 3600 + om * 60 + os;
    if (offset > kMaxOffset) return std::nullopt;
    if (text[20] == '-') offset = -offset;
    return FromLocal(c, offset);
}

uint64_t DateTime::Ticks() const {
    const int64_t seconds = utc + utcOffset + kSecondsBeforeUnixEpoch;
    return seconds < 0 ? 0 : static_cast<uint64_t>(seconds) * kTicksPerSecond;
}

// ---- Clock ------------------------------------------------------------------------------------------

namespace Clock {

DateTime SystemNow() {
    const auto utc = static_cast<int64_t>(std::time(nullptr));
    return DateTime{utc, SystemOffsetAt(utc)};
}

DateTime Now() {
    if (gTest.on) return DateTime{FloorDiv(gTest.utcTicks, kTicksPerSecond), gTest.offset};
    return SystemNow();
}

DateTime UtcNow() { return Now().ToUtc(); }

uint64_t NowTicks() {
    int64_t utcTicks = 0;
    int32_t offset = 0;
    if (gTest.on) {
        utcTicks = gTest.utcTicks;
        offset = gTest.offset;
    } else {
        using Tick = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
        utcTicks = std::chrono::floor<Tick>(std::chrono::system_clock::now().time_since_epoch()).count();
        offset = SystemOffsetAt(FloorDiv(utcTicks, kTicksPerSecond));
    }
    const int64_t local = utcTicks + (offset + kSecondsBeforeUnixEpoch) * kTicksPerSecond;
    return local < 0 ? 0 : static_cast<uint64_t>(local);
}

std::string TicksText(uint64_t ticks) { return std::to_string(ticks); }

uint64_t ParseTicks(std::string_view text) {
    if (text.empty()) return 0;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

void UseTestClock(DateTime start) {
    gTest.on = true;
    gTest.offset = start.utcOffset;
    gTest.utcTicks = start.utc * kTicksPerSecond;
    gTest.parts = 0;
}

bool UseTestClock(std::string_view text, int32_t utcOffsetSeconds) {
    const TestClock before = gTest;
    gTest.on = true;  // so an offset-less text reads as a wall time of the new zone
    gTest.offset = utcOffsetSeconds;
    const auto start = DateTime::Parse(text);
    if (!start) {
        gTest = before;
        return false;
    }
    UseTestClock(DateTime{start->utc, utcOffsetSeconds});
    return true;
}

void SetTest(DateTime now) {
    if (!gTest.on) {
        Log("clock set ignored: the system clock is in use");
        return;
    }
    gTest.utcTicks = now.utc * kTicksPerSecond;
    gTest.parts = 0;
}

bool SetTest(std::string_view text) {
    const auto now = DateTime::Parse(text);
    if (!now) return false;
    SetTest(*now);
    return true;
}

TestState Advanced(TestState state, double seconds) {
    if (!state.on || !std::isfinite(seconds)) return state;
    // 1/60 s is not a whole number of ticks: whole seconds go in as ticks, the rest as parts of a
    // tick, and the parts carry into ticks as they fill.
    seconds = std::clamp(seconds, -kMaxShift, kMaxShift);
    const double whole = std::trunc(seconds);
    state.utcTicks += static_cast<int64_t>(whole) * kTicksPerSecond;
    state.parts += std::llround((seconds - whole) * static_cast<double>(kTicksPerSecond * kTickParts));
    const int64_t carry = FloorDiv(state.parts, kTickParts);
    state.utcTicks += carry;
    state.parts -= carry * kTickParts;
    return state;
}

TestState SaveTestState() { return {gTest.on, gTest.utcTicks, gTest.parts, gTest.offset}; }

bool RestoreTestState(const TestState& state) {
    if (state.parts < 0 || state.parts >= kTickParts || state.offset < -kMaxOffset ||
        state.offset > kMaxOffset)
        return false;
    if (!state.on) {
        gTest = TestClock{};
        return true;
    }
    gTest = TestClock{true, state.utcTicks, state.parts, state.offset};
    return true;
}

void Advance(double seconds) {
    if (!gTest.on) return;
    RestoreTestState(Advanced(SaveTestState(), seconds));
}

void UseSystemClock() { gTest = TestClock{}; }

bool UsingTestClock() { return gTest.on; }

}  // namespace Clock

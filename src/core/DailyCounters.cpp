/*
 * Adds daily events to saved counters and starts those counters afresh when the local date moves
 * forward. Whole-number counters go through Accounts::Add, which saturates, while minutes played
 * are a float written straight to SaveStore. StartDayIfNew compares today's text with the stored
 * one, and only a later day, or a stored text that is no day, leads to ResetAll and a new stored
 * date.
 */
#include "core/DailyCounters.h"

#include <cctype>
#include <cstdio>

#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace DailyCounters {
namespace {
// Integer counters only: the minutes played are stored as a float, so ResetAll clears them by a
// separate call.
const char* const kCounters[] = {Keys::DailyAdsWatched, Keys::DailyKills, Keys::DailyMonstersHunted,
                                 Keys::DailyBlacksmithUpgrades};
const char* const kFlags[] = {Keys::DailyAdsRewardCollected,
                              Keys::DailyKillsRewardCollected,
                              Keys::DailyMonstersHuntedRewardCollected,
                              Keys::DailyBlacksmithUpgradesRewardCollected,
                              Keys::DailyTimeProgress[0],
                              Keys::DailyTimeProgress[1],
                              Keys::DailyTimeProgress[2]};

// "YYYY-MM-DD" and nothing else; such texts order as their dates do.
bool IsDayText(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // The cast matters because isdigit is undefined for a negative char other than EOF.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}
}  // namespace

void AddKills(int count) { Accounts::Add(Keys::DailyKills, count); }
void AddMonstersHunted(int count) { Accounts::Add(Keys::DailyMonstersHunted, count); }
void AddAdWatched() { Accounts::Add(Keys::DailyAdsWatched, 1); }
void AddBlacksmithUpgrades(int count) { Accounts::Add(Keys::DailyBlacksmithUpgrades, count); }
void AddTimePlayed(float minutes) {
    if (!(minutes > 0)) return;  // nothing, and never a NaN into the bar
    SaveStore::SetFloat(Keys::DailyTimePlayed, SaveStore::GetFloat(Keys::DailyTimePlayed) + minutes);
}

void ResetAll() {
    SaveStore::SetFloat(Keys::DailyTimePlayed, 0);
    for (const char* key : kCounters) SaveStore::SetInt(key, 0);
    for (const char* key : kFlags) SaveStore::SetInt(key, 0);
}

std::string Today() {
    CalendarTime local = Clock::Now().local();
    char text[16];
    // The zero padding makes text order equal date order: "2024-09-30" sorts before "2024-10-01",
    // whereas an unpadded "2024-9-30" would sort after it.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.year, local.month, local.day);
    return text;
}

bool StartDayIfNew() {
    std::string today = Today();
    std::string last = SaveStore::GetString(kDayKey);
    // A day not later than the one last started is the same day, or the clock went back.
    if (IsDayText(last) && today <= last) return false;
    // Clearing comes before recording the date, so a run that stops between the two clears again
    // next time instead of carrying old counts into the new day.
    ResetAll();
    SaveStore::SetString(kDayKey, today);
    Log("daily missions reset for ", today);
    return true;
}
}  // namespace DailyCounters

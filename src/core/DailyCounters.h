#pragma once
// The daily counters the mission screen's daily tab reads. Each has exactly one call that feeds it,
// made by the room where the event happens (a battle for kills, the hunt for monsters, the ads
// controller for rewarded ads watched to the end, the blacksmith for upgrades, the session clock for
// minutes played).
//
// The daily goals start afresh once per calendar day of the player's own wall clock: the first start
// or return on a later local date than the one last started clears the counters and the collected
// flags. The date last started only moves forward, so a clock set back (or a flight west) never clears
// a day twice.
#include <string>

namespace DailyCounters {
// Each adds to its counter in Keys (core/Vocabulary.h).
void AddKills(int count);               // Keys::DailyKills
void AddMonstersHunted(int count);      // Keys::DailyMonstersHunted
void AddAdWatched();                    // Keys::DailyAdsWatched
void AddBlacksmithUpgrades(int count);  // Keys::DailyBlacksmithUpgrades
void AddTimePlayed(float minutes);  // Keys::DailyTimePlayed, minutes of real time (the bar is full at 100)

// The local calendar date the daily goals last started, "YYYY-MM-DD".
inline constexpr const char* kDayKey = "dailyMissionsDay";

// Writes 0 to the five counters and the seven collected flags.
void ResetAll();
// The local date of the wall clock now, "YYYY-MM-DD".
std::string Today();
// Clears the day's goals (ResetAll) and records today when today is later than the day last started,
// or no readable day is recorded. True when it cleared them.
bool StartDayIfNew();
}  // namespace DailyCounters

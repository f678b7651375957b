#pragma once
// The daily counters the mission screen's daily tab reads. Each has exactly one call that feeds it,
// made by the room where the event happens (a battle for kills, the hunt for monsters, the ads
// controller for rewarded ads watched to the end, the blacksmith for upgrades, the session clock for
// minutes played).
namespace DailyCounters {
void AddKills(int count);               // "_DailyKills"
void AddMonstersHunted(int count);      // "_DailyMonstersHunted"
void AddAdWatched();                    // "_DailyAdsWatched"
void AddBlacksmithUpgrades(int count);  // "_DailyBlacksmithUpgrades"
void AddTimePlayed(float minutes);  // "_DailyTimePlayed", in minutes of real time (the bar is full at 100)
}  // namespace DailyCounters

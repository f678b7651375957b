#include "core/DailyCounters.h"

#include "core/Accounts.h"
#include "platform/SaveStore.h"

namespace DailyCounters {
void AddKills(int count) { Accounts::Add("_DailyKills", count); }
void AddMonstersHunted(int count) { Accounts::Add("_DailyMonstersHunted", count); }
void AddAdWatched() { Accounts::Add("_DailyAdsWatched", 1); }
void AddBlacksmithUpgrades(int count) { Accounts::Add("_DailyBlacksmithUpgrades", count); }
void AddTimePlayed(float minutes) {
    constexpr const char* key = "_DailyTimePlayed";
    SaveStore::SetFloat(key, SaveStore::GetFloat(key) + minutes);
}
}  // namespace DailyCounters

#include "core/Accounts.h"

#include <algorithm>

#include "platform/SaveStore.h"

namespace Accounts {

int Add(std::string_view key, int64_t delta) {
    int value = Saturate(static_cast<int64_t>(SaveStore::GetInt(key)) + delta);
    SaveStore::SetInt(key, value);
    return value;
}

int Spend(std::string_view key, int64_t amount) { return Add(key, -amount); }

int AddCapped(std::string_view key, int64_t delta, int64_t cap) {
    int value = Saturate(std::min(cap, static_cast<int64_t>(SaveStore::GetInt(key)) + delta));
    SaveStore::SetInt(key, value);
    return value;
}

int FoodCapacity() { return Saturate(1000 + 200 * static_cast<int64_t>(SaveStore::GetInt("granaryLevel"))); }

}  // namespace Accounts

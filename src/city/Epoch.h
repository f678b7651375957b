#pragma once
// Whole seconds since 2016-01-01 00:00:00 UTC, and distances between such counts.
#include <cstdint>

namespace Epoch {
inline constexpr int64_t kStartUnixSeconds = 1451606400;  // 2016-01-01 00:00:00 UTC

int64_t Current();
int64_t SecondsElapsed(int64_t t1);
int64_t SecondsElapsed(int64_t t1, int64_t t2);
}  // namespace Epoch

/*
 * Counts seconds from a fixed start and gives the distance between two counts, whichever is later.
 */
#include "city/Epoch.h"

#include "platform/Clock.h"

namespace Epoch {
int64_t Current() { return Clock::UtcNow().utc - kStartUnixSeconds; }
int64_t SecondsElapsed(int64_t t1) { return SecondsElapsed(Current(), t1); }
int64_t SecondsElapsed(int64_t t1, int64_t t2) { return t1 > t2 ? t1 - t2 : t2 - t1; }
}  // namespace Epoch

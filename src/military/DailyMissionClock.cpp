/*
 * Gathers unscaled frame time in unwrittenSeconds while the game has focus and passes it to
 * DailyCounters in minutes. The minute mark, loss of focus and quitting share WritePlayedTime, but
 * a new day found at the minute mark drops the pending seconds instead.
 */
#include "military/DailyMissionClock.h"

#include <algorithm>

#include "core/DailyCounters.h"
#include "core/Registry.h"
#include "platform/Scene.h"
#include "platform/Time.h"

void DailyMissionClock::Awake() {
    if (!RegisterInstance(instance, *this)) return;
    DontDestroyOnLoad(gameObject());
}

void DailyMissionClock::Start() { DailyCounters::StartDayIfNew(); }

void DailyMissionClock::Update() {
    if (!focused) return;
    unwrittenSeconds += std::clamp(static_cast<double>(Time::unscaledDeltaTime()), 0.0, kLongestFrameSeconds);
    if (unwrittenSeconds < kWriteEverySeconds) return;
    // Past midnight the minutes played so far belong to the day that ended; the new day starts at 0.
    if (DailyCounters::StartDayIfNew())
        unwrittenSeconds = 0;
    else
        WritePlayedTime();
}

void DailyMissionClock::OnApplicationFocus(bool hasFocus) {
    focused = hasFocus;
    if (hasFocus)
        DailyCounters::StartDayIfNew();
    else
        WritePlayedTime();
}

void DailyMissionClock::OnApplicationQuit() { WritePlayedTime(); }

void DailyMissionClock::WritePlayedTime() {
    // Zeroing after a write lets loss of focus and quitting follow each other without counting the
    // same seconds twice. Thirty pending seconds go in as 0.5.
    if (unwrittenSeconds <= 0) return;
    DailyCounters::AddTimePlayed(static_cast<float>(unwrittenSeconds / 60));
    unwrittenSeconds = 0;
}

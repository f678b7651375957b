/*
 * Counts quick taps on the version line and swaps that line for the debug control once there are
 * enough.
 */
#include "military/DebugGesture.h"

#include "platform/Log.h"
#include "platform/Time.h"

void DebugGesture::TapVersion() {
    double now = Time::unscaledTime();
    // A tap 1.6 s after the last restarts the count at 1, not 0, because it may begin a new run.
    taps = now - lastTapTime <= kTapGapSeconds ? taps + 1 : 1;
    lastTapTime = now;
    if (taps < kTaps) return;
    taps = 0;
    unlocked = true;
    Log("debug screen unlocked");
    Refresh();
}

void DebugGesture::Refresh() {
    bool available = DebugAvailable();
    if (debugControl) debugControl->SetActive(available);
    if (versionLine) versionLine->SetActive(!available);
}

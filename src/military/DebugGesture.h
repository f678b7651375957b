#pragma once
// The way to the debug screen from the pause menu. A developer's build shows its control at once. In
// the player's build it is hidden behind a gesture no one makes by accident: seven taps on the menu's
// version line, each within 1.5 s of the last, as phones unlock their developer options. The unlock
// lasts until the game ends.
#include "platform/GameObject.h"

class DebugGesture : public Component {
public:
#ifdef NDEBUG
    static inline bool playerBuild = true;
#else
    static inline bool playerBuild = false;
#endif
    static inline bool unlocked = false;  // the gesture was made during this run

    static constexpr int kTaps = 7;
    static constexpr double kTapGapSeconds = 1.5;

    Ref<GameObject> debugControl;  // the pause menu's way into the debug screen
    Ref<GameObject> versionLine;   // the tappable version line it takes the place of
    int taps = 0;
    double lastTapTime = -1e9;

    void OnEnable() override { Refresh(); }

    // A tap on the version line.
    void TapVersion();
    // The debug control where the build or the gesture allows it, else the version line.
    void Refresh();
    static bool DebugAvailable() { return !playerBuild || unlocked; }
};

#pragma once
// The clock of the daily goals, alive from the first city to the end of the program: it counts the
// minutes the player spends in the game in real time (a battle's clock may run from stopped to three
// times as fast; a minute of play is a minute), and it starts a new day of goals at the first start
// and at every return on a new local date.
#include "platform/GameObject.h"

class DailyMissionClock : public Component {
public:
    // The first clock survives scene changes; a copy brought by a later city removes itself.
    inline static Ref<DailyMissionClock> instance;

    // Played time is written once a minute, and when the player leaves or quits.
    static constexpr double kWriteEverySeconds = 60;
    // A frame longer than this (the process stopped in the background, a debugger) counts only this
    // long: time away from the game is not time played.
    static constexpr double kLongestFrameSeconds = 1;

    double unwrittenSeconds = 0;
    bool focused = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

    // Adds the seconds not yet written to the day's minutes played.
    void WritePlayedTime();
};

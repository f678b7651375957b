#pragma once
// The headless front end: no window, fixed 1/60 s frames of unscaled time. Tests, the scripted driver
// and the autoplay demo all run the game through it.
#include <cmath>
#include <cstdint>

#include "platform/Scene.h"

class Headless {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    Runtime& runtime() { return runtime_; }
    void Frame() { runtime_.Frame(kFrame); }
    // round(seconds × 60) frames.
    void Step(double seconds) {
        auto frames = static_cast<int64_t>(std::llround(seconds * 60.0));
        for (int64_t i = 0; i < frames; ++i) Frame();
    }

private:
    Runtime runtime_;
};

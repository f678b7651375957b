#include "platform/Time.h"

namespace {
struct FrameTimes {
    double time = 0, unscaledTime = 0;
    float delta = 0, unscaledDelta = 0, scale = 1;
    uint64_t frames = 0;
};
FrameTimes s;
}  // namespace

namespace Time {
float deltaTime() { return s.delta; }
float unscaledDeltaTime() { return s.unscaledDelta; }
float timeScale() { return s.scale; }
void SetTimeScale(float scale) { s.scale = scale > 0 ? scale : 0; }
double time() { return s.time; }
double unscaledTime() { return s.unscaledTime; }
uint64_t frameCount() { return s.frames; }

void BeginFrame(double unscaledDt) {
    // The clocks add in double so that a long run of 1/60 s frames lands exactly on whole seconds
    // (within the routines' tolerance) instead of drifting by a frame.
    double scaled = unscaledDt * s.scale;
    s.unscaledDelta = static_cast<float>(unscaledDt);
    s.delta = static_cast<float>(scaled);
    s.unscaledTime += unscaledDt;
    s.time += scaled;
    ++s.frames;
}

void Reset() { s = FrameTimes{}; }
}  // namespace Time

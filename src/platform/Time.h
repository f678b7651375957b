#pragma once
// Game time. Scaled time follows the global time scale (0 freezes it); unscaled time always runs.
#include <cstdint>

namespace Time {
float deltaTime();          // scaled seconds of this frame
float unscaledDeltaTime();  // real seconds of this frame
float timeScale();
void SetTimeScale(float scale);  // 0..N; negatives are taken as 0
double time();                   // scaled seconds since the runtime started
double unscaledTime();           // unscaled seconds since the runtime started
uint64_t frameCount();

// Used by the runtime only: starts a frame of dt real seconds; resets to zero for a new runtime.
void BeginFrame(double unscaledDt);
void Reset();
}  // namespace Time

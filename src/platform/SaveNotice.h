#pragma once
// The notice a player sees while the save cannot be written (a full device): one line at the top of
// the screen, above every screen and advertisement, that lets every press through and goes away as
// soon as a write succeeds. Built on first need, as a persistent object of the runtime.
class Runtime;

namespace SaveNotice {
inline constexpr const char* kText = "Progress can't be saved: the device is full";
// Shown for the first seconds of play when the save was found damaged and some of it could not be read.
inline constexpr const char* kLostText = "Part of the saved progress was damaged and could not be read";
inline constexpr float kLostSeconds = 8;

void Install(Runtime& runtime);
// Shows or hides the notice by the store's latest writes, or by what opening it lost (the runtime calls
// it at the end of a frame).
void Sync();
}  // namespace SaveNotice

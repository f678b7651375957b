#pragma once
// The notice a player sees while the save cannot be written (a full device): one line at the top of
// the screen, above every screen and advertisement, that lets every press through and goes away as
// soon as a write succeeds. Built on first need, as a persistent object of the runtime.
class Runtime;

namespace SaveNotice {
inline constexpr const char* kText = "Progress can't be saved: the device is full";

void Install(Runtime& runtime);
// Shows or hides the notice by the store's latest writes (the runtime calls it at the end of a frame).
void Sync();
}  // namespace SaveNotice

#pragma once
// The screen in pixels, origin at the bottom left. The front end sets it; the headless default is a
// 1920×1080 landscape phone.
namespace Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace Screen

#pragma once
// SDL events into the game: the mouse and the first finger down act as the primary pointer (a finger
// has no hover), the wheel scrolls, keys and the back key go to Input, focus and quit reach the
// runtime's hooks. Positions arrive in window points with y down and leave as drawable pixels with y
// up, so a high-DPI window taps where the player sees.
#include <SDL2/SDL.h>

#include <optional>

#include "platform/Input.h"
#include "platform/Math.h"

class Runtime;

class SdlInputFeed {
public:
    // The window's size in points and its drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Feeds one event. Returns true when it was the window being resized (the caller refreshes sizes).
    bool Handle(const SDL_Event& event, Runtime& runtime);

    Vec2 FromWindow(float x, float y) const;  // window points, y down → pixels, y up
    Vec2 FromTouch(float x, float y) const;   // 0..1 of the window, y down → pixels, y up
    static std::optional<Key> KeyOf(SDL_Keycode key);

private:
    void Focus(bool focused, Runtime& runtime);

    int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
    std::optional<SDL_FingerID> finger_;  // the finger that is the primary pointer
    bool mouseDown_ = false;
    bool focused_ = true;  // the game starts in the foreground
};

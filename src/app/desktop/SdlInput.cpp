/*
 * Turns SDL events into queued game input and runtime notifications. Handle sorts each event by
 * type, converts its position with the sizes last given to SetSizes, and queues the result on
 * Input; focus and quit go to the runtime instead. The mouse and one finger share a single
 * pointer, so whichever presses first holds it until released, tracked by mouseDown_ and finger_.
 * Sizes must be set before positions mean anything, and set again after Handle returns true.
 */
#include "app/desktop/SdlInput.h"

#include "platform/Scene.h"

// Zero or negative sizes become 1, which keeps the divisions in FromWindow defined.
void SdlInputFeed::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowW_ = windowWidth > 0 ? windowWidth : 1;
    windowH_ = windowHeight > 0 ? windowHeight : 1;
    pixelW_ = pixelWidth > 0 ? pixelWidth : 1;
    pixelH_ = pixelHeight > 0 ? pixelHeight : 1;
}

// Scales by the pixel-to-point ratio, then flips y against the drawable height. With an 800 x 600
// window and 1600 x 1200 pixels, (100, 50) gives (200, 1100).
Vec2 SdlInputFeed::FromWindow(float x, float y) const {
    float sx = float(pixelW_) / float(windowW_), sy = float(pixelH_) / float(windowH_);
    return {x * sx, float(pixelH_) - y * sy};
}

// Touch positions are already fractions, so the window size plays no part: on 1600 x 1200 pixels,
// (0.25, 0.25) gives (400, 900).
Vec2 SdlInputFeed::FromTouch(float x, float y) const {
    return {x * float(pixelW_), (1.f - y) * float(pixelH_)};
}

// Keycodes follow the keyboard layout, not the physical key position. A key outside this list
// gives nullopt, and Handle drops it.
std::optional<Key> SdlInputFeed::KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_q:
            return Key::Q;
        case SDLK_e:
            return Key::E;
        case SDLK_z:
            return Key::Z;
        case SDLK_x:
            return Key::X;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // the phone's back control
        default:
            return std::nullopt;
    }
}

bool SdlInputFeed::Handle(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // touches come as finger events
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p = FromWindow(float(e.button.x), float(e.button.y));
            if (e.button.button == SDL_BUTTON_LEFT) {
                // A press is refused while a finger holds the pointer, and a release counts after
                // an accepted press, so downs and ups stay paired.
                if (down && !finger_) {
                    mouseDown_ = true;
                    Input::QueuePointerDown(p, PointerKind::Mouse);
                } else if (!down && mouseDown_) {
                    mouseDown_ = false;
                    Input::QueuePointerUp(p, PointerKind::Mouse);
                }
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                Input::QueueMiddleButton(down);
            }
            return false;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) return false;
            Input::QueuePointerMove(FromWindow(float(e.motion.x), float(e.motion.y)), PointerKind::Mouse);
            return false;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // Smooth wheels report fractions in preciseY, such as 0.25, while the whole-number y
            // may still be 0; y is the fallback.
            float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0) Input::QueueScroll(steps);
            return false;
        }
        case SDL_FINGERDOWN:
            // The first finger down is the pointer; others are ignored until it lifts.
            if (finger_ || mouseDown_) return false;
            finger_ = e.tfinger.fingerId;
            Input::QueuePointerDown(FromTouch(e.tfinger.x, e.tfinger.y), PointerKind::Touch);
            return false;
        case SDL_FINGERMOTION:
            // An empty finger_ equals no id, so this also drops motion when no finger is tracked.
            if (finger_ != e.tfinger.fingerId) return false;
            Input::QueuePointerMove(FromTouch(e.tfinger.x, e.tfinger.y), PointerKind::Touch);
            return false;
        case SDL_FINGERUP:
            if (finger_ != e.tfinger.fingerId) return false;
            // Frees the pointer for the next finger that lands. One already resting on the screen
            // doesn't take over, because its id was not recorded.
            finger_.reset();
            Input::QueuePointerUp(FromTouch(e.tfinger.x, e.tfinger.y), PointerKind::Touch);
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys send repeated downs; the game gets just the first.
            if (e.key.repeat) return false;
            auto key = KeyOf(e.key.keysym.sym);
            if (!key) return false;
            if (e.type == SDL_KEYDOWN)
                Input::QueueKeyDown(*key);
            else
                Input::QueueKeyUp(*key);
            return false;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Focus(false, runtime);
                    return false;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Focus(true, runtime);
                    return false;
                case SDL_WINDOWEVENT_LEAVE:
                    // A drag that leaves the window keeps its pointer until release.
                    if (!mouseDown_ && !finger_) Input::QueuePointerLeave();
                    return false;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize, so the caller may refresh twice.
                case SDL_WINDOWEVENT_RESIZED:
                    return true;
                default:
                    return false;
            }
        // Backgrounding may arrive along with a window focus event; Focus lets the first through
        // and drops the duplicate.
        case SDL_APP_WILLENTERBACKGROUND:
            Focus(false, runtime);
            return false;
        case SDL_APP_DIDENTERFOREGROUND:
            Focus(true, runtime);
            return false;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            runtime.SendQuit();
            return false;
        default:
            return false;
    }
}

void SdlInputFeed::Focus(bool focused, Runtime& runtime) {
    // Only changes reach the game: SDL reports focus gained when the window first opens, and a
    // "gained" with no "lost" before it would count an absence that never happened.
    if (focused == focused_) return;
    focused_ = focused;
    runtime.SendFocus(focused);
}

#pragma once
// Input: the primary pointer (a finger or the left mouse button), the middle button, the scroll wheel,
// a hover position, keys and the back key.
//
// The front end (window, browser, scripted driver, tests) queues events as they arrive; the Input phase
// at the start of each frame applies them and routes the pointer. Each button or key changes at most
// once per frame: an event that would give the same button a second edge waits for the next frame, so
// a press and release that arrive together still show as a down frame followed by an up frame. Down and
// up edges last exactly one frame.
//
// Routing, UI first. At a press the UI looks under the pointer (Ui::HitTest): the topmost object that
// takes presses wins. A responsive control there is held and clicked when the pointer is released over
// that same control; an unresponsive control, a blocking image or a full-screen overlay swallows the
// press. A press that lands on no UI reaches the world: the tap area under the pointer is remembered, and
// at release, if the tap area under the pointer is that same live object, OnTap runs on its active,
// enabled components.
//
// Game code reads this frame's state through the functions below; it never sees the events.
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/Math.h"

class Button;
class Runtime;
class Slider;

enum class Key { W, A, S, D, Q, E, Z, X, Up, Down, Left, Right, Space, Enter, Escape };
inline constexpr int kKeyCount = static_cast<int>(Key::Escape) + 1;

// A touch screen has a pointer only while a finger is down; a mouse hovers between presses.
enum class PointerKind { Touch, Mouse };

namespace Input {

// ---- read by game code, per frame ------------------------------------------------------------------

bool GetPointerDown();  // the primary pointer went down this frame
bool GetPointer();      // the primary pointer is held
bool GetPointerUp();    // the primary pointer was released this frame
// Where the primary pointer is (or was last), in screen pixels, origin at the bottom left.
Vec2 pointerPosition();
// A pointer over the screen: a mouse in the window, or a finger that is down. Without one (a finger
// lifted, the mouse outside the window, a headless run) hover rules such as edge-scrolling do nothing.
bool hasHover();
Vec2 hoverPosition();  // meaningful only while hasHover()

bool GetMiddleButtonDown();
bool GetMiddleButton();
bool GetMiddleButtonUp();
// Scroll wheel steps this frame; positive rolls away from the player.
float scrollDelta();

bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);
// The back key (Escape on keyboards, the system back control on phones) went down this frame.
bool GetBackKeyDown();

// While a press is held (and on its release frame): whether it started over UI, so world code such
// as a camera pan can leave presses on controls alone. Between presses: whether the hover position is
// over UI (false without hover).
bool pointerOverUi();
// The control the current press holds, or null.
Button* heldButton();

// ---- fed by the front end, the scripted driver and tests --------------------------------------------

void QueuePointerDown(Vec2 position, PointerKind kind = PointerKind::Touch);
void QueuePointerMove(Vec2 position, PointerKind kind = PointerKind::Touch);
void QueuePointerUp(Vec2 position, PointerKind kind = PointerKind::Touch);  // a touch ends the hover too
void QueuePointerLeave();  // the mouse left the window: no hover
void QueueMiddleButton(bool down);
void QueueScroll(float steps);
void QueueKeyDown(Key key);
void QueueKeyUp(Key key);
// A press and release at one point: down on the next frame, up on the frame after.
void QueueTap(Vec2 position);
// A key pressed and released: down on the next frame, up on the frame after.
void QueueKeyPress(Key key);
size_t QueuedEvents();

// Key names for scripts: "w" "a" "s" "d" "q" "e" "z" "x", "up" "down" "left" "right", "space",
// "enter", "back" or "escape". Case-insensitive.
std::optional<Key> ParseKey(std::string_view name);
std::string_view KeyName(Key key);  // "w", ..., "space", "enter", "back"

// ---- the runtime -------------------------------------------------------------------------------------

// Clears all input state and queued events and adds the Input phase system (InstallPlatformServices).
void Install(Runtime& runtime);

}  // namespace Input

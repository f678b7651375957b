/*
 * Turns queued front-end events into per-frame pointer, button and key state, then routes the
 * primary pointer to a button, a slider or the world's tap areas. The Queue functions note an
 * event with InputRecord and append it to one shared queue. Once a frame Step clears the old
 * edges, lets ApplyQueue consume what fits in this frame, and hands the resulting press or release
 * to BeginPress or EndPress. The getters read the shared state that Step leaves behind, so Step
 * has to run before game code asks.
 */
#include "platform/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <string>

#include "platform/Ads.h"
#include "platform/InputRecord.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {

// Which fields count depends on type: position and kind for the pointer, key for the keys, amount
// for Scroll. The rest keep their defaults.
struct Event {
    enum Type { Down, Move, Up, Leave, MiddleDown, MiddleUp, Scroll, KeyDown, KeyUp } type;
    Vec2 position{};
    PointerKind kind = PointerKind::Touch;
    Key key = Key::W;
    float amount = 0;
};

struct State {
    std::deque<Event> queue;

    // held lasts across frames; down and up are edges that Step clears before it applies new
    // events.
    bool held = false, down = false, up = false;
    Vec2 position;
    bool hover = false;
    Vec2 hoverPosition;

    bool middle = false, middleDown = false, middleUp = false;
    float scroll = 0;

    std::array<bool, kKeyCount> keys{}, keysDown{}, keysUp{};

    // The current press (or the one released this frame).
    bool pressOverUi = false;
    Ref<Button> heldButton;
    Ref<Slider> heldSlider;
    Physics::TapTracker taps;
};

// A function-local static is built on first use, so callers do not depend on the initialization
// order of other globals.
State& S() {
    static State state;
    return state;
}

int Index(Key key) { return static_cast<int>(key); }

// Maps the pointer's x to a fraction of the slider's width: with xMin 100 and width 200, x 150
// gives 0.25. A pointer left or right of the slider gives a value below 0 or above 1, passed to
// SetValue as it is. The width check prevents a division by zero.
void DragSlider(Slider& slider, Vec2 p) {
    auto rect = Ui::ScreenRectOf(slider.gameObject());
    if (!rect || rect->width() <= 0) return;
    slider.SetValue((p.x - rect->xMin) / rect->width());
}

void BeginPress(Vec2 p) {
    State& s = S();
    s.heldButton.reset();
    s.heldSlider.reset();
    s.taps.Cancel();
    UiHit hit = Ui::HitTest(p);
    s.pressOverUi = hit.overUi();
    if (!hit.overUi()) {
        s.taps.Press(p);
        return;
    }
    // The slider is tried before the button, so a hit that has both drags. An unresponsive slider
    // falls through to the button tests.
    if (hit.slider && hit.slider->responsive()) {
        s.heldSlider = hit.slider;
        DragSlider(*hit.slider, p);
    } else if (hit.button && hit.button->responsive()) {
        s.heldButton = hit.button;
    } else if (hit.button && hit.button->bound()) {
        Ui::NoteRefusedPress(*hit.button);  // greyed: it says why, and runs nothing
    }
}

void EndPress(Vec2 p) {
    State& s = S();
    // The held state is cleared before Click runs, so code called by the click already sees
    // heldButton() as null.
    Ref<Button> held = s.heldButton;
    s.heldButton.reset();
    s.heldSlider.reset();
    if (Button* b = held.get()) {
        // A click only when the pointer comes up over the same control, still on top and responsive.
        if (Ui::HitTest(p).button == b && b->responsive()) b->Click();
        s.taps.Cancel();
        return;
    }
    // A press on a slider or a refused control also ends here, but BeginPress cancelled the taps
    // then and started no new one.
    s.taps.Release(p);
}

// Applies queued events until one would give a button or key its second edge this frame.
void ApplyQueue(std::optional<Vec2>& pressAt, std::optional<Vec2>& releaseAt) {
    State& s = S();
    // Down and Up share pointerEdge, so a frame gets at most one of them; each key has its own
    // flag.
    bool pointerEdge = false, middleEdge = false;
    std::array<bool, kKeyCount> keyEdge{};
    while (!s.queue.empty()) {
        // The event leaves the queue only after the switch. A return inside it keeps this event
        // and those behind it for the next frame, in order: Down, Up, Down takes three frames.
        const Event e = s.queue.front();
        switch (e.type) {
            case Event::Down:
                if (pointerEdge) return;
                s.position = e.position;
                s.hover = true;
                s.hoverPosition = e.position;
                // A second Down while held moves the position but gives no new edge.
                if (!s.held) {
                    s.held = s.down = pointerEdge = true;
                    pressAt = e.position;
                }
                break;
            case Event::Up:
                if (pointerEdge) return;
                s.position = e.position;
                s.hoverPosition = e.position;
                if (e.kind == PointerKind::Touch) s.hover = false;
                if (s.held) {
                    s.held = false;
                    s.up = pointerEdge = true;
                    releaseAt = e.position;
                }
                break;
            case Event::Move:
                // A finger that is not down has no position to report.
                if (e.kind == PointerKind::Touch && !s.held) break;
                s.position = e.position;
                s.hover = true;
                s.hoverPosition = e.position;
                break;
            case Event::Leave:
                s.hover = false;
                break;
            case Event::MiddleDown:
            case Event::MiddleUp: {
                bool wantDown = e.type == Event::MiddleDown;
                if (s.middle == wantDown) break;
                if (middleEdge) return;
                middleEdge = true;
                s.middle = wantDown;
                (wantDown ? s.middleDown : s.middleUp) = true;
                break;
            }
            case Event::Scroll:
                s.scroll += e.amount;
                break;
            case Event::KeyDown:
            case Event::KeyUp: {
                int k = Index(e.key);
                bool wantDown = e.type == Event::KeyDown;
                // A repeated KeyDown for a key already down changes nothing, so it is dropped here
                // before the edge check and cannot stall the queue.
                if (s.keys[k] == wantDown) break;
                if (keyEdge[k]) return;
                keyEdge[k] = true;
                s.keys[k] = wantDown;
                (wantDown ? s.keysDown : s.keysUp)[k] = true;
                break;
            }
        }
        s.queue.pop_front();
    }
}

// The Input phase: this frame's edges, then the pointer routed UI first.
void Step() {
    State& s = S();
    s.down = s.up = s.middleDown = s.middleUp = false;
    s.scroll = 0;
    s.keysDown.fill(false);
    s.keysUp.fill(false);
    // At the release frame held is still true here, so pressOverUi survives that frame for
    // pointerOverUi() and is cleared one Step later.
    if (!s.held) s.pressOverUi = false;

    std::optional<Vec2> pressAt, releaseAt;
    ApplyQueue(pressAt, releaseAt);
    // A phone's back key closes a full-screen advertisement, as the system does for any full-screen
    // window, and the game behind it never hears that press.
    if (s.keysDown[Index(Key::Escape)] && Ads::shown()) {
        Ads::CloseShown();
        // Only the edge is removed; keys stays true, so GetKey still reports the key as held.
        s.keysDown[Index(Key::Escape)] = false;
    }
    if (pressAt) BeginPress(*pressAt);
    // Runs after BeginPress so that a Move queued behind the Down in the same frame also counts.
    // On the release frame held is already false and no drag happens.
    if (Slider* slider = s.heldSlider.get(); slider && s.held && slider->responsive())
        DragSlider(*slider, s.position);
    if (releaseAt) EndPress(*releaseAt);
}

void Push(Event e) { S().queue.push_back(e); }

}  // namespace

namespace Input {

bool GetPointerDown() { return S().down; }
bool GetPointer() { return S().held; }
bool GetPointerUp() { return S().up; }
Vec2 pointerPosition() { return S().position; }
bool hasHover() { return S().hover; }
Vec2 hoverPosition() { return S().hoverPosition; }

bool GetMiddleButtonDown() { return S().middleDown; }
bool GetMiddleButton() { return S().middle; }
bool GetMiddleButtonUp() { return S().middleUp; }
float scrollDelta() { return S().scroll; }

bool GetKey(Key key) { return S().keys[Index(key)]; }
bool GetKeyDown(Key key) { return S().keysDown[Index(key)]; }
bool GetKeyUp(Key key) { return S().keysUp[Index(key)]; }
bool GetBackKeyDown() { return GetKeyDown(Key::Escape); }

bool pointerOverUi() {
    const State& s = S();
    if (s.held || s.up) return s.pressOverUi;
    return s.hover && Ui::HitTest(s.hoverPosition).overUi();
}

Button* heldButton() { return S().heldButton.get(); }

void QueuePointerDown(Vec2 position, PointerKind kind) {
    // Noted when queued, not when applied, so a replay queues it between the same two frames and
    // ApplyQueue spreads the edges the same way.
    InputRecord::NotePointer('d', position, kind);
    Push({Event::Down, position, kind});
}
void QueuePointerMove(Vec2 position, PointerKind kind) {
    InputRecord::NotePointer('m', position, kind);
    Push({Event::Move, position, kind});
}
void QueuePointerUp(Vec2 position, PointerKind kind) {
    InputRecord::NotePointer('u', position, kind);
    Push({Event::Up, position, kind});
}
void QueuePointerLeave() {
    InputRecord::NotePointerLeave();
    Push({Event::Leave});
}
void QueueMiddleButton(bool down) {
    InputRecord::NoteMiddle(down);
    Push({down ? Event::MiddleDown : Event::MiddleUp});
}
void QueueScroll(float steps) {
    InputRecord::NoteScroll(steps);
    Event e{Event::Scroll};
    e.amount = steps;
    Push(e);
}
void QueueKeyDown(Key key) {
    InputRecord::NoteKey(key, true);
    Event e{Event::KeyDown};
    e.key = key;
    Push(e);
}
void QueueKeyUp(Key key) {
    InputRecord::NoteKey(key, false);
    Event e{Event::KeyUp};
    e.key = key;
    Push(e);
}
void QueueTap(Vec2 position) {
    QueuePointerDown(position);
    QueuePointerUp(position);
}
void QueueKeyPress(Key key) {
    QueueKeyDown(key);
    QueueKeyUp(key);
}
size_t QueuedEvents() { return S().queue.size(); }

namespace {
// Must follow the order of Key, because KeyName indexes it by enum value and ParseKey casts the
// index back.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "w", "a", "s", "d", "q", "e", "z", "x", "up", "down", "left", "right", "space", "enter", "back"};
}

std::optional<Key> ParseKey(std::string_view name) {
    std::string lower;
    // tolower takes an int that must fit unsigned char; a negative char passed directly would be
    // undefined behavior.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Aliases beside the table. KeyName gives "back" for Escape, which the loop below reads back
    // to the same key.
    if (lower == "escape" || lower == "esc") return Key::Escape;
    if (lower == "return") return Key::Enter;
    for (int i = 0; i < kKeyCount; ++i)
        if (kNames[static_cast<size_t>(i)] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) { return kNames[static_cast<size_t>(Index(key))]; }

void Install(Runtime& runtime) {
    S() = State{};
    runtime.AddSystem(Phase::Input, [] { Step(); });
}

}  // namespace Input

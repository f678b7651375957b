#pragma once
// The retained user interface: canvases, anchored rectangles, texts, images, buttons and sliders, all
// components on GameObjects. A panel is a plain object under a canvas, shown and hidden with SetActive.
//
// Layout. Every UI object lives under a root `UiCanvas`, which covers the whole screen. An object with
// a `UiRect` is placed inside its parent's rectangle by anchors (fractions 0..1 of the parent), a pivot,
// an anchored position and a size delta, in reference-resolution units; an object without one fills its
// parent's rectangle (a panel that only groups its children). The root canvas turns reference units into
// pixels by its scale mode, so one layout serves portrait and landscape phones.
//
// Order. Drawing runs back to front: root canvases (and nested canvases that override sorting) by
// sortOrder, ties in scene order; inside a canvas, scene order (a child is drawn over its parent, a later
// sibling over an earlier one). The same order decides which control is on top under the pointer.
//
// Visibility, as a player sees it and as the scripted driver asks: an element is visible when its object
// and every ancestor are active, it sits under an enabled canvas, its rectangle meets the screen, and no
// active full-screen overlay (an advertisement, the loading screen) is drawn above it. A press through
// Ui::Press is refused exactly when a player could not make it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Math.h"

// A rectangle in screen pixels, origin at the bottom left.
struct ScreenRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    Vec2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    // Min edges inclusive, max edges exclusive, so two touching buttons never both take a press.
    bool Contains(Vec2 p) const { return p.x >= xMin && p.x < xMax && p.y >= yMin && p.y < yMax; }
    // Overlaps the screen with a positive area.
    bool MeetsScreen() const;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// How a root canvas turns reference units into pixels.
enum class UiScaleMode {
    ConstantPixelSize,   // `scaleFactor` pixels per unit, whatever the screen
    MatchWidthOrHeight,  // blends width and height ratios (in log space) by `matchWidthOrHeight`
    Expand,              // the smaller ratio: the whole reference rectangle always fits on screen
    Shrink,              // the larger ratio: the reference rectangle always covers the screen
};

class UiCanvas : public Component {
public:
    // A landscape phone; on a portrait phone Expand keeps the same layout whole, with room above and below.
    Vec2 referenceResolution{1920, 1080};
    UiScaleMode scaleMode = UiScaleMode::Expand;
    float matchWidthOrHeight = 0.5f;  // MatchWidthOrHeight: 0 follows the width, 1 the height
    float scaleFactor = 1;            // ConstantPixelSize
    int sortOrder = 0;                // root canvases draw in this order (ties: scene order)
    // A canvas inside another canvas draws in its parent's order unless it overrides sorting.
    bool overrideSorting = false;
    // Covers the whole screen and takes every press: nothing drawn below it is visible or pressable
    // (advertisements, the loading screen). May sit on a root canvas or on a panel inside one.
    bool fullScreenOverlay = false;
    // False: every control under this canvas is unresponsive (a screen's controls switched off while a
    // purchase panel is open), though still drawn.
    bool interactable = true;

    // Pixels per reference unit on a screen of this size (the root canvas's rule).
    float ScaleFor(float screenWidth, float screenHeight) const;
};

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // lower-left anchor, a fraction of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};  // upper-right anchor
    Vec2 pivot{0.5f, 0.5f};      // the point of this rectangle that anchoredPosition places, 0..1
    Vec2 anchoredPosition;       // pivot offset from the anchors' reference point, in reference units
    Vec2 sizeDelta{100, 100};    // size beyond the anchors' span, in reference units

    // A box of `size` whose point `anchor` (0..1) sits at the same point of the parent, moved by
    // `offset`: At({1, 1}, {-20, -20}, {200, 80}) is a 200×80 box 20 units in from the top-right corner.
    UiRect& At(Vec2 anchor, Vec2 offset, Vec2 size);
    // Fills the parent, inset by margins in reference units.
    UiRect& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
public:
    std::string text;     // "\n" breaks a line
    float fontSize = 36;  // line height in reference units
    Color color{0.12f, 0.12f, 0.12f, 1};
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;  // long lines also break at spaces to fit the rectangle's width
    bool bold = false;
    // Texts let presses through by default: a caption on a button still presses the button, and a
    // label over the world does not swallow taps.
    bool raycastTarget = false;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    std::string sprite;  // picture id; empty draws a plain rectangle in `color`
    Color color{1, 1, 1, 1};
    FillMethod fillMethod = FillMethod::None;  // None draws the whole picture, whatever fillAmount says
    float fillAmount = 1;                      // 0..1 of the picture shown (bars, radial cooldowns)
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360
    // An image takes the presses that land on it, so a panel's background keeps taps off the world
    // and off the controls below it. Decorations that should let presses through turn this off.
    bool raycastTarget = true;

    // fillAmount clamped to 0..1 (1 when the image is not filled).
    float shownFill() const;
};

class Button : public Component {
public:
    bool interactable = true;

    // Binds the one operation this control runs, with its label "Class.Operation" or
    // "Class.Operation(args)" (make it with Ui::Label). Binding again replaces both. A malformed label
    // is logged and kept, so the control still works and the mistake shows in the log.
    Button& Bind(std::string label, std::function<void()> operation);
    // Extra calls run before the operation on every click (a click sound); they leave the label alone.
    Button& AddSideHook(std::function<void()> hook);

    const std::string& label() const { return label_; }
    std::string operation() const;  // the label without its argument list: "Market.BuyFood"
    bool bound() const { return static_cast<bool>(operation_); }

    // Interactable, enabled, and not switched off by a canvas above it.
    bool responsive() const;
    // Held down by the pointer right now (the renderer's pressed look).
    bool pressed() const;

    // Side hooks, then the operation, without any check (a click the input already judged).
    void Click();

    // Why a press does nothing while this control does not respond ("Not enough coins"): the line the
    // player reads beside it after such a press. Unset: a general line. Asked only on such a press.
    std::function<std::string()> refusalReason;

private:
    std::string label_;
    std::function<void()> operation_;
    std::vector<std::function<void()>> sideHooks_;
};

class Slider : public Component {
public:
    float value = 0;  // 0..1
    // Progress bars are not dragged; an interactive slider follows the pointer while pressed.
    bool interactable = false;
    Color backgroundColor{0.15f, 0.15f, 0.15f, 0.85f};
    Color fillColor{0.3f, 0.75f, 0.3f, 1};
    std::function<void(float)> onValueChanged;  // interactive sliders: after a drag changed the value

    // Clamps to 0..1; calls onValueChanged when the value changed.
    void SetValue(float v);
    float shownValue() const;  // value clamped to 0..1
    bool responsive() const;   // interactable, enabled, and not switched off by a canvas above it
};

// One laid-out UI object, for the renderer and the input.
struct UiNode {
    GameObject* object = nullptr;
    ScreenRect rect;         // pixels
    float scale = 1;         // pixels per reference unit (font sizes, borders)
    Image* image = nullptr;  // enabled components on the object, or null
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    bool covered = false;  // a full-screen overlay is drawn above it
};

// What lies under a screen point.
struct UiHit {
    GameObject* target = nullptr;  // the topmost object that takes presses there, or null
    Button* button = nullptr;      // the control that owns it (the target or its nearest ancestor), or null
    Slider* slider = nullptr;
    bool overUi() const { return target != nullptr; }
};

enum class PressStatus { Pressed, Hidden, Unresponsive, Unknown, Ambiguous };

struct PressResult {
    PressStatus status = PressStatus::Unknown;
    std::string label;  // the full label of the button pressed (or refused), when there is one
    bool ok() const { return status == PressStatus::Pressed; }
};

namespace Ui {

// ---- labels ------------------------------------------------------------------------------------------

// The shortest text that reads back as the same 32-bit float: 2.1f → "2.1", 2.0f → "2", 0.5f → "0.5",
// 1e-7f → "1e-7", 1e21f → "1e+21", -0 → "0". Plain decimals from 1e-6 up to below 1e21, exponents
// outside; "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);

// One label argument: whole numbers in decimal, floats by FormatFloat, strings double-quoted as
// written, bools as true/false.
inline std::string Arg(bool v) { return v ? "true" : "false"; }
inline std::string Arg(float v) { return FormatFloat(v); }
inline std::string Arg(double v) { return FormatFloat(static_cast<float>(v)); }
inline std::string Arg(std::string_view v) {
    std::string out = "\"";  // by appends: GCC 12 warns falsely on a chain of additions here
    return out.append(v).append("\"");
}
inline std::string Arg(const std::string& v) { return Arg(std::string_view(v)); }
inline std::string Arg(const char* v) { return Arg(std::string_view(v)); }
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string Arg(T v) { return std::to_string(v); }
template <class T>
requires std::is_enum_v<T> std::string Arg(T v) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(v));
}

// Label("Market", "BuyFood", 1) → "Market.BuyFood(1)"; Label("CityBuilder", "ToFightScene") →
// "CityBuilder.ToFightScene".
template <class... Args>
std::string Label(std::string_view cls, std::string_view operation, const Args&... args) {
    std::string out = std::string(cls) + "." + std::string(operation);
    if constexpr (sizeof...(args) > 0) {
        out += "(";
        bool first = true;
        ((out += (first ? "" : ","), out += Arg(args), first = false), ...);
        out += ")";
    }
    return out;
}

// "Class.Operation" or "Class.Operation(args)": names of letters, digits and '_', arguments without spaces.
bool IsWellFormedLabel(std::string_view label);
// The label without its argument list.
std::string OperationOf(std::string_view label);
// Whether a press by `query` means this label: the full label, the label without its argument list,
// or either of those without the class ("BuyFood(1)", "BuyFood").
bool LabelMatches(std::string_view label, std::string_view query);

// ---- layout ------------------------------------------------------------------------------------------

// The root canvas above (or on) this object, or null when it is not UI.
UiCanvas* RootCanvasOf(const GameObject& object);
// The object's rectangle in pixels on the current screen, or nothing when it is not under a canvas.
std::optional<ScreenRect> ScreenRectOf(const GameObject& object);
// Pixels per reference unit for this object, or nothing when it is not under a canvas.
std::optional<float> ScaleOf(const GameObject& object);

// Every active UI object under an enabled canvas, back to front: what the renderer draws.
std::vector<UiNode> DrawList();
// The topmost object under a screen point that takes presses, with the control that owns it.
UiHit HitTest(Vec2 screenPoint);

// ---- queries for tests and the scripted driver ------------------------------------------------------

bool IsVisible(const GameObject& object);
// Every visible, bound button, in scene order (active scene depth first, roots in creation order,
// persistent objects last).
std::vector<Button*> VisibleButtons();
// Visible, bound buttons whose label matches (LabelMatches), in scene order.
std::vector<Button*> FindVisible(std::string_view labelOrOperation);
// Every visible, enabled text, in scene order (empty ones included; callers skip them as they like).
std::vector<Text*> VisibleTexts();

// ---- pressing ----------------------------------------------------------------------------------------

// Presses a button as a click would (side hooks, then its operation) when a player could press it;
// otherwise refuses: Hidden when it is not visible, Unresponsive when it does not take presses.
PressResult Press(Button& button);
// Presses the visible bound button matching the query (LabelMatches). `nth` (from 1) picks among the
// visible matches in scene order; 0 means none was given, and then the visible matches must share one
// full label (the first is pressed), or the press is Ambiguous. Unknown: no button anywhere, shown or
// hidden, matches. Hidden: matches exist but none (or fewer than nth) is visible.
PressResult Press(std::string_view labelOrOperation, int nth = 0);
// "pressed", "hidden", "unresponsive", "unknown", "ambiguous".
const char* ToString(PressStatus status);

// ---- presses that do nothing -------------------------------------------------------------------------

// The last press on a visible control that did not respond: which, why (its refusalReason, or the
// general line), and when (unscaled seconds). The renderer answers it with a short line beside the
// control and a shake; the press itself still runs nothing.
struct RefusedPress {
    Ref<Button> button;
    std::string reason;
    double at = -1;
};
inline constexpr const char* kGeneralRefusal = "Not available yet";
// The last control whose press ran (a finger's or the driver's), where it stood on the screen as it was
// pressed, and when (unscaled seconds): where a reward's effects start from.
struct AnsweredPress {
    Ref<Button> button;
    std::optional<ScreenRect> rect;
    double at = -1;
};
const AnsweredPress& LastAnsweredPress();
// Called by the input and by Press when they refuse a press as Unresponsive.
void NoteRefusedPress(Button& button);
const RefusedPress& LastRefusedPress();
void ForgetRefusedPress();

}  // namespace Ui

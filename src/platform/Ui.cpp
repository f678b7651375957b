/*
 * Lays out the scene's UI objects in screen pixels and answers from that layout what to draw, what
 * lies under a point, what a player can see and whether a press goes through. Snapshot walks the
 * scenes afresh for each such query, so no layout is kept between calls; ScreenRectOf works out a
 * single object's rectangle from its parents instead. A press by label finds its button among the
 * visible ones, checks that it responds, and then ends in Button::Click or NoteRefusedPress. Those
 * two write the state that outlives a call: the last answered press and the last refused one.
 */
#include "platform/Ui.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "platform/Input.h"
#include "platform/InputRecord.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"

// ---- rectangles and canvases --------------------------------------------------------------------------

bool ScreenRect::MeetsScreen() const {
    // Written as a negated test so that a NaN size, which fails both comparisons, counts as off
    // screen too.
    if (!(width() > 0 && height() > 0)) return false;
    // Strict comparisons: a rectangle that only touches a screen edge, such as one ending at x =
    // 0, shows nothing.
    return xMin < static_cast<float>(Screen::width()) && xMax > 0 &&
           yMin < static_cast<float>(Screen::height()) && yMax > 0;
}

// A 1920x1080 reference on a 1080x1920 screen gives ratios 0.5625 and 1.78: Expand takes 0.5625,
// Shrink takes 1.78.
float UiCanvas::ScaleFor(float screenWidth, float screenHeight) const {
    if (scaleMode == UiScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // A zero or negative reference size becomes 1, which keeps the divisions below finite.
    float refW = referenceResolution.x > 0 ? referenceResolution.x : 1;
    float refH = referenceResolution.y > 0 ? referenceResolution.y : 1;
    float rw = screenWidth / refW, rh = screenHeight / refH;
    switch (scaleMode) {
        case UiScaleMode::Expand:
            return std::min(rw, rh);
        case UiScaleMode::Shrink:
            return std::max(rw, rh);
        case UiScaleMode::MatchWidthOrHeight: {
            float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
            // Averaging logarithms makes opposite ratios cancel: 2 and 0.5 at m = 0.5 give 1,
            // where a plain average would give 1.25.
            return std::exp2(std::log2(rw) * (1 - m) + std::log2(rh) * m);
        }
        case UiScaleMode::ConstantPixelSize:
            break;
    }
    return 1;
}

UiRect& UiRect::At(Vec2 anchor, Vec2 offset, Vec2 size) {
    // With both anchors on one point their span is zero, so sizeDelta is the whole size of the
    // box.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = offset;
    sizeDelta = size;
    return *this;
}

UiRect& UiRect::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Margins 10 left and 30 right in a parent 200 wide at scale 1: the size is 200 - 40 = 160 and
    // the centre moves by -10 to 90, so the box runs from 10 to 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    return *this;
}

float Image::shownFill() const {
    if (fillMethod == FillMethod::None) return 1;
    return std::clamp(fillAmount, 0.f, 1.f);
}

// ---- buttons and sliders ------------------------------------------------------------------------------

namespace {
// Every canvas from this object up lets its controls take presses.
bool CanvasesInteractable(const GameObject& object) {
    // Starts at the object itself, so a canvas on the same object counts; a single switched-off
    // canvas anywhere above is enough to refuse.
    for (const GameObject* o = &object; o; o = o->parent())
        if (const UiCanvas* c = o->Get<UiCanvas>(); c && !c->interactable) return false;
    return true;
}
}  // namespace

Button& Button::Bind(std::string label, std::function<void()> operation) {
    if (!Ui::IsWellFormedLabel(label))
        Log("button \"", gameObject().name, "\": malformed label \"", label,
            "\" (expected Class.Operation or Class.Operation(args))");
    label_ = std::move(label);
    operation_ = std::move(operation);
    return *this;
}

Button& Button::AddSideHook(std::function<void()> hook) {
    // Empty functions are dropped here because Click calls the hooks without testing them, and
    // calling an empty std::function throws.
    if (hook) sideHooks_.push_back(std::move(hook));
    return *this;
}

std::string Button::operation() const { return Ui::OperationOf(label_); }

bool Button::responsive() const {
    return interactable && enabled() && !IsDestroyed() && CanvasesInteractable(gameObject());
}

bool Button::pressed() const { return Input::heldButton() == this; }

namespace {
Ui::AnsweredPress& Answered() {
    static Ui::AnsweredPress last;
    return last;
}
}  // namespace

const Ui::AnsweredPress& Ui::LastAnsweredPress() { return Answered(); }

// The press is recorded before anything runs, so a hook or operation that reads LastAnsweredPress
// finds this press and not the previous one.
void Button::Click() {
    // Where it stood before its operation moves or hides it.
    Answered() = {Ref<Button>(*this), Ui::ScreenRectOf(gameObject()), Time::unscaledTime()};
    // Copies: an operation may rebind this control, or hide and remove it, while it runs.
    auto hooks = sideHooks_;
    auto operation = operation_;
    SaveStore::Operation op;  // a press is one player action: saved whole or not at all
    for (auto& hook : hooks) hook();
    // A button without an operation still runs its side hooks.
    if (operation) operation();
}

void Slider::SetValue(float v) {
    // std::clamp would let NaN through, and NaN compares unequal even to itself, so the test below
    // would report a change on repeated calls.
    float clamped = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    // Compared after clamping: setting 1.5 on a slider already at 1 changes nothing, so it neither
    // calls the handler nor opens a save operation.
    if (clamped == value) return;
    value = clamped;
    if (onValueChanged) {
        // A copy, so the handler may replace onValueChanged while it runs. The new value is stored
        // first, so a handler that reads the slider sees it.
        auto call = onValueChanged;
        SaveStore::Operation op;
        call(value);
    }
}

// The field is public and can be written without SetValue, so its range is enforced again on
// reading.
float Slider::shownValue() const { return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f); }

bool Slider::responsive() const {
    return interactable && enabled() && !IsDestroyed() && CanvasesInteractable(gameObject());
}

// ---- the layout snapshot ------------------------------------------------------------------------------
//
// One walk over the scene lays out every active UI object. Entries are kept in scene order (what the
// driver lists); the draw order sorts them by (layer sort order, layer's scene position, own scene
// position), where a layer is a root canvas or a nested canvas that overrides sorting.

namespace {

// One object's place in a snapshot. The object pointer is borrowed from the scene, so an entry is
// good only until the scene changes.
struct Entry {
    GameObject* object;
    ScreenRect rect;
    float scale;
    int layerSort;
    size_t layerIndex;
    size_t index;  // scene order
    bool overlay;
    bool covered = false;

    // The scene index is unique within a snapshot, so no two entries tie and the sort need not be
    // stable. Layer fields come first: (0, 4, 9) draws below (1, 2, 3).
    auto key() const { return std::tuple(layerSort, layerIndex, index); }
};

// What a parent hands down during the walk. Each object changes its own copy, so siblings don't
// affect one another.
struct Context {
    bool inCanvas = false;
    ScreenRect rect;
    float scale = 1;
    int layerSort = 0;
    size_t layerIndex = 0;
};

// Anchors are fractions of the parent and need no scaling; offsets and sizes are in reference
// units and are multiplied by s. Example: a parent from 0 to 1000 at s = 0.5, with anchors and
// pivot at 1, offset -20 and size 200, gives w = 100, pivot at 990 and a box from 890 to 990.
ScreenRect Place(const ScreenRect& parent, const UiRect& r, float s) {
    float pw = parent.width(), ph = parent.height();
    float ax0 = parent.xMin + pw * r.anchorMin.x, ax1 = parent.xMin + pw * r.anchorMax.x;
    float ay0 = parent.yMin + ph * r.anchorMin.y, ay1 = parent.yMin + ph * r.anchorMax.y;
    // A negative sizeDelta shrinks the anchors' span. The result can drop below zero when the
    // margins exceed the parent; MeetsScreen then rejects the rectangle.
    float w = (ax1 - ax0) + r.sizeDelta.x * s;
    float h = (ay1 - ay0) + r.sizeDelta.y * s;
    float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x * s;
    float py = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y * s;
    ScreenRect out;
    out.xMin = px - w * r.pivot.x;
    out.yMin = py - h * r.pivot.y;
    out.xMax = out.xMin + w;
    out.yMax = out.yMin + h;
    return out;
}

ScreenRect FullScreen() {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The canvas a root canvas object roots, and the context it gives its children.
Context RootContext(const UiCanvas& canvas, size_t index) {
    Context c;
    c.inCanvas = true;
    c.rect = FullScreen();
    c.scale = canvas.ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    c.layerSort = canvas.sortOrder;
    c.layerIndex = index;
    return c;
}

// Visits a parent before its children and takes indices in that order, which is what puts a child
// over its parent and a later sibling over an earlier one.
void Walk(GameObject& o, const Context& parent, std::vector<Entry>& out, size_t& counter) {
    if (o.IsDestroyed() || !o.activeInHierarchy()) return;
    // Objects outside a canvas use up an index too, so the recorded indices can have gaps; only
    // their order matters.
    size_t index = counter++;
    const UiCanvas* canvas = o.Get<UiCanvas>();
    if (canvas && !canvas->enabled()) return;  // a switched-off canvas draws nothing below it
    Context here = parent;
    if (canvas && !parent.inCanvas) {
        // A root canvas fills the screen whatever UiRect sits on the same object.
        here = RootContext(*canvas, index);
    } else if (parent.inCanvas) {
        // Placed with the scale inherited from the root: a nested canvas's own scale mode has no
        // effect.
        if (const UiRect* r = o.Get<UiRect>()) here.rect = Place(parent.rect, *r, parent.scale);
        if (canvas && canvas->overrideSorting) {
            // The nested canvas starts a layer that its descendants inherit. It is then sorted
            // against the root canvases and not just within its parent.
            here.layerSort = canvas->sortOrder;
            here.layerIndex = index;
        }
    }
    // Objects outside a canvas are not recorded, but their children are still walked, since a root
    // canvas may sit deeper down.
    if (here.inCanvas)
        out.push_back({&o, here.rect, here.scale, here.layerSort, here.layerIndex, index,
                       canvas && canvas->fullScreenOverlay});
    for (size_t i = 0; i < o.children().size(); ++i) Walk(*o.children()[i], here, out, counter);
}

bool IsSelfOrAncestor(const GameObject* ancestor, const GameObject* o) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Every laid-out UI object in scene order, with `covered` worked out.
std::vector<Entry> Snapshot() {
    std::vector<Entry> out;
    // Without a runtime there is no scene, so queries built on the snapshot find nothing.
    if (!Runtime::Exists()) return out;
    Runtime& rt = Runtime::Get();
    size_t counter = 0;
    Context none;
    if (rt.hasActiveScene())
        for (size_t i = 0; i < rt.activeScene().roots().size(); ++i)
            Walk(*rt.activeScene().roots()[i], none, out, counter);
    // Continues the same counter, so at equal sortOrder a persistent canvas draws over one of the
    // active scene.
    for (size_t i = 0; i < rt.persistentScene().roots().size(); ++i)
        Walk(*rt.persistentScene().roots()[i], none, out, counter);

    // Pointers into `out` stay valid because nothing is added to it from here on.
    std::vector<const Entry*> overlays;
    for (auto& e : out)
        if (e.overlay) overlays.push_back(&e);
    // An overlay covers what is drawn before it, wherever the two rectangles lie. Its own
    // descendants are exempt: a nested canvas with sortOrder 0 inside an overlay with sortOrder 10
    // sorts below it, yet stays uncovered.
    if (!overlays.empty())
        for (auto& e : out)
            for (const Entry* o : overlays)
                if (o->key() > e.key() && !IsSelfOrAncestor(o->object, e.object)) {
                    e.covered = true;
                    break;
                }
    return out;
}

// The result points into `entries`, which must outlive it and stay unchanged.
std::vector<const Entry*> DrawOrder(const std::vector<Entry>& entries) {
    std::vector<const Entry*> order;
    order.reserve(entries.size());
    for (auto& e : entries) order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->key() < b->key(); });
    return order;
}

template <class T>
T* Enabled(const GameObject& o) {
    for (T* t : o.GetAll<T>())
        if (t->enabled()) return t;
    return nullptr;
}

bool EntryVisible(const Entry& e) { return !e.covered && e.rect.MeetsScreen(); }

bool TakesPresses(const GameObject& o) {
    if (const Image* i = Enabled<Image>(o); i && i->raycastTarget) return true;
    if (const Text* t = Enabled<Text>(o); t && t->raycastTarget) return true;
    // No enabled or interactable test here: a control that doesn't respond still stops the press,
    // so it can't fall through to whatever lies beneath.
    return o.Get<Button>() || o.Get<Slider>();
}

UiHit HitIn(const std::vector<Entry>& entries, Vec2 p) {
    UiHit hit;
    auto order = DrawOrder(entries);
    // Goes from front to back, so the first match is the topmost one.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Entry& e = **it;
        // An overlay matches at every point without a rectangle test, which ends the search before
        // anything drawn below it. Controls drawn above it are tried first.
        if (e.overlay || (e.rect.Contains(p) && TakesPresses(*e.object))) {
            hit.target = e.object;
            break;
        }
    }
    // The control that owns the target: the nearest one at or above it.
    for (GameObject* o = hit.target; o; o = o->parent()) {
        hit.button = o->Get<Button>();
        hit.slider = o->Get<Slider>();
        // Stops at the nearest canvas after checking that object's own controls, so a press inside
        // a nested canvas doesn't reach a button that contains the canvas.
        if (hit.button || hit.slider || o->Get<UiCanvas>()) break;
    }
    return hit;
}

// Null for an object the walk didn't record: inactive, destroyed, or not under an enabled canvas.
const Entry* FindEntry(const std::vector<Entry>& entries, const GameObject& o) {
    for (auto& e : entries)
        if (e.object == &o) return &e;
    return nullptr;
}

// The cast matters because the cctype functions are undefined for negative char values.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Consumes an identifier at `i`; false when there is none.
bool Ident(std::string_view s, size_t& i) {
    if (i >= s.size() || !IsIdentStart(s[i])) return false;
    while (i < s.size() && IsIdentChar(s[i])) ++i;
    return true;
}

std::string_view WithoutClass(std::string_view label) {
    // The dot is sought before the argument list only, so "BuyFood(2.5)" is not split inside its
    // number, while "Market.BuyFood(2.5)" gives "BuyFood(2.5)".
    std::string_view op = label.substr(0, label.find('('));
    size_t dot = op.find('.');
    return dot == std::string_view::npos ? label : label.substr(dot + 1);
}

}  // namespace

namespace Ui {

// ---- labels ------------------------------------------------------------------------------------------

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 and so loses its sign here.
    if (value == 0) return "0";
    // The shortest round-trip digits, then laid out as plain decimals or with an exponent.
    char buf[64];
#if defined(__EMSCRIPTEN__)
    // The browser build's C++ library has no floating-point to_chars: the fewest of printf's digits
    // that read back as the same float are the same digits.
    int written = 0;
    // Tries one more digit at a time; nine significant digits, reached at precision 8, are enough
    // to restore a float.
    for (int precision = 0; precision <= 9; ++precision) {
        written = std::snprintf(buf, sizeof buf, "%.*e", precision, double(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    std::string_view s(buf, static_cast<size_t>(written));
#else
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view s(buf, static_cast<size_t>(result.ptr - buf));
#endif
    bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    // Takes "2.1e+00" apart into digits "21" and exponent 0, so k = 2 and n = 1.
    size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    int k = static_cast<int>(digits.size());
    int n = exponent + 1;  // value = 0.digits × 10^n

    // Appends only: GCC 12 at -O2 warns falsely (-Wrestrict) about "literal" + std::string here.
    std::string out = negative ? "-" : "";
    // A whole number: 1500 has digits "15" and n = 4, so two zeros are appended.
    if (k <= n && n <= 21) {
        out.append(digits).append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: "21" with n = 1 gives "2.1".
        out.append(digits, 0, static_cast<size_t>(n)).append(".").append(digits, static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Zeros fill the gap after the point: 0.05 has digits "5" and n = -1, giving "0." + "0" +
        // "5".
        out.append("0.").append(static_cast<size_t>(-n), '0').append(digits);
    } else {
        // Back to the exponent of d.ddd form: 1.5e-7 has digits "15" and n = -6, so shown is -7
        // and the text is "1.5e-7".
        int shown = n - 1;
        out.append(digits, 0, 1);
        if (k > 1) out.append(".").append(digits, 1);
        out.append(shown < 0 ? "e-" : "e+").append(std::to_string(std::abs(shown)));
    }
    return out;
}

bool IsWellFormedLabel(std::string_view label) {
    size_t i = 0;
    if (!Ident(label, i) || i >= label.size() || label[i] != '.') return false;
    ++i;
    if (!Ident(label, i)) return false;
    if (i == label.size()) return true;
    if (label[i] != '(' || label.back() != ')') return false;
    // The length can't wrap below zero: label[i] is '(' and the last character is ')', so at least
    // two characters remain from i on.
    std::string_view args = label.substr(i + 1, label.size() - i - 2);
    // An operation without arguments must be written without parentheses; "Market.BuyFood()" is
    // malformed.
    if (args.empty()) return false;
    bool quoted = false;
    size_t argLength = 0;
    for (char c : args) {
        if (std::isspace(static_cast<unsigned char>(c))) return false;
        if (c == '"') quoted = !quoted;
        // A comma inside quotes belongs to the argument: ("a,b",2) has two arguments, not three.
        if (c == ',' && !quoted) {
            if (argLength == 0) return false;
            argLength = 0;
        } else {
            ++argLength;
        }
    }
    // Rejects an unclosed quote and, through the zero length, a trailing comma as in "(1,)".
    return !quoted && argLength > 0;
}

std::string OperationOf(std::string_view label) { return std::string(label.substr(0, label.find('('))); }

bool LabelMatches(std::string_view label, std::string_view query) {
    // Without this an empty query would equal the empty label of a button that was not bound.
    if (query.empty() || label.empty()) return false;
    std::string op = OperationOf(label);
    return label == query || op == query || WithoutClass(label) == query || WithoutClass(op) == query;
}

// ---- layout ------------------------------------------------------------------------------------------

UiCanvas* RootCanvasOf(const GameObject& object) {
    // Overwritten at each canvas on the way up, so the outermost one remains.
    UiCanvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        if (UiCanvas* c = o->Get<UiCanvas>()) root = c;
    return root;
}

// Works from the parent chain without a snapshot, so it also gives the rectangle of an object that
// is inactive or under a disabled canvas.
std::optional<ScreenRect> ScreenRectOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    const GameObject* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (o->Get<UiCanvas>()) root = o;
    }
    if (!root) return std::nullopt;
    while (chain.back() != root) chain.pop_back();
    // The layer index is a dummy: only the rectangle and the scale are used here.
    Context c = RootContext(*root->Get<UiCanvas>(), 0);
    // The root is last in the chain, so this begins just below it and ends at the object. For the
    // root itself the loop doesn't run and the answer is the whole screen.
    for (size_t i = chain.size() - 1; i-- > 0;)
        if (const UiRect* r = chain[i]->Get<UiRect>()) c.rect = Place(c.rect, *r, c.scale);
    return c.rect;
}

std::optional<float> ScaleOf(const GameObject& object) {
    UiCanvas* root = RootCanvasOf(object);
    if (!root) return std::nullopt;
    return root->ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

std::vector<UiNode> DrawList() {
    auto entries = Snapshot();
    std::vector<UiNode> nodes;
    nodes.reserve(entries.size());
    for (const Entry* e : DrawOrder(entries)) {
        UiNode n;
        n.object = e->object;
        n.rect = e->rect;
        n.scale = e->scale;
        n.image = Enabled<Image>(*e->object);
        n.text = Enabled<Text>(*e->object);
        n.button = Enabled<Button>(*e->object);
        n.slider = Enabled<Slider>(*e->object);
        // Covered objects stay in the list with this flag set; skipping them is left to the
        // caller.
        n.covered = e->covered;
        nodes.push_back(n);
    }
    return nodes;
}

// The temporary snapshot lives until HitIn returns, and the hit holds pointers to scene objects,
// not to entries.
UiHit HitTest(Vec2 screenPoint) { return HitIn(Snapshot(), screenPoint); }

// ---- queries -----------------------------------------------------------------------------------------

bool IsVisible(const GameObject& object) {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return false;
    auto entries = Snapshot();
    const Entry* e = FindEntry(entries, object);
    return e && EntryVisible(*e);
}

// Buttons that don't respond are included, so that a press by label can refuse them as
// Unresponsive rather than Hidden.
std::vector<Button*> VisibleButtons() {
    std::vector<Button*> out;
    for (auto& e : Snapshot())
        if (EntryVisible(e))
            for (Button* b : e.object->GetAll<Button>())
                if (b->bound()) out.push_back(b);
    return out;
}

std::vector<Button*> FindVisible(std::string_view labelOrOperation) {
    std::vector<Button*> out;
    for (Button* b : VisibleButtons())
        if (LabelMatches(b->label(), labelOrOperation)) out.push_back(b);
    return out;
}

std::vector<Text*> VisibleTexts() {
    std::vector<Text*> out;
    for (auto& e : Snapshot())
        if (EntryVisible(e))
            for (Text* t : e.object->GetAll<Text>())
                if (t->enabled()) out.push_back(t);
    return out;
}

// ---- pressing ----------------------------------------------------------------------------------------

namespace {
RefusedPress& Refused() {
    static RefusedPress last;
    return last;
}
}  // namespace

void NoteRefusedPress(Button& button) {
    RefusedPress& r = Refused();
    r.button = Ref<Button>(button);
    // Asked at the moment of the press, so the reason fits the current state; an empty answer
    // falls back to the general line.
    r.reason = button.refusalReason ? button.refusalReason() : std::string();
    if (r.reason.empty()) r.reason = kGeneralRefusal;
    r.at = Time::unscaledTime();
}

const RefusedPress& LastRefusedPress() { return Refused(); }
void ForgetRefusedPress() { Refused() = {}; }

PressResult Press(Button& button) {
    // The label is copied before Click, since the operation may rebind or remove the button.
    PressResult r{PressStatus::Pressed, button.label()};
    if (!IsVisible(button.gameObject())) {
        r.status = PressStatus::Hidden;
    } else if (!button.responsive()) {
        r.status = PressStatus::Unresponsive;
        NoteRefusedPress(button);
    } else {
        button.Click();
    }
    return r;
}

PressResult Press(std::string_view labelOrOperation, int nth) {
    // Recorded before any check, so presses that end up refused or unknown are noted as well.
    InputRecord::NotePress(labelOrOperation, nth);
    PressResult r{PressStatus::Unknown, std::string(labelOrOperation)};
    if (!Runtime::Exists()) return r;
    // Searches hidden and unbound buttons too; this is what tells Unknown from Hidden.
    bool anyMatch = false;
    Runtime::Get().ForEachObject([&](GameObject& o) {
        if (anyMatch || o.IsDestroyed()) return;
        for (Button* b : o.GetAll<Button>())
            if (LabelMatches(b->label(), labelOrOperation)) anyMatch = true;
    });
    if (!anyMatch) return r;

    auto visible = FindVisible(labelOrOperation);
    Button* chosen = nullptr;
    if (nth > 0) {
        // An nth past the end leaves `chosen` null, which is reported as Hidden below.
        if (static_cast<size_t>(nth) <= visible.size()) chosen = visible[static_cast<size_t>(nth) - 1];
    } else if (!visible.empty()) {
        // Counts distinct labels, not buttons: two buttons labelled "Market.BuyFood(1)" are no
        // conflict, but "BuyFood" matching both (1) and (2) is.
        std::set<std::string> labels;
        for (Button* b : visible) labels.insert(b->label());
        if (labels.size() > 1) {
            r.status = PressStatus::Ambiguous;
            return r;
        }
        chosen = visible.front();
    }
    if (!chosen) {
        r.status = PressStatus::Hidden;
        return r;
    }
    // Replaces the query with the full label, and does so before Click can change it.
    r.label = chosen->label();
    if (!chosen->responsive()) {
        r.status = PressStatus::Unresponsive;
        NoteRefusedPress(*chosen);
        return r;
    }
    r.status = PressStatus::Pressed;
    // `chosen` is not touched after this call, because the operation may have destroyed the
    // button.
    chosen->Click();
    return r;
}

const char* ToString(PressStatus status) {
    switch (status) {
        case PressStatus::Pressed:
            return "pressed";
        case PressStatus::Hidden:
            return "hidden";
        case PressStatus::Unresponsive:
            return "unresponsive";
        case PressStatus::Unknown:
            return "unknown";
        case PressStatus::Ambiguous:
            return "ambiguous";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "unknown";
}

}  // namespace Ui

#pragma once
// Helpers shared by the scene files: canvases, boxes, texts, buttons with their click sound, bars,
// panels with a close control, the loading screen, the scene's sound-cue player, and labels that
// follow a point of the world.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Look.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "services/LoadSceneWithDelay.h"

class SoundManager;

namespace Palette {
inline constexpr Color Parchment{0.93f, 0.87f, 0.72f, 0.97f};
inline constexpr Color Ink{0.16f, 0.11f, 0.07f, 1};
inline constexpr Color Wood{0.55f, 0.36f, 0.2f, 1};
inline constexpr Color Bar{0.2f, 0.15f, 0.1f, 0.82f};
inline constexpr Color Light{0.98f, 0.95f, 0.86f, 1};
inline constexpr Color Gold{0.95f, 0.78f, 0.25f, 1};
inline constexpr Color Danger{0.72f, 0.2f, 0.15f, 1};
inline constexpr Color Shade{0.05f, 0.04f, 0.03f, 0.55f};
}  // namespace Palette

// The smaller side of every control: 9 mm on a 6.4-inch phone (2340×1080, about 403 pixels per inch),
// where one reference unit is a pixel in either orientation — a fingertip hits it without care.
inline constexpr float kFingertip = 144;

// The sheet of a panel: most of a landscape screen, and on a portrait one the screen's width but a
// margin, with the extra height for contents that stack instead of standing side by side.
inline constexpr Vec2 kSheetSize{1500, 880};
inline constexpr Vec2 kPortraitSheetSize{1040, 1600};

// Where a UI object sits in its parent: its point `anchor` (0..1) on the same point of the parent,
// moved by `offset`, `size` big, in reference units (1920×1080 landscape, 1080×1920 portrait: see
// scenes/Orientation.h).
struct Box {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset;
    Vec2 size{100, 100};
};

// A root canvas for a screen's UI, with a landscape and a portrait reference (scenes/Orientation.h).
GameObject& AddCanvas(Scene& scene, const std::string& name, int sortOrder = 0);
// A UI object placed by box, or filling its parent when box is empty.
GameObject& AddUi(GameObject& parent, const std::string& name, const Box& box);
GameObject& AddGroup(GameObject& parent, const std::string& name);
Text& AddText(GameObject& parent, const std::string& name, const std::string& text, const Box& box,
              float fontSize = 36, Color color = Palette::Ink, TextAlign alignment = TextAlign::MiddleCenter);
Image& AddImage(GameObject& parent, const std::string& name, const Box& box, Color color,
                const std::string& sprite = "rounded");
// One of the game's icons (render/Icons.h: a resource by its store key, a soldier kind, "enemy:KIND",
// a monster) in the square `box`, letting presses through to the card or control under it.
Image& AddIcon(GameObject& parent, const std::string& name, const std::string& icon, const Box& box);
inline std::string IconSprite(std::string_view icon) { return "icon:" + std::string(icon); }
// The icon drawn just before a text, as tall as its line (a price's coin before its number): an icon image on
// the text's own object. The text keeps its box; the renderer gives the icon room on its leading side. On a
// control's caption (whose object already wears the control's face) the icon stands inside the control
// instead: the first at its left edge, a second (what the control pays with) at its right.
Text& LeadWithIcon(Text& text, std::string_view icon);
// The resource a caption names by its first such word ("Coins:", "Your wood:", "+ Metal", "gems"), as an
// icon name, or "" when it names none: a figure's helper puts that icon before the figure.
std::string IconNamedIn(std::string_view caption);
// Every resource it names, in order, each once.
std::vector<std::string> IconsNamedIn(std::string_view caption);
// A priced control that does not respond says what the player lacks when pressed: the first of its
// prices (an account's store key, and the text that shows the price's figure) the balance falls short
// of, as "Not enough coins"; otherwise `otherwise`.
struct ShownPrice {
    std::string account;
    Ref<Text> figure;
};
void SayWhatItLacks(Button& control, std::vector<ShownPrice> prices,
                    std::string otherwise = Ui::kGeneralRefusal);
// What a player calls an account in a line: "coins", "wood", "metal", ...
std::string AccountWord(std::string_view account);
// A control bound to one operation, labelled "Class.Operation", with a caption. With clickSound the
// scene's click cue plays on every click (a PlaySound named "click" on the control).
Button& AddButton(GameObject& parent, const std::string& name, const std::string& caption, const Box& box,
                  const std::string& label, std::function<void()> operation, bool clickSound = true);
// A progress bar.
Slider& AddBar(GameObject& parent, const std::string& name, const Box& box);
// A full-screen panel with a background that keeps presses off what lies below, a sheet ("Sheet",
// kSheetSize; kPortraitSheetSize upright) and its title.
GameObject& AddPanel(GameObject& parent, const std::string& name, const std::string& title);
// The close control in a panel's top-right corner, a fingertip square.
Button& AddCloseButton(GameObject& panel, const std::string& label, std::function<void()> operation);

// A loading screen with its bar, on a canvas of its own above everything, hidden until a load starts.
LoadingBar AddLoadingScreen(Scene& scene);
// The scene's sound-cue player, with every clip named after its field ("clickButtonAudio", ...).
SoundManager& AddSoundManager(Scene& scene);

// The operation `method` of the component behind ref, or nothing once it is gone.
template <class T>
std::function<void()> Call(Ref<T> ref, void (T::*method)()) {
    return [ref, method] {
        if (T* target = ref.get()) (target->*method)();
    };
}

// Shorthands of Call for controls: an operation without arguments, or with one fixed argument.
template <class T>
std::function<void()> On(Ref<T> ref, void (T::*method)()) {
    return Call(ref, method);
}
template <class T, class A>
std::function<void()> On(Ref<T> ref, void (T::*method)(A), A argument) {
    return [ref, method, argument] {
        if (T* target = ref.get()) (target->*method)(argument);
    };
}

// The sheet of a panel made by AddPanel, where its contents go (the panel itself when it has none).
GameObject& SheetOf(GameObject& panel);

// Keeps a UI object over a point of the world as the camera moves: each frame its rectangle is placed
// at the point's screen position (plus offset in reference units); it hides its text while the point
// is behind the camera.
class WorldAnchoredLabel : public Component {
public:
    Vec3 worldPoint;
    Vec2 offset;
    void LateUpdate() override;
    void Place();
};

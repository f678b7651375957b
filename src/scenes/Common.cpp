/*
 * Builds the common pieces that scenes assemble their UI from, and keeps world-following labels in
 * place. What is placed by a Box goes through AddUi, which makes the child and its UiRect; the
 * text, image, button and bar builders add components to that and return a reference, so a caller
 * can adjust the result or give it an upright box with InPortrait. Panels and their contents meet
 * through the child name "Sheet". Captions drive the icons: AddButton finds resource words with
 * IconsNamedIn and passes them to LeadWithIcon. Callbacks hold Refs and test them when they run,
 * since the objects may be gone by then.
 */
#include "scenes/Common.h"

#include <algorithm>
#include <cctype>

#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "scenes/Orientation.h"
#include "services/PlaySound.h"
#include "services/SoundManager.h"

GameObject& AddCanvas(Scene& scene, const std::string& name, int sortOrder) {
    GameObject& object = scene.Create(name);
    object.Add<UiCanvas>().sortOrder = sortOrder;
    object.Add<OrientedCanvas>();
    return object;
}

GameObject& AddUi(GameObject& parent, const std::string& name, const Box& box) {
    GameObject& object = parent.CreateChild(name);
    object.Add<UiRect>().At(box.anchor, box.offset, box.size);
    return object;
}

// The group has no UiRect of its own; a caller that needs one adds it, as the tutorial's pointer
// frame does with Stretch.
GameObject& AddGroup(GameObject& parent, const std::string& name) { return parent.CreateChild(name); }

Text& AddText(GameObject& parent, const std::string& name, const std::string& text, const Box& box,
              float fontSize, Color color, TextAlign alignment) {
    Text& label = AddUi(parent, name, box).Add<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

Image& AddImage(GameObject& parent, const std::string& name, const Box& box, Color color,
                const std::string& sprite) {
    Image& image = AddUi(parent, name, box).Add<Image>();
    image.color = color;
    image.sprite = sprite;
    return image;
}

Image& AddIcon(GameObject& parent, const std::string& name, const std::string& icon, const Box& box) {
    Image& image = AddImage(parent, name, box, {1, 1, 1, 1}, IconSprite(icon));
    image.raycastTarget = false;
    return image;
}

Text& LeadWithIcon(Text& text, std::string_view icon) {
    GameObject& object = text.gameObject();
    Image* image = object.Get<Image>();
    // An object has one Image, and here it is already a face or background, so the icon must
    // become a child instead of overwriting it. An image whose sprite starts with "icon:" came
    // from an earlier call on a plain text and is reused below, so a second call there replaces
    // the icon.
    if (object.Get<Button>() || (image && !image->sprite.starts_with("icon:"))) {
        const bool second = object.Find("LeadingIcon") != nullptr;
        // A caption at size 38 gets an icon of about 42 units; the cap of 64 takes over above a
        // font size of about 58.
        const float side = std::min(text.fontSize * 1.1f, 64.f);
        AddIcon(object, second ? "TrailingIcon" : "LeadingIcon", std::string(icon),
                {{second ? 1.f : 0.f, 0.5f}, {second ? -14.f : 14.f, 0}, {side, side}});
        return text;
    }
    if (!image) image = &object.Add<Image>();
    image->sprite = IconSprite(icon);
    image->color = {1, 1, 1, 1};
    image->raycastTarget = false;
    return text;
}

// Splits the caption into lower-case runs of letters and matches each run by its beginning, so
// "coin", "Coins:" and "COINS" all give the coins icon. "5000 wood for 45 gems" gives wood, then
// gems; a resource named twice is listed at its first place only.
std::vector<std::string> IconsNamedIn(std::string_view caption) {
    static const std::pair<std::string_view, const char*> kWords[] = {{"coin", Keys::Coins},
                                                                      {"wood", Keys::Wood},
                                                                      {"food", Keys::Food},
                                                                      {"gem", Keys::Gems},
                                                                      {"metal", Keys::UpgradeMaterials},
                                                                      {"silver", Keys::Silver},
                                                                      {"experience", "experience"},
                                                                      {"dust", Keys::BlacksmithUpgradeDust}};
    std::vector<std::string> icons;
    std::string word;
    // The added space ends the last word; without it a caption such as "45 gems" would finish
    // before "gems" was compared.
    for (char c : std::string(caption) + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        for (const auto& [start, icon] : kWords)
            if (word.starts_with(start) && std::find(icons.begin(), icons.end(), icon) == icons.end())
                icons.push_back(icon);
        word.clear();
    }
    return icons;
}

std::string AccountWord(std::string_view account) {
    if (account == Keys::UpgradeMaterials) return "metal";
    std::string word(account);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

void SayWhatItLacks(Button& control, std::vector<ShownPrice> prices, std::string otherwise) {
    // The figure and the balance are read at the moment of refusal, so a price text that changes
    // later needs no new call. Prices are tested in the order given and the first shortfall is
    // reported. A balance equal to the price is enough.
    control.refusalReason = [prices = std::move(prices), otherwise = std::move(otherwise)]() -> std::string {
        for (const ShownPrice& price : prices) {
            // A price whose text is gone, or holds no digits, is passed over.
            const Text* figure = price.figure.get();
            if (!figure) continue;
            // The figure as the player reads it: the first run of digits ("Research\n1000 coins", "1,200").
            int64_t shown = -1;
            // Commas inside the run are skipped: "1,200" goes 1, 12, 120, 1200. Any other
            // character ends the number, so the price must be the first number in the text: "Level
            // 2: 500" would be read as 2.
            for (char c : figure->text) {
                if (std::isdigit(static_cast<unsigned char>(c))) {
                    shown = (shown < 0 ? 0 : shown) * 10 + (c - '0');
                    // Stops long before another multiplication by ten could overflow 64 bits.
                    if (shown > int64_t{1} << 40) break;
                } else if (shown >= 0 && c != ',') {
                    break;
                }
            }
            if (shown >= 0 && SaveStore::GetInt(price.account) < shown)
                return "Not enough " + AccountWord(price.account);
        }
        return otherwise;
    };
}

std::string IconNamedIn(std::string_view caption) {
    auto icons = IconsNamedIn(caption);
    return icons.empty() ? "" : icons.front();
}

Button& AddButton(GameObject& parent, const std::string& name, const std::string& caption, const Box& box,
                  const std::string& label, std::function<void()> operation, bool clickSound) {
    GameObject& object = AddUi(parent, name, box);
    Image& face = object.Add<Image>();
    face.sprite = "button";
    face.color = Palette::Wood;
    Text& text = object.Add<Text>();
    text.text = caption;
    text.fontSize = box.size.y >= 90 ? 38 : 30;
    text.color = Palette::Light;
    text.bold = true;
    Button& button = object.Add<Button>();
    button.Bind(label, std::move(operation));
    // A control that buys or pays shows with what: "5000 wood for 45 gems" the wood at its left edge,
    // the gems at its right.
    auto icons = IconsNamedIn(caption);
    // Stops at two because LeadWithIcon has two places inside a control; a third icon would land
    // on top of the second. The caption is read once, here, so changing the text later does not
    // change the icons.
    for (size_t i = 0; i < icons.size() && i < 2; ++i) LeadWithIcon(text, icons[i]);
    if (clickSound) {
        PlaySound& sound = object.Add<PlaySound>();
        sound.name = "click";
        // The hook holds a Ref and not the reference itself, so a click after the PlaySound is
        // gone does nothing.
        button.AddSideHook([ref = Ref<PlaySound>(sound)] {
            if (ref) ref->PlaySoundFromGameManager();
        });
    }
    return button;
}

Slider& AddBar(GameObject& parent, const std::string& name, const Box& box) {
    return AddUi(parent, name, box).Add<Slider>();
}

// The panel is returned active; a caller that wants it closed at first hides it after filling it.
// The name "Sheet" is a contract: SheetOf, AddCloseButton and the scene files look it up.
GameObject& AddPanel(GameObject& parent, const std::string& name, const std::string& title) {
    GameObject& panel = parent.CreateChild(name);
    panel.Add<UiRect>().Stretch();
    panel.Add<Image>().color = Palette::Shade;  // dims the city and keeps presses off it
    // Whatever lies below a panel is out of the player's reach until it closes, so it is out of every
    // press and listing too.
    panel.Add<UiCanvas>().fullScreenOverlay = true;
    Image& sheet = AddImage(panel, "Sheet", {{0.5f, 0.5f}, {0, 0}, kSheetSize}, Palette::Parchment, "panel");
    InPortrait(sheet, {{0.5f, 0.5f}, {0, 0}, kPortraitSheetSize});
    Text& heading = AddText(sheet.gameObject(), "Title", title, {{0.5f, 1}, {0, -60}, {1100, 80}}, 56);
    heading.bold = true;
    InPortrait(heading, {{0.5f, 1}, {0, -60}, {720, 80}});  // clear of the close mark
    return panel;
}

Button& AddCloseButton(GameObject& panel, const std::string& label, std::function<void()> operation) {
    GameObject* sheet = panel.Find("Sheet");
    return AddButton(sheet ? *sheet : panel, "Close", "X", {{1, 1}, {-24, -24}, {kFingertip, kFingertip}},
                     label, std::move(operation));
}

LoadingBar AddLoadingScreen(Scene& scene) {
    // Canvases default to sort order 0, so 1000 leaves plenty of room for others to stack below
    // this one.
    GameObject& canvas = AddCanvas(scene, "LoadingCanvas", 1000);
    UiCanvas& overlay = *canvas.Get<UiCanvas>();
    overlay.fullScreenOverlay = true;  // nothing below it is pressable while a scene loads
    GameObject& screen = canvas.CreateChild("LoadingScreen");
    screen.Add<UiRect>().Stretch();
    screen.Add<Image>().color = {0.1f, 0.08f, 0.06f, 1};
    AddText(screen, "Caption", "Loading...", {{0.5f, 0.5f}, {0, 90}, {900, 90}}, 64, Palette::Light).bold =
        true;
    Slider& bar = AddBar(screen, "LoadingBar", {{0.5f, 0.5f}, {0, -40}, {1100, 48}});
    InPortrait(bar.gameObject(), {{0.5f, 0.5f}, {0, -40}, {900, 48}});
    bar.fillColor = Palette::Gold;
    canvas.SetActive(false);
    return {Ref<GameObject>(canvas), Ref<Slider>(bar)};
}

// Makes a new object without looking for an existing one, so a second call in the same scene would
// add a second player.
SoundManager& AddSoundManager(Scene& scene) {
    GameObject& object = scene.Create("SoundManager");
    object.Add<AudioSource>();
    SoundManager& sound = object.Add<SoundManager>();
    sound.cityAmbianceAudio = Cues::CityAmbiance;
    sound.gateDestroyedAudio = Cues::GateDestroyed;
    sound.gateOpenAudio = Cues::GateOpen;
    sound.winAudio = Cues::Win;
    sound.deathAudio = Cues::Death;
    sound.clickButtonAudio = Cues::Click;
    sound.finishBuildingAudio = Cues::FinishBuilding;
    sound.buyChestAudio = Cues::BuyChest;
    sound.openChestAudio = Cues::OpenChest;
    sound.startFightAudio = Cues::StartFight;
    return sound;
}

void WorldAnchoredLabel::LateUpdate() { Place(); }

// Converts the point's screen position from pixels to reference units by dividing by the canvas
// scale: at scale 2, a point at pixel 960 lands at unit 480. Without a main camera or a UiRect the
// label stays where it was.
void WorldAnchoredLabel::Place() {
    Camera* view = Camera::main();
    UiRect* rect = gameObject().Get<UiRect>();
    if (!view || !rect) return;
    Vec3 screen = view->WorldToScreenPoint(worldPoint);
    // A missing or non-positive scale counts as 1, which also keeps the divisions below from
    // dividing by zero.
    float scale = Ui::ScaleOf(gameObject()).value_or(1.f);
    if (scale <= 0) scale = 1;
    // Anchoring to the bottom left corner makes anchoredPosition count from the same origin as the
    // screen point, provided the parent covers the screen.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0.5f, 0};  // centred over the point, standing on it
    rect->anchoredPosition = Vec2{screen.x, screen.y} / scale + offset;
    // A point on screen whose label would run off its side (a plot's name at the edge of the upright
    // city) keeps the label on screen.
    const float width = static_cast<float>(Screen::width()) / scale, half = rect->sizeDelta.x / 2;
    // Only a point that is itself within the screen's width is held in; a label whose point has
    // left the screen goes with it. With a width of 1080 and a label 240 wide, x is kept between
    // 120 and 960, so 50 becomes 120. The last test refuses labels as wide as the screen, for
    // which std::clamp would get a lower bound above its upper one.
    if (screen.x >= 0 && screen.x / scale <= width && width > 2 * half)
        rect->anchoredPosition.x = std::clamp(rect->anchoredPosition.x, half, width - half);
    // Behind the camera the rectangle is still moved and just the Text on this object is switched
    // off; it comes back once z is positive again.
    if (Text* text = gameObject().Get<Text>()) text->SetEnabled(screen.z > 0);
}

GameObject& SheetOf(GameObject& panel) {
    GameObject* sheet = panel.Find("Sheet");
    return sheet ? *sheet : panel;
}

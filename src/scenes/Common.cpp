/*
 * Builds the UI pieces that scenes are put together from: a root canvas, rectangles placed by a
 * Box, and the texts, images, buttons, bars and panels on top of them. AddUi places a rectangle,
 * and the text, image, button and bar helpers add their component to the object it returns. Panels
 * rest on a shared name: AddPanel creates a child called "Sheet", and AddCloseButton and SheetOf
 * find it again by that name. WorldAnchoredLabel is the part that works every frame, moving its
 * rectangle to follow a world point.
 */
#include "scenes/Common.h"

#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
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

Button& AddButton(GameObject& parent, const std::string& name, const std::string& caption, const Box& box,
                  const std::string& label, std::function<void()> operation, bool clickSound) {
    // Image and caption both sit on the control's own object, not on children, so callers can
    // restyle a button through Get<Image>() and Get<Text>() on it.
    GameObject& object = AddUi(parent, name, box);
    Image& face = object.Add<Image>();
    face.sprite = "button";
    face.color = Palette::Wood;
    Text& text = object.Add<Text>();
    text.text = caption;
    // Height picks the caption size: a fingertip control, 144 high, gets 38, and one under 90 gets
    // 30.
    text.fontSize = box.size.y >= 90 ? 38 : 30;
    text.color = Palette::Light;
    text.bold = true;
    Button& button = object.Add<Button>();
    button.Bind(label, std::move(operation));
    if (clickSound) {
        PlaySound& sound = object.Add<PlaySound>();
        sound.name = "click";
        // The hook holds a Ref, so a click after the sound component is gone does nothing instead
        // of reaching a dead object.
        button.AddSideHook([ref = Ref<PlaySound>(sound)] {
            if (ref) ref->PlaySoundFromGameManager();
        });
    }
    return button;
}

Slider& AddBar(GameObject& parent, const std::string& name, const Box& box) {
    return AddUi(parent, name, box).Add<Slider>();
}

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
    // The whole canvas is switched off, not just the screen in it, so the canvas is what a load
    // has to switch on again; the returned LoadingBar refers to it.
    canvas.SetActive(false);
    return {Ref<GameObject>(canvas), Ref<Slider>(bar)};
}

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

void WorldAnchoredLabel::Place() {
    Camera* view = Camera::main();
    UiRect* rect = gameObject().Get<UiRect>();
    // Without a camera or a rectangle the label stays where it was.
    if (!view || !rect) return;
    Vec3 screen = view->WorldToScreenPoint(worldPoint);
    // Turns screen pixels into reference units: at scale 2 a point at x 800 becomes 400, and only
    // then is the offset added, as it is in those units already. A missing scale counts as 1, and
    // so does one of zero or less, which would spoil the division.
    float scale = Ui::ScaleOf(gameObject()).value_or(1.f);
    if (scale <= 0) scale = 1;
    // Both anchors go to the parent's lower left corner, so the position set below counts from
    // there.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0.5f, 0};  // centred over the point, standing on it
    rect->anchoredPosition = Vec2{screen.x, screen.y} / scale + offset;
    // The object itself stays active, so LateUpdate keeps running and can bring the text back once
    // the point is in front again.
    if (Text* text = gameObject().Get<Text>()) text->SetEnabled(screen.z > 0);
}

GameObject& SheetOf(GameObject& panel) {
    GameObject* sheet = panel.Find("Sheet");
    return sheet ? *sheet : panel;
}

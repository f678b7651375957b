#include "platform/SaveNotice.h"

#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace {

// Above the advertisement overlay (1000): a player watching an ad still learns that nothing is saved.
constexpr int kNoticeOrder = 2000;
// A square reference, as the platform's other screens use, keeps the strip whole on either orientation.
constexpr float kReference = 1080;
constexpr float kStripWidth = 1040, kStripHeight = 84;
// Below the top edge by more than a screen's top bar (the city's resource bar: one row on a landscape
// phone, two on an upright one), so the notice hides no balance the player is reading.
constexpr float kLandscapeMargin = 190, kPortraitMargin = 360;
constexpr float kFontSize = 40;

Ref<GameObject> gNotice;
Ref<UiRect> gStrip;
Ref<Text> gText;
float gLostShown = 0;  // real seconds the loss notice has been up

void Build() {
    GameObject& root = Runtime::Get().persistentScene().Create("SaveNotice");
    UiCanvas& canvas = root.Add<UiCanvas>();
    canvas.sortOrder = kNoticeOrder;
    canvas.referenceResolution = {kReference, kReference};
    GameObject& strip = root.CreateChild("Strip");
    gStrip =
        Ref<UiRect>(strip.Add<UiRect>().At({0.5f, 1}, {0, -kLandscapeMargin}, {kStripWidth, kStripHeight}));
    Image& back = strip.Add<Image>();
    back.color = {0.55f, 0.1f, 0.08f, 0.92f};
    back.raycastTarget = false;  // a notice, not a wall: presses reach what lies below
    GameObject& line = strip.CreateChild("Text");
    line.Add<UiRect>().Stretch(16, 0, 16, 0);
    Text& text = line.Add<Text>();
    gText = Ref<Text>(text);
    text.text = SaveNotice::kText;
    text.fontSize = kFontSize;
    text.color = {1, 1, 1, 1};
    text.bold = true;
    gNotice = Ref<GameObject>(root);
}

}  // namespace

namespace SaveNotice {

void Install(Runtime&) {
    gNotice.reset();
    gStrip.reset();
    gText.reset();
    gLostShown = 0;
}

void Sync() {
    bool failing = SaveStore::WritesFailing();
    bool lost = !failing && SaveStore::ValuesLost() && gLostShown < kLostSeconds;
    if (lost) gLostShown += Time::unscaledDeltaTime();
    GameObject* notice = gNotice.get();
    if (!failing && !lost) {
        if (notice && notice->activeSelf()) notice->SetActive(false);
        return;
    }
    if (!notice) Build();
    if (Text* text = gText.get()) {
        const char* line = failing ? kText : kLostText;
        if (text->text != line) text->text = line;
    }
    if (!gNotice->activeSelf()) gNotice->SetActive(true);
    if (UiRect* strip = gStrip.get())
        strip->anchoredPosition.y = Screen::height() > Screen::width() ? -kPortraitMargin : -kLandscapeMargin;
}

}  // namespace SaveNotice

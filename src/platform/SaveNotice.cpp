#include "platform/SaveNotice.h"

#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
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
}

void Sync() {
    bool failing = SaveStore::WritesFailing();
    GameObject* notice = gNotice.get();
    if (!failing) {
        if (notice && notice->activeSelf()) notice->SetActive(false);
        return;
    }
    if (!notice) Build();
    if (!gNotice->activeSelf()) gNotice->SetActive(true);
    if (UiRect* strip = gStrip.get())
        strip->anchoredPosition.y = Screen::height() > Screen::width() ? -kPortraitMargin : -kLandscapeMargin;
}

}  // namespace SaveNotice

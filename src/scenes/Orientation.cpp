/*
 * Picks one of two stored layouts by comparing the screen's height with its width. Canvases swap
 * their reference resolution, and boxes copy the matching RectPlace onto their UiRect.
 */
#include "scenes/Orientation.h"

#include "platform/Screen.h"
#include "platform/Ui.h"

bool PortraitScreen() { return Screen::height() > Screen::width(); }

// The one anchor also serves as pivot, so {0.5, 1} with offset y -24 puts the top edge 24 below
// the parent's.
RectPlace RectPlace::Of(const Box& box) { return {box.anchor, box.anchor, box.anchor, box.offset, box.size}; }

RectPlace RectPlace::Of(const UiRect& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta};
}

RectPlace RectPlace::TopStrip(float height) { return {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height}}; }

void RectPlace::ApplyTo(UiRect& rect) const {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = anchoredPosition;
    rect.sizeDelta = sizeDelta;
}

void OrientedCanvas::Apply() {
    if (UiCanvas* canvas = gameObject().Get<UiCanvas>())
        canvas->referenceResolution = PortraitScreen() ? portraitReference : landscapeReference;
}

void OrientedBox::Apply() {
    UiRect* rect = gameObject().Get<UiRect>();
    if (!rect) return;
    int shown = PortraitScreen() ? 1 : 0;
    // Runs every frame, so an unchanged orientation writes nothing; a place set by other code
    // lasts until the screen turns.
    if (shown == shown_) return;
    shown_ = shown;
    (shown == 1 ? portrait : landscape).ApplyTo(*rect);
}

GameObject& InPortraitPlace(GameObject& object, const RectPlace& portrait) {
    UiRect* rect = object.Get<UiRect>();
    if (!rect) return object;
    OrientedBox* box = object.Get<OrientedBox>();
    // The landscape place is recorded only once, because on later calls the rect may already hold
    // the portrait one.
    if (!box) {
        box = &object.Add<OrientedBox>();
        box->landscape = RectPlace::Of(*rect);
    }
    box->portrait = portrait;
    return object;
}

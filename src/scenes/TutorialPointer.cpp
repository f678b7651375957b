/*
 * Both components work in LateUpdate, so they follow what the screen looks like after the frame's
 * ordinary updates. The pointer asks its target callback for a control each frame, so a change of
 * target or a moving control needs no notice, and lays four thin images round its screen
 * rectangle. Build() must have made those images first. The layer watches the screen's panels and
 * switches the tutorial's canvas to match.
 */
#include "scenes/TutorialPointer.h"

#include <cmath>

#include "platform/Time.h"
#include "platform/Ui.h"

void TutorialPointer::Build() {
    for (int i = 0; i < 4; ++i) {
        GameObject& side = gameObject().CreateChild("PointerSide" + std::to_string(i));
        side.Add<UiRect>();
        Image& image = side.Add<Image>();
        image.color = color;
        image.sprite = "rounded";
        image.raycastTarget = false;
        side.SetActive(false);
        sides_.push_back(Ref<GameObject>(side));
    }
}

void TutorialPointer::LateUpdate() {
    GameObject* control = target ? target() : nullptr;
    std::optional<ScreenRect> rect;
    // Zero or missing scale hides the frame, which also keeps the divisions below valid.
    std::optional<float> scale = Ui::ScaleOf(gameObject());
    if (control && Ui::IsVisible(*control)) rect = Ui::ScreenRectOf(*control);
    framed_ = rect && scale && *scale > 0 ? control : nullptr;
    for (auto& side : sides_)
        if (side) side->SetActive(framed_ != nullptr);
    if (!framed_ || sides_.size() != 4) return;

    // In the frame's own reference units, from the bottom left of the screen.
    float s = *scale;
    // With scale 2, xMin 200 and margin 14, x0 is 86, so a side 12 thick runs from 74 to 86.
    float x0 = rect->xMin / s - margin, y0 = rect->yMin / s - margin;
    float x1 = rect->xMax / s + margin, y1 = rect->yMax / s + margin;
    float t = thickness;
    // Top and bottom take the corners and the other two stop at y0 and y1, so translucent sides
    // never overlap.
    const float boxes[4][4] = {{x0 - t, y1, x1 + t, y1 + t},  // top
                               {x0 - t, y0 - t, x1 + t, y0},  // bottom
                               {x0 - t, y0, x0, y1},          // left
                               {x1, y0, x1 + t, y1}};         // right
    // A slow pulse draws the eye without flickering: once a second, between half and full strength.
    float pulse = 0.75f + 0.25f * std::sin(static_cast<float>(Time::unscaledTime()) * 6.2832f);
    for (int i = 0; i < 4; ++i) {
        UiRect* r = sides_[static_cast<size_t>(i)]->Get<UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = {boxes[i][0], boxes[i][1]};
        r->sizeDelta = {boxes[i][2] - boxes[i][0], boxes[i][3] - boxes[i][1]};
        if (Image* image = sides_[static_cast<size_t>(i)]->Get<Image>())
            image->color = {color.r, color.g, color.b, color.a * pulse};
    }
}

void TutorialLayer::LateUpdate() {
    UiCanvas* canvas = gameObject().Get<UiCanvas>();
    if (!canvas || !screenCanvas) return;
    bool menuOpen = false;
    for (const auto& child : screenCanvas->children()) {
        if (!child->activeSelf()) continue;
        if (const UiCanvas* panel = child->Get<UiCanvas>(); panel && panel->fullScreenOverlay)
            menuOpen = true;
    }
    // Written only on a change. The canvas is switched, not its object, so this component keeps
    // running and can switch it on again.
    if (canvas->enabled() == menuOpen) canvas->SetEnabled(!menuOpen);
}

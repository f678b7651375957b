#pragma once
// Two layouts for every screen of the game: landscape over a 1920×1080 reference, portrait over a
// 1080×1920 one. Held upright, a phone would otherwise show the landscape layout shrunk to barely more
// than half its size, with texts too small to read and controls too small to hit; turned, it gets a
// layout of its own at full size.
//
// A canvas with an OrientedCanvas takes the reference of the screen's orientation. A UI object with an
// OrientedBox takes, on a portrait screen, a place of its own instead of the one it was made with. Both
// follow a turn of the screen before the next picture is drawn, and a hidden panel when it is shown.
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "scenes/Common.h"

class UiRect;

// The screen is taller than wide.
bool PortraitScreen();

// A UiRect's placement: anchors, pivot, position and size delta.
struct RectPlace {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 anchoredPosition, sizeDelta{100, 100};

    static RectPlace Of(const Box& box);
    static RectPlace Of(const UiRect& rect);
    // Across the parent's whole width along its top edge, `height` tall.
    static RectPlace TopStrip(float height);
    void ApplyTo(UiRect& rect) const;
};

class OrientedCanvas : public Component {
public:
    Vec2 landscapeReference{1920, 1080};
    Vec2 portraitReference{1080, 1920};

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};

class OrientedBox : public Component {
public:
    RectPlace landscape;  // the place as made
    RectPlace portrait;

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();

private:
    int shown_ = -1;  // the orientation applied: 0 landscape, 1 portrait
};

// Gives the object (which has a UiRect) `portrait` as its place on portrait screens; its place as it
// is now stays the landscape one. Returns the object.
GameObject& InPortraitPlace(GameObject& object, const RectPlace& portrait);
inline GameObject& InPortrait(GameObject& object, const Box& portrait) {
    return InPortraitPlace(object, RectPlace::Of(portrait));
}
// The same for a control or text, by its component.
template <class T>
T& InPortrait(T& component, const Box& portrait) {
    InPortrait(component.gameObject(), portrait);
    return component;
}

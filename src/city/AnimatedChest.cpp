/*
 * Enabling the chest resets its colours and fade time; each frame then moves it and works out its
 * colours afresh from the saved starting ones, so rounding never builds up.
 */
#include "city/AnimatedChest.h"

#include <algorithm>

#include "platform/Time.h"

namespace {
Color Blend(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void AnimatedChest::OnEnable() {
    // Each flight starts from the chest's own colours, not from where the last flight left them.
    if (!captured_) {
        if (Image* i = image.get()) imageFrom_ = i->color;
        if (Text* t = text.get()) textFrom_ = t->color;
        captured_ = true;
    }
    if (Image* i = image.get()) i->color = imageFrom_;
    if (Text* t = text.get()) t->color = textFrom_;
    faded_ = 0;
}

void AnimatedChest::Update() {
    float rise = kRiseSpeed * Time::deltaTime();
    if (UiRect* rect = gameObject().Get<UiRect>())
        rect->anchoredPosition.y += rise;
    else
        gameObject().SetPosition(gameObject().position() + Vec3{0, rise, 0});
    // The rise runs on scaled time but the fade does not, so a stopped clock holds the chest in
    // place while it still fades.
    faded_ += Time::unscaledDeltaTime();
    // At 1.25 s t is 0.5; past 2.5 s it stays at 1.
    float t = std::min(1.f, faded_ / kFadeSeconds);
    if (Image* i = image.get()) i->color = Blend(imageFrom_, transparentColor, t);
    if (Text* x = text.get()) x->color = Blend(textFrom_, transparentColor, t);
}

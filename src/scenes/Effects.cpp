#include "scenes/Effects.h"

#include <algorithm>

#include "platform/Look.h"
#include "platform/Time.h"

void Burst::Start() {
    scale_ = gameObject().localScale;
    if (const Look* look = gameObject().Get<Look>()) {
        alpha_.reserve(look->parts.size());
        height_.reserve(look->parts.size());
        for (const LookPart& p : look->parts) alpha_.push_back(p.color.a), height_.push_back(p.offset.y);
    }
    Update();
}

void Burst::Update() {
    GameObject& o = gameObject();
    age_ += Time::deltaTime();
    const float u = life > 0 ? std::min(age_ / life, 1.f) : 1.f;
    const float grow = 1 - (1 - u) * (1 - u);  // quick at first, easing out
    o.localScale = scale_ * (startScale + (endScale - startScale) * grow);
    if (Look* look = o.Get<Look>())
        for (size_t i = 0; i < look->parts.size() && i < alpha_.size(); ++i) {
            look->parts[i].color.a = alpha_[i] * (1 - u * u);
            look->parts[i].offset.y = height_[i] + rise * age_;
        }
}

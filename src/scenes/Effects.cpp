/*
 * Plays two effects on game time: a one-shot burst that scales and fades its own object, and dust
 * puffs under walking units. The burst copies its starting values once and works out each frame
 * from those copies. The dust ages its live puffs each frame, then on a timer groups walking units
 * of both sides into grid cells and emits one puff at each group's average position. Puffs come
 * from a pool that is filled on demand and reused.
 */
#include "scenes/Effects.h"

#include <algorithm>
#include <cmath>

#include "core/Vocabulary.h"
#include "platform/Animator.h"
#include "platform/Look.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "scenes/Looks.h"

namespace {
constexpr const char* kCondition = "Condition";  // the animator's parameter a walking unit sets to 1
}  // namespace

void Burst::Start() {
    scale_ = gameObject().localScale;
    if (const Look* look = gameObject().Get<Look>()) {
        alpha_.reserve(look->parts.size());
        height_.reserve(look->parts.size());
        for (const LookPart& p : look->parts) alpha_.push_back(p.color.a), height_.push_back(p.offset.y);
    }
    // Applies the starting scale at once, so the object isn't drawn at full size first; the copies
    // above must exist by then.
    Update();
}

void Burst::Update() {
    GameObject& o = gameObject();
    age_ += Time::deltaTime();
    const float u = life > 0 ? std::min(age_ / life, 1.f) : 1.f;
    const float grow = 1 - (1 - u) * (1 - u);  // quick at first, easing out
    // Scales from the saved value, since using the current one would compound each frame. Halfway
    // through life, grow is 0.75, so the default scales give 1.25 times the original size.
    o.localScale = scale_ * (startScale + (endScale - startScale) * grow);
    if (Look* look = o.Get<Look>())
        for (size_t i = 0; i < look->parts.size() && i < alpha_.size(); ++i) {
            look->parts[i].color.a = alpha_[i] * (1 - u * u);
            look->parts[i].offset.y = height_[i] + rise * age_;
        }
}

void MarchDust::Update() {
    const float dt = Time::deltaTime();
    for (Puff& p : puffs_) {
        if (p.age < 0 || !p.object) continue;
        p.age += dt;
        GameObject& o = *p.object;
        if (p.age >= kLife) {
            p.age = -1;
            o.SetActive(false);
            continue;
        }
        const float u = p.age / kLife;
        const float grow = 1 - (1 - u) * (1 - u);
        o.localScale = Vec3{1, 1, 1} * (0.4f + 0.8f * grow);
        if (Look* look = o.Get<Look>()) {
            look->parts[0].color.a = color.a * (1 - u * u);
            look->parts[0].offset.y = 0.2f + 0.4f * u;
        }
    }
    sinceRound_ += dt;
    if (sinceRound_ < kEvery || dt <= 0) return;
    sinceRound_ = 0;
    // Who is walking, by band: a cell of the field holds a squad, or two close together.
    std::vector<GameObject*> units = FindGameObjectsWithTag(Tags::Player);
    const std::vector<GameObject*> enemies = FindGameObjectsWithTag(Tags::Enemy);
    units.insert(units.end(), enemies.begin(), enemies.end());
    // Standing units count too. The timer is already reset, so a crowded field is checked again a
    // full interval later.
    if (units.size() > kCrowd) return;
    struct Band {
        long cx, cz;
        Vec3 sum;
        int walkers = 0;
    };
    std::vector<Band> bands;
    for (GameObject* u : units) {
        if (!u || !u->activeInHierarchy()) continue;
        const Animator* animator = u->Get<Animator>();
        if (!animator || !animator->enabled() || animator->GetInteger(kCondition) != Condition::Moving) continue;
        const Vec3 at = u->position();
        // Floor keeps cells equal across zero: x = -1 falls in cell -1 and x = 1 in cell 0, where
        // truncation would merge them.
        const long cx = std::lround(std::floor(at.x / kBand)), cz = std::lround(std::floor(at.z / kBand));
        auto band = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.cx == cx && b.cz == cz; });
        if (band == bands.end()) {
            bands.push_back({cx, cz, at, 1});
        } else {
            band->sum += at;
            ++band->walkers;
        }
    }
    for (const Band& b : bands) Emit(b.sum * (1.f / static_cast<float>(b.walkers)));
}

void MarchDust::Emit(Vec3 at) {
    // Adds one puff per call until the pool is full, even if another is free.
    if (puffs_.size() < kPuffs) {
        GameObject& o = gameObject().CreateChild("Dust");
        AddLook(o, {P(Shape::Sphere, {0, 0.2f, 0}, {0.9f, 0.35f, 0.9f}, color)});
        o.SetActive(false);
        puffs_.push_back({Ref<GameObject>(o), -1});
    }
    // The oldest puff gives way when every one is out.
    Puff* puff = nullptr;
    for (Puff& p : puffs_)
        if (p.age < 0 && p.object) {
            puff = &p;
            break;
        }
    if (!puff) {
        // Takes puffs in turn, restarting one that is still showing.
        puff = &puffs_[next_ % puffs_.size()];
        ++next_;
    }
    if (!puff->object) return;
    puff->age = 0;
    puff->object->SetPosition(at);
    // Matches the scale Update gives at age zero, so growth starts without a jump.
    puff->object->localScale = {0.4f, 0.4f, 0.4f};
    puff->object->SetActive(true);
}

size_t MarchDust::shown() const {
    return static_cast<size_t>(std::count_if(puffs_.begin(), puffs_.end(), [](const Puff& p) { return p.age >= 0; }));
}

MarchDust& AddMarchDust(Scene& scene) { return scene.Create("MarchDust").Add<MarchDust>(); }

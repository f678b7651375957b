#pragma once
// Short effects that play out on their own: a spark's flash where a blow lands, an arrow's puff, the
// light and dust over a finished building. The look is the object's Look; this grows it, lifts it and
// fades its parts out over its life, on game time (a paused battle holds its sparks still).
#include <vector>

#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Ref.h"

class Scene;

class Burst : public Component {
public:
    float life = 0.3f;                     // seconds from the first frame to fully faded
    float startScale = 0.5f, endScale = 1.5f;  // of the object's own scale
    float rise = 0;  // metres a second its parts climb (the object itself stays where it was made)

    void Start() override;
    void Update() override;

private:
    float age_ = 0;
    Vec3 scale_{1, 1, 1};
    std::vector<float> alpha_, height_;  // each part's own, read once at the start
};

// Dust kicked up by marching soldiers: every little while, one puff under each band of walking
// soldiers (a squad, as they walk together) rather than one under every soldier, from a small pool of
// puffs that grow, drift up and fade. On a crowded field it rests: the puffs would cost a software
// renderer more than they show.
class MarchDust : public Component {
public:
    static constexpr float kEvery = 0.4f;        // game seconds between two rounds of puffs
    static constexpr float kBand = 4;            // metres: walkers in one cell of this size share a puff
    static constexpr size_t kPuffs = 24;         // at most on the field at once
    static constexpr size_t kCrowd = 160;        // walkers and standers on the field above which it rests
    static constexpr float kLife = 0.6f;         // of one puff
    Color color{0.78f, 0.7f, 0.55f, 0.45f};

    void Update() override;
    // Puffs showing now.
    size_t shown() const;

private:
    struct Puff {
        Ref<GameObject> object;
        float age = -1;  // -1: free
    };
    void Emit(Vec3 at);
    std::vector<Puff> puffs_;
    float sinceRound_ = 0;
    size_t next_ = 0;
};
// The battle's dust, on an object of its own.
MarchDust& AddMarchDust(Scene& scene);

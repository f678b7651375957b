#pragma once
// Short effects that play out on their own: a spark's flash where a blow lands, an arrow's puff, the
// light and dust over a finished building. The look is the object's Look; this grows it, lifts it and
// fades its parts out over its life, on game time (a paused battle holds its sparks still).
#include <vector>

#include "platform/GameObject.h"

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

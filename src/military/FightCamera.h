#pragma once
// A keyboard side-scroller: D moves the camera along the world's +x up to `maxX`, A back down to
// `minX`, `speed` units a second. Each limit is tested before its step.
#include "platform/GameObject.h"

class FightCamera : public Component {
public:
    float minX = 0, maxX = 0;
    float speed = 30;  // units a second

    void Update() override;
};

#pragma once
// A rising text over the field ("+10" where an enemy fell): it stands at 3 m, climbs 2.2 m a second of
// game time, faces the battle camera and is gone 1.5 s after its first frame.
#include <string>

#include "platform/GameObject.h"
#include "platform/Look.h"

class FloatingText : public Component {
public:
    float y = 0;
    Ref<WorldText> goldText;  // the label it writes; empty: the WorldText on its own object
    float dmg = 0;
    int goldValue = 0;
    Ref<GameObject> camera;
    // What stands before the number: "+" for a reward, "-" for a damage number.
    std::string prefix = "+";

    static constexpr float kStartHeight = 3;
    static constexpr float kRiseSpeed = 2.2f;
    static constexpr float kLifetime = 1.5f;

    void Start() override;
    void Update() override;

    void SetValue(int value) { goldValue = value; }

private:
    bool removalRequested_ = false;
};

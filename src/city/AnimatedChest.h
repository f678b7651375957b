#pragma once
// The chest that flies up out of the market after a free chest is taken: it rises 25 units per second
// and fades its picture and caption toward a transparent colour over 2.5 s of real time.
#include "platform/GameObject.h"
#include "platform/Look.h"
#include "platform/Ui.h"

class AnimatedChest : public Component {
public:
    static constexpr float kRiseSpeed = 25;
    static constexpr float kFadeSeconds = 2.5f;

    Ref<Image> image;
    Ref<Text> text;
    Color transparentColor{1, 1, 1, 0};  // configured

    void OnEnable() override;
    void Update() override;

private:
    Color imageFrom_, textFrom_;
    float faded_ = 0;  // seconds of real time since it appeared
    bool captured_ = false;
};

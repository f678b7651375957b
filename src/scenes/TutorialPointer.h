#pragma once
// What the tutorials put over a screen: a pulsing frame round the control the player is to press
// next, and a layer that steps aside while one of the screen's own menus is open.
#include <functional>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Look.h"

// Frames the control `target` names, wherever it is drawn; hidden while there is none or it is not
// visible. The frame lets every press through. Its four sides are children made by Build().
class TutorialPointer : public Component {
public:
    std::function<GameObject*()> target;
    float margin = 14;     // reference units between the control and the frame
    float thickness = 12;  // of each side
    Color color{0.98f, 0.82f, 0.2f, 1};

    // Makes the four sides under this object, which fills its canvas.
    void Build();
    void LateUpdate() override;

    // The control framed in the last frame, or null.
    GameObject* framed() const { return framed_; }

private:
    std::vector<Ref<GameObject>> sides_;
    GameObject* framed_ = nullptr;  // read in the frame it was set, never kept past it by callers
};

// Switches its own canvas off while any full-screen panel directly under `screenCanvas` is open (a
// building's panel, the king's, the pause menu, a payout), so the tutorial never talks over a menu nor
// lets a press through it; on again when the last one closes.
class TutorialLayer : public Component {
public:
    Ref<GameObject> screenCanvas;
    void LateUpdate() override;
};

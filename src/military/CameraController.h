#pragma once
// An edge-scrolling camera over an area with a building part and a fight part: W A S D, or a mouse
// resting at a screen edge, moves it along the world's x and z within its limits, and two presets move
// it to an area's anchor with that area's limits (or set the limits only). The space bar switches all
// movement off and on. The hover position is what scrolls: a finger lifted at an edge leaves it still.
#include "platform/GameObject.h"

class CameraController : public Component {
public:
    bool doMovement = true;
    float panSpeed = 30;            // units a second
    float panBorderThickness = 10;  // screen pixels
    // The limits until a preset sets an area's own: the building area's, where a scene with both areas
    // opens. A scene may set others.
    float minZ = -35, maxZ = -24, minX = -5, maxX = 9;
    Ref<GameObject> camerapPoint1;  // the building area's anchor
    Ref<GameObject> camerapPoint2;  // the fight area's anchor

    void Update() override;

    void moveCameraToFightScene();
    void SetFightingSceneCameraConstraints();
    void moveCameraToBuildingScene();
    void SetBuildingSceneConstraints();
};

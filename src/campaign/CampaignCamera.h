#pragma once
// The campaign map's camera: a finger dragged across the map pulls the ground along with it, within
// the map's limits.
#include "platform/GameObject.h"
#include "platform/Math.h"

class CampaignCamera : public Component {
public:
    Vec3 hit_position;      // the screen point where the drag began
    Vec3 current_position;  // the screen point now
    Vec3 camera_position;   // where the camera stood when the drag began
    float z = 0;
    float minZ = 0, maxZ = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    Ref<GameObject> cameraPoint;

    void Update() override;
    void SetCameraPosition();
    void SetSceneConstraints();

private:
    bool dragging_ = false;  // the press began on the map, not on a control
};

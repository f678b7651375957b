#pragma once
#include <string>

#include "platform/GameObject.h"

// The invasion's camera: a finger drags it sideways along the wall; height and distance stay.
class InvasionCamera : public Component {
public:
    Vec3 hit_position, current_position, camera_position;
    float z = 0;
    float minZ = -35, maxZ = -25, minX = 115, maxX = 145, minY = 24, maxY = 32;
    std::string sceneName;

    void Update() override;
    void SetFightingSceneCameraConstraints();
    void SetBuildingSceneConstraints();
    void SetWorldMapSceneConstraints();

private:
    bool dragging_ = false;
};

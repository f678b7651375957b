/*
 * Shifts the camera against a ground drag, measured from where it stood when the drag began, and
 * limits each axis on its own.
 */
#include "campaign/CampaignCamera.h"

#include <algorithm>

#include "platform/Camera.h"

void CampaignCamera::Update() {
    Vec3 moved;
    if (!DragGround(gameObject(), dragging_, hit_position, camera_position, current_position, moved)) return;
    Vec3 target = camera_position - moved;
    // std::clamp needs each minimum to be no greater than its maximum.
    target.x = std::clamp(target.x, minX, maxX);
    target.y = std::clamp(target.y, minY, maxY);
    target.z = std::clamp(target.z, minZ, maxZ);
    gameObject().SetPosition(target);
}

void CampaignCamera::SetCameraPosition() {
    if (GameObject* point = cameraPoint.get()) gameObject().SetPosition(point->position());
}

void CampaignCamera::SetSceneConstraints() {
    minX = -12, maxX = -6;
    minY = 5, maxY = 8;
    minZ = -3, maxZ = 0;
}

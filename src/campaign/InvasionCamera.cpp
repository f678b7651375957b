/*
 * Moves the camera along x while DragGround reports a drag, keeping it between minX and maxX; the
 * constraint methods swap those limits per scene.
 */
#include "campaign/InvasionCamera.h"

#include <algorithm>

#include "platform/Camera.h"

void InvasionCamera::Update() {
    Vec3 moved;
    if (!DragGround(gameObject(), dragging_, hit_position, camera_position, current_position, moved)) return;
    Vec3 target = camera_position;  // the field is dragged sideways only
    // With the default limits, a camera at 143 and a moved.x of -5 would reach 148, so it stops at
    // 145.
    target.x = std::clamp(camera_position.x - moved.x, minX, maxX);
    gameObject().SetPosition(target);
}

void InvasionCamera::SetFightingSceneCameraConstraints() {
    minX = 115, maxX = 145, minY = 24, maxY = 32, minZ = -35, maxZ = -25;
}
void InvasionCamera::SetBuildingSceneConstraints() {
    minX = -5, maxX = 9, minY = 25, maxY = 30, minZ = -35, maxZ = -24;
}
void InvasionCamera::SetWorldMapSceneConstraints() {
    minX = -12, maxX = -6, minY = 5, maxY = 8, minZ = -3, maxZ = 0;
}

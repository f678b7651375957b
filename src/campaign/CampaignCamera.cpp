#include "campaign/CampaignCamera.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Input.h"

void CampaignCamera::Update() {
    Camera* camera = Camera::main();
    if (!camera) return;
    GameObject& self = gameObject();
    if (Input::GetPointerDown()) {
        // A press on a control (a panel, the way back) is not a drag of the map.
        dragging_ = !Input::pointerOverUi();
        Vec2 p = Input::pointerPosition();
        hit_position = {p.x, p.y, 0};
        camera_position = self.position();
    }
    if (!dragging_ || !Input::GetPointer()) {
        if (!Input::GetPointer()) dragging_ = false;
        return;
    }
    Vec2 p = Input::pointerPosition();
    current_position = {p.x, p.y, 0};
    // Both points at the depth of the ground below the start position, so the ground follows the finger.
    float depth = camera_position.y;
    Vec3 hit{hit_position.x, hit_position.y, depth};
    Vec3 now{current_position.x, current_position.y, depth};
    // Measured as if the camera still stood where the drag began, so the pull does not feed back.
    self.SetPosition(camera_position);
    Vec3 moved = camera->ScreenToWorldPoint(now) - camera->ScreenToWorldPoint(hit);
    Vec3 target = camera_position - moved;
    target.x = std::clamp(target.x, minX, maxX);
    target.y = std::clamp(target.y, minY, maxY);
    target.z = std::clamp(target.z, minZ, maxZ);
    self.SetPosition(target);
}

void CampaignCamera::SetCameraPosition() {
    if (GameObject* point = cameraPoint.get()) gameObject().SetPosition(point->position());
}

void CampaignCamera::SetSceneConstraints() {
    minX = -12, maxX = -6;
    minY = 5, maxY = 8;
    minZ = -3, maxZ = 0;
}

/*
 * Pans by comparing two points on one plane: the one stored when the press begins and the one
 * under the pointer in the current frame.
 */
#include "military/DragCamera.h"

#include "platform/Input.h"

// Needs cam to be set; Update checks that before calling.
Vec3 DragCamera::GetWorldPosition(float z) const {
    Ray ray = cam->ScreenPointToRay(Input::pointerPosition());
    Plane ground(Vec3::Forward(), Vec3{0, 0, z});
    float distance = 0;
    ground.Raycast(ray, distance);
    return ray.GetPoint(distance);
}

void DragCamera::Update() {
    Camera* main = Camera::main();
    if (!cam || !main) return;
    if (Input::GetPointerDown()) {
        // A press on a control is the control's, not a pan.
        dragging_ = !Input::pointerOverUi();
        if (dragging_) touchStart = GetWorldPosition(0);
    }
    if (!Input::GetPointer()) dragging_ = false;
    if (!dragging_) return;
    Vec3 now = GetWorldPosition(0);
    GameObject& camera = main->gameObject();
    // Pressed at x = 5 and now over x = 3, the camera shifts by +2.
    camera.SetPosition(camera.position() + Vec3{touchStart.x - now.x, 0, touchStart.z - now.z});
}

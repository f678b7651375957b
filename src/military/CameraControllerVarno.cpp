/*
 * Moves the map view in two stages each frame: the input handlers shift the target pose, then
 * Update brings the rig and its camera part of the way there. Start copies the present pose into
 * the targets, without which the first frames would glide toward default values. Input is handled
 * before the glide, so a press already shows in the same frame.
 */
#include "military/CameraControllerVarno.h"

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Time.h"

namespace {
// Where the ray through the pointer meets the ground through the origin.
bool VarnoGroundUnderPointer(Vec3& hit) {
    Camera* camera = Camera::main();
    if (!camera) return false;
    Ray ray = camera->ScreenPointToRay(Input::pointerPosition());
    Plane ground({0, 1, 0}, Vec3{});
    float entry = 0;
    // The hit is written only on success, so a drag frame whose ray misses the ground leaves the
    // pan target as it was.
    if (!ground.Raycast(ray, entry)) return false;
    hit = ray.GetPoint(entry);
    return true;
}
}  // namespace

void CameraControllerVarno::Start() {
    newPosition = gameObject().position();
    newRotation = gameObject().rotation();
    if (GameObject* camera = cameraTransform.get()) newZoom = camera->localPosition;
}

void CameraControllerVarno::Update() {
    GameObject* camera = cameraTransform.get();
    if (!camera) return;
    HandleMouseInput();
    HandleMovementInput();
    // A frame of 0.02 s at a rate of 5 covers a tenth of the remaining way. The clamp stops a long
    // frame from overshooting the target.
    const float s = Mathf::Clamp01(Time::deltaTime() * movementTime);
    GameObject& rig = gameObject();
    rig.SetPosition(Vec3::Lerp(rig.position(), newPosition, s));
    rig.SetRotation(Quat::Slerp(rig.rotation(), newRotation, s));
    camera->localPosition = Vec3::Lerp(camera->localPosition, newZoom, s);
}

void CameraControllerVarno::HandleMouseInput() {
    if (float wheel = Input::scrollDelta(); wheel != 0) newZoom += zoomAmount * wheel;
    if (Input::GetPointerDown()) {
        // A press on a control is the control's, not a drag of the map.
        dragging_ = !Input::pointerOverUi();
        if (dragging_) {
            Vec3 hit;
            if (VarnoGroundUnderPointer(hit)) dragStartPosition = hit;
        }
    }
    if (!Input::GetPointer()) dragging_ = false;
    if (dragging_) {
        Vec3 hit;
        if (VarnoGroundUnderPointer(hit)) {
            dragCurrentPosition = hit;
            // Based on where the rig is now, not on the old target, because the hit was measured
            // from the present view. Ground grabbed at x 10 with the pointer now over x 7 sends a
            // rig at x 4 toward x 7, which brings the grabbed point back under the pointer.
            newPosition = gameObject().position() + dragStartPosition - dragCurrentPosition;
        }
    }
    const Vec2 pointer = Input::pointerPosition();
    if (Input::GetMiddleButtonDown()) rotateStartPosition = {pointer.x, pointer.y, 0};
    if (Input::GetMiddleButton()) {
        rotateCurrentPosition = {pointer.x, pointer.y, 0};
        Vec3 difference = rotateStartPosition - rotateCurrentPosition;
        // Restarting from here makes each difference one frame's movement; otherwise the whole
        // drag would be added again every frame.
        rotateStartPosition = rotateCurrentPosition;
        // Five pixels to the right turn the rig one degree.
        newRotation = newRotation * Quat::AngleAxis(-difference.x / 5.f, {0, 1, 0});
    }
}

void CameraControllerVarno::HandleMovementInput() {
    // Pan directions follow the rig's present heading, not the target one, so they match the view
    // while a turn is still gliding.
    const Quat rotation = gameObject().rotation();
    if (Input::GetKey(Key::W) || Input::GetKey(Key::Up)) newPosition += rotation.Forward() * movementSpeed;
    if (Input::GetKey(Key::S) || Input::GetKey(Key::Down)) newPosition -= rotation.Forward() * movementSpeed;
    if (Input::GetKey(Key::D) || Input::GetKey(Key::Right)) newPosition += rotation.Right() * movementSpeed;
    if (Input::GetKey(Key::A) || Input::GetKey(Key::Left)) newPosition -= rotation.Right() * movementSpeed;
    if (Input::GetKey(Key::Q)) newRotation = newRotation * Quat::AngleAxis(rotationAmount, {0, 1, 0});
    if (Input::GetKey(Key::E)) newRotation = newRotation * Quat::AngleAxis(-rotationAmount, {0, 1, 0});
    if (Input::GetKey(Key::Z)) newZoom += zoomAmount;
    if (Input::GetKey(Key::X)) newZoom -= zoomAmount;
}

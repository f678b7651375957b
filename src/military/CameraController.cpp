#include "military/CameraController.h"

#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Time.h"

void CameraController::Update() {
    if (Input::GetKeyDown(Key::Space)) doMovement = !doMovement;
    if (!doMovement) return;
    // The edges count only while a mouse hovers (or a finger is down): nothing is read at a lifted one.
    const bool hover = Input::hasHover();
    const Vec2 at = Input::hoverPosition();
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    const float step = panSpeed * Time::deltaTime();
    GameObject& rig = gameObject();
    // Each limit is tested before its step: a step may end a little past a limit, and then stops there.
    if (rig.position().z < maxZ && (Input::GetKey(Key::W) || (hover && at.y >= height - panBorderThickness)))
        rig.SetPosition(rig.position() + Vec3{0, 0, step});
    if (rig.position().z > minZ && (Input::GetKey(Key::S) || (hover && at.y <= panBorderThickness)))
        rig.SetPosition(rig.position() - Vec3{0, 0, step});
    if (rig.position().x < maxX && (Input::GetKey(Key::D) || (hover && at.x >= width - panBorderThickness)))
        rig.SetPosition(rig.position() + Vec3{step, 0, 0});
    if (rig.position().x > minX && (Input::GetKey(Key::A) || (hover && at.x <= panBorderThickness)))
        rig.SetPosition(rig.position() - Vec3{step, 0, 0});
}

void CameraController::moveCameraToFightScene() {
    if (GameObject* point = camerapPoint2.get()) gameObject().SetPosition(point->position());
    SetFightingSceneCameraConstraints();
}

void CameraController::SetFightingSceneCameraConstraints() { minZ = -35, maxZ = -25, minX = 75, maxX = 115; }

void CameraController::moveCameraToBuildingScene() {
    if (GameObject* point = camerapPoint1.get()) gameObject().SetPosition(point->position());
    SetBuildingSceneConstraints();
}

void CameraController::SetBuildingSceneConstraints() { minZ = -35, maxZ = -24, minX = -5, maxX = 9; }

#pragma once
// A strategy-map rig: the rig object stands on the ground and turns about the up axis, the camera
// inside it (`cameraTransform`) sits back and up for the zoom. The rig glides toward its targets
// (`newPosition`, `newRotation`, `newZoom`), which a finger dragging the ground, the middle button,
// the wheel and the keys move: W A S D or the arrows pan, Q and E turn, Z and X zoom. Keys move the
// targets per frame; the glide takes `movementTime` of the remaining way each second.
#include "platform/GameObject.h"

class CameraControllerVarno : public Component {
public:
    Ref<GameObject> cameraTransform;  // the camera inside the rig; without it the rig does nothing
    float movementSpeed = 0;          // units a frame
    float movementTime = 0;           // the glide's rate a second
    float rotationAmount = 0;         // degrees a frame
    Vec3 zoomAmount;                  // the camera's local step per zoom step

    Vec3 newPosition;
    Quat newRotation;
    Vec3 newZoom;
    Vec3 dragStartPosition, dragCurrentPosition;
    Vec3 rotateStartPosition, rotateCurrentPosition;

    void Start() override;
    void Update() override;

    void HandleMouseInput();
    void HandleMovementInput();

private:
    bool dragging_ = false;  // the current press began on the ground, not on a control
};

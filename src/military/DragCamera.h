#pragma once
// A side-on pan: a finger pressed on the field notes the point it touched on the upright plane z = 0
// (facing the viewer), and while it is held the main camera slides so that point stays under the
// finger. The plane's z never changes, so the camera moves along x only, at its own height.
#include "platform/Camera.h"
#include "platform/GameObject.h"

class DragCamera : public Component {
public:
    Ref<Camera> cam;  // the camera the pointer's ray is cast from; without it the rig does nothing
    Vec3 touchStart;  // where the press met the plane

    void Update() override;
    // The point under the pointer on the plane with normal +z through (0, 0, z). The distance along the
    // ray is taken as the plane's test gives it back, also when the ray misses.
    Vec3 GetWorldPosition(float z) const;

private:
    bool dragging_ = false;  // the current press began on the field, not on a control
};

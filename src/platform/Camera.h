#pragma once
// Cameras: the view of the world that the renderer draws and that taps and drags are read through.
//
// A camera looks along its object's forward (+Z), with its up (+Y) as the top of the screen; the
// object's scale does not matter. Screen points are pixels with the origin at the bottom left
// (platform/Screen.h); the whole screen is the viewport and the aspect follows the screen's size.
#include "platform/GameObject.h"
#include "platform/Math.h"

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, in degrees (perspective)
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units (orthographic)

    // The camera the game sees through: the first live, active and enabled camera whose object is tagged
    // "MainCamera"; else the first live, active and enabled camera; null when there is none. "First"
    // is in order of creation. Cameras in a scene still loading in the background do not count.
    static Camera* main();

    float aspect() const;  // screen width ÷ height

    // x, y in screen pixels; z the depth of the point along the view direction (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The point under screen (x, y) at depth z along the camera's forward.
    Vec3 ScreenToWorldPoint(Vec3 screenWithDepth) const;
    // From the near plane through the screen point, direction of unit length.
    Ray ScreenPointToRay(Vec2 screen) const;
    // Viewport points: (0, 0) bottom left to (1, 1) top right, z the depth.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewportWithDepth) const;

    // For the renderer, column-major: world to camera space (x right, y up, z forward), and camera space
    // to OpenGL clip space (depth near → −1, far → +1). Camera space is left-handed, so a triangle wound
    // counter-clockwise seen from outside a mesh appears clockwise on screen.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
};

// A finger dragging the ground under a camera rig (the main camera, or an object carrying it). On a
// press that is not on a control it notes the screen point and where the rig stands; while the finger
// is held it answers, in `moved`, how far the ground under the finger has gone since, measured at the
// rig's height as if the rig still stood where the drag began (so the pull does not feed back into
// itself) and leaves the rig there for the caller to place. False when nothing is dragged this frame.
bool DragGround(GameObject& rig, bool& dragging, Vec3& pressPoint, Vec3& rigAtPress, Vec3& pointNow,
                Vec3& moved);

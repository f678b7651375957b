/*
 * Converts points between world, viewport and screen space and builds the renderer's matrices.
 * Screen conversions are the viewport ones scaled by the pixel size; ScreenPointToRay and
 * DragGround both work by turning screen points back into world points. Cameras enter a shared
 * list when constructed and leave it when destroyed, and main() searches that list afresh on every
 * call.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace {
// Every camera alive in memory, in order of creation: main() looks here instead of walking the scene.
std::vector<Camera*>& Cameras() {
    // Built on first use, so a camera constructed during static initialisation still finds a list
    // to join.
    static std::vector<Camera*> cameras;
    return cameras;
}

bool Usable(const Camera& c) {
    // The destroyed checks come first: short-circuiting then keeps the scene and enabled queries
    // from running on a destroyed object.
    return !c.IsDestroyed() && !c.gameObject().IsDestroyed() && c.gameObject().scene().live() &&
           c.isActiveAndEnabled();
}

// A depth of exactly zero has no screen point; keep the sign and stay finite.
float SafeDepth(float z) { return std::fabs(z) > 1e-7f ? z : (z < 0 ? -1e-7f : 1e-7f); }
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Camera* Camera::main() {
    Camera* fallback = nullptr;
    for (Camera* c : Cameras()) {
        if (!Usable(*c)) continue;
        if (c->gameObject().tag == "MainCamera") return c;
        // The scan goes on after a fallback is found, because a tagged camera may have been
        // created later and takes precedence.
        if (!fallback) fallback = c;
    }
    return fallback;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const GameObject& o = gameObject();
    Vec3 local = o.rotation().Normalized().Inverse() * (world - o.position());
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * aspect();
        return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
    }
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Only the divisor is guarded; the returned z stays the true depth. With a 60 degree field of
    // view and depth 10, halfH is about 5.77, so a point 5.77 above the axis lands at viewport y =
    // 1. A negative depth makes both half sizes negative, which mirrors x and y for points behind
    // the camera.
    float z = SafeDepth(local.z);
    halfH = tanHalf * z;
    halfW = halfH * aspect();
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    const GameObject& o = gameObject();
    // In perspective the half sizes grow with depth, so at depth 0 every viewport point collapses
    // onto the camera's position.
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * v.z;
    float halfW = halfH * aspect();
    Vec3 local{(v.x * 2.f - 1.f) * halfW, (v.y * 2.f - 1.f) * halfH, v.z};
    return o.position() + o.rotation().Normalized() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    return ViewportToWorldPoint(
        {s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height()), s.z});
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    // Orthographic rays are all parallel to forward. In perspective, two points under the same
    // pixel one unit of depth apart give the direction, whatever the near distance is.
    Vec3 direction = orthographic ? gameObject().forward()
                                  : ScreenToWorldPoint({screen.x, screen.y, nearClip + 1.f}) - nearPoint;
    return {nearPoint, direction.Normalized()};
}

Mat4 Camera::ViewMatrix() const { return Mat4::View(gameObject().position(), gameObject().rotation()); }

Mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Mat4::Orthographic(-w, w, -h, h, nearClip, farClip);
    }
    return Mat4::Perspective(fieldOfView, aspect(), nearClip, farClip);
}

bool DragGround(GameObject& rig, bool& dragging, Vec3& pressPoint, Vec3& rigAtPress, Vec3& pointNow,
                Vec3& moved) {
    Camera* camera = Camera::main();
    if (!camera) return false;
    if (Input::GetPointerDown()) {
        // A press on a control (a panel, the way back) is not a drag of the ground.
        dragging = !Input::pointerOverUi();
        Vec2 p = Input::pointerPosition();
        pressPoint = {p.x, p.y, 0};
        rigAtPress = rig.position();
    }
    if (!dragging || !Input::GetPointer()) {
        if (!Input::GetPointer()) dragging = false;
        return false;
    }
    Vec2 p = Input::pointerPosition();
    pointNow = {p.x, p.y, 0};
    float depth = rigAtPress.y;
    rig.SetPosition(rigAtPress);
    // Both points use the same camera pose and depth, so the camera's position cancels out. At
    // depth 10, a 60 degree view and a screen 1000 pixels high, a 100 pixel upward drag gives
    // about 1.15 units along the camera's up.
    moved = camera->ScreenToWorldPoint({pointNow.x, pointNow.y, depth}) -
            camera->ScreenToWorldPoint({pressPoint.x, pressPoint.y, depth});
    return true;
}

// Cameras: screen points to world points and back, rays, the main camera and the renderer's matrices.
#include <gtest/gtest.h>

#include "app/headless/Headless.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Screen.h"

namespace {

void ExpectVecNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A screen point: a hundredth of a pixel, and the depth to float rounding of the world coordinates.
void ExpectScreenNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.z, b.z, 1e-3f + 1e-5f * std::fabs(b.z));
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Screen::SetSize(1920, 1080);
    }
    void TearDown() override { Screen::SetSize(1920, 1080); }

    Camera& MakeCamera(std::string name, Vec3 position, Quat rotation, std::string tag = "MainCamera") {
        auto& o = app.runtime().activeScene().Create(std::move(name));
        o.tag = std::move(tag);
        o.localPosition = position;
        o.localRotation = rotation;
        return o.Add<Camera>();
    }

    Headless app;
};

TEST_F(CameraTest, ScreenToWorldAndBackAtSeveralDepths) {
    // A city-like camera: high, pitched down, turned; and a flat side camera under a turned parent.
    auto& rig = app.runtime().activeScene().Create("rig");
    rig.localPosition = {5, 0, -3};
    rig.localRotation = Quat::Euler(0, -40, 0);
    auto& child = rig.CreateChild("cam");
    child.localPosition = {0, 2, -6};
    child.localRotation = Quat::Euler(10, 0, 0);
    Camera& side = child.Add<Camera>();
    Camera& high = MakeCamera("high", {10, 25, -30}, Quat::Euler(55, 30, 0));
    high.fieldOfView = 45;

    const Vec2 points[] = {{960, 540}, {0, 0}, {1920, 1080}, {100, 900}, {1500, 37}};
    for (Camera* cam : {&high, &side}) {
        for (float depth : {0.5f, 1.f, 12.f, 25.f, 400.f}) {
            for (Vec2 p : points) {
                SCOPED_TRACE(testing::Message()
                             << cam->gameObject().name << " depth " << depth << " at " << p.x << "," << p.y);
                Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, depth});
                ExpectScreenNear(cam->WorldToScreenPoint(world), {p.x, p.y, depth});
            }
        }
    }
}

TEST_F(CameraTest, TheScreenCentreAtDepthDLiesDAlongForward) {
    Camera& cam = MakeCamera("cam", {1, 20, -5}, Quat::Euler(60, 15, 0));
    for (float d : {0.3f, 5.f, 20.f, 300.f}) {
        SCOPED_TRACE(d);
        ExpectVecNear(cam.ScreenToWorldPoint({960, 540, d}),
                      Vec3{1, 20, -5} + cam.gameObject().forward() * d);
    }
    // Depth is measured along forward, not as distance: a point off to the side at the same depth.
    Vec3 side = Vec3{1, 20, -5} + cam.gameObject().forward() * 10 + cam.gameObject().rotation().Right() * 4;
    EXPECT_NEAR(cam.WorldToScreenPoint(side).z, 10, 1e-3f);
    EXPECT_GT(cam.WorldToScreenPoint(side).x, 960);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam.WorldToScreenPoint(Vec3{1, 20, -5} - cam.gameObject().forward() * 3).z, 0);
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndAspectFollowsTheScreen) {
    Camera& cam = MakeCamera("cam", {}, {});
    float half = std::tan(30 * Mathf::Deg2Rad);
    ExpectVecNear(cam.WorldToScreenPoint({0, half * 10, 10}), {960, 1080, 10});
    ExpectVecNear(cam.WorldToScreenPoint({half * 10 * 16 / 9.f, 0, 10}), {1920, 540, 10});

    Screen::SetSize(1080, 1920);  // a portrait phone: the same vertical view, narrower sides
    EXPECT_NEAR(cam.aspect(), 1080.f / 1920.f, 1e-6f);
    ExpectVecNear(cam.WorldToScreenPoint({0, half * 10, 10}), {540, 1920, 10});
    ExpectVecNear(cam.WorldToScreenPoint({half * 10 * 9 / 16.f, 0, 10}), {1080, 960, 10});
}

TEST_F(CameraTest, DepthOfTheHeightReachesTheGroundForACameraLookingDown) {
    // The city pan: screen points given the camera's height as depth land on the ground.
    Camera& cam = MakeCamera("cam", {3, 40, 7}, Quat::Euler(90, 0, 0));
    Vec3 a = cam.ScreenToWorldPoint({200, 300, 40});
    Vec3 b = cam.ScreenToWorldPoint({800, 300, 40});
    EXPECT_NEAR(a.y, 0, 1e-3f);
    EXPECT_NEAR(b.y, 0, 1e-3f);
    EXPECT_GT(b.x, a.x);  // dragging right moves over ground to the right
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
    Camera& cam = MakeCamera("cam", {0, 10, -10}, Quat::Euler(45, 0, 0));
    for (Vec2 p : {Vec2{960, 540}, Vec2{10, 1000}, Vec2{1900, 20}}) {
        Ray ray = cam.ScreenPointToRay(p);
        EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
        ExpectScreenNear(cam.WorldToScreenPoint(ray.origin), {p.x, p.y, cam.nearClip});
        Vec3 far = ray.GetPoint(50);
        Vec3 s = cam.WorldToScreenPoint(far);
        EXPECT_NEAR(s.x, p.x, 0.05f);
        EXPECT_NEAR(s.y, p.y, 0.05f);
    }
    // The centre ray hits the ground where the camera looks.
    Ray centre = cam.ScreenPointToRay({960, 540});
    float enter = 0;
    ASSERT_TRUE(Plane({0, 1, 0}, Vec3{}).Raycast(centre, enter));
    ExpectVecNear(centre.GetPoint(enter), {0, 0, 0});
}

TEST_F(CameraTest, OrthographicCamera) {
    Camera& cam = MakeCamera("cam", {0, 0, -10}, {});
    cam.orthographic = true;
    cam.orthographicSize = 5;
    ExpectVecNear(cam.WorldToScreenPoint({0, 5, 3}), {960, 1080, 13});
    ExpectVecNear(cam.ScreenToWorldPoint({0, 540, 4}), {-5 * 16 / 9.f, 0, -6});
    Ray r = cam.ScreenPointToRay({0, 0});
    ExpectVecNear(r.direction, {0, 0, 1});
    ExpectVecNear(cam.WorldToScreenPoint(r.GetPoint(20)), {0, 0, cam.nearClip + 20});
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenMapping) {
    Camera& cam = MakeCamera("cam", {4, 12, -20}, Quat::Euler(30, -20, 0));
    for (Vec3 w : {Vec3{0, 0, 0}, Vec3{5, 1, 3}, Vec3{-8, 4, -2}}) {
        Vec3 ndc = cam.ViewProjectionMatrix().MultiplyPoint(w);
        Vec3 screen = cam.WorldToScreenPoint(w);
        EXPECT_NEAR((ndc.x + 1) / 2 * 1920, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) / 2 * 1080, screen.y, 0.05f);
        EXPECT_NEAR(cam.ViewMatrix().MultiplyPoint3x4(w).z, screen.z, 1e-3f);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedLiveOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& plain = MakeCamera("plain", {}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), &plain);  // no tagged one: the first usable
    Camera& tagged = MakeCamera("tagged", {}, {});
    EXPECT_EQ(Camera::main(), &tagged);

    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &plain);
    tagged.SetEnabled(true);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    tagged.gameObject().SetActive(true);

    Destroy(tagged.gameObject());
    EXPECT_EQ(Camera::main(), &plain);  // gone at once, though its memory lasts to the frame's end
    app.Frame();
    Destroy(plain);
    EXPECT_EQ(Camera::main(), nullptr);
    app.Frame();
}

TEST_F(CameraTest, CamerasOfASceneStillLoadingDoNotCount) {
    Camera& current = MakeCamera("current", {}, {});
    app.runtime().Register("Next", {[](Scene& s) { s.Create("cam").Add<Camera>(); }, [](Scene&) {}});
    app.runtime().HoldBackgroundLoadsAt(0.5f);
    app.runtime().LoadSceneAsync("Next");
    app.Step(0.2);
    EXPECT_EQ(Camera::main(), &current);
    app.runtime().HoldBackgroundLoadsAt(std::nullopt);
    app.Step(0.2);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->gameObject().name, "cam");
}

}  // namespace

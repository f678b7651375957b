// The six camera rigs on a bare scene: keys, the hover at the screen's edges, drags on the ground and
// on the upright plane, the middle button and the wheel, the delayed glide and the billboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "military/CameraController.h"
#include "military/CameraControllerVarno.h"
#include "military/DragCamera.h"
#include "military/FightCamera.h"
#include "military/FightingCamera.h"
#include "military/LookAtCamera.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Ui.h"

namespace {

// Length of one simulated frame in seconds. The distances below rest on it: at 30 units a second a
// frame moves a camera by 0.5, so six frames make 3.
constexpr float kRigFrame = 1.f / 60.f;

// Base of the rig tests. Each test gets its own headless app and an in-memory store, and a key
// written to that store through any rig ends up in writes, which TearDown requires to be empty. A
// derived SetUp calls this one first, since the objects it creates belong to the scene of the app
// prepared here.
class CameraRigsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        // The observer captures this fixture, so it must be detached before the fixture goes away.
        // The key arrives as a view and is copied into a string, because the list is read long
        // after the call.
        SaveStore::SetWriteObserver([this](std::string_view key) { writes.emplace_back(key); });
    }
    // Detaching comes first so that nothing later can reach the fixture through the captured
    // pointer. The streamed writes.front() is evaluated just when the expectation fails, that is
    // when the list has an entry, so an empty list is not read.
    void TearDown() override {
        SaveStore::SetWriteObserver(nullptr);
        // None of the rigs keeps anything: not a key was written, whatever they were asked.
        EXPECT_TRUE(writes.empty()) << writes.front();
    }
    Scene& scene() { return app.runtime().activeScene(); }
    // A camera at `at`, pitched down by `pitch` degrees, tagged as the main one.
    GameObject& MakeCamera(Vec3 at, float pitch = 0, const std::string& name = "Main Camera") {
        GameObject& camera = scene().Create(name);
        // The tag is set whatever name the caller passes, so the Varno rig's child called "Camera"
        // carries it too.
        camera.tag = "MainCamera";
        camera.localPosition = at;
        camera.localRotation = Quat::Euler(pitch, 0, 0);
        camera.Add<Camera>();
        return camera;
    }
    // Holds the keys for `frames` frames (down on the first), then lets them go.
    void Hold(std::initializer_list<Key> keys, int frames) {
        // The presses are queued before the first frame runs, so that frame already counts as held
        // and the number of moving frames equals the argument.
        for (Key k : keys) Input::QueueKeyDown(k);
        for (int i = 0; i < frames; ++i) app.Frame();
        // The releases get a frame of their own, in which no movement is expected: six held frames
        // must give 3 units, not 3.5.
        for (Key k : keys) Input::QueueKeyUp(k);
        app.Frame();
    }
    // A finger pressed at `from`, moved to `to` in `steps` frames and held there one more frame.
    void DragHeld(Vec2 from, Vec2 to, int steps = 10) {
        // The press gets a frame to itself, so a rig can record its starting point before the
        // first move arrives.
        Input::QueuePointerDown(from);
        app.Frame();
        // Counting from 1 to steps makes the last move land exactly on the target. From x 960 to
        // 1400 in ten steps, each frame moves the finger 44 pixels. The finger is still down on
        // return, so the caller can inspect the drag and must then call Release, or the next press
        // would not start a new drag.
        for (int i = 1; i <= steps; ++i) {
            Input::QueuePointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            app.Frame();
        }
    }
    void Release(Vec2 at) {
        Input::QueuePointerUp(at);
        app.Frame();
    }
    Headless app;
    std::vector<std::string> writes;
};

// ---- CameraController --------------------------------------------------------------------------------

class CameraControllerTest : public CameraRigsTest {
protected:
    void SetUp() override {
        CameraRigsTest::SetUp();
        camera = &MakeCamera({0, 30, -30}, 50);
        rig = &camera->Add<CameraController>();
        // The two anchors differ from each other and from the camera's starting place, so a move
        // to either one is visible.
        GameObject& building = scene().Create("BuildingPoint");
        building.localPosition = {2, 30, -30};
        GameObject& fight = scene().Create("FightPoint");
        fight.localPosition = {95, 30, -25};
        // The anchors are assigned before the frame below, so the rig has them from its first
        // update on.
        rig->camerapPoint1 = building;
        rig->camerapPoint2 = fight;
        app.Frame();
    }
    Vec3 At() const { return camera->position(); }
    GameObject* camera = nullptr;
    CameraController* rig = nullptr;
};

TEST_F(CameraControllerTest, ThePresetsMoveToTheirAnchorAndSetTheirArea) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must capture nothing; the rig
        // comes in as the argument.
        void (*preset)(CameraController&);
        // When false, the preset may change the limits but must leave the camera where it is, and
        // anchor is ignored.
        bool moves;
        Vec3 anchor;
        // The z limits stand before the x limits, and the table's rows follow that order.
        float minZ, maxZ, minX, maxX;
    };
    const Case cases[] = {
        {"moveCameraToFightScene",
         [](CameraController& c) { c.moveCameraToFightScene(); },
         true,
         {95, 30, -25},
         -35,
         -25,
         75,
         115},
        {"SetFightingSceneCameraConstraints",
         [](CameraController& c) { c.SetFightingSceneCameraConstraints(); },
         false,
         {},
         -35,
         -25,
         75,
         115},
        {"moveCameraToBuildingScene",
         [](CameraController& c) { c.moveCameraToBuildingScene(); },
         true,
         {2, 30, -30},
         -35,
         -24,
         -5,
         9},
        {"SetBuildingSceneConstraints",
         [](CameraController& c) { c.SetBuildingSceneConstraints(); },
         false,
         {},
         -35,
         -24,
         -5,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This place is off both anchors on every axis, and x 40 lies outside both areas (75 to
        // 115 and −5 to 9). The presets that set limits alone must therefore not pull the camera
        // into their area either.
        camera->SetPosition({40, 31, -29});
        c.preset(*rig);
        // No frame has run since the preset was called, so the move has to happen inside the call
        // itself.
        EXPECT_EQ(At(), c.moves ? c.anchor : Vec3(40, 31, -29));
        EXPECT_EQ(rig->minZ, c.minZ);
        EXPECT_EQ(rig->maxZ, c.maxZ);
        EXPECT_EQ(rig->minX, c.minX);
        EXPECT_EQ(rig->maxX, c.maxX);
    }
}

TEST_F(CameraControllerTest, AtTheFightAreasFrontWIsIgnoredAndSMovesBack) {
    rig->moveCameraToFightScene();
    // The anchor's z equals the area's maxZ of −25, so W starts right at its limit. If the anchor
    // moved, the next check would no longer test the limit, hence the ASSERT.
    ASSERT_EQ(At().z, -25);
    // Without the limit, 30 frames would carry the camera 15 units forward.
    Hold({Key::W}, 30);
    EXPECT_EQ(At(), Vec3(95, 30, -25));
    Hold({Key::S}, 6);
    // Six frames of 30 units a second: back by 3.
    EXPECT_NEAR(At().z, -28, 1e-3);
    EXPECT_EQ(At().x, 95);
    EXPECT_EQ(At().y, 30);
}

TEST_F(CameraControllerTest, KeysMoveAlongTheWorldAxesAndStopJustPastALimit) {
    rig->moveCameraToBuildingScene();  // x −5 to 9 from x 2
    struct Case {
        Key key;
        Vec3 direction;
        // Measured along direction, so for A and S it is the lower limit with its sign turned:
        // minX −5 becomes 5 and minZ −35 becomes 35.
        float limit;  // along that direction
    };
    const Case cases[] = {
        {Key::D, {1, 0, 0}, 9}, {Key::A, {-1, 0, 0}, 5}, {Key::W, {0, 0, 1}, -24}, {Key::S, {0, 0, -1}, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Input::KeyName(c.key));
        rig->moveCameraToBuildingScene();
        // Unchecked, 120 frames would cover 60 units, while the area is 14 wide and 11 deep.
        Hold({c.key}, 120);  // far longer than the area is wide
        // Projecting onto the direction lets one pair of bounds serve all four keys. For D the
        // camera starts at 2 and needs 14 half-unit steps to reach 9; rounding may allow one more,
        // to 9.5, and both ends pass.
        float along = Vec3::Dot(At(), c.direction);
        // The last step started inside the limit: it ends at most one step (half a unit) past it.
        EXPECT_GE(along, c.limit - 1e-3);
        EXPECT_LE(along, c.limit + 30 * kRigFrame + 1e-3);
    }
}

TEST_F(CameraControllerTest, TheSpaceBarSwitchesAllMovementOffAndOn) {
    rig->moveCameraToBuildingScene();
    Input::QueueKeyPress(Key::Space);
    app.Frame();
    app.Frame();
    EXPECT_FALSE(rig->doMovement);
    Hold({Key::D, Key::S}, 20);
    // This mouse is left at the edge until the end of the test. That is why the camera scrolls
    // again after the second press of the space bar without a new pointer move.
    Input::QueuePointerMove({1919, 540}, PointerKind::Mouse);  // resting at the right edge
    app.Step(0.5);
    EXPECT_EQ(At(), Vec3(2, 30, -30));
    Input::QueueKeyPress(Key::Space);
    app.Frame();
    app.Frame();
    EXPECT_TRUE(rig->doMovement);
    EXPECT_GT(At().x, 2);  // the mouse at the edge scrolls again
}

TEST_F(CameraControllerTest, TheHoverAtAnEdgeScrollsAndALiftedFingerThereDoesNot) {
    struct Case {
        const char* name;
        // Pointer y grows upwards: 1075 is at the top of the 1080-pixel screen and scrolls towards
        // +z. Each point lies four or five pixels inside its edge.
        Vec2 at;
        Vec3 direction;
    };
    const Case cases[] = {
        {"top", {960, 1075}, {0, 0, 1}},
        {"bottom", {960, 4}, {0, 0, -1}},
        {"right", {1915, 540}, {1, 0, 0}},
        {"left", {4, 540}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mouse resting there.
        camera->SetPosition({2, 30, -30});
        rig->SetBuildingSceneConstraints();
        Input::QueuePointerMove(c.at, PointerKind::Mouse);
        app.Step(0.1);
        // A tenth of a second at 30 units a second is 3. From (2, 30, −30) that ends at x 5 or −1,
        // or z −27 or −33, inside the building area each time, so no limit shortens the step.
        EXPECT_NEAR(Vec3::Dot(At() - Vec3(2, 30, -30), c.direction), 3, 1e-3);
        // The mouse is taken off the screen first; left at the edge, it could scroll the camera
        // during the finger's half of the case.
        Input::QueuePointerLeave();
        app.Frame();
        // A finger held there scrolls as well; lifted there, it leaves the camera where it is.
        camera->SetPosition({2, 30, -30});
        Input::QueuePointerDown(c.at);
        app.Step(0.1);
        Vec3 held = At();
        EXPECT_NEAR(Vec3::Dot(held - Vec3(2, 30, -30), c.direction), 3, 1e-3);
        Input::QueuePointerUp(c.at);
        app.Frame();
        // The resting place is read after the frame that handles the release, so the comparison
        // below covers just the time with no finger down.
        Vec3 lifted = At();
        app.Step(0.5);
        EXPECT_EQ(At(), lifted);
    }
    // Well inside the borders nothing moves.
    camera->SetPosition({2, 30, -30});
    Input::QueuePointerMove({960, 540}, PointerKind::Mouse);
    app.Step(0.5);
    EXPECT_EQ(At(), Vec3(2, 30, -30));
}

// ---- CameraControllerVarno ------------------------------------------------------------------------------

class VarnoTest : public CameraRigsTest {
protected:
    void SetUp() override {
        CameraRigsTest::SetUp();
        rigObject = &scene().Create("Rig");
        camera = &MakeCamera({}, 60, "Camera");
        // The camera hangs under the rig, so the position set next is an offset in the rig's
        // space. The zoom target is compared with this local position, not with a world one.
        camera->SetParent(rigObject, false);
        camera->localPosition = {0, 20, -12};
        rig = &rigObject->Add<CameraControllerVarno>();
        rig->cameraTransform = *camera;
        // Speed, turn and zoom are amounts per frame, not per second: ten frames of W move the
        // target by 5 and ten of Q turn it by 10 degrees.
        rig->movementSpeed = 0.5f;
        rig->movementTime = 5;
        rig->rotationAmount = 1;
        // One zoom step goes down and forward by the same amount, so ten steps in take the camera
        // from (0, 20, −12) to (0, 10, −2).
        rig->zoomAmount = {0, -1, 1};
        // The rig takes its targets from the scene in this first frame, so the rig and its camera
        // must be in place before it.
        app.Frame();
    }
    GameObject* rigObject = nullptr;
    GameObject* camera = nullptr;
    CameraControllerVarno* rig = nullptr;
};

TEST_F(VarnoTest, ItsTargetsStartWhereTheRigAndTheCameraStand) {
    EXPECT_EQ(rig->newPosition, Vec3{});
    EXPECT_EQ(rig->newRotation, Quat{});
    EXPECT_EQ(rig->newZoom, Vec3(0, 20, -12));
}

TEST_F(VarnoTest, KeysMoveTheTargetsPerFrameAndTheRigGlidesAfterThem) {
    struct Case {
        std::vector<Key> keys;
        Vec3 position;  // the targets after 10 frames
        // Q turns by a positive angle about up and E by a negative one.
        float turn;     // degrees about up
        Vec3 zoom;
    };
    const Case cases[] = {
        {{Key::W}, {0, 0, 5}, 0, {0, 20, -12}},  {{Key::Up}, {0, 0, 5}, 0, {0, 20, -12}},
        {{Key::S}, {0, 0, -5}, 0, {0, 20, -12}}, {{Key::Down}, {0, 0, -5}, 0, {0, 20, -12}},
        {{Key::D}, {5, 0, 0}, 0, {0, 20, -12}},  {{Key::Right}, {5, 0, 0}, 0, {0, 20, -12}},
        {{Key::A}, {-5, 0, 0}, 0, {0, 20, -12}}, {{Key::Left}, {-5, 0, 0}, 0, {0, 20, -12}},
        {{Key::Q}, {}, 10, {0, 20, -12}},        {{Key::E}, {}, -10, {0, 20, -12}},
        {{Key::Z}, {}, 0, {0, 10, -2}},          {{Key::X}, {}, 0, {0, 30, -22}},
        {{Key::W, Key::S}, {}, 0, {0, 20, -12}},
    };
    for (const Case& c : cases) {
        // Names the first key alone, so the W case and the W with S case print the same trace.
        SCOPED_TRACE(Input::KeyName(c.keys.front()));
        // The objects and the targets are both reset. With just one of them put back, the rig
        // would glide from the previous case's end while this one is measured.
        rigObject->localPosition = {}, rigObject->localRotation = {};
        camera->localPosition = {0, 20, -12};
        rig->newPosition = {}, rig->newRotation = {}, rig->newZoom = {0, 20, -12};
        for (Key k : c.keys) Input::QueueKeyDown(k);
        for (int i = 0; i < 10; ++i) app.Frame();
        // The releases stay queued until the Step below, so the three target checks see exactly
        // ten frames of input.
        for (Key k : c.keys) Input::QueueKeyUp(k);
        EXPECT_LT(Vec3::Distance(rig->newPosition, c.position), 1e-4);
        EXPECT_LT(Quat::Angle(rig->newRotation, Quat::AngleAxis(c.turn, {0, 1, 0})), 0.01f);
        EXPECT_LT(Vec3::Distance(rig->newZoom, c.zoom), 1e-4);
        app.Step(3);  // the glide: 5 a second closes the gap to nothing
        EXPECT_LT(Vec3::Distance(rigObject->position(), c.position), 1e-3);
        EXPECT_LT(Quat::Angle(rigObject->rotation(), rig->newRotation), 0.05f);
        EXPECT_LT(Vec3::Distance(camera->localPosition, c.zoom), 1e-3);
    }
}

TEST_F(VarnoTest, KeysFollowTheRigsOwnHeading) {
    // Heading and target are set together; otherwise the rig would turn towards the old target
    // during the ten frames and W would bend away from +x.
    rigObject->localRotation = rig->newRotation = Quat::AngleAxis(90, {0, 1, 0});  // facing +x
    Hold({Key::W}, 10);
    EXPECT_LT(Vec3::Distance(rig->newPosition, {5, 0, 0}), 1e-3);
}

TEST_F(VarnoTest, WithNoGlideNothingMovesThoughTheTargetsChange) {
    rig->movementTime = 0;
    Hold({Key::W, Key::Q, Key::Z}, 10);
    Input::QueueScroll(2);
    app.Frame();
    DragHeld({960, 300}, {960, 700});
    Release({960, 700});
    EXPECT_NE(rig->newPosition, Vec3{});
    // Ten frames of Q turn the target by 10 degrees, well above the bound.
    EXPECT_GT(Quat::Angle(rig->newRotation, {}), 5);
    EXPECT_NE(rig->newZoom, Vec3(0, 20, -12));
    // Exact comparison, since a glide of zero strength must not shift the rig by even a rounding
    // error.
    EXPECT_EQ(rigObject->position(), Vec3{});
    EXPECT_LT(Quat::Angle(rigObject->rotation(), {}), 1e-3f);
    EXPECT_EQ(camera->localPosition, Vec3(0, 20, -12));
}

TEST_F(VarnoTest, TheWheelZoomsByItsSteps) {
    Input::QueueScroll(3);
    app.Frame();
    EXPECT_LT(Vec3::Distance(rig->newZoom, {0, 17, -9}), 1e-4);
    Input::QueueScroll(-1);
    // The step back is added to the target, not to the place the camera has glided to so far: 17 +
    // 1 gives 18 and −9 − 1 gives −10.
    app.Frame();
    EXPECT_LT(Vec3::Distance(rig->newZoom, {0, 18, -10}), 1e-4);
}

TEST_F(VarnoTest, TheMiddleButtonTurnsOneDegreeForFivePixelsRight) {
    struct Case {
        float dx;
        float degrees;
    };
    for (Case c : {Case{5, 1}, Case{50, 10}, Case{-25, -5}}) {
        SCOPED_TRACE(c.dx);
        rig->newRotation = {};
        // The jump back from x 1400 of the previous case is queued ahead of the button press, so
        // it does not count as turning.
        Input::QueuePointerMove({900, 500}, PointerKind::Mouse);
        Input::QueueMiddleButton(true);
        app.Frame();
        // In five moves while the button is held, each taken up from where the last one ended.
        for (int i = 1; i <= 5; ++i) {
            // For 5 pixels each move is 1 pixel and turns 0.2 degrees, 1 in total. Measuring each
            // move from the press instead would add up 1 + 2 + 3 + 4 + 5 = 15 pixels, or 3
            // degrees.
            Input::QueuePointerMove({900 + c.dx * static_cast<float>(i) / 5.f, 500}, PointerKind::Mouse);
            app.Frame();
        }
        Input::QueueMiddleButton(false);
        app.Frame();
        Input::QueuePointerMove({1400, 500}, PointerKind::Mouse);  // released: moving turns no more
        app.Frame();
        EXPECT_LT(Quat::Angle(rig->newRotation, Quat::AngleAxis(c.degrees, {0, 1, 0})), 0.01f);
    }
}

TEST_F(VarnoTest, ADragPullsTheGroundAlongWithTheFinger) {
    rig->movementTime = 1000;  // no glide to wait for
    Camera& view = *camera->Get<Camera>();
    // Casts a ray from the camera through a screen point onto the plane y = 0. It uses the camera
    // as it stands at the call, so the same pixel gives another ground point once the rig has
    // moved.
    auto groundAt = [&](Vec2 screen) {
        Ray ray = view.ScreenPointToRay(screen);
        float d = 0;
        Plane({0, 1, 0}, Vec3{}).Raycast(ray, d);
        return ray.GetPoint(d);
    };
    // Must be read before the drag, while the camera still stands where the finger goes down.
    Vec3 touched = groundAt({800, 400});
    DragHeld({800, 400}, {1100, 600}, 20);
    // The point first touched is under the finger again, within a small part of a metre.
    EXPECT_LT(Vec3::Distance(groundAt({1100, 600}), touched), 0.05f);
    EXPECT_EQ(rigObject->position().y, 0);
    Release({1100, 600});
}

TEST_F(VarnoTest, APressOnAControlIsNoDrag) {
    GameObject& canvas = scene().Create("Canvas");
    canvas.Add<UiCanvas>();
    GameObject& panel = canvas.CreateChild("Panel");
    // Centred on the screen, so the press at (960, 540) lands on the panel.
    panel.Add<UiRect>().At({0.5f, 0.5f}, {}, {600, 600});
    panel.Add<Image>();
    DragHeld({960, 540}, {1200, 700});
    Release({1200, 700});
    EXPECT_EQ(rig->newPosition, Vec3{});
}

TEST_F(VarnoTest, WithoutItsCameraTheRigDoesNothing) {
    // Cleared after the first frame, so the targets already hold their starting values. Even the
    // move and turn targets, which do not describe the camera, must then stay put.
    rig->cameraTransform = nullptr;
    Hold({Key::W, Key::Q}, 10);
    EXPECT_EQ(rig->newPosition, Vec3{});
    EXPECT_EQ(rig->newRotation, Quat{});
}

// ---- DragCamera ---------------------------------------------------------------------------------------

class DragCameraTest : public CameraRigsTest {
protected:
    void SetUp() override {
        CameraRigsTest::SetUp();
        camera = &MakeCamera({10, 12, -30}, 20);
        // The rig sits on an object of its own and reaches the camera through cam, so the tests
        // check the camera's position, not the rig's.
        rig = &scene().Create("Drag").Add<DragCamera>();
        rig->cam = camera->Get<Camera>();
        app.Frame();
    }
    GameObject* camera = nullptr;
    DragCamera* rig = nullptr;
};

TEST_F(DragCameraTest, TheFirstTouchedPointStaysUnderTheFingerAtTheSameHeight) {
    struct Case {
        Vec2 from, to;
    };
    for (Case c :
         {Case{{960, 540}, {1400, 540}}, Case{{960, 540}, {500, 800}}, Case{{300, 200}, {1700, 900}}}) {
        SCOPED_TRACE(c.to.x);
        camera->SetPosition({10, 12, -30});
        DragHeld(c.from, c.to);
        // The world point under the finger at the press, on the plane z = 0.
        Vec3 touched = rig->touchStart;
        EXPECT_NEAR(touched.z, 0, 1e-4);
        // Uses the pointer's present position, so it is read while the finger still rests at the
        // end of the drag, before Release. Only x is compared: the camera keeps its height, so a
        // vertical drag does not bring y back under the finger.
        Vec3 under = rig->GetWorldPosition(0);
        EXPECT_NEAR(under.x, touched.x, 1e-3);
        EXPECT_EQ(camera->position().y, 12);
        EXPECT_NEAR(camera->position().z, -30, 1e-4);  // the plane faces along z: no pull that way
        Release(c.to);
    }
    // A drag to the right pulls the field right: the camera went left.
    camera->SetPosition({10, 12, -30});
    DragHeld({960, 540}, {1400, 540});
    EXPECT_LT(camera->position().x, 10);
    Release({1400, 540});
}

TEST_F(DragCameraTest, GetWorldPositionMeetsThePlaneAtItsDepth) {
    Input::QueuePointerMove({960, 540}, PointerKind::Mouse);
    app.Frame();
    // These depths all lie in front of the camera at z −30. It is pitched but not turned sideways,
    // so the ray through the screen's centre keeps x at 10 at every depth.
    for (float z : {0.f, 10.f, -5.f}) {
        Vec3 p = rig->GetWorldPosition(z);
        EXPECT_NEAR(p.z, z, 1e-3) << z;
        EXPECT_NEAR(p.x, 10, 1e-3) << z;  // straight ahead of the camera
    }
}

TEST_F(DragCameraTest, WithoutACameraOrOnAControlNothingMoves) {
    rig->cam = nullptr;
    DragHeld({960, 540}, {1400, 540});
    Release({1400, 540});
    EXPECT_EQ(camera->position(), Vec3(10, 12, -30));

    // The camera is given back first; without it the drag on the bar would do nothing anyway and
    // the check would prove nothing.
    rig->cam = camera->Get<Camera>();
    GameObject& canvas = scene().Create("Canvas");
    canvas.Add<UiCanvas>();
    GameObject& bar = canvas.CreateChild("Bar");
    bar.Add<UiRect>().At({0.5f, 0.5f}, {}, {400, 400});
    bar.Add<Image>();
    // The drag starts on the bar and ends 440 pixels to the right of the centre, so it is where
    // the press lands that must decide.
    DragHeld({960, 540}, {1400, 540});
    Release({1400, 540});
    EXPECT_EQ(camera->position(), Vec3(10, 12, -30));
}

// ---- FightingCamera, FightCamera --------------------------------------------------------------------------

TEST_F(CameraRigsTest, TheFightingCameraHoldsStillForThreeSecondsThenGlides) {
    GameObject& camera = MakeCamera({0, 10, -20});
    camera.localRotation = Quat::AngleAxis(90, {0, 1, 0});  // its right is the world's −z
    auto& glide = camera.Add<FightingCamera>();
    glide.cameraMoveSpeed = 2;
    app.Frame();  // its start
    // 2.95 seconds are 177 frames, three short of the full wait; the 0.05 further down supplies
    // those three.
    app.Step(2.95);
    EXPECT_FALSE(glide.canStartMoving);
    EXPECT_EQ(camera.position(), Vec3(0, 10, -20));
    app.Step(0.05);
    EXPECT_TRUE(glide.canStartMoving);
    app.Step(2);
    EXPECT_NEAR(camera.position().x, 0, 1e-3);
    // Two seconds at 2 units a second take z from −20 to −24. The tolerance of 0.05 leaves room
    // for one frame's travel, about 0.033.
    EXPECT_NEAR(camera.position().z, -24, 0.05);
    app.Step(10);  // without end
    // Ten more seconds add 20 units, with no limit on the way.
    EXPECT_NEAR(camera.position().z, -44, 0.1);
}

TEST_F(CameraRigsTest, TheFightCameraScrollsWithinItsLimits) {
    GameObject& camera = MakeCamera({0, 10, -20});
    auto& scroll = camera.Add<FightCamera>();
    scroll.minX = -6, scroll.maxX = 6;
    struct Case {
        std::vector<Key> keys;
        float startX;
        int frames;
        float endX;
    };
    // A frame's step is half a unit. From 5.9 the first one is allowed, as 5.9 is below 6, and
    // ends at 6.4; the other four frames must add nothing.
    const Case cases[] = {
        {{Key::D}, 0, 6, 3},             // 30 units a second
        {{Key::A}, 0, 6, -3},            //
        {{Key::A, Key::D}, 0, 30, 0},    // right then left in the same frame: where it started
        {{Key::A, Key::D}, 6, 1, 5.5f},  // at the right limit only the left step runs
        {{Key::A, Key::D}, -6, 1, -6},   // at the left limit both run: right to −5.5, back to −6
        {{Key::D}, 5.9f, 5, 6.4f},       // one step past the limit, then no further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startX);
        camera.SetPosition({c.startX, 10, -20});
        for (Key k : c.keys) Input::QueueKeyDown(k);
        for (int i = 0; i < c.frames; ++i) app.Frame();
        for (Key k : c.keys) Input::QueueKeyUp(k);
        app.Frame();
        EXPECT_NEAR(camera.position().x, c.endX, 1e-4);
        EXPECT_EQ(camera.position().y, 10);
        EXPECT_EQ(camera.position().z, -20);
    }
}

// ---- LookAtCamera
// -------------------------------------------------------------------------------------------

TEST_F(CameraRigsTest, TheBillboardFacesBackAlongTheCamerasViewAndStaysUprightWithIt) {
    GameObject& camera = MakeCamera({0, 10, -20});
    GameObject& sign = scene().Create("Sign");
    // Off the camera's axis, so that facing against the view direction differs from facing the
    // camera's position. Only the first passes the check below.
    sign.localPosition = {4, 0, 6};
    sign.Add<LookAtCamera>();
    // Pitch alone, pitch with yaw, then views with roll, which the sign's up must follow. The last
    // one looks away from the sign, which has to turn all the same.
    const Quat views[] = {Quat::Euler(30, 0, 0), Quat::Euler(45, 120, 0), Quat::Euler(10, -70, 25),
                          Quat::Euler(0, 180, -40)};
    for (Quat view : views) {
        camera.localRotation = view;
        app.Frame();
        EXPECT_LT(Vec3::Distance(sign.rotation().Forward(), -view.Forward()), 1e-4);
        EXPECT_LT(Vec3::Distance(sign.rotation().Up(), view.Up()), 1e-4);
        EXPECT_EQ(sign.position(), Vec3(4, 0, 6));
    }
}

TEST_F(CameraRigsTest, TheBillboardWithoutACameraStaysAsItIsAndFindsOneLater) {
    GameObject& sign = scene().Create("Sign");
    // An angle other than zero, so that staying put can be told from being reset to no rotation.
    sign.localRotation = Quat::Euler(0, 33, 0);
    auto& billboard = sign.Add<LookAtCamera>();
    app.Step(0.2);
    EXPECT_EQ(sign.localRotation, Quat::Euler(0, 33, 0));
    // The camera appears after the billboard has already run without one, and a single frame must
    // be enough to find it and turn.
    GameObject& camera = MakeCamera({0, 10, -20}, 40);
    app.Frame();
    EXPECT_EQ(billboard.m_MainCamera.get(), camera.Get<Camera>());
    EXPECT_LT(Vec3::Distance(sign.rotation().Forward(), -camera.rotation().Forward()), 1e-4);
}

}  // namespace

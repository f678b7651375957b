// Gathering the 3D frame: looks become placed mesh instances, posed by their animator.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless/Headless.h"
#include "platform/Animator.h"
#include "platform/Look.h"
#include "render/WorldDraw.h"

namespace {

using render::Instance;
using render::MeshKind;

// Where an instance puts a point of its unit mesh.
Vec3 Place(const Instance& i, Vec3 p) {
    // The matrix is three rows of four floats, stored row by row. The fourth float of a row is
    // added unscaled, as a point needs, so row[3], row[7] and row[11] are the instance's x, y and
    // z offset.
    auto row = [&](int r) {
        return i.row[r * 4] * p.x + i.row[r * 4 + 1] * p.y + i.row[r * 4 + 2] * p.z + i.row[r * 4 + 3];
    };
    return {row(0), row(1), row(2)};
}
// Directions go through the separate 3×3 normal matrix and take no offset. The result is
// normalised because that matrix may change a vector's length, so the tests compare direction
// alone.
Vec3 Turn(const Instance& i, Vec3 n) {
    auto row = [&](int r) {
        return i.normal[r * 3] * n.x + i.normal[r * 3 + 1] * n.y + i.normal[r * 3 + 2] * n.z;
    };
    return Vec3{row(0), row(1), row(2)}.Normalized();
}
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class WorldDrawTest : public ::testing::Test {
protected:
    Scene& scene() { return app.runtime().activeScene(); }
    // Each call fills a new frame but passes the same pose memory, so a test's calls form one
    // history: what an object was doing at an earlier `now` can affect how it is posed later.
    render::WorldFrame Collect(double now = 0) {
        render::WorldFrame f;
        render::CollectWorld(app.runtime(), now, memory, f);
        return f;
    }
    Headless app;
    render::PoseMemory memory;
};

TEST_F(WorldDrawTest, PartsArePlacedInTheirObjectsSpace) {
    auto& farm = scene().Create("farm");
    farm.localPosition = {10, 0, 5};
    farm.localRotation = Quat::AngleAxis(90, {0, 1, 0});
    farm.localScale = {2, 2, 2};
    farm.Add<Look>()
        .Part(Shape::Box, {0, 0.5f, 0}, {2, 1, 1}, {0.8f, 0.6f, 0.4f, 1})
        .Part(Shape::Cone, {0, 1.5f, 0}, {2.2f, 1, 1.2f}, {0.7f, 0.2f, 0.1f, 1});
    auto f = Collect();
    ASSERT_EQ(f.opaque[int(MeshKind::Box)].size(), 1u);
    ASSERT_EQ(f.opaque[int(MeshKind::Cone)].size(), 1u);
    // The reference points into `f`, so the frame has to stay in a local while `box` is used. The
    // size assertions come first because indexing an empty list would be undefined.
    const Instance& box = f.opaque[int(MeshKind::Box)][0];
    // The box's +x face centre: local (1, 0.5, 0) scaled by 2, turned 90° (x → -z), moved.
    ExpectNear(Place(box, {0.5f, 0, 0}), {10, 1, 5 - 2});
    // The top face is at local y 0.5 + 0.5 = 1, doubled by the object's scale to 2. It lies on the
    // turning axis, so x and z are just the farm's position.
    ExpectNear(Place(box, {0, 0.5f, 0}), {10, 2, 5});
    // Normals survive the stretched part: the +x face still faces the turned +x.
    ExpectNear(Turn(box, {1, 0, 0}), {0, 0, -1});
    ExpectNear(Turn(box, {0, 1, 0}), {0, 1, 0});
    EXPECT_FLOAT_EQ(box.color[0], 0.8f);
    EXPECT_EQ(f.bars.size(), 0u);
}

TEST_F(WorldDrawTest, OnlyShownObjectsWithAnEnabledLookAreDrawn) {
    auto& shown = scene().Create("shown");
    shown.Add<Look>().Part(Shape::Sphere, {}, {1, 1, 1}, {});
    auto& hidden = scene().Create("hidden");
    hidden.Add<Look>().Part(Shape::Sphere, {}, {1, 1, 1}, {});
    hidden.SetActive(false);
    auto& parentHidden = scene().Create("parent");
    // The child itself stays active; only its parent is switched off below. The collector
    // therefore has to respect the whole chain of parents and not just the object's own flag.
    parentHidden.CreateChild("child").Add<Look>().Part(Shape::Sphere, {}, {1, 1, 1}, {});
    parentHidden.SetActive(false);
    auto& switchedOff = scene().Create("off");
    switchedOff.Add<Look>().Part(Shape::Sphere, {}, {1, 1, 1}, {});
    // Here the object stays active and only its Look is off, which must hide it just the same.
    switchedOff.Get<Look>()->SetEnabled(false);
    auto& flat = scene().Create("flat");
    flat.Add<Look>().Part(Shape::Box, {}, {1, 0, 1}, {});               // no volume: nothing to see
    flat.Get<Look>()->Part(Shape::Plane, {}, {3, 0, 3}, {0, 0, 1, 1});  // a plane needs no height
    auto f = Collect();
    // Four spheres were set up, and only the one on "shown" may come through. The flat box and the
    // plane share one Look, so the empty part is dropped by itself and does not take its neighbour
    // with it.
    EXPECT_EQ(f.opaque[int(MeshKind::Sphere)].size(), 1u);
    EXPECT_EQ(f.opaque[int(MeshKind::Box)].size(), 0u);
    EXPECT_EQ(f.opaque[int(MeshKind::Plane)].size(), 1u);
}

TEST_F(WorldDrawTest, CapsulesSeeThroughAndBars) {
    auto& unit = scene().Create("unit");
    unit.localPosition = {0, 0, 3};
    auto& look = unit.Add<Look>();
    // Centred at y = 1 with height 2, the capsule spans y 0 to 2, which are the limits checked
    // below.
    look.Part(Shape::Capsule, {0, 1, 0}, {0.6f, 2, 0.6f}, {0.2f, 0.3f, 0.9f, 1});
    look.Part(Shape::Sphere, {0, 2.5f, 0}, {2, 2, 2}, {1, 1, 0.5f, 0.4f});  // a glow
    look.barFill = 1.7f;
    look.barHeight = 2.5f;
    auto f = Collect();
    // A capsule is a body and two rounded ends that reach exactly its full height.
    ASSERT_EQ(f.opaque[int(MeshKind::Cylinder)].size(), 1u);
    // The glow is a sphere too, but its alpha of 0.4 puts it in the transparent list, so the
    // opaque spheres are the capsule's two ends alone.
    ASSERT_EQ(f.opaque[int(MeshKind::Sphere)].size(), 2u);
    // The starting values lie far outside the scene, so the first sphere replaces both. A unit
    // sphere has radius 0.5, which makes the points at y ±0.5 its poles.
    float top = -1e9f, bottom = 1e9f;
    for (auto& s : f.opaque[int(MeshKind::Sphere)]) {
        top = std::max(top, Place(s, {0, 0.5f, 0}).y);
        bottom = std::min(bottom, Place(s, {0, -0.5f, 0}).y);
    }
    EXPECT_NEAR(top, 2, 1e-4f);
    EXPECT_NEAR(bottom, 0, 1e-4f);
    EXPECT_EQ(f.transparent[int(MeshKind::Sphere)].size(), 1u);
    ASSERT_EQ(f.bars.size(), 1u);
    EXPECT_EQ(f.bars[0].fill, 1.f) << "clamped";
    // The bar stands barHeight above the object's position: (0, 0, 3) raised by 2.5.
    ExpectNear(f.bars[0].world, {0, 2.5f, 3});
    // A negative fill means no bar at all. It is not clamped to an empty bar in the way that 1.7
    // was clamped to a full one.
    look.barFill = -1;
    EXPECT_EQ(Collect().bars.size(), 0u);
}

TEST_F(WorldDrawTest, UnitsPoseByTheirCondition) {
    auto& unit = scene().Create("soldier");
    unit.Add<Look>().Part(Shape::Box, {0, 0.9f, 0}, {0.6f, 1.8f, 0.4f}, {});
    auto& animator = unit.Add<Animator>();
    auto head = [&](double now) {
        auto f = Collect(now);
        return Place(f.opaque[int(MeshKind::Box)][0], {0, 0.5f, 0});
    };
    ExpectNear(head(0), {0, 1.8f, 0});  // idle: as placed

    animator.SetInteger("Condition", 1);  // moving: a bob, never below the ground
    float highest = 0;
    for (double t = 0; t < 1; t += 0.05) {
        Vec3 h = head(t);
        EXPECT_GE(h.y, 1.79f);
        highest = std::max(highest, h.y);
    }
    EXPECT_GT(highest, 1.85f);

    animator.SetInteger("Condition", 2);  // attacking: leans toward its forward (+z)
    EXPECT_GT(head(1.0).z, 0.1f);

    animator.SetInteger("Condition", 3);  // dying: falls onto its back, lies still, then fades away
    head(2.0);
    Vec3 midway = head(2.1), down = head(2.9);
    EXPECT_LT(midway.y, 1.8f);
    EXPECT_GT(midway.y, 0.2f);
    EXPECT_NEAR(down.y, 0.2f, 0.05f) << "head at the ground, lifted by the body's depth";
    EXPECT_LT(down.z, -1.5f);
    auto fading = Collect(3.5);
    ASSERT_EQ(fading.transparent[int(MeshKind::Box)].size(), 1u);
    const Instance& ghost = fading.transparent[int(MeshKind::Box)][0];
    EXPECT_GT(ghost.color[3], 0.1f);
    EXPECT_LT(ghost.color[3], 0.9f);
    ExpectNear(Place(ghost, {0, 0.5f, 0}), down, 1e-4f);
    EXPECT_EQ(Collect(9.0).InstanceCount(), 0u) << "gone before its body is taken away";
}

TEST_F(WorldDrawTest, LegsAndArmsStrideInOppositePhaseAndBlendIntoAStrike) {
    auto& unit = scene().Create("walker");
    Look& look = unit.Add<Look>();
    look.Part(Shape::Box, {0, 1.2f, 0}, {0.6f, 0.8f, 0.4f}, {});  // the body
    for (auto [x, motion] : {std::pair{-0.2f, Motion::Stride}, std::pair{0.2f, Motion::CounterStride}}) {
        look.swings.push_back({look.parts.size(), 30, {x, 0.8f, 0}, motion});
        look.Part(Shape::Box, {x, 0.4f, 0}, {0.25f, 0.8f, 0.3f}, {});
    }
    look.swings.push_back({look.parts.size(), 70, {0.4f, 1.5f, 0}, Motion::Strike});
    look.Part(Shape::Box, {0.4f, 1.5f, 0.6f}, {0.1f, 0.1f, 1.2f}, {});  // the sword
    auto& animator = unit.Add<Animator>();
    auto foot = [](const render::WorldFrame& f, int leg) {
        return Place(f.opaque[int(MeshKind::Box)][size_t(leg)], {0, -0.5f, 0});
    };
    auto standing = Collect(0);
    EXPECT_NEAR(foot(standing, 1).z, 0, 1e-4f);
    EXPECT_NEAR(foot(standing, 2).z, 0, 1e-4f);
    animator.SetInteger("Condition", 1);
    float reach = 0, swordMoved = 0;
    for (double t = 0.5; t < 1.5; t += 0.05) {
        auto f = Collect(t);
        float left = foot(f, 1).z, right = foot(f, 2).z;
        EXPECT_NEAR(left, -right, 1e-3f) << "one foot forward as the other goes back";
        reach = std::max(reach, std::abs(left));
        swordMoved = std::max(swordMoved, std::abs(Place(f.opaque[int(MeshKind::Box)][3], {0, 0, 0.5f}).y -
                                                   Place(standing.opaque[int(MeshKind::Box)][3], {0, 0, 0.5f}).y));
    }
    EXPECT_GT(reach, 0.25f);
    EXPECT_LT(swordMoved, 0.2f) << "the sword is held, not swung, on the march";
    // Into a strike: the legs come together over a moment instead of snapping.
    double stop = 1.5;
    while (std::abs(foot(Collect(stop), 1).z) < 0.2f) stop += 0.01;
    animator.SetInteger("Condition", 2);
    Collect(stop);
    float blending = std::abs(foot(Collect(stop + 0.05), 1).z);
    EXPECT_GT(blending, 0.02f);
    EXPECT_LT(blending, 0.8f * reach);
    EXPECT_NEAR(foot(Collect(stop + 0.5), 1).z, 0, 1e-4f);
}

TEST_F(WorldDrawTest, AHurtUnitFlashesWhiteForAMomentAndAGateDoesNot) {
    struct Case {
        const char* what;
        bool flashes;
    };
    for (const Case c : {Case{"soldier", true}, Case{"gate", false}}) {
        SCOPED_TRACE(c.what);
        auto& o = scene().Create(c.what);
        Look& look = o.Add<Look>();
        look.Part(Shape::Box, {0, 1, 0}, {1, 2, 1}, {0.2f, 0.3f, 0.8f, 1});
        look.barFill = 1;
        look.flashWhenHurt = c.flashes;
        o.Add<Animator>();
        auto red = [&](double now) { return Collect(now).opaque[int(MeshKind::Box)].back().color[0]; };
        EXPECT_FLOAT_EQ(red(0), 0.2f);
        look.barFill = 0.7f;
        EXPECT_EQ(red(1) > 0.6f, c.flashes);
        EXPECT_FLOAT_EQ(red(1.5), 0.2f) << "and back to its colours";
        Destroy(o);
        app.Frame();
    }
}

TEST_F(WorldDrawTest, AnOpenGateSwingsItsLeavesWhereAWalkingUnitBobs) {
    // The same "Condition" 1 on a gate and on a unit: the gate's frame stands still and its leaf turns
    // about its hinge (a quarter turn once open); the unit's whole body bobs.
    auto& gate = scene().Create("gate");
    Look& gateLook = gate.Add<Look>();
    // The pose decides how "Condition" is read, so it has to be set for the gate. The soldier
    // further down keeps the default and bobs on the same value.
    gateLook.pose = Pose::Gate;
    gateLook
        .Part(Shape::Box, {0, 3, 0}, {8, 6, 1}, {})                             // the wall around it
        .Swinging(Shape::Box, {1.5f, 2, 0}, {3, 4, 0.3f}, {}, {0, 0, 0}, -90);  // a leaf hinged at x = 0
    auto& gateAnimator = gate.Add<Animator>();
    // Boxes are listed in the order they were added: 0 is the wall, 1 the leaf. The leaf is 3 wide
    // and centred at x = 1.5, so it runs from the hinge at 0 to a free edge at 3.
    auto leafEdge = [&](double now) {
        auto f = Collect(now);
        return Place(f.opaque[int(MeshKind::Box)][1], {0.5f, 0, 0});  // the leaf's free edge
    };
    auto frameTop = [&](double now) {
        return Place(Collect(now).opaque[int(MeshKind::Box)][0], {0, 0.5f, 0});
    };
    ExpectNear(leafEdge(0), {3, 2, 0});  // shut
    gateAnimator.SetInteger("Condition", 1);
    leafEdge(0.1);  // seen opening from here
    Vec3 opening = leafEdge(0.4), open = leafEdge(2);
    EXPECT_GT(opening.z, 0.3f);
    EXPECT_LT(opening.x, 2.9f);
    // Turning by -90° about the vertical takes +x to +z, so the edge goes from (3, 2, 0) to (0, 2,
    // 3) and keeps its height.
    ExpectNear(open, {0, 2, 3}, 1e-3f);  // turned a quarter about the vertical hinge
    for (double t = 0; t < 1; t += 0.1) ExpectNear(frameTop(t), {0, 6, 0});
    gateAnimator.SetInteger("Condition", 0);
    // Lets the collector see condition 0 at time 3, so that by time 5 the closing has had two
    // seconds to finish.
    leafEdge(3);
    ExpectNear(leafEdge(5), {3, 2, 0}, 1e-3f);  // shut again

    auto& unit = scene().Create("soldier");
    unit.localPosition = {20, 0, 0};
    unit.Add<Look>().Part(Shape::Box, {0, 0.9f, 0}, {0.6f, 1.8f, 0.4f}, {});
    unit.Add<Animator>().SetInteger("Condition", 1);
    float lowest = 9, highest = 0;
    for (double t = 0; t < 1; t += 0.05) {
        // Index 2 is the soldier's box, after the gate's wall and leaf. Adding another box to the
        // gate would shift it.
        float y = Place(Collect(t).opaque[int(MeshKind::Box)][2], {0, 0.5f, 0}).y;
        lowest = std::min(lowest, y), highest = std::max(highest, y);
    }
    EXPECT_GT(highest - lowest, 0.05f);
}

TEST_F(WorldDrawTest, AStrikingUnitSwingsItsWeaponAndStillObjectsNeverMove) {
    auto& unit = scene().Create("swordsman");
    // The blade is 1.2 long and centred at z = 0.6, so it starts at its pivot (0.4, 1.6, 0) and
    // the tip sits at z = 1.2. Swinging about that pivot moves the tip while the grip stays on the
    // body.
    unit.Add<Look>()
        .Part(Shape::Box, {0, 0.9f, 0}, {0.6f, 1.8f, 0.4f}, {})
        .Swinging(Shape::Box, {0.4f, 1.6f, 0.6f}, {0.1f, 0.1f, 1.2f}, {}, {0.4f, 1.6f, 0}, 70);
    auto& animator = unit.Add<Animator>();
    auto tip = [&](double now) { return Place(Collect(now).opaque[int(MeshKind::Box)][1], {0, 0, 0.5f}); };
    float still = tip(0).y;
    animator.SetInteger("Condition", 2);
    float lowest = still;
    // Takes the lowest point over a second of striking, since the moment of the blow within the
    // stroke is not something the test should depend on.
    for (double t = 1; t < 2; t += 0.05) lowest = std::min(lowest, tip(t).y);
    EXPECT_LT(lowest, still - 0.5f) << "the blade comes down";

    auto& tower = scene().Create("tower");
    tower.localPosition = {30, 0, 0};
    Look& towerLook = tower.Add<Look>();
    // With Pose::Still even the attacking condition set below changes nothing: the top stays at 5
    // + 10 / 2 = 10 at each sampled time.
    towerLook.pose = Pose::Still;
    towerLook.Part(Shape::Cylinder, {0, 5, 0}, {3, 10, 3}, {});
    tower.Add<Animator>().SetInteger("Condition", 2);
    for (double t = 0; t < 1; t += 0.1)
        ExpectNear(Place(Collect(t).opaque[int(MeshKind::Cylinder)][0], {0, 0.5f, 0}), {30, 10, 0});
}

TEST_F(WorldDrawTest, TextsAndBarsOverTheField) {
    auto& coins = scene().Create("coins");
    coins.localPosition = {1, 3, 2};
    coins.Add<WorldText>().text = "+10";
    auto& empty = scene().Create("nothing yet");
    // A WorldText whose text was never set gives no label, so only the coins appear in the list.
    empty.Add<WorldText>();
    auto& gate = scene().Create("gate");
    Look& look = gate.Add<Look>();
    look.Part(Shape::Box, {0, 3, 0}, {8, 6, 1}, {});
    look.barFill = 0.4f;
    look.barWidth = 6;
    auto f = Collect();
    ASSERT_EQ(f.labels.size(), 1u);
    EXPECT_EQ(f.labels[0].text, "+10");
    ExpectNear(f.labels[0].world, {1, 3, 2});
    ASSERT_EQ(f.bars.size(), 1u);
    EXPECT_FLOAT_EQ(f.bars[0].width, 6);
    EXPECT_FLOAT_EQ(f.bars[0].fill, 0.4f);
}

TEST_F(WorldDrawTest, ABuildingRisesIntoPlaceWhenItsAnimatorComesOn) {
    auto& building = scene().Create("granary");
    building.Add<Look>().Part(Shape::Box, {0, 1, 0}, {2, 2, 2}, {});
    auto& animator = building.Add<Animator>();
    animator.SetEnabled(false);
    auto height = [&](double now) {
        return Place(Collect(now).opaque[int(MeshKind::Box)][0], {0, 0.5f, 0}).y;
    };
    EXPECT_NEAR(height(0), 2, 1e-4f);
    animator.SetEnabled(true);
    EXPECT_NEAR(height(1.0), 0, 1e-3f) << "starts in the ground";
    float highest = 0, last = 0;
    for (double t = 1.05; t < 1.9; t += 0.05) {
        float h = height(t);
        if (t < 1.3) {
            EXPECT_GT(h, last) << "rising";
        }
        highest = std::max(highest, h), last = h;
    }
    EXPECT_GT(highest, 2.02f) << "a little past its place";
    EXPECT_NEAR(height(2.0), 2, 1e-4f) << "and settles";
}

TEST_F(WorldDrawTest, ForgetsObjectsThatAreGone) {
    auto& a = scene().Create("a");
    a.Add<Look>().Part(Shape::Box, {}, {1, 1, 1}, {});
    a.Add<Animator>();
    Collect();
    EXPECT_EQ(memory.size(), 1u);
    Destroy(a);
    // The frame lets the destroy take effect before the next collect, which is the call that drops
    // the memory kept for the object.
    app.Frame();
    Collect();
    EXPECT_EQ(memory.size(), 0u);
}

TEST(CullOutsideView, DropsOnlyWhatTheCameraCannotSee) {
    // A camera at the origin looking along +z, 60° high, square.
    const Mat4 vp = Mat4::Perspective(60, 1, 0.3f, 100) * Mat4::View({}, {});
    render::WorldFrame f;
    auto add = [&](Vec3 at, float size) {
        render::AddInstance(f, MeshKind::Box, Mat4::TRS(at, {}, {size, size, size}), {});
    };
    add({0, 0, 10}, 1);   // straight ahead
    add({0, 0, -10}, 1);  // behind
    add({40, 0, 10}, 1);  // far off to the right
    add({0, 0, 200}, 1);  // past the far plane
    // With a 60° view the half width at z = 10 is 10 · tan 30° ≈ 5.8. The centre at 7 is outside,
    // but the box reaches in to x = 5, so testing centres alone would wrongly drop it.
    add({7, 0, 10}, 4);   // its centre is out of view, its side is in
    add({0, 0, -1}, 5);   // around the camera itself
    // The return value counts the dropped instances: the one behind, the one far right and the one
    // past the far plane. Three remain as well, so the list's size is checked separately.
    EXPECT_EQ(render::CullOutsideView(f, vp), 3u);
    ASSERT_EQ(f.opaque[int(MeshKind::Box)].size(), 3u);
    // Offsets identify the survivors, z in row[11] and x in row[3]. They also show that culling
    // keeps the remaining instances in their order.
    EXPECT_FLOAT_EQ(f.opaque[int(MeshKind::Box)][0].row[11], 10);
    EXPECT_FLOAT_EQ(f.opaque[int(MeshKind::Box)][1].row[3], 7);
    EXPECT_FLOAT_EQ(f.opaque[int(MeshKind::Box)][2].row[11], -1);
}

}  // namespace

namespace {
// The sun's box holds every caster within reach, square and snapped so it stands still while a camera
// pans; far casters and flat planes do not stretch it.
TEST(FitSunView, HoldsTheNearCastersAndIgnoresTheFarAndTheFlat) {
    render::WorldFrame f;
    const Vec3 eye{0, 20, -30}, forward = Vec3{0, -0.5f, 1}.Normalized();
    const Vec3 toSun = Vec3{-0.45f, 0.8f, -0.4f}.Normalized();
    render::AddInstance(f, MeshKind::Box, Mat4::TRS({-20, 2, 10}, {}, {2, 4, 2}), {});
    render::AddInstance(f, MeshKind::Sphere, Mat4::TRS({25, 1, 40}, {}, {2, 2, 2}), {});
    render::AddInstance(f, MeshKind::Box, Mat4::TRS({0, 1, 900}, {}, {2, 2, 2}), {});  // far down the road
    render::AddInstance(f, MeshKind::Plane, Mat4::TRS({0, 0, 0}, {}, {500, 1, 500}), {});
    render::SunView view;
    ASSERT_TRUE(render::FitSunView(f, toSun, eye, forward, 160, 2048, view));
    for (Vec3 p : {Vec3{-20, 4, 10}, Vec3{-20, 0, 10}, Vec3{25, 2, 40}, Vec3{25, 0, 40}}) {
        Vec3 c = view.viewProjection.MultiplyPoint(p);
        EXPECT_GT(c.x, -1);
        EXPECT_LT(c.x, 1);
        EXPECT_GT(c.y, -1);
        EXPECT_LT(c.y, 1);
        EXPECT_GT(c.z, -1);
        EXPECT_LT(c.z, 1);
    }
    // Metres a texel: the box is tens of metres across, not the kilometre of the ground or the far crate.
    EXPECT_LT(view.texelMetres * 2048, 120);
    // A small move of a caster keeps the box where it was (it grows in steps, moves by whole texels).
    render::SunView moved;
    f.opaque[int(MeshKind::Box)][0].row[3] += 0.01f;
    ASSERT_TRUE(render::FitSunView(f, toSun, eye, forward, 160, 2048, moved));
    EXPECT_EQ(moved.viewProjection, view.viewProjection);
    // Nothing that casts: no box.
    render::WorldFrame flat;
    render::AddInstance(flat, MeshKind::Plane, Mat4::TRS({0, 0, 0}, {}, {50, 1, 50}), {});
    EXPECT_FALSE(render::FitSunView(flat, toSun, eye, forward, 160, 2048, view));
}

TEST(CoarsenSmallParts, OnlyRoundPartsAFewPixelsAcrossTakeTheCoarseMeshes) {
    render::WorldFrame f;
    const Vec3 eye{0, 0, 0}, forward{0, 0, 1};
    const float pixelsPerMetre = 600;  // 720 pixels high at a 60° view, about
    render::AddInstance(f, MeshKind::Sphere, Mat4::TRS({0, 0, 5}, {}, {0.3f, 0.3f, 0.3f}), {});  // near head
    render::AddInstance(f, MeshKind::Sphere, Mat4::TRS({0, 0, 200}, {}, {0.3f, 0.3f, 0.3f}), {});  // far head
    render::AddInstance(f, MeshKind::Cylinder, Mat4::TRS({0, 0, 200}, {}, {0.3f, 1, 0.3f}), {});
    render::AddInstance(f, MeshKind::Box, Mat4::TRS({0, 0, 200}, {}, {0.3f, 0.3f, 0.3f}), {});  // boxes stay
    render::AddInstance(f, MeshKind::Cone, Mat4::TRS({0, 0, 200}, {}, {0.3f, 0.3f, 0.3f}), {0, 0, 0, 0.5f});
    EXPECT_EQ(render::CoarsenSmallParts(f, eye, forward, pixelsPerMetre, 14), 3u);
    EXPECT_EQ(f.opaque[int(MeshKind::Sphere)].size(), 1u);
    EXPECT_EQ(f.opaque[int(MeshKind::CoarseSphere)].size(), 1u);
    EXPECT_EQ(f.opaque[int(MeshKind::CoarseCylinder)].size(), 1u);
    EXPECT_EQ(f.opaque[int(MeshKind::Box)].size(), 1u);
    EXPECT_EQ(f.transparent[int(MeshKind::CoarseCone)].size(), 1u) << "see-through parts too";
    EXPECT_EQ(f.InstanceCount(), 5u);
}

// What decides is the width across the round side, whatever the part's length or turn; and a plane's
// grid is for the fog over a wide one, whatever its distance.
TEST(CoarsenSmallParts, RoundPartsAreMeasuredAcrossTheirRoundSideAndPlanesByTheirSize) {
    const Vec3 eye{0, 0, 0}, forward{0, 0, 1};
    const float pixelsPerMetre = 600;
    struct Case {
        const char* what;
        MeshKind mesh;
        Mat4 placement;
        bool coarse;
    };
    const Quat lying = Quat::Euler(90, 0, 0);
    const Case cases[] = {
        {"a spear's shaft, long but thin", MeshKind::Cylinder, Mat4::TRS({0, 0, 10}, {}, {0.08f, 3, 0.08f}), true},
        {"the shaft lying along the view", MeshKind::Cylinder, Mat4::TRS({0, 0, 10}, lying, {0.08f, 3, 0.08f}), true},
        {"a shield, wide and flat", MeshKind::Cylinder, Mat4::TRS({0, 0, 10}, lying, {0.8f, 0.1f, 0.8f}), false},
        {"a tall thin cone (a spire)", MeshKind::Cone, Mat4::TRS({0, 0, 10}, {}, {0.1f, 4, 0.1f}), true},
        {"an egg wide one way only", MeshKind::Sphere, Mat4::TRS({0, 0, 10}, {}, {0.05f, 0.5f, 0.05f}), false},
        {"a sphere just past the limit", MeshKind::Sphere, Mat4::TRS({0, 0, 10}, {}, {0.24f, 0.24f, 0.24f}), false},
        {"a sphere just under it", MeshKind::Sphere, Mat4::TRS({0, 0, 10}, {}, {0.22f, 0.22f, 0.22f}), true},
        {"behind the eye: left alone", MeshKind::Sphere, Mat4::TRS({0, 0, -10}, {}, {0.01f, 0.01f, 0.01f}), false},
        {"a plot near by", MeshKind::Plane, Mat4::TRS({0, 0, 2}, {}, {8, 1, 12}), true},
        {"a long road", MeshKind::Plane, Mat4::TRS({0, 0, 300}, {}, {8, 1, 400}), false},
        {"the ground", MeshKind::Plane, Mat4::TRS({0, 0, 0}, {}, {1000, 1, 1000}), false},
    };
    const auto coarseOf = [](MeshKind k) {
        switch (k) {
            case MeshKind::Cylinder: return MeshKind::CoarseCylinder;
            case MeshKind::Cone: return MeshKind::CoarseCone;
            case MeshKind::Sphere: return MeshKind::CoarseSphere;
            default: return MeshKind::CoarsePlane;
        }
    };
    for (const Case& c : cases) {
        render::WorldFrame f;
        render::AddInstance(f, c.mesh, c.placement, {});
        EXPECT_EQ(render::CoarsenSmallParts(f, eye, forward, pixelsPerMetre, 14), c.coarse ? 1u : 0u) << c.what;
        EXPECT_EQ(f.opaque[int(c.coarse ? coarseOf(c.mesh) : c.mesh)].size(), 1u) << c.what;
    }
    // With a middle level, parts between the two limits take it; below the first, still the coarse.
    const struct {
        MeshKind mesh;
        float across;  // metres, at 10 m: 60 px a metre
        MeshKind expected;
    } levels[] = {
        {MeshKind::Sphere, 0.2f, MeshKind::CoarseSphere},   {MeshKind::Sphere, 0.5f, MeshKind::MidSphere},
        {MeshKind::Sphere, 0.9f, MeshKind::Sphere},         {MeshKind::Cylinder, 0.5f, MeshKind::MidCylinder},
        {MeshKind::Cone, 0.5f, MeshKind::MidCone},          {MeshKind::Plane, 8, MeshKind::CoarsePlane},
    };
    for (const auto& l : levels) {
        render::WorldFrame f;
        render::AddInstance(f, l.mesh, Mat4::TRS({0, 0, 10}, {}, {l.across, l.across, l.across}), {});
        render::CoarsenSmallParts(f, eye, forward, pixelsPerMetre, 14, 48);
        EXPECT_EQ(f.opaque[int(l.expected)].size(), 1u) << int(l.mesh) << " " << l.across;
    }
}

// A figure says which of its parts show near and which far; how tall it stands on screen picks.
TEST_F(WorldDrawTest, AFigureFewPixelsTallShowsItsFarPartsInsteadOfItsNearOnes) {
    auto soldier = [&](const char* name, Vec3 at) -> GameObject& {
        auto& o = scene().Create(name);
        o.localPosition = at;
        auto& look = o.Add<Look>();
        look.Part(Shape::Box, {0, 1.2f, 0}, {0.7f, 0.8f, 0.5f}, {});  // tunic: always
        look.parts.push_back({Shape::Box, {-0.2f, 0.4f, 0}, {0.25f, 0.8f, 0.3f}, {}, {}, Detail::Near});
        look.parts.push_back({Shape::Box, {0.2f, 0.4f, 0}, {0.25f, 0.8f, 0.3f}, {}, {}, Detail::Near});
        look.parts.push_back({Shape::Box, {0, 0.4f, 0}, {0.6f, 0.8f, 0.3f}, {}, {}, Detail::Far});
        look.Part(Shape::Box, {0, 2.1f, 0}, {0.4f, 0.4f, 0.4f}, {});  // head: always, 2.3 m tall in all
        return o;
    };
    soldier("near", {0, 0, 10});
    soldier("far", {0, 0, 200});
    soldier("behind", {0, 0, -50});
    auto boxesAt = [](const render::WorldFrame& f, float z) {
        size_t n = 0;
        for (const Instance& i : f.opaque[int(MeshKind::Box)]) n += std::abs(i.row[11] - z) < 1 ? 1 : 0;
        return n;
    };
    // Unset: everything near (pictures without a camera's say, and the old behaviour).
    auto all = Collect();
    EXPECT_EQ(boxesAt(all, 10), 4u);
    EXPECT_EQ(boxesAt(all, 200), 4u);

    render::WorldFrame f;
    // 600 px a metre at one metre: 2.3 m stands 138 px tall at 10 m, 6.9 px at 200 m.
    f.detailView = render::WorldFrame::DetailView{{0, 0, 0}, {0, 0, 1}, 600, 18};
    render::CollectWorld(app.runtime(), 0, memory, f);
    EXPECT_EQ(boxesAt(f, 10), 4u) << "near: tunic, two legs, head";
    EXPECT_EQ(boxesAt(f, 200), 3u) << "far: tunic, one block of legs, head";
    EXPECT_EQ(boxesAt(f, -50), 4u) << "behind the eye counts as near";
    ASSERT_TRUE(f.detailView) << "kept for the next frame";
    // An orthographic view goes by its scale alone.
    f.detailView = render::WorldFrame::DetailView{{0, 0, 0}, {0, 0, 1}, 5, 18, true};
    render::CollectWorld(app.runtime(), 0, memory, f);
    EXPECT_EQ(boxesAt(f, 10), 3u);
    EXPECT_EQ(boxesAt(f, 200), 3u);
}
}  // namespace

namespace {

// How many of a layer's pieces (a mesh's instances centred at height y) cover the point (x, z).
int PiecesOver(const render::WorldFrame& f, MeshKind kind, float y, float x, float z) {
    int n = 0;
    for (const Instance& i : f.opaque[int(kind)]) {
        const float* r = i.row;
        if (std::abs(r[7] - y) > 1e-3f) continue;
        n += std::abs(x - r[3]) <= 0.5f * std::abs(r[0]) && std::abs(z - r[11]) <= 0.5f * std::abs(r[10]) ? 1 : 0;
    }
    return n;
}

// Under a higher layer nothing of a lower one is drawn, but for a hem that tucks under its edge; all
// the rest of the lower layer still is, with no gap; tilted and turned layers, and what stands, stay whole.
TEST(HideCoveredLayers, DropsWhatLiesUnderAHigherLayerAndLeavesNoGap) {
    render::WorldFrame f;
    render::AddInstance(f, MeshKind::Plane, Mat4::TRS({0, -0.02f, 0}, {}, {1000, 1, 1000}), {});  // the ground
    render::AddInstance(f, MeshKind::Box, Mat4::TRS({0, -0.05f, 0}, {}, {100, 0.1f, 60}), {});      // the field
    render::AddInstance(f, MeshKind::Box, Mat4::TRS({10, 0.03f, 5}, {}, {8, 0.06f, 8}), {});       // a plot on it
    render::AddInstance(f, MeshKind::Box, Mat4::TRS({-20, 0.03f, 0}, Quat::AngleAxis(90, {0, 1, 0}),
                                                    {8, 0.06f, 4}), {});  // a plot turned square
    render::AddInstance(f, MeshKind::CoarsePlane, Mat4::TRS({30, 0.01f, 0}, Quat::AngleAxis(30, {0, 1, 0}),
                                                            {5, 1, 5}), {});  // a patch askew
    render::AddInstance(f, MeshKind::Box, Mat4::TRS({0, 3, 0}, {}, {2, 6, 2}), {});  // a tower: stands
    EXPECT_EQ(render::HideCoveredLayers(f, 0.3f), 2u) << "the ground and the field are cut";
    // The ground: gone under the field, whole around it.
    EXPECT_EQ(PiecesOver(f, MeshKind::Plane, -0.02f, 0, 0), 0);
    EXPECT_GE(PiecesOver(f, MeshKind::Plane, -0.02f, 0, 200), 1);
    EXPECT_GE(PiecesOver(f, MeshKind::Plane, -0.02f, 300, 0), 1);
    EXPECT_GE(PiecesOver(f, MeshKind::Plane, -0.02f, 49.99f, 0), 1) << "tucked under the field's edge";
    // No seam between the pieces: every point just around the field is covered.
    for (float x = -60; x <= 60; x += 0.5f)
        for (float z : {-30.02f, 30.02f}) EXPECT_GE(PiecesOver(f, MeshKind::Plane, -0.02f, x, z), 1) << x << " " << z;
    // The field: gone under the plots (the turned one too), kept around them and under the askew patch.
    EXPECT_EQ(PiecesOver(f, MeshKind::Box, -0.05f, 10, 5), 0);
    EXPECT_EQ(PiecesOver(f, MeshKind::Box, -0.05f, -20, 3.5f), 0) << "under the turned plot: 4 wide along x";
    EXPECT_GE(PiecesOver(f, MeshKind::Box, -0.05f, 30, 0), 1);
    EXPECT_GE(PiecesOver(f, MeshKind::Box, -0.05f, 14.02f, 5), 1);
    EXPECT_GE(PiecesOver(f, MeshKind::Box, -0.05f, 0, 3), 1) << "the tower stands: the field runs on under it";
    EXPECT_EQ(f.opaque[int(MeshKind::CoarsePlane)].size(), 1u);
    // Nothing higher: nothing cut.
    render::WorldFrame plain;
    render::AddInstance(plain, MeshKind::Plane, Mat4::TRS({0, -0.02f, 0}, {}, {1000, 1, 1000}), {});
    EXPECT_EQ(render::HideCoveredLayers(plain, 0.3f), 0u);
    EXPECT_EQ(plain.opaque[int(MeshKind::Plane)].size(), 1u);
}

}  // namespace

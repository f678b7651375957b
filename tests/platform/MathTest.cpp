// Rotations, blends, rays against planes and matrices: what camera rigs and turning units lean on.
#include <gtest/gtest.h>

#include "platform/Math.h"

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 a, Vec3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation (q and −q are one rotation).
void ExpectSameRotation(Quat a, Quat b, float degrees = 0.01f) { EXPECT_LT(Quat::Angle(a, b), degrees); }

TEST(MathTest, LookRotationPointsForwardAndStaysUpright) {
    const Vec3 directions[] = {{0, 0, 1}, {1, 0, 0},   {0, 0, -1},     {-1, 0, 0},
                               {3, 4, 5}, {-2, -7, 1}, {0.001f, 0, -1}};
    for (Vec3 d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        Quat q = Quat::LookRotation(d);
        ExpectNear(q.Forward(), d.Normalized());
        EXPECT_NEAR(q.Right().y, 0, kEps);  // no roll
        EXPECT_GT(q.Up().y, 0);
        EXPECT_NEAR(std::sqrt(Quat::Dot(q, q)), 1, kEps);
    }
    // Agrees with the Euler convention: yaw 90 looks along +X, pitch 30 looks down.
    ExpectSameRotation(Quat::LookRotation({1, 0, 0}), Quat::Euler(0, 90, 0));
    ExpectSameRotation(Quat::LookRotation({0, -0.5f, std::sqrt(0.75f)}), Quat::Euler(30, 0, 0));
}

TEST(MathTest, LookRotationEdgeCases) {
    ExpectSameRotation(Quat::LookRotation({}), Quat{});  // no direction: no turn
    for (Vec3 d : {Vec3{0, 1, 0}, Vec3{0, -3, 0}}) {     // along up: still faces the way asked
        Quat q = Quat::LookRotation(d);
        ExpectNear(q.Forward(), d.Normalized());
    }
    // A custom up: a camera rolled onto its side.
    Quat q = Quat::LookRotation({0, 0, 1}, {1, 0, 0});
    ExpectNear(q.Up(), {1, 0, 0});
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0},      {30, 0, 0},  {0, 135, 0}, {10, 200, 30},
                          {350, 45, 300}, {89, 10, 0}, {90, 30, 0}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Quat q = Quat::Euler(e.x, e.y, e.z);
        Vec3 back = q.EulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0);
            EXPECT_LT(a, 360);
        }
        ExpectSameRotation(Quat::Euler(back.x, back.y, back.z), q);
    }
    EXPECT_NEAR(Quat::Euler(0, -90, 0).EulerAngles().y, 270, kEps);
}

TEST(MathTest, SlerpAndLerpBlendAlongTheShortArc) {
    Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
    struct Case {
        float t, yaw;
    };
    for (Case c : {Case{0, 0}, Case{0.25f, 22.5f}, Case{0.5f, 45}, Case{1, 90}, Case{-1, 0}, Case{2, 90}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Quat::Slerp(a, b, c.t).Yaw(), c.yaw, 1e-3f);
    }
    // Lerp is not constant-speed but is symmetric, normalised and clamped.
    EXPECT_NEAR(Quat::Lerp(a, b, 0.5f).Yaw(), 45, 1e-3f);
    EXPECT_NEAR(Quat::Lerp(a, b, 5).Yaw(), 90, 1e-3f);
    Quat l = Quat::Lerp(a, b, 0.3f);
    EXPECT_NEAR(Quat::Dot(l, l), 1, kEps);

    // The same target written as −q still blends the short way (from 170° to −170° crosses 180°).
    Quat from = Quat::Euler(0, 170, 0), to = Quat::Euler(0, -170, 0);
    Quat negated{-to.x, -to.y, -to.z, -to.w};
    for (Quat target : {to, negated}) {
        EXPECT_NEAR(std::fabs(Quat::Slerp(from, target, 0.5f).Yaw()), 180, 1e-2f);
        EXPECT_NEAR(std::fabs(Quat::Lerp(from, target, 0.5f).Yaw()), 180, 1e-2f);
    }
    // Nearly equal rotations do not divide by zero.
    Quat tiny = Quat::Euler(0, 0.001f, 0);
    Quat s = Quat::Slerp(a, tiny, 0.5f);
    EXPECT_FALSE(std::isnan(s.w));
}

TEST(MathTest, RotateTowardsStopsAtTheTarget) {
    Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(a, b), 90, 1e-3f);
    EXPECT_NEAR(Quat::RotateTowards(a, b, 30).Yaw(), 30, 1e-3f);
    ExpectSameRotation(Quat::RotateTowards(a, b, 200), b);
    ExpectSameRotation(Quat::RotateTowards(b, b, 5), b);
}

TEST(MathTest, YawTurningKeepsOnlyTheHeading) {
    // A unit facing +Z turning to a target up a slope and to its right: blend, then keep the heading.
    Quat current;
    Vec3 toTarget{1, 3, 1};
    Quat full = Quat::YawBlendTowards(current, toTarget, 1);
    EXPECT_NEAR(full.Yaw(), 45, 1e-3f);
    ExpectNear(full.Up(), {0, 1, 0});
    Quat part = Quat::YawBlendTowards(current, toTarget, 10 * (1 / 60.f));  // turnSpeed 10, one frame
    EXPECT_GT(part.Yaw(), 0);
    EXPECT_LT(part.Yaw(), 45);
    ExpectNear(part.Up(), {0, 1, 0});
    // Straight above: nothing to turn toward on the ground.
    Quat facing = Quat::Euler(0, 60, 0);
    EXPECT_NEAR(Quat::YawBlendTowards(facing, {0, 5, 0}, 1).Yaw(), 60, 1e-3f);

    struct Case {
        float from;
        Vec3 dir;
        float maxDegrees, yaw;
    };
    const Case cases[] = {
        {0, {1, 0, 0}, 30, 30},                  // a quarter turn right, limited
        {0, {1, 0, 0}, 180, 90},                 // reaches it
        {170, {-0.1736f, 0, -0.9848f}, 5, 175},  // toward −170: the short way, across 180
        {0, {-1, 0, 0}, 10, -10},                // left
        {0, {0, 0, -1}, 180, 180},               // a full about-turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        float yaw = Quat::YawRotateTowards(Quat::Euler(0, c.from, 0), c.dir, c.maxDegrees).Yaw();
        EXPECT_NEAR(Mathf::DeltaAngle(yaw, c.yaw), 0, 1e-2f);
    }
}

TEST(MathTest, MathfHelpers) {
    struct Delta {
        float a, b, d;
    };
    for (Delta c : {Delta{10, 350, -20}, Delta{350, 10, 20}, Delta{0, 180, 180}, Delta{0, -180, 180},
                    Delta{720, 30, 30}, Delta{-30, 30, 60}}) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.d, 1e-3f) << c.a << " → " << c.b;
    }
    EXPECT_EQ(Mathf::Clamp(5.f, 0.f, 3.f), 3.f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 2), 4.f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 2), 6.f);
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.f);
    EXPECT_NEAR(Mathf::Repeat(-30, 360), 330, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1, 1.001f));
}

TEST(MathTest, RayAgainstPlane) {
    Plane ground({0, 1, 0}, Vec3{});
    float enter = -1;
    ASSERT_TRUE(ground.Raycast({{0, 10, 0}, {0, -2, 0}}, enter));  // the direction need not be unit length
    EXPECT_NEAR(enter, 10, kEps);
    Ray slanted{{0, 10, -10}, Vec3{0, -1, 1}.Normalized()};
    ASSERT_TRUE(ground.Raycast(slanted, enter));
    ExpectNear(slanted.GetPoint(enter), {0, 0, 0});

    EXPECT_FALSE(
        ground.Raycast({{0, 10, 0}, {0, 1, 0}}, enter));  // pointing away: the distance still comes back
    EXPECT_NEAR(enter, -10, kEps);
    EXPECT_FALSE(ground.Raycast({{0, 10, 0}, {1, 0, 0}}, enter));  // parallel
    EXPECT_EQ(enter, 0);

    // The drag plane of a side camera: normal +Z through (0, 0, z).
    Plane wall({0, 0, 1}, Vec3{0, 0, 5});
    EXPECT_NEAR(wall.distance, -5, kEps);
    ASSERT_TRUE(wall.Raycast({{2, 3, -5}, {0, 0, 1}}, enter));
    EXPECT_NEAR(enter, 10, kEps);
    EXPECT_NEAR(wall.GetDistanceToPoint({0, 0, 7}), 2, kEps);
    ExpectNear(wall.ClosestPointOnPlane({1, 2, 9}), {1, 2, 5});
}

TEST(MathTest, MatricesComposeInvertAndProject) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(20, 70, 10), {2, 3, 0.5f});
    Mat4 id = m.Inverse() * m;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Mat4::Identity().m[i], 1e-5f) << i;
    // Column-major: the move sits in elements 12..14.
    EXPECT_EQ(Mat4::Translate({4, 5, 6}).m[12], 4.f);
    // Scale, then rotate, then move.
    Quat r = Quat::Euler(0, 90, 0);
    ExpectNear(Mat4::TRS({10, 0, 0}, r, {2, 2, 2}).MultiplyPoint3x4({0, 0, 1}), {12, 0, 0});
    ExpectNear(Mat4::Rotate(r).MultiplyVector({0, 0, 1}), r * Vec3{0, 0, 1});

    // Perspective: the near plane goes to −1, the far one to +1; the top edge of the view to y = 1.
    Mat4 p = Mat4::Perspective(60, 16.f / 9.f, 0.3f, 1000);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 1000}).z, 1, 1e-3f);
    EXPECT_NEAR(p.MultiplyPoint({0, std::tan(30 * Mathf::Deg2Rad) * 10, 10}).y, 1, 1e-4f);
    Mat4 o = Mat4::Orthographic(-4, 4, -2, 2, 1, 11);
    ExpectNear(o.MultiplyPoint({4, -2, 1}), {1, -1, -1});

    // LookAt puts the target straight ahead at its distance.
    Mat4 view = Mat4::LookAt({0, 10, -10}, {0, 0, 0});
    ExpectNear(view.MultiplyPoint3x4({0, 0, 0}), {0, 0, std::sqrt(200.f)});
    EXPECT_GT(view.MultiplyPoint3x4({0, 10, 0}).y, 0);  // what is higher stays up

    Mat4 singular;
    singular.m[0] = 0;
    EXPECT_EQ(singular.Inverse(), Mat4::Identity());
}

TEST(MathTest, VectorHelpers) {
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 0, 5}), 90, 1e-4f);
    EXPECT_EQ(Vec3::Angle({}, {1, 0, 0}), 0);
    ExpectNear(Vec3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
    ExpectNear(Vec3::Scale({1, 2, 3}, {2, 2, -1}), {2, 4, -3});
    ExpectNear(Quat::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vec3{0, 0, 1}, {0, 0, -1});
    ExpectNear(Quat::FromToRotation({1, 0, 0}, {0, 1, 0}) * Vec3{1, 0, 0}, {0, 1, 0});
    EXPECT_NEAR(Vec2::Distance({0, 0}, {3, 4}), 5, 1e-6f);
}

}  // namespace

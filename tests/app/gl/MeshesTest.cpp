// The primitive meshes: each fits the unit cube, faces outward, and indexes only its own vertices.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Meshes.h"

namespace {

Vec3 P(const render::MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vec3 N(const render::MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

TEST(Meshes, EveryShapeFitsTheUnitCubeAndFacesOutward) {
    struct Case {
        Shape shape;
        const char* name;
        Vec3 extent;  // full size the mesh should span
    };
    const Case cases[] = {
        {Shape::Box, "box", {1, 1, 1}},         {Shape::Cylinder, "cylinder", {1, 1, 1}},
        {Shape::Cone, "cone", {1, 1, 1}},       {Shape::Sphere, "sphere", {1, 1, 1}},
        {Shape::Capsule, "capsule", {1, 1, 1}}, {Shape::Plane, "plane", {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render::MeshData m = render::BuildShape(c.shape);
        ASSERT_FALSE(m.vertices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (auto& v : m.vertices) {
            lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
            hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
            EXPECT_NEAR(N(v).Length(), 1.f, 1e-4f);
        }
        EXPECT_NEAR(hi.x - lo.x, c.extent.x, 1e-4f);
        EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-4f);
        EXPECT_NEAR(hi.z - lo.z, c.extent.z, 1e-4f);
        EXPECT_NEAR((hi + lo).Length(), 0.f, 1e-4f) << "centred on the origin";
        // Counter-clockwise seen from outside: the face normal agrees with the vertex normals.
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size());
            const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &d = m.vertices[m.indices[i + 2]];
            Vec3 face = Vec3::Cross(P(b) - P(a), P(d) - P(a));
            if (face.Length() < 1e-7f) continue;  // a sliver at a pole
            EXPECT_GT(Vec3::Dot(face, N(a) + N(b) + N(d)), 0.f) << "triangle " << i / 3;
        }
    }
}

TEST(Meshes, RoundShapesAreRoundEnoughToReadAsRound) {
    // A cylinder's rim and a sphere's equator stay within 3% of the true radius between samples.
    for (auto m : {render::BuildCylinder(), render::BuildSphere()}) {
        float worst = 1;
        for (auto& v : m.vertices) {
            float r = std::sqrt(v.px * v.px + v.pz * v.pz);
            if (std::abs(v.py) < 1e-4f || (std::abs(std::abs(v.py) - 0.5f) < 1e-4f && r > 0.1f))
                worst = std::min(worst, r / 0.5f);
        }
        EXPECT_GT(worst, 0.97f);
    }
}

}  // namespace

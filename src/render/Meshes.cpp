#include "render/Meshes.h"

#include <cmath>

namespace render {
namespace {
constexpr float kPi = 3.14159265358979f;

// The four corners share one normal, so neighbouring faces keep a hard edge. They go round the
// outline and both triangles start at a: for the second face of the box base is 4 and the indices
// are 4, 5, 6, 4, 6, 7.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<uint16_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

// A flat disc at height y facing up (+1) or down (-1): a fan from its first rim corner, two triangles
// fewer than one from its centre (the colour is worked out at the corners and is the same all over).
void Disc(MeshData& m, float y, float facing, int segments) {
    auto first = static_cast<uint16_t>(m.vertices.size());
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * i / segments;
        m.vertices.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a), 0, facing, 0});
    }
    for (int i = 1; i + 1 < segments; ++i) {
        auto p = static_cast<uint16_t>(first + i), q = static_cast<uint16_t>(first + i + 1);
        // Angles grow from +X toward +Z; seen from above (looking down -Y) that turns clockwise in a
        // right-handed frame, so the up-facing disc takes the other winding.
        if (facing > 0) {
            m.indices.insert(m.indices.end(), {first, q, p});
        } else {
            m.indices.insert(m.indices.end(), {first, p, q});
        }
    }
}
}  // namespace

MeshData BuildBox() {
    MeshData m;
    const float h = 0.5f;
    // Each face listed counter-clockwise as seen from outside.
    Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

MeshData BuildCylinder(int segments) {
    MeshData m;
    // One column more than there are segments: the last repeats the first position, so the loop
    // below needs no wrap-around. The caps bring their own vertices because their normals point
    // along Y.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * i / segments;
        float c = std::cos(a), s = std::sin(a);
        m.vertices.push_back({0.5f * c, -0.5f, 0.5f * s, c, 0, s});
        m.vertices.push_back({0.5f * c, 0.5f, 0.5f * s, c, 0, s});
    }
    for (int i = 0; i < segments; ++i) {
        auto b0 = static_cast<uint16_t>(2 * i), t0 = static_cast<uint16_t>(2 * i + 1);
        auto b1 = static_cast<uint16_t>(2 * i + 2), t1 = static_cast<uint16_t>(2 * i + 3);
        m.indices.insert(m.indices.end(), {b0, t0, t1, b0, t1, b1});
    }
    Disc(m, 0.5f, 1, segments);
    Disc(m, -0.5f, -1, segments);
    return m;
}

MeshData BuildCone(int segments) {
    MeshData m;
    // Side normals lean up by the slope: rise 1 over run 0.5.
    const float ny = 0.5f / std::sqrt(1.25f), nr = 1.f / std::sqrt(1.25f);
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * i / segments;
        float mid = 2 * kPi * (i + 0.5f) / segments;
        float c = std::cos(a), s = std::sin(a);
        m.vertices.push_back({0.5f * c, -0.5f, 0.5f * s, nr * c, ny, nr * s});
        // The tip is repeated for each segment with the normal of that segment's middle angle,
        // since a single shared vertex could hold just one direction.
        m.vertices.push_back({0, 0.5f, 0, nr * std::cos(mid), ny, nr * std::sin(mid)});
    }
    for (int i = 0; i < segments; ++i) {
        auto b0 = static_cast<uint16_t>(2 * i), tip = static_cast<uint16_t>(2 * i + 1);
        auto b1 = static_cast<uint16_t>(2 * i + 2);
        m.indices.insert(m.indices.end(), {b0, tip, b1});
    }
    Disc(m, -0.5f, -1, segments);
    return m;
}

MeshData BuildSphere(int rings, int segments) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;  // 0 at the top
        float y = std::cos(phi), ring = std::sin(phi);
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float x = ring * std::cos(a), z = ring * std::sin(a);
            // On a unit sphere the position and the normal are the same vector; halving the
            // position gives radius 0.5.
            m.vertices.push_back({0.5f * x, 0.5f * y, 0.5f * z, x, y, z});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<uint16_t>(r * row + s), b = static_cast<uint16_t>(a + row);
            auto c = static_cast<uint16_t>(b + 1), d = static_cast<uint16_t>(a + 1);
            // In the top ring a and d both lie on the pole, and in the bottom ring b and c do, so
            // one triangle of the cell has no area there and is left out. With 6 rings and 12
            // segments 120 triangles remain.
            if (r != 0) m.indices.insert(m.indices.end(), {a, d, b});
            if (r != rings - 1) m.indices.insert(m.indices.end(), {d, c, b});
        }
    }
    return m;
}

MeshData BuildPlane(int cells) {
    MeshData m;
    // A grid rather than one quad: colours are worked out per vertex, and fog across a wide plane
    // needs the distance sampled more than at the corners.
    const int row = cells + 1;
    // 16 cells give 17 * 17 = 289 vertices; 255 cells is the most that 16-bit indices can address.
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            m.vertices.push_back({float(i) / cells - 0.5f, 0, float(j) / cells - 0.5f, 0, 1, 0});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            auto a = static_cast<uint16_t>(j * row + i), b = static_cast<uint16_t>(a + 1);
            auto c = static_cast<uint16_t>(a + row), d = static_cast<uint16_t>(c + 1);
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

MeshData BuildShape(Shape shape) {
    switch (shape) {
        case Shape::Box:
            return BuildBox();
        case Shape::Cylinder:
            return BuildCylinder();
        case Shape::Cone:
            return BuildCone();
        case Shape::Sphere:
        case Shape::Capsule:
            return BuildSphere();
        case Shape::Plane:
            return BuildPlane();
    }
    // Reached when the value matches none of the cases.
    return BuildBox();
}

}  // namespace render

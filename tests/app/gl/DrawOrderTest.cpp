// The opaque draw order: what stands comes first, nearest first; the layers on the ground after it,
// the top layer first, so the ground itself is drawn last and only where nothing covers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/Renderer.h"

namespace {

using render::Instance;
using render::MeshKind;

// An instance scaled by `size` and centred at `at`; its colour's red channel names it.
Instance Placed(Vec3 at, Vec3 size, float name) {
    Instance i{};
    i.row[0] = size.x, i.row[3] = at.x;
    i.row[5] = size.y, i.row[7] = at.y;
    i.row[10] = size.z, i.row[11] = at.z;
    i.color[0] = name;
    return i;
}

std::vector<float> DrawnNames(const std::vector<Instance>& list) {
    std::vector<float> names;
    for (const Instance& i : list) names.push_back(i.color[0]);
    return names;
}

TEST(DrawOrder, StandingNearestFirstThenGroundLayersTopFirst) {
    // The eye stands at the origin looking along +z.
    const Vec3 eye{0, 10, 0}, forward{0, 0, 1};
    struct Case {
        const char* name;
        MeshKind kind;
        std::vector<Instance> shapes;
        std::vector<float> order;  // names, as drawn
        size_t standing;
    };
    const Case cases[] = {
        {"towers by distance, then the sand and the plot on it, the plot first",
         MeshKind::Box,
         {Placed({0, 0.01f, 30}, {40, 0.02f, 40}, 1),   // the courtyard's sand, near its centre
          Placed({0, 3, 50}, {2, 6, 2}, 2),             // a far tower
          Placed({0, 0.05f, 20}, {4, 0.1f, 4}, 3),      // a plot on the sand
          Placed({0, 3, 20}, {2, 6, 2}, 4)},            // a near tower
         {4, 2, 3, 1},
         2},
        {"the ground plane follows the eye, yet lies under everything: last",
         MeshKind::Plane,
         {Placed({0, -0.02f, 0}, {1000, 1, 1000}, 1),   // the ground (its y scale is no height)
          Placed({0, 2, 40}, {3, 1, 0}, 2),             // a plane standing upright, a banner
          Placed({0, 0.1f, 60}, {10, 1, 10}, 3)},       // a paved square
         {2, 3, 1},
         1},
        {"equal layers nearest first",
         MeshKind::Box,
         {Placed({0, 0, 80}, {4, 0.1f, 4}, 1), Placed({0, 0, 20}, {4, 0.1f, 4}, 2)},
         {2, 1},
         0},
        {"nothing to order", MeshKind::Sphere, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Instance> list = c.shapes;
        EXPECT_EQ(render::OrderOpaque(list, c.kind, eye, forward), c.standing);
        EXPECT_EQ(DrawnNames(list), c.order);
    }
}

}  // namespace

/*
 * Builds the part lists that make up trees, townspeople and grass, and hangs them on game objects.
 * The builders only return a Parts value and touch no scene; AddLook copies that value's swings
 * and parts into a new Look, and AddScenery does so on a fresh child. A swing finds its part by
 * index, so a list must keep its order once a swinging part is in it.
 */
#include "scenes/Looks.h"

#include <algorithm>

Look& AddLook(GameObject& object, Parts parts, Pose pose) {
    Look& look = object.Add<Look>();
    // Swings are copied out first, while `parts` is still whole; the next line moves from it.
    look.swings = parts.swings;
    look.parts = std::move(parts);
    look.pose = pose;
    return look;
}

GameObject& AddScenery(GameObject& parent, const std::string& name, Vec3 position, Parts parts) {
    GameObject& object = parent.CreateChild(name);
    object.localPosition = position;
    AddLook(object, std::move(parts));
    return object;
}

// The crown spans heights 1.3 to 4.7, so it hides the trunk's top at 2.
Parts TreeParts(Color trunk, Color crown) {
    return {P(Shape::Cylinder, {0, 1, 0}, {0.6f, 2, 0.6f}, trunk),
            P(Shape::Sphere, {0, 3, 0}, {3, 3.4f, 3}, crown)};
}

Parts PersonParts(Color tunic, Color hat, float s) {
    constexpr Color Legs{0.3f, 0.26f, 0.22f, 1};
    auto at = [s](float x, float y, float z) { return Vec3{x * s, y * s, z * s}; };
    Parts p;
    p.push_back(Limb(P(Shape::Box, at(-0.17f, 0.4f, 0), at(0.26f, 0.8f, 0.3f), Legs), at(-0.17f, 0.8f, 0),
                     Motion::Stride));
    p.push_back(Limb(P(Shape::Box, at(0.17f, 0.4f, 0), at(0.26f, 0.8f, 0.3f), Legs), at(0.17f, 0.8f, 0),
                     Motion::CounterStride));
    p.push_back(P(Shape::Box, at(0, 1.15f, 0), at(0.72f, 0.86f, 0.46f), tunic));
    // Each arm moves against the leg on its own side, as in a natural walk.
    p.push_back(Limb(P(Shape::Box, at(-0.47f, 1.2f, 0), at(0.2f, 0.66f, 0.24f), tunic), at(-0.47f, 1.52f, 0),
                     Motion::CounterStride, 24));
    p.push_back(Limb(P(Shape::Box, at(0.47f, 1.2f, 0), at(0.2f, 0.66f, 0.24f), tunic), at(0.47f, 1.52f, 0),
                     Motion::Stride, 24));
    p.push_back(P(Shape::Sphere, at(0, 1.86f, 0), at(0.52f, 0.54f, 0.52f), Colors::Skin));
    p.push_back(P(Shape::Cylinder, at(0, 2.08f, 0), at(0.8f, 0.06f, 0.8f), hat));
    p.push_back(P(Shape::Cylinder, at(0, 2.2f, 0), at(0.46f, 0.24f, 0.46f), hat));
    return p;
}

Parts GroundPatches(Color grass, Vec3 centre, Vec2 size, int count, int seed) {
    Parts p;
    unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1u;
    auto next = [&state] {  // a small fixed sequence in 0..1, the same on every run
        state = state * 1664525u + 1013904223u;
        // The 24 bits kept fit a float exactly, so the result stays below 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        const float shade = i % 2 ? 1.08f : 0.9f;
        const Color c{std::min(grass.r * shade, 1.f), std::min(grass.g * shade, 1.f), std::min(grass.b * shade, 1.f), 1};
        // Only centres stay within `size`; a patch's edges may reach past it.
        const Vec3 at{centre.x + (next() - 0.5f) * size.x, 0.004f, centre.z + (next() - 0.5f) * size.y};
        const float w = 4 + next() * 8, d = 3 + next() * 6;
        p.push_back(P(Shape::Plane, at, {w, 0, d}, c, Quat::Euler(0, next() * 180, 0)));
    }
    return p;
}

Parts LayeredGroundPatches(Color grass, Vec3 centre, Vec2 size, int count, int seed) {
    Parts p = GroundPatches(grass, centre, size, count, seed);
    // Patch 10, for example, lies at 0.004 + 0.02 = 0.024.
    for (size_t i = 0; i < p.size(); ++i) p[i].offset.y += 0.002f * static_cast<float>(i);
    return p;
}

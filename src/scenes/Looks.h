#pragma once
// How the scene files build what a player sees of the world: a Look's parts (`P`), the parts that swing
// (a weapon when its bearer strikes, a gate's leaves when it opens), and the colours more than one scene
// paints with. A scene's own colours stay in its file, in a namespace named after the scene.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Look.h"

namespace Colors {
inline constexpr Color Timber{0.46f, 0.3f, 0.16f, 1};
inline constexpr Color Plank{0.66f, 0.48f, 0.28f, 1};
inline constexpr Color Stone{0.66f, 0.64f, 0.6f, 1};
inline constexpr Color Iron{0.3f, 0.3f, 0.33f, 1};
inline constexpr Color Gold{0.95f, 0.78f, 0.25f, 1};
inline constexpr Color Roof{0.62f, 0.22f, 0.16f, 1};
inline constexpr Color Plaster{0.9f, 0.85f, 0.74f, 1};
inline constexpr Color Leaf{0.2f, 0.42f, 0.2f, 1};
inline constexpr Color Skin{0.92f, 0.75f, 0.6f, 1};
// A fallen gate or a burning wall: flames under a cloud of smoke.
inline constexpr Color Fire{1.0f, 0.55f, 0.12f, 0.9f};
inline constexpr Color Smoke{0.25f, 0.24f, 0.23f, 0.7f};
// The two sides: the player in blue, the enemy in red (their banners too); the enemy's health bars red.
inline constexpr Color Player{0.2f, 0.38f, 0.85f, 1};
inline constexpr Color Enemy{0.78f, 0.18f, 0.14f, 1};
inline constexpr Color EnemyBar{0.9f, 0.2f, 0.15f, 1};
}  // namespace Colors

// One part of a Look.
inline LookPart P(Shape shape, Vec3 offset, Vec3 size, Color color, Quat rotation = {}) {
    return {shape, offset, size, color, rotation};
}

// A part only a figure drawn near shows, and one only a figure drawn far shows (Detail).
inline LookPart Near(LookPart part) {
    part.detail = Detail::Near;
    return part;
}
inline LookPart Far(LookPart part) {
    part.detail = Detail::Far;
    return part;
}

// A part that turns about `hinge` by `degrees` when it moves on its own: a weapon when its bearer
// strikes, a gate leaf when the gate opens.
struct Swung {
    LookPart part;
    float degrees;
    Vec3 hinge;
    Motion motion = Motion::Strike;
};

// A Look's parts with their swinging ones.
struct Parts : std::vector<LookPart> {
    std::vector<PartSwing> swings;
    Parts() = default;
    Parts(std::initializer_list<LookPart> list) : std::vector<LookPart>(list) {}
    Parts(std::vector<LookPart> list) : std::vector<LookPart>(std::move(list)) {}
    using std::vector<LookPart>::push_back;
    void push_back(const Swung& s) {
        swings.push_back({size(), s.degrees, s.hinge, s.motion});
        std::vector<LookPart>::push_back(s.part);
    }
};

// A weapon that swings down about the shoulder when its bearer strikes.
inline Swung Weapon(Shape shape, Vec3 offset, Vec3 size, Color color, Quat rotation = {}) {
    return {P(shape, offset, size, color, rotation), 70, {0, 1.6f, 0}};
}

// A leg or an arm that swings back and forth about `hinge` (hip or shoulder) with each step; the two
// halves of a stride (`Motion::Stride`, `Motion::CounterStride`) go in opposite phase.
inline Swung Limb(LookPart part, Vec3 hinge, Motion motion, float degrees = 30) {
    return {part, degrees, hinge, motion};
}

// The object's Look of these parts (with their swings), posed as `pose` says.
Look& AddLook(GameObject& object, Parts parts, Pose pose = Pose::Still);
// A child of `parent` at `position` with a Look that never moves.
GameObject& AddScenery(GameObject& parent, const std::string& name, Vec3 position, Parts parts);
// A tree: a trunk and a round crown, about 5 m tall.
Parts TreeParts(Color trunk, Color crown);
// A townsperson about 2.3 m × s tall facing +z: legs and arms that stride, a tunic, a head and a
// broad-brimmed hat.
Parts PersonParts(Color tunic, Color hat, float s);
// Patches of grass a shade lighter and darker scattered over `size` (x, z) about `centre`, so a wide
// field is not one flat colour; the same `seed` gives the same patches.
Parts GroundPatches(Color grass, Vec3 centre, Vec2 size, int count, int seed);
// GroundPatches with each patch a hair above the one before, so where two overlap the later one is
// drawn whole instead of the two flickering through each other.
Parts LayeredGroundPatches(Color grass, Vec3 centre, Vec2 size, int count, int seed);

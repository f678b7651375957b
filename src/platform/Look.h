#pragma once
// What the renderer draws for an object: a few primitive shapes, each with an offset, a size, a
// rotation and a colour, composed in the object's local space. A new building or unit needs a Look,
// not renderer code. The renderer also reads an Animator on the same object ("Condition") to pose it.
#include <string>
#include <vector>

#include "platform/GameObject.h"

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

enum class Shape { Box, Cylinder, Cone, Sphere, Capsule, Plane };

struct LookPart {
    Shape shape = Shape::Box;
    Vec3 offset;           // centre of the shape, in the object's local space
    Vec3 size{1, 1, 1};    // full extents along local x, y, z
    Color color;
    Quat rotation;
};

class Look : public Component {
public:
    std::vector<LookPart> parts;
    // A bar drawn above the object (health), 0..1; negative hides it.
    float barFill = -1;
    float barHeight = 2;  // local height of the bar above the object's origin
    Color barColor{0.2f, 0.85f, 0.25f, 1};

    Look& Part(Shape shape, Vec3 offset, Vec3 size, Color color, Quat rotation = {}) {
        parts.push_back({shape, offset, size, color, rotation});
        return *this;
    }
};

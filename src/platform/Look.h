#pragma once
// What the renderer draws for an object: a few primitive shapes, each with an offset, a size, a
// rotation and a colour, composed in the object's local space. A new building or unit needs a Look,
// not renderer code. The renderer also reads an Animator on the same object ("Condition") to pose it;
// `pose` says what the number means on this object, because it means different things: a unit walks
// at 1 and strikes at 2, a gate stands open at 1.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/GameObject.h"

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

enum class Shape { Box, Cylinder, Cone, Sphere, Capsule, Plane };

// How "Condition" poses the object.
enum class Pose {
    Unit,   // 0 stands, 1 walks (a bob), 2 strikes (a lean; swinging parts swing the weapon),
            // 3 falls onto its back
    Gate,   // 0 closed, 1 open: swinging parts turn about their hinges, the rest stands still
    Still,  // never moves (an animator only makes it rise into place when switched on)
};

// At what size on screen a part is drawn. A figure a few pixels tall (a soldier far down the field)
// reads by its outline and colours alone: it goes without its `Near` parts (arms, a shield, a helm's
// trim) and shows its `Far` ones instead (one block for both legs where near it has two that stride).
// What counts as a few pixels is the renderer's to say.
enum class Detail { Always, Near, Far };

struct LookPart {
    Shape shape = Shape::Box;
    Vec3 offset;         // centre of the shape, in the object's local space
    Vec3 size{1, 1, 1};  // full extents along local x, y, z
    Color color;
    Quat rotation;
    Detail detail = Detail::Always;
};

// When a unit's swinging part moves: a weapon arm with each strike, a leg or arm with each step (the
// two halves of a stride in opposite phase, so the left leg goes forward with the right arm).
enum class Motion { Strike, Stride, CounterStride };

// A part that moves on its own: a gate leaf turns about a vertical axis through `hinge` when the gate
// is open, a unit's weapon, arm or leg about a sideways axis through `hinge` as its `motion` says.
struct PartSwing {
    size_t part = 0;    // index into Look::parts
    float degrees = 0;  // how far it turns (sign: which way)
    Vec3 hinge;         // in the object's local space
    Motion motion = Motion::Strike;
};

class Look : public Component {
public:
    std::vector<LookPart> parts;
    std::vector<PartSwing> swings;
    Pose pose = Pose::Unit;
    // A bar drawn above the object (health), 0..1; negative hides it.
    float barFill = -1;
    float barHeight = 2;  // local height of the bar above the object's origin
    Color barColor{0.2f, 0.85f, 0.25f, 1};
    // A unit that was just hurt (its bar went down) flashes white for a moment; a fallen one fades out
    // before it is taken away. Off for the things a bar measures that are not bodies (a gate).
    bool flashWhenHurt = true;
    float barWidth = 1.2f;  // metres at the object's distance (a gate's bar is wider than a soldier's)

    Look& Part(Shape shape, Vec3 offset, Vec3 size, Color color, Quat rotation = {}) {
        parts.push_back({shape, offset, size, color, rotation});
        return *this;
    }
    // A part that turns by `degrees` about `hinge` when it moves on its own (see PartSwing).
    Look& Swinging(Shape shape, Vec3 offset, Vec3 size, Color color, Vec3 hinge, float degrees) {
        swings.push_back({parts.size(), degrees, hinge});
        parts.push_back({shape, offset, size, color, {}});
        return *this;
    }
};

// A short text drawn over the field at its object's position (a rising "+10", a damage number): the
// renderer places it on screen where the object stands, at `height` metres of the object's distance,
// with a dark outline so it reads over grass and stone alike.
class WorldText : public Component {
public:
    std::string text;
    Color color{1, 0.85f, 0.2f, 1};
    float height = 0.9f;  // metres
    bool bold = true;
    std::string icon;  // drawn just before the text ("Coins": a coin beside a reward); empty: none
};

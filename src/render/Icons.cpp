/*
 * Draws small pictures by name out of flat shapes, so an icon needs no image file and stays sharp
 * at any size. A name is looked up in one static table of drawing functions; DrawIcon picks the
 * team colour, sets a Pen over the target box and runs the function found. The functions work in a
 * unit square, and the Pen turns their shapes into rectangles and polygons in the caller's
 * UiBatch. Later shapes are meant to cover earlier ones, so the order of calls inside an icon
 * matters: outline first, then fill, then details.
 */
#include "render/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "render/UiDraw.h"

namespace render {
// Named rather than file-local: the batched builds compile this file beside others with a Pen or a kGold.
namespace icon_drawing {

// Draws in the icon's own square: (0, 0) bottom left, (1, 1) top right.
class Pen {
public:
    // Fits the largest centred square into the box, so icons keep their proportions in a wide or
    // tall one. A box 100 wide and 60 high gives a side of 60 and leaves 20 free on the left and
    // right.
    Pen(UiBatch& batch, const ScreenRect& box, float alpha) : batch_(batch), alpha_(alpha) {
        side_ = std::min(box.width(), box.height());
        x0_ = box.center().x - side_ / 2;
        y0_ = box.center().y - side_ / 2;
    }
    // A disc is a square rectangle with a corner radius far beyond any real size, so it relies on
    // UiBatch::Rect limiting the radius to half the side.
    void Disc(float cx, float cy, float r, Color c) {
        batch_.Rect({X(cx - r), Y(cy - r), X(cx + r), Y(cy + r)}, Fade(c), 1e9f);
    }
    // (ax, ay) is the lower left corner and (bx, by) the upper right. The radius is given in icon
    // units like the corners and has to be scaled by the side as well, or the rounding would
    // change with the icon's size.
    void Box(float ax, float ay, float bx, float by, Color c, float radius = 0) {
        batch_.Rect({X(ax), Y(ay), X(bx), Y(by)}, Fade(c), radius * side_);
    }
    // A polygon convex (or star-shaped) about its first point.
    void Poly(std::initializer_list<Vec2> points, Color c) {
        // Maps the points to the batch's coordinates and keeps their order. When the first point
        // lies inside the shape rather than on its edge, callers close the outline by giving the
        // first edge point again at the end.
        std::vector<Vec2> p;
        for (Vec2 q : points) p.push_back({X(q.x), Y(q.y)});
        batch_.Polygon(p, Fade(c));
    }
    // A bar of `width` from a to b.
    void Stroke(Vec2 a, Vec2 b, float width, Color c) {
        Vec2 d{b.x - a.x, b.y - a.y};
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Two equal points give no direction, and the division by len below would fail, so nothing
        // is drawn.
        if (len <= 0) return;
        // The normal to the bar, half the width long. From (0.24, 0.34) to (0.76, 0.34) with width
        // 0.08 it is (0, 0.04), so the bar covers y from 0.30 to 0.38. The ends are cut square at
        // a and b, with no caps.
        Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
        Poly({{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}},
             c);
    }
    // A star of `points` points about (cx, cy).
    void Star(float cx, float cy, float outer, float inner, int points, Color c) {
        // The centre goes first because the other points are all visible from it, which is what
        // Poly asks of its first point too.
        std::vector<Vec2> p{{X(cx), Y(cy)}};
        // Runs to 2 * points inclusive, so the top tip is added again at the end and closes the
        // outline. Five points give 11 outline points, 36 degrees apart. `points` must be at least
        // 1, as it is a divisor below.
        for (int i = 0; i <= 2 * points; ++i) {
            float a = Mathf::PI / 2 + Mathf::PI * static_cast<float>(i) / static_cast<float>(points);
            // Even steps are tips and odd ones the notches between them; step 0 is at 90 degrees,
            // so a star stands with one tip straight up.
            float r = i % 2 ? inner : outer;
            p.push_back({X(cx + r * std::cos(a)), Y(cy + r * std::sin(a))});
        }
        batch_.Polygon(p, Fade(c));
    }

private:
    // Nothing is clamped: a coordinate below 0 or above 1 lands outside the square.
    float X(float u) const { return x0_ + u * side_; }
    float Y(float v) const { return y0_ + v * side_; }
    // The icon's alpha multiplies the colour's own, so a glint of 0.7 drawn at alpha 0.5 comes out
    // at 0.35. Each shape fades by itself, not the icon as a whole, so lower layers can show
    // through upper ones while an icon is faded.
    Color Fade(Color c) const { return {c.r, c.g, c.b, c.a * alpha_}; }
    // Held by reference: the batch must outlive the Pen, which DrawIcon makes on the stack for a
    // single icon.
    UiBatch& batch_;
    float alpha_, side_, x0_, y0_;
};

// Shared palette. Most materials come as a pair, the dark tone laid down first and the light one
// over it a little smaller, which leaves a dark edge.
constexpr Color kInk{0.16f, 0.11f, 0.07f, 1};
constexpr Color kGold{0.98f, 0.78f, 0.2f, 1}, kGoldDark{0.8f, 0.52f, 0.08f, 1};
constexpr Color kSteel{0.82f, 0.85f, 0.9f, 1}, kSteelDark{0.5f, 0.54f, 0.6f, 1};
constexpr Color kWood{0.62f, 0.4f, 0.2f, 1}, kWoodDark{0.42f, 0.26f, 0.12f, 1},
    kWoodLight{0.86f, 0.68f, 0.42f, 1};
// The two team colours; DrawIcon chooses between them.
constexpr Color kBlue{0.22f, 0.45f, 0.9f, 1}, kRed{0.85f, 0.2f, 0.18f, 1};

// The first disc sits 0.03 lower and shows below the face as the coin's thickness. That shift is
// in icon units and doesn't scale with r, so the coin reaches down to cy - r - 0.03.
void Coin(Pen& p, float cx, float cy, float r, Color face, Color rim) {
    p.Disc(cx, cy - 0.03f, r, rim);
    p.Disc(cx, cy, r, face);
    // A rim disc with a smaller face disc on top leaves a ring from 0.56 r to 0.68 r.
    p.Disc(cx, cy, r * 0.68f, rim);
    p.Disc(cx, cy, r * 0.56f, face);
    p.Disc(cx - r * 0.3f, cy + r * 0.35f, r * 0.14f, Color{1, 1, 1, 0.7f});
}

// A flat top, straight sides down to cy and a point at cy - h / 2. The outline starts at the
// centre, and the top left corner is given twice to close it.
void Shield(Pen& p, float cx, float cy, float w, float h, Color team) {
    p.Poly({{cx, cy},
            {cx - w / 2, cy + h / 2},
            {cx + w / 2, cy + h / 2},
            {cx + w / 2, cy},
            {cx, cy - h / 2},
            {cx - w / 2, cy},
            {cx - w / 2, cy + h / 2}},
           kInk);
    // The same outline at 80% about the same centre leaves an ink border: for w = 0.5 it is 0.05
    // wide at each side.
    const float k = 0.8f;
    p.Poly({{cx, cy},
            {cx - w * k / 2, cy + h * k / 2},
            {cx + w * k / 2, cy + h * k / 2},
            {cx + w * k / 2, cy},
            {cx, cy - h * k / 2},
            {cx - w * k / 2, cy},
            {cx - w * k / 2, cy + h * k / 2}},
           team);
    p.Box(cx - w * 0.06f, cy - h * 0.3f, cx + w * 0.06f, cy + h * 0.35f, Color{1, 1, 1, 0.85f});
}

// The blade is a steel bar over a wider ink one, which shows 0.02 of ink along both edges. Both
// bars end at the same points, so the tip has no outline.
void Sword(Pen& p, Vec2 hilt, Vec2 tip) {
    p.Stroke(hilt, tip, 0.11f, kInk);
    p.Stroke(hilt, tip, 0.07f, kSteel);
    Vec2 d{tip.x - hilt.x, tip.y - hilt.y};
    // The guard crosses the blade 12% of the way up from the hilt. n is d turned by 90 degrees at
    // a quarter of its length, and it is used both ways, so the guard is half as long as the sword
    // and grows with it.
    Vec2 guard{hilt.x + d.x * 0.12f, hilt.y + d.y * 0.12f};
    Vec2 n{-d.y * 0.25f, d.x * 0.25f};
    p.Stroke({guard.x - n.x, guard.y - n.y}, {guard.x + n.x, guard.y + n.y}, 0.08f, kGoldDark);
    p.Disc(hilt.x, hilt.y, 0.06f, kGoldDark);
}

// Everything is placed in parts of r, so the face scales as one. Callers draw the ears before it,
// so that the head covers their bases, and any stripes after it.
void Head(Pen& p, float cx, float cy, float r, Color fur, Color snout) {
    p.Disc(cx, cy, r, fur);
    p.Disc(cx, cy - r * 0.35f, r * 0.5f, snout);
    p.Disc(cx - r * 0.38f, cy + r * 0.15f, r * 0.12f, kInk);
    p.Disc(cx + r * 0.38f, cy + r * 0.15f, r * 0.12f, kInk);
    p.Disc(cx, cy - r * 0.2f, r * 0.14f, kInk);
}

// Fills the whole square with fixed coordinates; just the stone colour varies. The dark shade is
// 60% of it, so a new golem needs one colour.
void Golem(Pen& p, Color stone) {
    const Color dark{stone.r * 0.6f, stone.g * 0.6f, stone.b * 0.6f, 1};
    // Torso and head are each a dark box with a lighter one set in by 0.04 and 0.03, which leaves
    // the outline.
    p.Box(0.2f, 0.08f, 0.8f, 0.6f, dark, 0.06f);
    p.Box(0.24f, 0.12f, 0.76f, 0.56f, stone, 0.05f);
    p.Box(0.3f, 0.58f, 0.7f, 0.92f, dark, 0.06f);
    p.Box(0.33f, 0.61f, 0.67f, 0.89f, stone, 0.05f);
    p.Box(0.38f, 0.72f, 0.46f, 0.78f, Color{1, 0.9f, 0.4f, 1});
    p.Box(0.54f, 0.72f, 0.62f, 0.78f, Color{1, 0.9f, 0.4f, 1});
    p.Box(0.05f, 0.2f, 0.2f, 0.55f, dark, 0.05f);
    p.Box(0.8f, 0.2f, 0.95f, 0.55f, dark, 0.05f);
}

// Takes its shade from the fur colour at 70%, as Golem does from the stone.
void Mammoth(Pen& p, Color fur) {
    const Color dark{fur.r * 0.7f, fur.g * 0.7f, fur.b * 0.7f, 1};
    // The dark disc is larger and also 0.02 lower than the fur, so its edge is 0.06 thick at the
    // bottom and 0.02 at the top, like a shadow.
    p.Disc(0.5f, 0.58f, 0.34f, dark);
    p.Disc(0.5f, 0.6f, 0.3f, fur);
    p.Stroke({0.5f, 0.5f}, {0.5f, 0.12f}, 0.16f, fur);
    p.Stroke({0.36f, 0.38f}, {0.22f, 0.16f}, 0.07f, Color{0.96f, 0.94f, 0.86f, 1});
    p.Stroke({0.64f, 0.38f}, {0.78f, 0.16f}, 0.07f, Color{0.96f, 0.94f, 0.86f, 1});
    p.Disc(0.38f, 0.66f, 0.04f, kInk);
    p.Disc(0.62f, 0.66f, 0.04f, kInk);
}

// Each icon, drawn with the team colour it belongs to (the player's blue unless it is the enemy's).
const std::map<std::string, std::function<void(Pen&, Color)>, std::less<>>& Table() {
    // Built on the first call and kept for the rest of the run, so pointers and views into it stay
    // valid. std::less<> lets a string_view be looked up without making a std::string. Icons that
    // belong to no team leave the colour parameter unnamed and look the same for both sides.
    static const std::map<std::string, std::function<void(Pen&, Color)>, std::less<>> table = {
        {"Coins",
         [](Pen& p, Color) {
             // The upper right coin goes first, so the lower left one overlaps it.
             Coin(p, 0.62f, 0.58f, 0.3f, kGold, kGoldDark);
             Coin(p, 0.4f, 0.38f, 0.3f, kGold, kGoldDark);
         }},
        {"Silver", [](Pen& p, Color) { Coin(p, 0.5f, 0.5f, 0.38f, kSteel, kSteelDark); }},
        {"Wood",
         [](Pen& p, Color) {
             // Two logs, each 0.28 high, at 0.2 and 0.52, which leaves a gap of 0.04 between them.
             // The discs at x = 0.8 cover the right end of the boxes and make the sawn face with
             // its rings.
             for (float y : {0.2f, 0.52f}) {
                 p.Box(0.08f, y, 0.84f, y + 0.28f, kWoodDark, 0.14f);
                 p.Box(0.08f, y + 0.04f, 0.8f, y + 0.26f, kWood, 0.11f);
                 p.Disc(0.8f, y + 0.14f, 0.14f, kWoodDark);
                 p.Disc(0.8f, y + 0.14f, 0.11f, kWoodLight);
                 p.Disc(0.8f, y + 0.14f, 0.04f, kWood);
             }
         }},
        {"Food",
         [](Pen& p, Color) {
             // A loaf with its cuts.
             p.Box(0.08f, 0.18f, 0.92f, 0.72f, Color{0.6f, 0.34f, 0.12f, 1}, 0.26f);
             // Shares its top edge with the darker box but starts 0.06 higher, so the dark crust
             // shows mainly along the bottom.
             p.Box(0.1f, 0.24f, 0.9f, 0.72f, Color{0.9f, 0.62f, 0.28f, 1}, 0.24f);
             for (float x : {0.3f, 0.5f, 0.7f})
                 p.Stroke({x - 0.06f, 0.42f}, {x + 0.06f, 0.62f}, 0.05f, Color{0.98f, 0.86f, 0.6f, 1});
         }},
        {"Gems",
         [](Pen& p, Color) {
             // The whole stone in the darkest blue; the two lighter facets are laid over it.
             p.Poly({{0.5f, 0.5f},
                     {0.2f, 0.62f},
                     {0.32f, 0.8f},
                     {0.68f, 0.8f},
                     {0.8f, 0.62f},
                     {0.5f, 0.14f},
                     {0.2f, 0.62f}},
                    Color{0.1f, 0.45f, 0.75f, 1});
             // The first point lies on the lower edge of this facet, so the step from (0.8, 0.62)
             // to (0.2, 0.62) passes through it and adds no area.
             p.Poly(
                 {{0.5f, 0.62f}, {0.32f, 0.8f}, {0.68f, 0.8f}, {0.8f, 0.62f}, {0.2f, 0.62f}, {0.32f, 0.8f}},
                 Color{0.55f, 0.9f, 1, 1});
             p.Poly({{0.5f, 0.62f}, {0.2f, 0.62f}, {0.8f, 0.62f}, {0.5f, 0.14f}},
                    Color{0.25f, 0.7f, 0.95f, 1});
         }},
        {"UpgradeMaterials",
         [](Pen& p, Color) {
             // An ingot of metal.
             p.Poly({{0.5f, 0.3f}, {0.06f, 0.2f}, {0.94f, 0.2f}, {0.8f, 0.5f}, {0.2f, 0.5f}}, kSteelDark);
             p.Poly({{0.5f, 0.58f}, {0.2f, 0.5f}, {0.8f, 0.5f}, {0.7f, 0.68f}, {0.3f, 0.68f}}, kSteel);
         }},
        {"BlacksmithUpgradeDust",
         [](Pen& p, Color) {
             // A little heap of forge dust, glinting.
             const Color heap{0.42f, 0.4f, 0.55f, 1}, light{0.66f, 0.64f, 0.8f, 1};
             p.Poly({{0.5f, 0.3f}, {0.06f, 0.14f}, {0.94f, 0.14f}, {0.78f, 0.36f}, {0.6f, 0.5f}, {0.4f, 0.5f},
                     {0.22f, 0.36f}},
                    heap);
             p.Poly({{0.5f, 0.36f}, {0.3f, 0.3f}, {0.7f, 0.3f}, {0.6f, 0.46f}, {0.4f, 0.46f}}, light);
             // Four points put tips and notches 45 degrees apart, and the small inner radius makes
             // thin sparkles.
             p.Star(0.3f, 0.7f, 0.16f, 0.05f, 4, kGold);
             p.Star(0.68f, 0.78f, 0.12f, 0.04f, 4, Color{1, 0.95f, 0.7f, 1});
             p.Star(0.54f, 0.6f, 0.08f, 0.03f, 4, kGold);
         }},
        {"experience",
         [](Pen& p, Color) {
             // A larger dark star about the same centre serves as the outline of the bright one.
             p.Star(0.5f, 0.48f, 0.46f, 0.2f, 5, kGoldDark);
             p.Star(0.5f, 0.48f, 0.38f, 0.16f, 5, Color{1, 0.9f, 0.4f, 1});
         }},
        {"SkillPoints",
         [](Pen& p, Color) {
             p.Disc(0.5f, 0.5f, 0.42f, Color{0.35f, 0.2f, 0.6f, 1});
             p.Star(0.5f, 0.48f, 0.3f, 0.13f, 5, Color{1, 0.9f, 0.4f, 1});
         }},
        {"ChestCount",
         [](Pen& p, Color) {
             p.Box(0.1f, 0.14f, 0.9f, 0.62f, kWoodDark, 0.04f);
             p.Box(0.13f, 0.17f, 0.87f, 0.58f, kWood, 0.03f);
             p.Box(0.1f, 0.6f, 0.9f, 0.84f, kWoodDark, 0.1f);
             p.Box(0.13f, 0.63f, 0.87f, 0.81f, kWoodLight, 0.08f);
             // The gold band runs from 0.55 to 0.64 and hides the seam where the chest, ending at
             // 0.62, meets the lid, starting at 0.6. It has to come after both.
             p.Box(0.1f, 0.55f, 0.9f, 0.64f, kGoldDark);
             p.Box(0.43f, 0.44f, 0.57f, 0.66f, kGold, 0.02f);
         }},
        {"infantry",
         [](Pen& p, Color team) {
             // The sword goes first so that the shield covers the middle of its blade.
             Sword(p, {0.72f, 0.18f}, {0.3f, 0.9f});
             Shield(p, 0.42f, 0.46f, 0.5f, 0.62f, team);
         }},
        {"spearman",
         [](Pen& p, Color team) {
             p.Stroke({0.24f, 0.06f}, {0.7f, 0.8f}, 0.08f, kWoodDark);
             p.Poly({{0.76f, 0.88f}, {0.64f, 0.74f}, {0.84f, 0.98f}, {0.78f, 0.72f}}, kSteel);
             Shield(p, 0.6f, 0.36f, 0.42f, 0.52f, team);
         }},
        {"archer",
         [](Pen& p, Color team) {
             // A bow as a bent stave, its string, and an arrow on it.
             const Vec2 arc[] = {{0.3f, 0.08f}, {0.52f, 0.22f}, {0.62f, 0.5f}, {0.52f, 0.78f}, {0.3f, 0.92f}};
             // Five points make four bars. The string below joins the first and the last of them,
             // so moving the stave's ends means moving the string too.
             for (int i = 0; i < 4; ++i) p.Stroke(arc[i], arc[i + 1], 0.08f, kWoodDark);
             p.Stroke({0.3f, 0.08f}, {0.3f, 0.92f}, 0.025f, Color{0.95f, 0.93f, 0.85f, 1});
             p.Stroke({0.12f, 0.5f}, {0.84f, 0.5f}, 0.04f, kWoodLight);
             p.Poly({{0.9f, 0.5f}, {0.8f, 0.57f}, {0.8f, 0.43f}}, kSteel);
             p.Poly({{0.14f, 0.5f}, {0.06f, 0.58f}, {0.2f, 0.58f}, {0.2f, 0.42f}, {0.06f, 0.42f}}, team);
         }},
        {"cavalry",
         [](Pen& p, Color team) {
             // A horseshoe, open side down, under a pennant.
             Vec2 arc[9];
             for (int i = 0; i < 9; ++i) {
                 // Nine points from -35 to 215 degrees, 31.25 apart. The 110 degrees left out are
                 // centred on straight down, which is the opening.
                 float a = (-35.f + 250.f * static_cast<float>(i) / 8.f) * Mathf::Deg2Rad;
                 arc[i] = {0.5f + 0.3f * std::cos(a), 0.42f + 0.3f * std::sin(a)};
             }
             // All the dark bars come before any light one. Drawn in pairs, each dark bar would
             // cover the end of the light bar before it and leave marks at the joints.
             for (int i = 0; i < 8; ++i) p.Stroke(arc[i], arc[i + 1], 0.17f, kSteelDark);
             for (int i = 0; i < 8; ++i) p.Stroke(arc[i], arc[i + 1], 0.1f, kSteel);
             // The odd points lie evenly about the top, at -3.75, 58.75, 121.25 and 183.75
             // degrees, so both arms get two nail holes.
             for (int i : {1, 3, 5, 7}) p.Disc(arc[i].x, arc[i].y, 0.025f, kInk);
             p.Poly(
                 {{0.5f, 0.86f}, {0.3f, 0.96f}, {0.7f, 0.96f}, {0.7f, 0.78f}, {0.3f, 0.78f}, {0.3f, 0.96f}},
                 team);
         }},
        {"mage",
         [](Pen& p, Color team) {
             p.Poly({{0.5f, 0.4f}, {0.2f, 0.22f}, {0.6f, 0.94f}, {0.8f, 0.22f}}, team);
             p.Box(0.08f, 0.14f, 0.92f, 0.26f, team, 0.06f);
             p.Star(0.52f, 0.5f, 0.12f, 0.05f, 5, Color{1, 0.9f, 0.4f, 1});
         }},
        // The castle's roster: the recruits and the veterans of each arm.
        {"peasant",
         [](Pen& p, Color team) {
             // A pitchfork over a smock's patch of the team colour.
             p.Box(0.16f, 0.1f, 0.5f, 0.44f, team, 0.08f);
             p.Stroke({0.34f, 0.06f}, {0.66f, 0.7f}, 0.07f, kWoodDark);
             p.Stroke({0.56f, 0.72f}, {0.8f, 0.6f}, 0.06f, kSteelDark);
             // t walks along the crossbar drawn above, from (0.56, 0.72) to (0.8, 0.6), so the
             // three prongs start at its ends and its middle. The factors 0.24 and -0.12 must
             // follow the crossbar if it moves.
             for (float t : {0.f, 0.5f, 1.f}) {
                 Vec2 base{0.56f + 0.24f * t, 0.72f - 0.12f * t};
                 p.Stroke(base, {base.x + 0.09f, base.y + 0.22f}, 0.04f, kSteel);
             }
         }},
        {"footman",
         [](Pen& p, Color team) {
             Sword(p, {0.26f, 0.18f}, {0.68f, 0.9f});
             // A round shield over the sword: ink edge, team colour and a steel boss in the
             // middle.
             p.Disc(0.58f, 0.42f, 0.28f, kInk);
             p.Disc(0.58f, 0.42f, 0.24f, team);
             p.Disc(0.58f, 0.42f, 0.08f, kSteel);
         }},
        {"halberdier",
         [](Pen& p, Color team) {
             p.Stroke({0.3f, 0.04f}, {0.62f, 0.9f}, 0.07f, kWoodDark);
             p.Poly({{0.62f, 0.7f}, {0.52f, 0.56f}, {0.84f, 0.6f}, {0.86f, 0.82f}, {0.6f, 0.8f}}, kSteel);
             p.Poly({{0.64f, 0.98f}, {0.6f, 0.86f}, {0.68f, 0.86f}}, kSteel);
             Shield(p, 0.3f, 0.4f, 0.34f, 0.44f, team);
         }},
        {"heavyInfantry",
         [](Pen& p, Color team) {
             // A closed helmet with its eye slit and a crest of the team colour.
             p.Box(0.22f, 0.1f, 0.78f, 0.76f, kSteelDark, 0.2f);
             p.Box(0.26f, 0.14f, 0.74f, 0.72f, kSteel, 0.18f);
             p.Box(0.3f, 0.46f, 0.7f, 0.52f, kInk);
             p.Box(0.47f, 0.18f, 0.53f, 0.44f, kSteelDark);
             p.Box(0.42f, 0.74f, 0.58f, 0.94f, team, 0.04f);
         }},
        {"greatswordsman",
         [](Pen& p, Color team) {
             p.Box(0.12f, 0.08f, 0.88f, 0.2f, team, 0.05f);
             p.Stroke({0.5f, 0.22f}, {0.5f, 0.96f}, 0.15f, kInk);
             // Starts higher and stops 0.02 short of the ink bar, so unlike in Sword the tip is
             // outlined too. The guard and grip come later and cover the blade's lower end.
             p.Stroke({0.5f, 0.3f}, {0.5f, 0.94f}, 0.1f, kSteel);
             p.Stroke({0.24f, 0.34f}, {0.76f, 0.34f}, 0.08f, kGoldDark);
             p.Stroke({0.5f, 0.1f}, {0.5f, 0.32f}, 0.07f, kWoodDark);
         }},
        {"knight",
         [](Pen& p, Color team) {
             // A great helm under a plume, a horse's shoe of gold at its foot.
             p.Poly({{0.5f, 0.86f}, {0.36f, 0.7f}, {0.58f, 0.98f}, {0.74f, 0.96f}, {0.62f, 0.74f}}, team);
             // The helm follows the plume and hides its lower part, so the plume seems to rise
             // from behind.
             p.Box(0.26f, 0.14f, 0.74f, 0.76f, kSteelDark, 0.1f);
             p.Box(0.3f, 0.18f, 0.7f, 0.72f, kSteel, 0.08f);
             p.Box(0.3f, 0.5f, 0.7f, 0.56f, kInk);
             p.Box(0.48f, 0.22f, 0.52f, 0.48f, kInk);
             p.Box(0.18f, 0.06f, 0.82f, 0.16f, kGold, 0.04f);
         }},
        {"king",
         [](Pen& p, Color) {
             p.Poly({{0.5f, 0.4f},
                     {0.12f, 0.24f},
                     {0.88f, 0.24f},
                     {0.9f, 0.78f},
                     {0.7f, 0.5f},
                     {0.5f, 0.84f},
                     {0.3f, 0.5f},
                     {0.1f, 0.78f},
                     {0.12f, 0.24f}},
                    kGold);
             // The band covers the crown's flat lower edge at 0.24.
             p.Box(0.12f, 0.16f, 0.88f, 0.3f, kGoldDark, 0.03f);
             p.Disc(0.5f, 0.23f, 0.05f, kRed);
         }},
        {"ram",
         [](Pen& p, Color) {
             p.Box(0.06f, 0.36f, 0.76f, 0.62f, kWoodDark, 0.12f);
             p.Box(0.08f, 0.4f, 0.74f, 0.6f, kWood, 0.1f);
             p.Poly({{0.86f, 0.49f}, {0.7f, 0.3f}, {0.96f, 0.4f}, {0.96f, 0.58f}, {0.7f, 0.68f}}, kSteelDark);
             for (float x : {0.25f, 0.55f}) p.Disc(x, 0.26f, 0.12f, kInk);
         }},
        {"skeleton",
         [](Pen& p, Color) {
             const Color bone{0.94f, 0.92f, 0.84f, 1};
             p.Disc(0.5f, 0.58f, 0.34f, bone);
             // The jaw has the skull's colour and overlaps it, so the two read as one shape. The
             // eyes, nose and the gaps between the teeth must come after both.
             p.Box(0.32f, 0.16f, 0.68f, 0.4f, bone, 0.06f);
             p.Disc(0.37f, 0.58f, 0.09f, kInk);
             p.Disc(0.63f, 0.58f, 0.09f, kInk);
             p.Poly({{0.5f, 0.42f}, {0.45f, 0.36f}, {0.55f, 0.36f}, {0.5f, 0.48f}}, kInk);
             for (float x : {0.4f, 0.5f, 0.6f}) p.Box(x - 0.015f, 0.16f, x + 0.015f, 0.3f, kInk);
         }},
        {"brownMammoth",
         [](Pen& p, Color) {
             Mammoth(p, Color{0.5f, 0.32f, 0.18f, 1});
         }},
        {"whiteMammoth",
         [](Pen& p, Color) {
             Mammoth(p, Color{0.9f, 0.9f, 0.88f, 1});
         }},
        {"greenGolem",
         [](Pen& p, Color) {
             Golem(p, Color{0.4f, 0.65f, 0.35f, 1});
         }},
        {"greyGolem",
         [](Pen& p, Color) {
             Golem(p, Color{0.6f, 0.6f, 0.62f, 1});
         }},
        {"redGolem",
         [](Pen& p, Color) {
             Golem(p, Color{0.78f, 0.32f, 0.26f, 1});
         }},
        {"wolf",
         [](Pen& p, Color) {
             const Color fur{0.55f, 0.56f, 0.6f, 1};
             // The ears reach down into the circle of the head, which is drawn over them.
             p.Poly({{0.3f, 0.7f}, {0.2f, 0.95f}, {0.42f, 0.76f}}, fur);
             p.Poly({{0.7f, 0.7f}, {0.8f, 0.95f}, {0.58f, 0.76f}}, fur);
             Head(p, 0.5f, 0.5f, 0.34f, fur, Color{0.85f, 0.85f, 0.86f, 1});
         }},
        {"bear",
         [](Pen& p, Color) {
             const Color fur{0.45f, 0.28f, 0.16f, 1};
             p.Disc(0.25f, 0.78f, 0.12f, fur);
             p.Disc(0.75f, 0.78f, 0.12f, fur);
             Head(p, 0.5f, 0.48f, 0.36f, fur, Color{0.75f, 0.58f, 0.4f, 1});
         }},
        {"tiger",
         [](Pen& p, Color) {
             const Color fur{0.95f, 0.55f, 0.15f, 1};
             p.Disc(0.26f, 0.76f, 0.1f, fur);
             p.Disc(0.74f, 0.76f, 0.1f, fur);
             Head(p, 0.5f, 0.48f, 0.36f, fur, Color{0.98f, 0.92f, 0.82f, 1});
             // The stripes lean towards the middle: 0.3 goes to 0.38 and 0.7 to 0.62, a mirror
             // image about x = 0.5.
             for (float x : {0.3f, 0.7f})
                 p.Stroke({x, 0.66f}, {x + (x < 0.5f ? 0.08f : -0.08f), 0.52f}, 0.04f, kInk);
             p.Stroke({0.5f, 0.84f}, {0.5f, 0.7f}, 0.04f, kInk);
         }},
        {"volley",
         [](Pen& p, Color team) {
             // Three arrows coming down together, fletched in the team's colour.
             for (float s : {-0.26f, 0.f, 0.26f}) {
                 // s shifts the tails in full but the heads by 0.6 of it, so the arrows draw
                 // together as they fall: tails at x = 0.04, 0.3 and 0.56, heads at 0.464, 0.62
                 // and 0.776.
                 const Vec2 tail{0.3f + s, 0.92f}, head{0.62f + s * 0.6f, 0.2f};
                 p.Stroke(tail, head, 0.05f, kWoodLight);
                 p.Poly({{head.x + 0.03f, head.y - 0.08f}, {head.x - 0.07f, head.y + 0.04f},
                         {head.x + 0.07f, head.y + 0.08f}},
                        kSteel);
                 p.Poly({{tail.x, tail.y}, {tail.x - 0.07f, tail.y - 0.02f}, {tail.x - 0.02f, tail.y - 0.16f},
                         {tail.x + 0.05f, tail.y - 0.12f}},
                        team);
             }
         }},
    };
    return table;
}

// Prefix that asks for the enemy's colour. It isn't part of any key in the table, so it must be
// removed before a lookup.
constexpr std::string_view kEnemy = "enemy:";
}  // namespace icon_drawing

using namespace icon_drawing;

// Takes the same names as DrawIcon, with or without the prefix: "enemy:infantry" is found as
// "infantry". Upper and lower case must match.
bool HasIcon(std::string_view name) {
    if (name.starts_with(kEnemy)) name.remove_prefix(kEnemy.size());
    return Table().contains(name);
}

// The views point at the table's own keys, so they stay valid after the return; the loop binds by
// reference, since views into copies would dangle. Names come in the map's sorted order, capitals
// before small letters, and without the enemy prefix.
std::vector<std::string_view> IconNames() {
    std::vector<std::string_view> names;
    for (const auto& [name, draw] : Table()) names.push_back(name);
    return names;
}

// Returns false, with nothing added to the batch, for an unknown name or a box without area. A
// known name with alpha 0 still adds its shapes and returns true.
bool DrawIcon(UiBatch& batch, std::string_view name, const ScreenRect& box, float alpha) {
    Color team = kBlue;
    // The prefix affects just the colour passed on, so "enemy:Coins" draws the same as "Coins".
    if (name.starts_with(kEnemy)) {
        name.remove_prefix(kEnemy.size());
        team = kRed;
    }
    auto it = Table().find(name);
    if (it == Table().end() || box.width() <= 0 || box.height() <= 0) return false;
    Pen pen(batch, box, alpha);
    it->second(pen, team);
    return true;
}

}  // namespace render

/*
 * Turns a runtime's active objects into per-frame lists of mesh instances, sprites, bars and
 * labels. CollectWorld drives it: it clears the frame, has PoseMemory note each animated object's
 * condition and timing, derives a pose, part swings and a tint from that, then pushes either one
 * sprite or the object's parts. Parts go through AddPart to AddInstance, which files them by mesh
 * kind and by opaque or transparent. Other passes work on a filled frame: they cull it, swap in
 * coarser meshes, cut away covered flat layers and fit the sun's view. Poses are computed from the
 * clock and the remembered times, so PoseMemory is the only state carried between frames.
 */
#include "render/WorldDraw.h"

#include <array>
#include <algorithm>
#include <cmath>

#include "platform/Animator.h"
#include "platform/Scene.h"
#include "render/Sprites.h"

namespace render {
namespace {
// How long a fall takes, and how far things move: big enough to read at a glance
// from the city overview, small enough that a squad does not look like it is jumping.
using motion::kBobSteps, motion::kFallSeconds, motion::kStrikesPerSecond, motion::kRiseSeconds, motion::EaseOut;
constexpr float kBobHeight = 0.07f;  // of the object's height
constexpr float kLeanDegrees = 14;
// Added on top of half of kLeanDegrees at the peak of a blow, so an attacker tilts between 7 and
// 19 degrees.
constexpr float kStrikeDegrees = 12;
constexpr double kGateSeconds = 0.9;  // a gate swings open or shut in a little under a second
// A unit eases from one movement into the next (a walk into a strike) rather than snapping.
constexpr double kBlendSeconds = 0.15;
// A hurt unit flashes white for a blink; a fallen one lies still a moment, then fades before it goes
// (the enemy's bodies are taken away 2 s after they fall).
constexpr double kFlashSeconds = 0.16;
constexpr float kFlashStrength = 0.75f;
// Both count from the start of the fall: alpha is 1 until 1.0 s, 0.5 at 1.45 s and 0 from 1.9 s,
// just before the body is removed.
constexpr double kFadeAfter = 1.0, kFadeSeconds = 0.9;


// Capsules map to a sphere here, but AddPart builds them from several meshes before it would ask.
// The return after the switch covers values outside the enum.
MeshKind MeshFor(Shape s) {
    switch (s) {
        case Shape::Box:
            return MeshKind::Box;
        case Shape::Cylinder:
            return MeshKind::Cylinder;
        case Shape::Cone:
            return MeshKind::Cone;
        case Shape::Sphere:
        case Shape::Capsule:
            return MeshKind::Sphere;
        case Shape::Plane:
            return MeshKind::Plane;
    }
    return MeshKind::Box;
}

// Slot in the high half, generation in the low half, so an object that reuses a slot gets its own
// key and does not inherit the pose history of the one before it. The widening has to come before
// the shift.
uint64_t KeyOf(const Object& o) { return uint64_t(o.slot()) << 32 | o.generation(); }

// A unit's shadow on the ground for the ground-shadows setting: a flat dark disc as wide as the unit,
// stretched and moved a little away from the sun.
constexpr Color kUnitShadow{0.04f, 0.05f, 0.1f, 0.32f};
constexpr float kUnitShadowHeight = 0.05f;
// The disc keeps its sunward edge at r from the unit and grows only on the far side, because its
// centre moves by the same `stretch` that lengthens each half. A unit 1 m wide and 2 m tall gets r
// = 0.6 and stretch = 0.5: 1.2 m wide and 2.2 m long, reaching 0.6 m toward the sun and 1.6 m away
// from it. The alpha below 1 sends it to the transparent list.
void AddUnitShadow(WorldFrame& frame, const GameObject& o, Vec3 lo, Vec3 hi, Vec3 toSun) {
    const Vec3 scale = o.lossyScale();
    const float width = std::max((hi.x - lo.x) * scale.x, (hi.z - lo.z) * scale.z);
    const float height = (hi.y - lo.y) * scale.y;
    // The floor of 0.35 m keeps a shadow visible under very thin units.
    const float r = std::max(width * 0.6f, 0.35f);
    Vec3 away{-toSun.x, 0, -toSun.z};
    const float len = away.Length();
    // With the sun straight overhead the ground direction has no length; dividing by it would give
    // NaN positions, so the shift becomes zero and the turn below falls back to +z.
    away = len > 1e-4f ? away * (1.f / len) : Vec3{};
    const float stretch = std::clamp(height * 0.25f, 0.f, r);
    const Vec3 p = o.position();
    const Vec3 centre{p.x + away.x * stretch, kUnitShadowHeight, p.z + away.z * stretch};
    const Quat turn = Quat::LookRotation(len > 1e-4f ? away : Vec3{0, 0, 1});
    AddInstance(frame, MeshKind::CoarseSphere, Mat4::TRS(centre, turn, {2 * r, 0.02f, 2 * r + 2 * stretch}),
                kUnitShadow);
}
}  // namespace

// Empties the lists but keeps their capacity and the sprite pages, so a frame object reused each
// time stops allocating once it has grown. The view and shadow settings are left alone, since
// CollectWorld reads them after calling this.
void WorldFrame::Clear() {
    for (auto& v : opaque) v.clear();
    for (auto& v : transparent) v.clear();
    for (auto& v : sprites) v.clear();
    spriteShapes = 0;
    bars.clear();
    labels.clear();
}

size_t WorldFrame::InstanceCount() const {
    size_t n = 0;
    for (auto& v : opaque) n += v.size();
    for (auto& v : transparent) n += v.size();
    return n;
}

size_t WorldFrame::SpriteCount() const {
    size_t n = 0;
    for (auto& v : sprites) n += v.size();
    return n;
}

// Compares what an object shows now with what was stored for it last time and records when each
// change happened; the pose functions work from those times. Call it once per object and frame,
// between BeginFrame and Prune. A negative `fill` means there is no health value to watch.
const PoseMemory::State& PoseMemory::Observe(const Object& object, const Animator* animator, double now,
                                             float fill) {
    auto [it, fresh] = states_.try_emplace(KeyOf(object));
    State& s = it->second;
    int condition = animator ? animator->GetInteger("Condition") : 0;
    bool enabled = animator && animator->enabled();
    // An object seen for the first time starts as settled: both conditions are equal, so nothing
    // blends or swings from a made-up past, and an animator that is already on does not count as
    // just switched on.
    if (fresh) {
        s.condition = s.previousCondition = condition;
        s.conditionSince = now;
        s.animatorEnabled = enabled;
    } else {
        if (condition != s.condition) {
            // Only one step of history is kept, which is what SwingAmount needs to blend a unit or
            // tell which way a gate moves.
            s.previousCondition = s.condition;
            s.condition = condition;
            s.conditionSince = now;
        }
        // Only the change from off to on starts the rise out of the ground; staying on must not
        // restart it every frame.
        if (enabled && !s.animatorEnabled) s.enabledSince = now;
        s.animatorEnabled = enabled;
        // Both readings have to be real, so gaining or losing the bar is not taken for damage. The
        // small tolerance ignores rounding noise, and a further drop restarts the flash.
        if (fill >= 0 && s.fill >= 0 && fill < s.fill - 1e-4f) s.hurtSince = now;
    }
    s.fill = fill;
    s.frame = frame_;
    return s;
}

// Forgets every object whose stamp is not the current frame, so it has to run after the last
// Observe. An object that goes unobserved for a frame, for instance while inactive, comes back as
// new.
void PoseMemory::Prune() {
    std::erase_if(states_, [this](const auto& kv) { return kv.second.frame != frame_; });
}

// Gives the whole-body movement in the object's own space, to be multiplied on the right of its
// placement. `lo` and `hi` are the unscaled bounds of the look: the height sizes the bob and the
// rise, and lo.z the lift of a fallen body. `phase` shifts the cycle so that neighbours do not
// move in unison.
Mat4 PoseMatrix(const PoseMemory::State& state, double now, Vec3 lo, Vec3 hi, float phase, Pose style) {
    const float height = std::max(hi.y - lo.y, 0.f);
    const float t = static_cast<float>(now - state.conditionSince);
    Mat4 pose;
    // A gate's "Condition" is open or shut and a still object has none that moves it: only a unit's
    // number means walking, striking or falling.
    const int condition = style == Pose::Unit ? state.condition : 0;
    switch (static_cast<Condition>(condition)) {
        case Condition::Idle:
            break;
        case Condition::Moving: {
            // Walking runs on the global clock, not on the time since the condition began. One
            // whole step is half a sine period, so the bob peaks once per step while the sway
            // alternates sides and repeats every two.
            float step = static_cast<float>(now) * kBobSteps + phase;
            float bob = std::abs(std::sin(Mathf::PI * step)) * kBobHeight * height;
            float sway = std::sin(Mathf::PI * step) * 4.f;
            pose = Mat4::Translate({0, bob, 0}) * Mat4::Rotate(Quat::AngleAxis(sway, {0, 0, 1}));
            break;
        }
        case Condition::Attacking: {
            // Clamping away the negative half of the sine leaves a pause as long as the blow
            // between two strikes. Time counts from the start of the attack, offset by the phase.
            float strike = std::max(0.f, std::sin(2 * Mathf::PI * (t * kStrikesPerSecond + phase)));
            pose = Mat4::Rotate(Quat::AngleAxis(kLeanDegrees * 0.5f + kStrikeDegrees * strike, {1, 0, 0}));
            break;
        }
        case Condition::Dying: {
            // The min holds the fall at its end, so a body stays down however long it remains in
            // this condition.
            float u = EaseOut(static_cast<float>(std::min(1.0, (now - state.conditionSince) / kFallSeconds)));
            // Onto its back about the feet, lifted by its depth so it lies on the ground, not in it.
            float lift = std::max(-lo.z, 0.f) * u;
            pose = Mat4::Translate({0, lift, 0}) * Mat4::Rotate(Quat::AngleAxis(-90.f * u, {1, 0, 0}));
            break;
        }
    }
    if (state.enabledSince >= 0 && now - state.enabledSince < kRiseSeconds) {
        // Rises out of the ground, a little past its place and back, a little narrow until it settles.
        float u = static_cast<float>((now - state.enabledSince) / kRiseSeconds);
        float e = EaseOut(u);
        // Starts a full height below the ground. Toward the end the sine term outweighs what is
        // left of the sink, which makes the overshoot; it is zero at u = 1, so the motion ends
        // exactly in place.
        float sink = (1 - e) * height - 0.08f * height * std::sin(Mathf::PI * u);
        float narrow = 0.85f + 0.15f * e;
        // The rise goes on the left of the pose, so a unit that already walks or strikes keeps
        // doing so while it comes up.
        pose = Mat4::Translate({0, -sink, 0}) * Mat4::Scale({narrow, 1, narrow}) * pose;
    }
    return pose;
}

namespace {
// A unit's movement of one kind in one condition, -1..1.
float UnitSwing(int condition, float t, double now, float phase, Motion motion) {
    if (condition == static_cast<int>(Condition::Attacking))
        return motion == Motion::Strike
                   ? std::max(0.f, std::sin(2 * Mathf::PI * (t * kStrikesPerSecond + phase)))
                   : 0.f;
    if (condition == static_cast<int>(Condition::Moving) && motion != Motion::Strike) {
        float stride = std::sin(Mathf::PI * (static_cast<float>(now) * kBobSteps + phase));
        return motion == Motion::Stride ? stride : -stride;
    }
    return 0;
}
}  // namespace

// Returns the default tint for anything but a unit. The flash falls in a straight line from
// kFlashStrength to zero, for example to 0.375 after 0.08 s. Alpha stops at 0, and AddPart then
// skips the part altogether.
Tint TintOf(const PoseMemory::State& state, double now, Pose pose) {
    Tint tint;
    if (pose != Pose::Unit) return tint;
    if (state.hurtSince >= 0 && now - state.hurtSince < kFlashSeconds)
        tint.flash = kFlashStrength * static_cast<float>(1 - (now - state.hurtSince) / kFlashSeconds);
    if (state.condition == static_cast<int>(Condition::Dying)) {
        double t = now - state.conditionSince - kFadeAfter;
        if (t > 0) tint.alpha = static_cast<float>(std::max(0.0, 1 - t / kFadeSeconds));
    }
    return tint;
}

// Gives the share of a part's full swing: 0 (shut) to 1 (open) for a gate, -1 to 1 for a unit, 0
// for other styles. AddPosedParts treats exactly 0 as no movement, which lets it skip the matrix.
float SwingAmount(const PoseMemory::State& state, double now, Pose pose, float phase, Motion motion) {
    const double t = now - state.conditionSince;
    if (pose == Pose::Gate) {
        bool open = state.condition == 1, wasOpen = state.previousCondition == 1;
        // Equal states also cover a gate first seen open, which therefore appears open instead of
        // swinging there.
        if (open == wasOpen) return open ? 1.f : 0.f;  // settled (or never moved while watched)
        float u = EaseOut(static_cast<float>(std::clamp(t / kGateSeconds, 0.0, 1.0)));
        return open ? u : 1 - u;
    }
    if (pose != Pose::Unit) return 0;
    float now_ = UnitSwing(state.condition, static_cast<float>(t), now, phase, motion);
    if (t >= kBlendSeconds || state.previousCondition == state.condition) return now_;
    // Blends out of what it did before: the old movement as it would have gone on.
    float before = UnitSwing(state.previousCondition, static_cast<float>(t), now, phase, motion);
    // At 0.05 s into a 0.15 s blend the weight is a third, so two thirds of the old movement still
    // show.
    float w = static_cast<float>(t / kBlendSeconds);
    return before + (now_ - before) * w;
}

// Moves the hinge to the origin, turns and moves back, so the hinge point itself stays fixed.
// Gates turn about the vertical axis, limbs about the sideways one.
Mat4 SwingMatrix(const PartSwing& swing, float amount, Pose pose) {
    Vec3 axis = pose == Pose::Gate ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    return Mat4::Translate(swing.hinge) * Mat4::Rotate(Quat::AngleAxis(swing.degrees * amount, axis)) *
           Mat4::Translate(swing.hinge * -1.f);
}

// The one place where an instance is built and filed, so the split by alpha and by mesh kind holds
// for all callers here. An instance whose matrix cannot be inverted is dropped.
void AddInstance(WorldFrame& frame, MeshKind mesh, const Mat4& m, Color color) {
    // The normal matrix is the inverse transpose of the 3×3 part: its cofactors over the determinant.
    float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    float g = m(2, 0), h = m(2, 1), k = m(2, 2);
    // Cofactors in row order. Dividing by the determinant keeps normals square to stretched
    // surfaces: scaling x by 2 gives co[0] = 1 and det = 2, so normals shrink to half along x.
    float co[9] = {e * k - f * h, f * g - d * k, d * h - e * g,  //
                   c * h - b * k, a * k - c * g, b * g - a * h,  //
                   b * f - c * e, c * d - a * f, a * e - b * d};
    float det = a * co[0] + b * co[1] + c * co[2];
    // Written as a negated "greater than" so that a NaN determinant is refused as well as one near
    // zero.
    if (!(std::abs(det) > 1e-12f)) return;
    Instance inst;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) inst.row[r * 4 + col] = m(r, col);
    for (int i = 0; i < 9; ++i) inst.normal[i] = co[i] / det;
    inst.color[0] = color.r;
    inst.color[1] = color.g;
    inst.color[2] = color.b;
    inst.color[3] = color.a;
    // Alpha within a thousandth of 1 counts as opaque, so rounding does not push solid parts into
    // the transparent list.
    auto& list = color.a < 0.999f ? frame.transparent : frame.opaque;
    list[static_cast<int>(mesh)].push_back(inst);
}

// Places one part of a look, with `placement` mapping the look's space to the world. Fully faded
// parts add nothing.
void AddPart(WorldFrame& frame, const Mat4& placement, const LookPart& part) {
    if (part.color.a <= 0) return;
    if (part.shape != Shape::Capsule) {
        Vec3 size = part.size;
        // A zero height would make the determinant zero, and AddInstance would drop the plane.
        if (part.shape == Shape::Plane) size.y = 1;  // flat whatever its height says
        AddInstance(frame, MeshFor(part.shape), placement * Mat4::TRS(part.offset, part.rotation, size),
                    part.color);
        return;
    }
    // A capsule along its local y: a cylinder between two half-buried spheres.
    const Mat4 local = placement * Mat4::TRS(part.offset, part.rotation, {1, 1, 1});
    const float d = std::min(part.size.x, part.size.z);
    // size.y is the full length including both round ends. For 0.4 by 1.8 by 0.4 the cylinder is
    // 1.4 long and the spheres sit at ±0.7 with height 0.4, so the ends reach ±0.9. If the length
    // does not exceed the thickness, no cylinder is added and both spheres share the centre.
    const float body = std::max(part.size.y - d, 0.f);
    if (body > 0)
        AddInstance(frame, MeshKind::Cylinder, local * Mat4::Scale({part.size.x, body, part.size.z}),
                    part.color);
    for (float end : {-0.5f, 0.5f})
        AddInstance(frame, MeshKind::Sphere,
                    local * Mat4::Translate({0, end * body, 0}) * Mat4::Scale({part.size.x, d, part.size.z}),
                    part.color);
}

// Removes instances and sprites whose bounding sphere lies wholly outside one of the six planes,
// and returns how many went. The test is cautious: something near a corner may stay although it is
// out of view. Bars and labels are not touched.
size_t CullOutsideView(WorldFrame& frame, const Mat4& m) {
    // The view's planes from the clip matrix: the rows combined, inside where a·p + d ≥ 0.
    struct Plane4 {
        float a, b, c, d;
    };
    Plane4 planes[6];
    for (int i = 0; i < 3; ++i)
        for (int sign : {-1, 1}) {
            Plane4& p = planes[i * 2 + (sign > 0)];
            p = {m(3, 0) + sign * m(i, 0), m(3, 1) + sign * m(i, 1), m(3, 2) + sign * m(i, 2),
                 m(3, 3) + sign * m(i, 3)};
            // Scaling the normal to length 1 turns the plane value into metres, which is what
            // makes it comparable with a radius.
            float n = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            if (n > 0) p = {p.a / n, p.b / n, p.c / n, p.d / n};
        }
    auto outside = [&](const Instance& inst) {
        // The translation is in elements 3, 7 and 11 and the rest is the 3×3 part. A 3 by 4 by 12
        // box has radius sqrt(9 + 16 + 144) / 2 = 6.5 whichever way it is turned.
        const float* r = inst.row;
        // The unit cube's half diagonal, through the placement.
        float radius = 0.5f * std::sqrt(r[0] * r[0] + r[4] * r[4] + r[8] * r[8] + r[1] * r[1] + r[5] * r[5] +
                                        r[9] * r[9] + r[2] * r[2] + r[6] * r[6] + r[10] * r[10]);
        for (const Plane4& p : planes)
            if (p.a * r[3] + p.b * r[7] + p.c * r[11] + p.d < -radius) return true;
        return false;
    };
    size_t dropped = 0;
    for (auto* lists : {&frame.opaque, &frame.transparent})
        for (auto& list : *lists) dropped += std::erase_if(list, outside);
    for (auto& page : frame.sprites)
        dropped += std::erase_if(page, [&](const SpriteInstance& s) {
            for (const Plane4& p : planes)
                if (p.a * s.centre[0] + p.b * s.centre[1] + p.c * s.centre[2] + p.d < -s.radius) return true;
            return false;
        });
    return dropped;
}

// Moves instances that look small on screen to the list of a simpler mesh and returns how many
// moved. Matrices and colours stay the same, since the meshes share one unit size. Below `pixels`
// a part becomes coarse, from there up to `midPixels` it becomes mid, and above both it stays;
// with midPixels no larger than pixels the mid meshes go unused.
size_t CoarsenSmallParts(WorldFrame& frame, Vec3 eye, Vec3 forward, float pixelsPerMetre, float pixels,
                         float midPixels) {
    size_t moved = 0;
    struct Move {
        MeshKind fine, coarse, mid;
    };
    const Move moves[] = {{MeshKind::Cylinder, MeshKind::CoarseCylinder, MeshKind::MidCylinder},
                          {MeshKind::Cone, MeshKind::CoarseCone, MeshKind::MidCone},
                          {MeshKind::Sphere, MeshKind::CoarseSphere, MeshKind::MidSphere},
                          {MeshKind::Plane, MeshKind::CoarsePlane, MeshKind::CoarsePlane}};
    auto column = [](const float* r, int c) {
        return std::sqrt(r[c] * r[c] + r[4 + c] * r[4 + c] + r[8 + c] * r[8 + c]);
    };
    for (auto* lists : {&frame.opaque, &frame.transparent})
        for (const Move& move : moves) {
            const MeshKind fine = move.fine;
            auto& from = (*lists)[static_cast<int>(fine)];
            auto& toCoarse = (*lists)[static_cast<int>(move.coarse)];
            auto& toMid = (*lists)[static_cast<int>(move.mid)];
            // The predicate also copies the instance to its new list. That works because the
            // target is a different vector from the one being erased, and erase_if asks about each
            // element once, before overwriting it.
            std::erase_if(from, [&](const Instance& inst) {
                const float* r = inst.row;
                // The placement's columns are the unit mesh's axes in the world: their lengths are the
                // part's extents.
                const float across = std::max(column(r, 0), column(r, 2));
                std::vector<Instance>* to = &toCoarse;
                if (fine == MeshKind::Plane) {
                    // Planes are judged by their size in metres alone, so distance plays no part
                    // for them.
                    if (across > kFinePlaneMetres) return false;
                } else {
                    const float depth = Vec3::Dot(Vec3{r[3], r[7], r[11]} - eye, forward);
                    // At or behind the eye the division below would give a huge or negative size,
                    // so the part keeps its fine mesh.
                    if (depth <= 0.1f) return false;
                    const float round = fine == MeshKind::Sphere ? std::max(across, column(r, 1)) : across;
                    // A part 0.3 m across at 30 m with 1000 pixels per metre covers 10 pixels: mid
                    // for limits of 6 and 20, coarse for a limit of 12.
                    const float onScreen = round * pixelsPerMetre / depth;
                    if (onScreen >= std::max(pixels, midPixels)) return false;
                    if (onScreen >= pixels) to = &toMid;
                }
                to->push_back(inst);
                ++moved;
                return true;
            });
        }
    return moved;
}

// Cuts away the parts of low, flat, opaque layers that lie under a higher one, and returns how
// many layers were cut. Only tops and outlines seen from above are compared. Tilted instances and
// those whose top reaches `flatBelow` neither cut nor get cut.
size_t HideCoveredLayers(WorldFrame& frame, float flatBelow) {
    // How far a cut stays inside what covers it, and how far the rectangles left overlap: less than a
    // pixel at the distances a layer is seen from.
    constexpr float kTuck = 0.05f;
    constexpr size_t kMostPieces = 160;  // a layer cut finer than this is drawn whole
    struct Rect {
        float x0, x1, z0, z1;
    };
    struct Layer {
        MeshKind kind;
        size_t index;
        float top;
        Rect r;
    };
    std::vector<Layer> layers;
    for (MeshKind kind : {MeshKind::Box, MeshKind::Plane, MeshKind::CoarsePlane}) {
        const auto& list = frame.opaque[static_cast<int>(kind)];
        for (size_t n = 0; n < list.size(); ++n) {
            const float* r = list[n].row;
            // Square to the axes: no tilt, and x and z along the world's (either way round).
            const float eps = 1e-4f;
            if (std::abs(r[1]) > eps || std::abs(r[4]) > eps || std::abs(r[6]) > eps || std::abs(r[9]) > eps)
                continue;
            const bool straight = std::abs(r[2]) <= eps && std::abs(r[8]) <= eps;
            const bool turned = std::abs(r[0]) <= eps && std::abs(r[10]) <= eps;
            if (!straight && !turned) continue;
            const float top = r[7] + (kind == MeshKind::Box ? 0.5f * std::abs(r[5]) : 0.f);
            if (top >= flatBelow) continue;
            const float hx = 0.5f * (straight ? std::abs(r[0]) : std::abs(r[2]));
            // After a quarter turn the mesh's local z runs along world x, so the two extents come
            // from the swapped elements.
            const float hz = 0.5f * (straight ? std::abs(r[10]) : std::abs(r[8]));
            layers.push_back({kind, n, top, {r[3] - hx, r[3] + hx, r[11] - hz, r[11] + hz}});
        }
    }
    // Every layer is tried against every other: a floor of hundreds of tiles is left as it is.
    constexpr size_t kMostLayers = 256;
    // The pair test grows with the square of the count, up to 65536 tests at this limit; beyond it
    // the frame is returned unchanged.
    if (layers.size() > kMostLayers) return 0;
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1;
    };
    // `p` less `b`: what is left of it beside b (left and right whole, front and back between), each
    // piece overlapping its neighbours by kTuck.
    auto subtract = [&](const Rect& p, const Rect& b, std::vector<Rect>& out) {
        if (!overlaps(p, b)) return out.push_back(p);
        const bool left = b.x0 > p.x0, right = b.x1 < p.x1;
        if (left) out.push_back({p.x0, b.x0, p.z0, p.z1});
        if (right) out.push_back({b.x1, p.x1, p.z0, p.z1});
        const float mx0 = left ? std::max(p.x0, b.x0 - kTuck) : p.x0;
        const float mx1 = right ? std::min(p.x1, b.x1 + kTuck) : p.x1;
        if (b.z0 > p.z0) out.push_back({mx0, mx1, p.z0, b.z0});
        if (b.z1 < p.z1) out.push_back({mx0, mx1, b.z1, p.z1});
    };
    struct Cut {
        MeshKind kind;
        size_t index;
        std::vector<Rect> pieces;
    };
    std::vector<Cut> cuts;
    std::vector<Rect> pieces, next;
    for (const Layer& a : layers) {
        pieces.assign(1, a.r);
        bool cut = false;
        for (const Layer& b : layers) {
            // Layers at the same height, within the tolerance, never hide each other; otherwise
            // two level ones could each remove the other and leave a hole.
            if (!(b.top > a.top + 1e-4f) || !overlaps(a.r, b.r)) continue;
            const Rect hidden{b.r.x0 + kTuck, b.r.x1 - kTuck, b.r.z0 + kTuck, b.r.z1 - kTuck};
            // A cover narrower than twice the tuck has nothing left after shrinking and hides
            // nothing.
            if (!(hidden.x0 < hidden.x1 && hidden.z0 < hidden.z1)) continue;
            next.clear();
            for (const Rect& p : pieces) subtract(p, hidden, next);
            pieces.swap(next);
            cut = true;
            if (pieces.size() > kMostPieces) break;
        }
        // An empty list of pieces is valid too: the layer is wholly covered and simply goes. One
        // that broke off for too many pieces is not recorded, so it stays whole.
        if (cut && pieces.size() <= kMostPieces) cuts.push_back({a.kind, a.index, pieces});
    }
    // Replace each cut layer by its pieces: the same placement but for its centre and its sides.
    std::array<std::vector<bool>, kMeshKinds> drop;
    for (const Cut& c : cuts) {
        auto& list = frame.opaque[static_cast<int>(c.kind)];
        // Sized at the first cut of its kind, before pieces are appended. Entries past this size
        // are therefore new pieces, and the compaction below keeps them. Originals keep their
        // index until then because the list only grows.
        if (drop[static_cast<int>(c.kind)].empty()) drop[static_cast<int>(c.kind)].assign(list.size(), false);
        drop[static_cast<int>(c.kind)][c.index] = true;
        // A copy, because push_back below may reallocate the list and leave a reference into it
        // dangling.
        const Instance whole = list[c.index];
        const float* r = whole.row;
        const float height = c.kind == MeshKind::Box ? std::abs(r[5]) : 1.f;
        const Color color{whole.color[0], whole.color[1], whole.color[2], whole.color[3]};
        for (const Rect& p : c.pieces) {
            if (!(p.x1 > p.x0 && p.z1 > p.z0)) continue;
            // A scratch frame lets AddInstance work out the normals for the new sides and refuse
            // slivers with no usable area.
            WorldFrame one;
            AddInstance(one, c.kind,
                        Mat4::Translate({(p.x0 + p.x1) * 0.5f, r[7], (p.z0 + p.z1) * 0.5f}) *
                            Mat4::Scale({p.x1 - p.x0, height, p.z1 - p.z0}),
                        color);
            for (const Instance& i : one.opaque[static_cast<int>(c.kind)]) list.push_back(i);
        }
    }
    for (int k = 0; k < kMeshKinds; ++k) {
        if (drop[k].empty()) continue;
        auto& list = frame.opaque[k];
        size_t at = 0;
        for (size_t n = 0; n < list.size(); ++n)
            if (n >= drop[k].size() || !drop[k][n]) list[at++] = list[n];
        list.resize(at);
    }
    return cuts.size();
}

// Fits an orthographic box around the opaque casters no further than `reach` ahead of the eye.
// Returns false and leaves `out` untouched if there are none. Only what the frame still holds
// counts, so casters already dropped by CullOutsideView are not considered.
bool FitSunView(const WorldFrame& frame, Vec3 toSun, Vec3 eye, Vec3 forward, float reach, int mapSize,
                SunView& out) {
    // Light space: x and y across the sun's rays, z along them away from the sun.
    const Mat4 view = Mat4::View({}, Quat::LookRotation(toSun * -1.f));
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int k = 0; k < kMeshKinds; ++k) {
        // Flat meshes are left out as casters, so broad ground pieces do not blow up the box and
        // waste the map's resolution.
        if (IsFlat(static_cast<MeshKind>(k))) continue;
        for (const Instance& inst : frame.opaque[k]) {
            const float* r = inst.row;
            Vec3 centre{r[3], r[7], r[11]};
            if (Vec3::Dot(centre - eye, forward) > reach) continue;
            float radius =
                0.5f * std::sqrt(r[0] * r[0] + r[4] * r[4] + r[8] * r[8] + r[1] * r[1] + r[5] * r[5] +
                                 r[9] * r[9] + r[2] * r[2] + r[6] * r[6] + r[10] * r[10]);
            Vec3 c = view.MultiplyPoint3x4(centre);
            lo = Vec3::Min(lo, c - Vec3{radius, radius, radius});
            hi = Vec3::Max(hi, c + Vec3{radius, radius, radius});
        }
    }
    // With no caster found, hi is still below lo from the starting values.
    if (!(hi.x > lo.x)) return false;
    // A square box (the map is square), its side rounded up to 8 m steps and its corner snapped to
    // whole texels, with a margin so no caster touches the map's edge.
    constexpr float kStep = 8, kMargin = 2;
    float side = std::max(hi.x - lo.x, hi.y - lo.y) + 2 * kMargin;
    // Casters 21 m across give 25 m with margins and so a 32 m side; on a 2048 map a texel is
    // 0.015625 m. The coarse steps keep the texel size steady while units move, and the snapping
    // below keeps the texel grid still, so shadow edges do not shimmer.
    side = std::ceil(side / kStep) * kStep;
    const float texel = side / static_cast<float>(std::max(mapSize, 1));
    Vec2 mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    float x0 = std::floor((mid.x - side * 0.5f) / texel) * texel;
    float y0 = std::floor((mid.y - side * 0.5f) / texel) * texel;
    // Receivers lie beyond the casters (the ground below them): the far side reaches well past.
    const float nearZ = std::floor(lo.z) - kMargin, farZ = std::ceil(hi.z) + 200;
    out.viewProjection = Mat4::Orthographic(x0, x0 + side, y0, y0 + side, nearZ, farZ) * view;
    out.texelMetres = texel;
    return true;
}

// Draws an object from its parts. A null `state` means a still object: no pose or swing is
// applied, and `lo` and `hi` are not read. `far` leaves out the Near parts, otherwise the Far ones
// are left out.
void AddPosedParts(WorldFrame& frame, const std::vector<LookPart>& parts, const std::vector<PartSwing>& swings,
                   Pose pose, const Mat4& at, const PoseMemory::State* state, double now, float phase, Tint tint,
                   bool far, Vec3 lo, Vec3 hi) {
    Mat4 placement = at;
    bool swinging = false;
    if (state) {
        placement = placement * PoseMatrix(*state, now, lo, hi, phase, pose);
        for (const PartSwing& s : swings)
            if (SwingAmount(*state, now, pose, phase, s.motion) != 0) swinging = true;
    }
    auto add = [&](const Mat4& m, const LookPart& part) {
        if (part.detail == (far ? Detail::Near : Detail::Far)) return;
        if (tint.flash <= 0 && tint.alpha >= 1) return AddPart(frame, m, part);
        // Tints a copy so the look's own colours survive the frame. A flash of 0.75 lifts a
        // channel of 0.2 to 0.8, and lowered alpha makes AddInstance file the part as transparent.
        LookPart lit = part;
        lit.color.r += (1 - lit.color.r) * tint.flash;
        lit.color.g += (1 - lit.color.g) * tint.flash;
        lit.color.b += (1 - lit.color.b) * tint.flash;
        lit.color.a *= tint.alpha;
        AddPart(frame, m, lit);
    };
    if (!swinging) {
        for (const LookPart& p : parts) add(placement, p);
        return;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartSwing* moving = nullptr;
        // Swings refer to parts by index into `parts`; if two name the same part, the last one
        // wins.
        for (const PartSwing& s : swings)
            if (s.part == i) moving = &s;
        const float swing = moving ? SwingAmount(*state, now, pose, phase, moving->motion) : 0.f;
        add(moving && swing != 0 ? placement * SwingMatrix(*moving, swing, pose) : placement, parts[i]);
    }
}

// Picks the sprite cell closest to what PoseMatrix and SwingAmount would show at this moment.
// Returns -1 while a unit rises, as no cell shows that, and CollectWorld then draws its parts.
int SpritePoseOf(const PoseMemory::State& state, double now, float phase) {
    using namespace sprite_pose;
    if (state.enabledSince >= 0 && now - state.enabledSince < kRiseSeconds) return -1;
    const double t = now - state.conditionSince;
    switch (static_cast<Condition>(state.condition)) {
        case Condition::Idle:
            return Stand;
        case Condition::Moving: {
            // A stride is two steps (the bob's two lifts); its cells are a quarter of it apart.
            const double step = now * kBobSteps + phase;
            const double u = step * 0.5 - std::floor(step * 0.5);
            // Rounding can reach kWalkSteps itself: with four cells, u = 0.9 gives 4, which the
            // remainder wraps back to the first cell instead of running past the walk cells.
            return Walk + static_cast<int>(std::lround(u * kWalkSteps)) % kWalkSteps;
        }
        case Condition::Attacking: {
            const float strike =
                std::max(0.f, std::sin(2 * Mathf::PI * (static_cast<float>(t) * kStrikesPerSecond + phase)));
            return Strike + static_cast<int>(std::lround(strike * (kStrikeSteps - 1)));
        }
        case Condition::Dying: {
            const float u = EaseOut(static_cast<float>(std::min(1.0, t / kFallSeconds)));
            return u < 0.2f ? Stand : u < 0.75f ? Falling : Fallen;
        }
    }
    return Stand;
}

// The inverse of SpritePoseOf: builds a state and sets `now` so that the pose functions, given a
// phase of 0, produce the wanted cell. The two belong together. Poses not handled below keep the
// default condition.
[[gnu::cold]] PoseMemory::State SpritePoseState(int pose, double& now) {
    using namespace sprite_pose;
    PoseMemory::State s;
    // Long in its condition and the same before, so nothing blends.
    now = 100;
    s.conditionSince = now - 10;
    if (pose >= Walk && pose < Walk + kWalkSteps) {
        s.condition = s.previousCondition = static_cast<int>(Condition::Moving);
        // A stride is two steps, so with four cells the second one lands on step 0.5, where the
        // bob is highest.
        now = (pose - Walk) * 2.0 / kWalkSteps / kBobSteps;  // the step's fraction of the stride
        s.conditionSince = now - 10;
    } else if (pose >= Strike && pose < Strike + kStrikeSteps) {
        s.condition = s.previousCondition = static_cast<int>(Condition::Attacking);
        const float strike = static_cast<float>(pose - Strike) / (kStrikeSteps - 1);
        // Solves the strike's sine for time. The attack may have begun less than kBlendSeconds
        // ago, but equal conditions keep it from blending.
        s.conditionSince = now - std::asin(strike) / (2 * Mathf::PI * kStrikesPerSecond);
    } else if (pose == Falling || pose == Fallen) {
        s.condition = s.previousCondition = static_cast<int>(Condition::Dying);
        const float u = pose == Falling ? 0.5f : 1.f;  // EaseOut(x) = u
        // Undoes the easing: half fallen is reached after 1 - sqrt(0.5), about 0.29, of the fall
        // time. That half lies inside the range SpritePoseOf shows as Falling.
        s.conditionSince = now - (1 - std::sqrt(1 - u)) * kFallSeconds;
    }
    return s;
}

// Bounds in the look's own unscaled space, from offsets and sizes alone; part rotations are not
// applied. An empty list gives a zero box instead of the inverted starting values.
void LookBounds(const std::vector<LookPart>& parts, Vec3& lo, Vec3& hi) {
    lo = {1e9f, 1e9f, 1e9f};
    hi = {-1e9f, -1e9f, -1e9f};
    for (const LookPart& p : parts) {
        Vec3 half = p.size * 0.5f;
        lo = {std::min(lo.x, p.offset.x - half.x), std::min(lo.y, p.offset.y - half.y),
              std::min(lo.z, p.offset.z - half.z)};
        hi = {std::max(hi.x, p.offset.x + half.x), std::max(hi.y, p.offset.y + half.y),
              std::max(hi.z, p.offset.z + half.z)};
    }
    if (parts.empty()) lo = hi = {};
}

// Rebuilds the frame from the runtime. The detail, sprite and shadow settings must be set on the
// frame beforehand. Clear and BeginFrame come first and Prune last, so that Prune sees which
// objects were observed.
void CollectWorld(const Runtime& runtime, double now, PoseMemory& memory, WorldFrame& frame) {
    frame.Clear();
    memory.BeginFrame();
    SpriteAtlas* atlas = frame.spriteView && frame.detailView ? frame.spriteView->atlas : nullptr;
    runtime.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroyed()) return;
        // Handled before the look is fetched, so an object with text and no look still gets its
        // label.
        if (const WorldText* label = o.Get<WorldText>(); label && label->enabled() && !label->text.empty())
            frame.labels.push_back(
                {o.position(), label->text, label->color, label->height, label->bold, label->icon});
        const Look* look = o.Get<Look>();
        if (!look || !look->enabled()) return;
        const Animator* animator = o.Get<Animator>();
        const Mat4 placement = Mat4::TRS(o.position(), o.rotation(), o.lossyScale());
        Tint tint;
        const PoseMemory::State* posed = nullptr;
        float phase = 0;
        const bool sized = frame.detailView &&
                           std::any_of(look->parts.begin(), look->parts.end(),
                                       [](const LookPart& p) { return p.detail != Detail::Always; });
        const bool sprite = atlas && animator && look->pose == Pose::Unit;
        // Stays inverted for an object with neither an animator nor detail parts; such an object
        // has no pose, so nothing reads the bounds.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        if (animator || sized) LookBounds(look->parts, lo, hi);
        float tall = 0, depth = 1;  // on screen: pixels per metre of depth, and the depth
        if (sized || sprite) {
            const auto& v = *frame.detailView;
            tall = (hi.y - lo.y) * o.lossyScale().y * v.pixelsPerMetre;
            // An orthographic view does not shrink with distance, so a depth of 1 lets the same
            // comparisons serve both kinds of view.
            depth = v.orthographic ? 1.f : Vec3::Dot(o.position() - v.eye, v.forward);
        }
        // Compares tall / depth with the limit without dividing. A 2 m object at 1000 pixels per
        // metre and 100 m away is 20 pixels tall.
        const bool far = sized && depth > 0.1f && tall < frame.detailView->farBelowPixels * depth;
        if (animator) {
            if (frame.unitShadowsTowardSun && look->pose == Pose::Unit && !look->parts.empty())
                AddUnitShadow(frame, o, lo, hi, *frame.unitShadowsTowardSun);
            const auto& state = memory.Observe(o, animator, now, look->flashWhenHurt ? look->barFill : -1.f);
            posed = &state;
            // Spreads units over 17 offsets in the cycle by slot: slot 20 gets 3/17. It stays the
            // same for an object's lifetime, so its movement does not jump.
            phase = static_cast<float>(o.slot() % 17) / 17.f;
            if (look->flashWhenHurt) tint = TintOf(state, now, look->pose);
        }
        bool drawn = false;
        // `posed` is set whenever `sprite` is, because both need the animator.
        if (sprite && depth > 0.1f && tall < frame.spriteView->belowPixels * depth) {
            const int pose = SpritePoseOf(*posed, now, phase);
            const int at = pose >= 0 ? atlas->Find(*look) : -1;
            const Vec3 up = o.rotation() * Vec3{0, 1, 0};
            // Cells are chosen by heading only, so a unit tilted more than about 8 degrees is
            // drawn from its parts, as is one with no usable atlas entry.
            if (at >= 0 && atlas->entry(at).drawn && up.y > 0.99f) {
                const SpriteAtlas::Entry& e = atlas->entry(at);
                const Vec3 scale = o.lossyScale();
                const Vec3 c = o.TransformPoint(e.centre[pose]);
                const Vec3 ray = o.position() - frame.detailView->eye;
                // Straight above the unit the ray has no direction along the ground to take a
                // heading from, so the camera's forward stands in.
                const bool above = ray.x * ray.x + ray.z * ray.z < 1e-6f;
                const int heading = SpriteAtlas::HeadingOf(o.rotation(), above ? frame.detailView->forward : ray);
                const auto cell = atlas->CellCorner(e, pose, heading);
                const auto& rect = e.rect[static_cast<size_t>(pose * kSpriteHeadings + heading)];
                // The largest axis scale keeps the sprite's sphere big enough for an unevenly
                // scaled unit; CullOutsideView relies on this radius.
                const float r = e.radius[pose] * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
                if (frame.sprites.size() <= static_cast<size_t>(e.page)) frame.sprites.resize(e.page + 1);
                frame.sprites[e.page].push_back({{c.x, c.y, c.z},
                                                 r,
                                                 {cell[0], cell[1]},
                                                 tint.flash,
                                                 tint.alpha,
                                                 {rect[0], rect[1], rect[2], rect[3]}});
                frame.spriteShapes += e.shapes;
                drawn = true;
            }
        }
        if (!drawn)
            AddPosedParts(frame, look->parts, look->swings, look->pose, placement, posed, now, phase, tint, far,
                          lo, hi);
        // A negative fill means no bar, while zero still draws an empty one.
        if (look->barFill >= 0)
            frame.bars.push_back({o.TransformPoint({0, look->barHeight, 0}),
                                  std::clamp(look->barFill, 0.f, 1.f), look->barColor, look->barWidth});
    });
    memory.Prune();
}

}  // namespace render

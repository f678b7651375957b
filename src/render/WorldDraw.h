#pragma once
// The 3D half of a frame, gathered on the CPU: every visible object with a Look becomes instances of the
// primitive meshes (one placement, normal matrix and colour each), posed by its animator, plus the
// health bars above objects that show one. No GL here, so it is tested headless.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Look.h"
#include "platform/Math.h"

class Runtime;
class Animator;

namespace render {

// Round shapes come in two levels of detail: the coarse ones for parts a few pixels across on screen
// (a soldier's head far down the field), where a software renderer's time goes on setting up
// triangles no one can tell apart. Planes too: only a wide one (the ground, a long road) needs the
// grid that lets the fog follow the distance across it; a plot or a paving stone is one quad.
// Between the two, a middle level for parts a few tens of pixels across (a soldier's head and shield
// near the gate).
enum class MeshKind : int {
    Box, Cylinder, Cone, Sphere, Plane, CoarseCylinder, CoarseCone, CoarseSphere, CoarsePlane,
    MidCylinder, MidCone, MidSphere
};
inline constexpr int kMeshKinds = 12;
// The flat meshes: they lie on the ground and cast no shadow.
inline constexpr bool IsFlat(MeshKind k) { return k == MeshKind::Plane || k == MeshKind::CoarsePlane; }

// Laid out as the instance buffer: three rows of the placement, three rows of the normal matrix, colour.
struct Instance {
    float row[12];
    float normal[9];
    float color[4];
};

struct HealthBar {
    Vec3 world;  // centre of the bar
    float fill;  // 0..1
    Color color;
    float width = 1.2f;  // metres at the bar's distance
};

// A text over the field (WorldText), placed on screen where its object stands.
struct WorldLabel {
    Vec3 world;
    std::string text;
    Color color;
    float height = 0.9f;  // metres at the label's distance
    bool bold = true;
    std::string icon;  // drawn before the text (render/Icons.h), or none
};

class SpriteAtlas;

// A figure drawn as one picture of itself: a rectangle facing the camera that shows one cell of a page
// of the sprite atlas (render/Sprites.h), tinted white by `flash` and faded by `alpha`. The cell's
// square spans `radius` metres each way from `centre`; the rectangle is the part of it the figure
// covers. Laid out as the sprites' instance buffer.
struct SpriteInstance {
    float centre[3];
    float radius;
    float cell[2];  // the cell's lower left corner on its page, in texture coordinates
    float flash;
    float alpha;
    float rect[4];  // left, bottom, right, top of the figure within the square, -1..1
};

struct WorldFrame {
    std::array<std::vector<Instance>, kMeshKinds> opaque, transparent;
    // Sprites by atlas page, and how many shapes their figures would have been as parts.
    std::vector<std::vector<SpriteInstance>> sprites;
    size_t spriteShapes = 0;
    std::vector<HealthBar> bars;
    std::vector<WorldLabel> labels;
    // Set (to the direction toward the sun) by whoever collects for the ground-shadows setting: every
    // unit then gets one soft dark blob on the ground, a little away from the sun, instead of each of
    // its small parts casting a shadow of its own. Kept by Clear.
    std::optional<Vec3> unitShadowsTowardSun;
    // Set by whoever collects from a camera: a Look whose parts say at what size they show
    // (Detail::Near, Detail::Far) is drawn far when it stands fewer than `farBelowPixels` pixels tall
    // on screen. Unset, everything is drawn near. Kept by Clear.
    struct DetailView {
        Vec3 eye, forward;
        float pixelsPerMetre = 0;  // on screen, at one metre ahead of the eye (see CoarsenSmallParts)
        float farBelowPixels = 0;
        bool orthographic = false;  // then every depth counts as one metre
    };
    std::optional<DetailView> detailView;
    // Set by whoever collects for a setting that draws figures as sprites (and only with a detailView):
    // a unit (Pose::Unit with an animator) shorter than `belowPixels` on screen is one sprite from
    // `atlas` instead of its parts, when the atlas has room for its Look and its pose is one the atlas
    // holds. Kept by Clear.
    struct SpriteView {
        SpriteAtlas* atlas = nullptr;
        float belowPixels = 0;
    };
    std::optional<SpriteView> spriteView;
    void Clear();
    size_t SpriteCount() const;
    size_t InstanceCount() const;
};

// How fast units move, shared by their poses (PoseMatrix, SwingAmount) and their sprites' (Sprites.h).
// How long a fall takes, and how far things move: big enough to read at a glance from the city
// overview, small enough that a squad does not look like it is jumping.
namespace motion {
inline constexpr double kFallSeconds = 0.45;
inline constexpr float kBobSteps = 2.4f;  // steps per second
inline constexpr float kStrikesPerSecond = 1.4f;
// A finished building rises out of the ground into place, a little past it and back.
inline constexpr double kRiseSeconds = 0.9;
inline float EaseOut(float u) { return 1 - (1 - u) * (1 - u); }
}  // namespace motion

// Animator "Condition" values as units use them.
enum class Condition : int { Idle = 0, Moving = 1, Attacking = 2, Dying = 3 };

// What the renderer remembers about objects between frames: since when each shows its current
// condition (a fall takes a moment), and when an animator was switched on (a finished building rises into place).
class PoseMemory {
public:
    struct State {
        int condition = 0;
        int previousCondition = 0;  // before the last change (the same while it never changed)
        double conditionSince = 0;
        bool animatorEnabled = false;
        double enabledSince = -1;  // -1: never switched on while watched
        float fill = -1;           // the bar's fill when last seen (-1: none)
        double hurtSince = -1;     // when the bar last went down (-1: never while watched)
        uint64_t frame = 0;
    };
    // A new frame of observations begins.
    void BeginFrame() { ++frame_; }
    // Updates and returns the object's state for this frame.
    // `fill` is the object's bar (its health; -1 for none): a drop marks it hurt.
    const State& Observe(const Object& object, const Animator* animator, double now, float fill = -1);
    // Forgets objects not seen since BeginFrame.
    void Prune();
    size_t size() const { return states_.size(); }

private:
    std::unordered_map<uint64_t, State> states_;
    uint64_t frame_ = 0;
};

// The local-space pose for an object whose parts span `bounds` (min, max) in its own space. A unit
// (Pose::Unit) bobs while moving, leans while attacking and falls onto its back while dying; anything
// rises out of the ground after its animator came on. Gates and still objects do not move as a whole.
// `phase` de-synchronises neighbours.
Mat4 PoseMatrix(const PoseMemory::State& state, double now, Vec3 boundsMin, Vec3 boundsMax, float phase,
                Pose pose = Pose::Unit);
// How far a part with a swing has turned, -1..1: a gate's leaves while it opens (Condition 1) and back
// while it closes (0); a unit's weapon with each strike (2), its legs and arms back and forth with
// each step (1). A unit's change of condition blends from the old movement into the new over a moment.
// 0 for anything else.
float SwingAmount(const PoseMemory::State& state, double now, Pose pose, float phase,
                  Motion motion = Motion::Strike);
// What the object's parts are tinted by: a white flash (0..1) just after it was hurt, and the alpha
// (1..0) of a fallen unit fading away.
struct Tint {
    float flash = 0;
    float alpha = 1;
};
Tint TintOf(const PoseMemory::State& state, double now, Pose pose);
// The placement of a swinging part within its object: turned by amount × degrees about its hinge
// (vertical axis for gates, sideways for a unit's weapon).
Mat4 SwingMatrix(const PartSwing& swing, float amount, Pose pose);

// Fills `frame` from every live, active object with an enabled Look in the runtime's scenes.
void CollectWorld(const Runtime& runtime, double now, PoseMemory& memory, WorldFrame& frame);

// Drops instances that lie wholly outside the view of `viewProjection` (their bounding sphere is
// beyond one of its six planes); the ones left are what the GPU must transform and clip. Returns how
// many were dropped.
size_t CullOutsideView(WorldFrame& frame, const Mat4& viewProjection);

// The sun's view for the shadow map: an orthographic box along the sun's direction around the opaque
// shapes (planes lie flat and cast nothing) whose centres lie within `reach` metres ahead of the eye
// along `forward`, so a long road does not thin the map out over land no one looks at closely. The box
// moves in whole texels of a `mapSize` map and grows in steps, so shadows stand still while the camera
// pans. Returns false (and leaves `viewProjection` alone) when nothing casts.
struct SunView {
    Mat4 viewProjection;    // world to clip space of the map
    float texelMetres = 0;  // one texel's width on the ground, about
};
bool FitSunView(const WorldFrame& frame, Vec3 toSun, Vec3 eye, Vec3 forward, float reach, int mapSize,
                SunView& out);

// Moves the round instances that span fewer than `pixels` pixels across their round side on screen
// (a sphere's widest axis, a cylinder's or a cone's width, not its length: a spear's shaft is thin
// however long) to their coarse meshes, those under `midPixels` (when more) to the middle ones, and planes no longer than kFinePlaneMetres on either side to
// the single quad. `pixelsPerMetre` is the screen's pixels per metre at one metre ahead of the eye
// (height / (2 tan(fov / 2)) for a perspective view). Returns how many moved.
inline constexpr float kFinePlaneMetres = 40;
size_t CoarsenSmallParts(WorldFrame& frame, Vec3 eye, Vec3 forward, float pixelsPerMetre, float pixels,
                         float midPixels = 0);

// Cuts away what lies hidden under the layers on the ground, as a software renderer would otherwise
// test a screen of pixels for each layer (the ground under the courtyard under the sand under a plot).
// A layer is an opaque box or plane whose top is below `flatBelow`, square to the world's axes; from
// each, the parts under a higher one are dropped and the rest drawn as a few rectangles of it, which
// reach a little under what covers them (and over one another) so no seam opens between them.
// Returns how many layers were cut.
size_t HideCoveredLayers(WorldFrame& frame, float flatBelow);

// Appends the instances of one Look part placed by `placement` (capsules become a cylinder and two
// spheres). Zero-sized parts add nothing.
void AddPart(WorldFrame& frame, const Mat4& placement, const LookPart& part);
// One instance of a mesh at a placement (exposed for the ground and tests).
void AddInstance(WorldFrame& frame, MeshKind mesh, const Mat4& placement, Color color);

}  // namespace render

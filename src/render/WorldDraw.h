#pragma once
// The 3D half of a frame, gathered on the CPU: every visible object with a Look becomes instances of the
// primitive meshes (one placement, normal matrix and colour each), posed by its animator, plus the
// health bars above objects that show one. No GL here, so it is tested headless.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Look.h"
#include "platform/Math.h"

class Runtime;
class Animator;

namespace render {

enum class MeshKind : int { Box, Cylinder, Cone, Sphere, Plane };
inline constexpr int kMeshKinds = 5;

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
};

struct WorldFrame {
    std::array<std::vector<Instance>, kMeshKinds> opaque, transparent;
    std::vector<HealthBar> bars;
    void Clear();
    size_t InstanceCount() const;
};

// Animator "Condition" values as units use them.
enum class Condition : int { Idle = 0, Moving = 1, Attacking = 2, Dying = 3 };

// What the renderer remembers about objects between frames: since when each shows its current
// condition (a fall takes a moment), and when an animator was switched on (a finished building pops up).
class PoseMemory {
public:
    struct State {
        int condition = 0;
        double conditionSince = 0;
        bool animatorEnabled = false;
        double enabledSince = -1;  // -1: never switched on while watched
        uint64_t frame = 0;
    };
    // A new frame of observations begins.
    void BeginFrame() { ++frame_; }
    // Updates and returns the object's state for this frame.
    const State& Observe(const Object& object, const Animator* animator, double now);
    // Forgets objects not seen since BeginFrame.
    void Prune();
    size_t size() const { return states_.size(); }

private:
    std::unordered_map<uint64_t, State> states_;
    uint64_t frame_ = 0;
};

// The local-space pose for an object whose parts span `bounds` (min, max) in its own space:
// a bob while moving, a lean while attacking, a fall onto its back while dying, a pop after its
// animator came on. `phase` de-synchronises neighbours.
Mat4 PoseMatrix(const PoseMemory::State& state, double now, Vec3 boundsMin, Vec3 boundsMax, float phase);

// Fills `frame` from every live, active object with an enabled Look in the runtime's scenes.
void CollectWorld(const Runtime& runtime, double now, PoseMemory& memory, WorldFrame& frame);

// Drops instances that lie wholly outside the view of `viewProjection` (their bounding sphere is
// beyond one of its six planes); the ones left are what the GPU must transform and clip. Returns how
// many were dropped.
size_t CullOutsideView(WorldFrame& frame, const Mat4& viewProjection);

// Appends the instances of one Look part placed by `placement` (capsules become a cylinder and two
// spheres). Zero-sized parts add nothing.
void AddPart(WorldFrame& frame, const Mat4& placement, const LookPart& part);
// One instance of a mesh at a placement (exposed for the ground and tests).
void AddInstance(WorldFrame& frame, MeshKind mesh, const Mat4& placement, Color color);

}  // namespace render

#pragma once
// Ground navigation. Scene content declares where units may walk (NavSurface) and what blocks them
// (NavObstacle); the runtime builds one walkable mesh from the active scene's pieces and moves every
// NavAgent on it as one crowd, so units keep apart and walk around each other.
//
// When it happens, each frame (the Navigation phase, after Update):
//  * the mesh is (re)built when a surface or obstacle was enabled, disabled, added, removed, moved or
//    resized since the last build (a scene change does all of that). A SetDestination that finds the
//    mesh out of date builds it at once, so an agent can be sent off from Start;
//  * the crowd moves by the scaled frame time (Time::deltaTime(): a time scale of 0 freezes it);
//  * each agent's position is written to its object, which is turned toward where it heads along its
//    path (yaw only, at most angularSpeed degrees a second, and only while it walks).
//
// The mesh is built for agents of about kAgentRadius; bigger agents (a ram) walk on it too but pass
// closer to obstacles than their size. An object moved by game code (SetPosition) while its agent is
// on takes the agent along (a warp). Agents stand on the mesh: their objects' heights follow it.
#include <cmath>
#include <cstdint>

#include "platform/GameObject.h"

class Runtime;

namespace Nav {
// The mesh's build settings, for agents of unit size.
inline constexpr float kAgentRadius = 0.5f;  // obstacles are kept this far from agents' centres
inline constexpr float kAgentHeight = 2.0f;  // headroom an agent needs
inline constexpr float kMaxClimb = 0.4f;     // a step up between surfaces that still connects them
inline constexpr float kMaxSlope = 45;       // degrees; steeper surfaces are not walkable
inline constexpr float kCellSize = 0.25f;    // metres; half an agent radius: gaps of two radii pass
inline constexpr float kCellHeight = 0.2f;   // metres
// A destination up to this far (horizontally; half as far vertically) off the mesh counts as its
// nearest walkable point: units are sent to objects that stand inside obstacles (a gate, a tower).
inline constexpr float kDestinationSearch = 8;
// An agent whose stopping distance is shorter than this arrives once it is this close, and is set
// exactly on its path's end (the crowd slows down over the last metre and would creep forever).
inline constexpr float kArrivalTolerance = 0.05f;
// An arrived agent pushed further than this beyond its stopping distance walks back.
inline constexpr float kResumeSlack = 0.1f;

// The turn in degrees that takes heading `from` to heading `to` the short way round: exactly
// std::remainder(to - from, 360) (a half turn keeps its sign), found without the library's division
// when the headings lie within a turn of each other, as atan2's do. (Asked for every walking unit.)
inline float TurnBetween(float to, float from) {
    const float x = to - from;
    if (!(std::fabs(x) <= 360.0f)) return std::remainder(x, 360.0f);
    if (x > 180.0f) return x - 360.0f;  // exact: x lies within a factor of two of 360
    if (x < -180.0f) {
        const float r = x + 360.0f;
        return r == 0 ? -0.0f : r;  // the remainder of -360 is -0
    }
    return x;
}

// The walkable point nearest point, no further than maxDistance; false when there is none (or no
// mesh).
bool SamplePosition(Vec3 point, float maxDistance, Vec3* hit);
// Whether the active scene has a walkable mesh (building it first if it is out of date).
bool HasMesh();
// Rebuilds the mesh at the next Navigation phase, whether or not something changed.
void Rebuild();

// A fresh service for a new runtime (InstallPlatformServices): no mesh, no agents, and the crowd's
// step in the Navigation phase.
void Install(Runtime& runtime);
}  // namespace Nav

// An agent's size and pace as the crowd sees them.
struct NavAgentParams {
    float radius = 0.5f;
    float height = 2;
    float speed = 3.5f;
    float acceleration = 8;
    friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

// Walkable ground: a flat rectangle `size` metres along the object's local x and z, centred on the
// object and turned (and scaled) with it. Overlapping or touching surfaces at the same height join;
// surfaces whose heights differ by at most Nav::kMaxClimb connect.
class NavSurface : public Component {
public:
    Vec2 size{10, 10};  // x: along the object's local x; y: along its local z

    ~NavSurface() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavService;
    int slot_ = -1;
};

// Something units walk around: a box `size` metres (local x, y, z) centred `center` from the object,
// turned with the object about the vertical axis. It cuts its footprint, widened by Nav::kAgentRadius,
// out of any surface whose height lies within the box (a box hanging above the ground cuts nothing).
class NavObstacle : public Component {
public:
    Vec3 size{1, 1, 1};
    Vec3 center;

    ~NavObstacle() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavService;
    int slot_ = -1;
};

// A unit's legs: walks its object to a destination over the mesh, in the crowd.
//
// While it is switched off (the component disabled or the object inactive) the agent is out of the
// crowd and nothing moves it; switching it on puts it back on the mesh where its object stands, with
// no destination and not stopped. An agent whose object stands off the mesh (more than 4 radii, at
// least 1 m, to the side, or 2 m above or below it) stays off it until game code moves the object
// back: isOnNavMesh() is false, SetDestination refuses, and the log says "NavAgent \"NAME\" is off
// the navigation mesh" once.
class NavAgent : public Component {
public:
    float speed = 3.5f;          // metres a second
    float acceleration = 8;      // metres a second per second
    float angularSpeed = 360;    // degrees a second the object turns toward where it walks
    float radius = 0.5f;         // metres; the crowd keeps the agent's centre this far from others' edges
    float height = 2;            // metres
    float stoppingDistance = 0;  // metres of path left at which the agent counts as arrived
    bool updateRotation = true;  // whether the agent turns its object

    ~NavAgent() override;

    // Sends the agent to the walkable point nearest target. When target cannot be reached, the
    // agent walks to the closest point it can reach, and arrives there. False (and nothing changes)
    // when the agent is switched off or off the mesh, or target lies further than
    // Nav::kDestinationSearch from any walkable ground. Sending it to the same point again changes
    // nothing (an arrived agent stays arrived); a stopped agent stays stopped until Resume.
    bool SetDestination(Vec3 target);
    // The walkable point the agent was last sent to (its own position when it never was).
    Vec3 destination() const;
    // Forgets the destination: the agent stands still with no path.
    void ResetPath();

    // Metres left along the path to its end. 0 with no destination; while the path is pending or the
    // agent is off the mesh, the straight-line distance to the destination (never more than the path).
    float remainingDistance() const;
    bool hasPath() const;  // a path to the destination exists (also after arrival)
    // The destination is set but its path is not ready yet. The desktop engine plans at once and
    // never replans on its own, so this is false when SetDestination returns; an engine that plans
    // over several frames reports it while it does.
    bool pathPending() const;
    // Arrived: remaining distance ≤ stopping distance. The agent stands still (velocity 0) until it
    // gets a new destination, or is pushed more than Nav::kResumeSlack beyond it, when it walks back.
    bool hasArrived() const;

    // Stop: stand still at once, keeping destination and path. Resume: walk on along them.
    bool isStopped() const { return stopped_; }
    void Stop();
    void Resume();

    // Moves the agent (and its object) to the walkable point nearest position at once and plans
    // afresh from there toward its destination, if it has one. False (nothing changes) when there is
    // no walkable point that near (as for placing an agent, above).
    bool Warp(Vec3 position);

    Vec3 velocity() const;
    bool isOnNavMesh() const { return handle_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavService;

    int slot_ = -1;    // place in the service's list while switched on
    int handle_ = -1;  // the backend's agent while on the mesh
    bool hasDestination_ = false;
    bool hasPath_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool moving_ = false;  // what the backend was last told: Go (true) or Hold
    bool warnedOffMesh_ = false;
    Vec3 requested_;    // the point SetDestination was given
    Vec3 destination_;  // its walkable projection
    Vec3 pathEnd_;      // where the path ends (short of destination_ when it cannot be reached)
    Vec3 written_;      // the position last written to the object
    NavAgentParams pushed_;
    NavAgentParams pushedFrom_{-1, -1, -1, -1};  // the settings pushed_ was made from, unclamped
    mutable float remaining_ = 0;
    mutable uint64_t remainingEpoch_ = 0;  // remaining_ holds for this service epoch (0: never)
};

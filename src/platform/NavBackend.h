#pragma once
// The engine under the navigation service: builds a walkable mesh from scene pieces and moves a crowd
// of agents on it. The service (platform/Nav.cpp) owns the agents' game-facing state (destination,
// stop, arrival) and talks to whichever engine the build has; the desktop and headless builds use
// Recast/Detour (NavDetour.cpp), the browser build gets its own. Game code never sees this header.
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Nav.h"  // NavAgentParams

// What the scene declares as walkable ground and as obstacles, in world coordinates.
struct NavGeometry {
    struct Surface {
        Vec3 corners[4];  // a walkable quad, corners in order around its edge
        friend bool operator==(const Surface&, const Surface&) = default;
    };
    struct Obstacle {
        Vec2 footprint[4];  // the box's outline on the ground (x, z), corners in order
        float yMin = 0, yMax = 0;
        friend bool operator==(const Obstacle&, const Obstacle&) = default;
    };
    std::vector<Surface> surfaces;
    std::vector<Obstacle> obstacles;
    friend bool operator==(const NavGeometry&, const NavGeometry&) = default;
};

class NavBackend {
public:
    virtual ~NavBackend() = default;

    // Replaces the mesh with one built from geometry; every agent is dropped (the service adds them
    // again). False when nothing walkable came out of it.
    virtual bool Build(const NavGeometry& geometry) = 0;
    virtual bool HasMesh() const = 0;

    // Agents by handle (>= 0). AddAgent places the agent on the nearest walkable point near position
    // and returns -1 when there is none. A new agent holds still until it gets a path and Go.
    virtual int AddAgent(Vec3 position, const NavAgentParams& params) = 0;
    virtual void RemoveAgent(int handle) = 0;
    virtual void SetParams(int handle, const NavAgentParams& params) = 0;
    // Moves the agent to the nearest walkable point near position, dropping its path; false when none.
    virtual bool Teleport(int handle, Vec3 position) = 0;

    // A path from the agent to the walkable point nearest target (or, when that cannot be reached,
    // to the closest point it can reach). projected: the walkable point nearest target; end: where the
    // path ends. False (path unchanged) when target has no walkable point near it.
    virtual bool Plan(int handle, Vec3 target, Vec3* projected, Vec3* end) = 0;
    // A cheap retarget for a destination that moved a little: slides the end of the current path.
    // False when the new point cannot be reached that way (the caller plans afresh).
    virtual bool Adjust(int handle, Vec3 target, Vec3* end) = 0;
    // The backend is still working out the agent's path (the crowd replans on its own at times).
    virtual bool Pending(int handle) const = 0;
    // Hold: stand still at once, keeping the path. Go: follow the path.
    virtual void Hold(int handle) = 0;
    virtual void Go(int handle) = 0;
    // Puts a held agent exactly on its path's end (used for the last few centimetres).
    virtual void SnapToEnd(int handle) = 0;

    virtual void Step(float dt) = 0;

    virtual Vec3 Position(int handle) const = 0;
    virtual Vec3 Velocity(int handle) const = 0;
    // Where the agent means to go (its path's direction, before it steps aside for others).
    virtual Vec3 Heading(int handle) const = 0;
    // Length of the path from the agent's position to the path's end.
    virtual float Remaining(int handle) = 0;

    // The walkable point nearest point within maxDistance.
    virtual bool Sample(Vec3 point, float maxDistance, Vec3* hit) = 0;
};

// Recast/Detour: the desktop and headless engine (NavDetour.cpp, left out of the browser build). Its
// crowd shares each step's work with a few threads where the machine has the cores; the second
// keeps it all on the calling thread (the same steps, to the bit).
std::unique_ptr<NavBackend> MakeDetourNavBackend();
std::unique_ptr<NavBackend> MakeOneThreadDetourNavBackend();
// The browser build's engine: our own grid engine (NavGrid.cpp), built everywhere.
std::unique_ptr<NavBackend> MakeBrowserNavBackend();
std::unique_ptr<NavBackend> MakeGridNavBackend();

namespace Nav {
// Which engine the next Install gives the service (tests and benchmarks run a scene on each); null:
// the build's own.
using BackendFactory = std::unique_ptr<NavBackend> (*)();
void UseBackend(BackendFactory make);
}  // namespace Nav

#pragma once
// The desktop engine's crowd: moves agents along path corridors over a Detour mesh, steering around
// each other and the mesh's edges. It steps like DetourCrowd (corners, anticipated turns, separation,
// sampled avoidance velocities, the same acceleration limit and the same four passes of overlap
// resolution), with what a battle needs done differently:
//  * neighbours come from a grid of agent centres rebuilt each step (NavNeighbours.h), so every agent
//    gets its true nearest few however dense the melee (DetourCrowd's lookup keeps the first 32 it meets,
//    which in a packed crowd are not the nearest, and checks each against all it kept);
//  * an agent that holds still does no steering work: no wall segments, no corner search unless it
//    was pushed, no move over the mesh unless it was pushed;
//  * the mesh never changes under a crowd (a new mesh gets a new crowd), so paths are not re-checked;
//  * paths are handed in planned; the crowd never plans on its own;
//  * a walking agent samples its avoidance velocity every other step, half the crowd on each;
//  * the work on each agent is shared out over a few threads where the machine has the cores; every
//    agent's step reads only what the others' steps in the same pass leave alone, so the outcome is
//    the same on any number of threads.
// Only for the engine in NavDetour.cpp; not part of the browser build.
#if !defined(__EMSCRIPTEN__)

#include <DetourLocalBoundary.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/NavNeighbours.h"
#include "platform/Workers.h"

class NavCrowd {
public:
    static constexpr int kMaxNeighbours = 6;  // nearest agents each one steers and is pushed by
    static constexpr int kMaxCorners = 4;     // path corners kept for steering
    static constexpr int kMaxPath = 256;      // polygons in a corridor

    struct Params {
        float radius = 0.5f;
        float height = 2;
        float maxSpeed = 0;  // 0: the agent holds still (only others' pushes move it)
        float maxAcceleration = 8;
        float collisionQueryRange = 2.5f;  // how far it looks for neighbours and walls
        float separationWeight = 2;
    };

    // Where an agent goes this step and how fast, before overlaps are pushed apart.
    struct Moved {
        float pos[3];
        float vel[3];
    };

    // The agent's first cache line holds what the calling thread reads of every agent at the start of
    // a step and what changes only between steps; nothing writes it during a step, so every thread
    // finds it in its own cache (the walk clock of the corridor shortening, which the calling thread
    // counts each step, is kept apart for that). The pool's threads write only the lines after it. What its neighbours' steps read of it and its
    // neighbour list are kept apart, packed (the crowd's Mover and Near).
    struct alignas(64) Agent {
        bool active = false;
        bool moving = false;     // steers along its corridor (false: holds still)
        bool hasTarget = false;  // the corridor is a path to follow (false: stand where it is)
        Params params;
        // Written by the step's passes.
        alignas(64) bool avoiding =
            false;             // steers clear of others by sampled velocities (see SetFinalApproach)
        bool sampled = false;  // nvel was sampled on the last step
        bool partial = false;  // the corridor ends short of where it was sent
        dtPathCorridor corridor;
        dtLocalBoundary boundary;
        float npos[3] = {0, 0, 0};
        float vel[3] = {0, 0, 0};
        float dvel[3] = {0, 0, 0};  // desired velocity: where it means to go
        float nvel[3] = {0, 0, 0};  // the velocity chosen this step
        float desiredSpeed = 0;
        int ncorners = 0;
        float cornerVerts[kMaxCorners * 3];
        unsigned char cornerFlags[kMaxCorners];
        dtPolyRef cornerPolys[kMaxCorners];
        // The corners hold for the corridor as it is and the position they were found from.
        bool cornersValid = false;
        float cornersFrom[3] = {0, 0, 0};
        // The corridor's end as last clamped onto its last polygon (endPoly 0: none yet): the mesh
        // does not change under a crowd, so the same polygon and point clamp to the same place.
        dtPolyRef endPoly = 0;
        float endFrom[3] = {0, 0, 0};
        float endAt[3] = {0, 0, 0};
    };

    // What the owner reads of an agent between steps, kept in a line of its own that the thread which
    // settled the agent writes at the end of each step: read by the owner for every agent after every
    // step, the agent itself would be several lines another core has just written.
    struct alignas(64) View {
        float pos[3];
        float vel[3];
        float dvel[3];
        float cornerPath;     // from pos through the kept corners, when they hold
        float lastCorner[3];  // the last of them
        float height;
        uint8_t corners;  // 0: the kept corners do not hold (or there are none); 1: they do; 2: and
                          // the last of them is the path's end
        bool stale;       // the crowd's own: the agent was changed by hand since this was written
    };

    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // False when the mesh's queries cannot be set up. threads: how many besides the caller share the
    // steps' work (the outcome does not depend on it).
    bool Init(const dtNavMesh* mesh, const dtObstacleAvoidanceParams& avoidance, int threads);

    // Places an agent on polygon ref at pos (already on the mesh), standing, with no path. Takes the
    // lowest free index.
    int Add(const float* pos, dtPolyRef ref, const Params& params);
    void Remove(int idx);
    // An agent to change by hand, between steps: its view is brought up to date at the next read.
    Agent& agent(int idx) {
        views_[idx].stale = true;
        return *agents_[idx];
    }
    const Agent& agent(int idx) const { return *agents_[idx]; }
    const View& view(int idx) const {
        if (views_[idx].stale) Publish(*agents_[idx], views_[idx]);
        return views_[idx];
    }

    // Within this distance of its path's end a walking agent walks straight in rather than steering
    // clear of others by sampled velocities (0: it always steers clear).
    void SetFinalApproach(float metres) { finalApproach_ = metres; }

    void Update(float dt);

private:
    // An agent's nearest neighbours this step, nearest first, by agent index.
    struct alignas(32) Near {  // two to a cache line
        int n = 0;
        int idx[kMaxNeighbours];
    };
    // What the velocity sampling reads of an agent as a neighbour: where it stands and how fast it
    // goes at the start of the step, and where it means to go this step. Written by the agent's own
    // steering pass, read by its neighbours' sampling in the next.
    struct alignas(64) Mover {  // a line of its own: written by one thread, read by others
        float pos[3];
        float radius;
        float vel[3];
        float dvel[3];
    };

    void BuildGrid();
    int FindNeighbours(const Agent& ag, int self, const NavNeighbourGrid::Item** found);
    void Steer(Agent& ag, int n, const NavNeighbourGrid::Item* const* neis) const;
    // An agent's place on the ground and its radius, by agent index, for the overlap passes.
    struct Flat {
        float x, z, radius;
    };
    void Separate(int self, const std::vector<Flat>& from, std::vector<Flat>& to) const;
    void Avoid(Agent& ag, const Near& near, dtObstacleAvoidanceQuery& avoid) const;
    void Settle(Agent& ag, const Moved& moved, const Flat& at, dtNavMeshQuery* query) const;
    static void Publish(const Agent& ag, View& view);

public:
    // The next corners of an agent's corridor from where it stands, as the corridor's own corner
    // search finds them (the same string pulling, the same floats), with the end's clamp onto its
    // polygon kept from the last search while the end stays put. Fills the agent's corners.
    static void FindCorners(Agent& ag, dtNavMeshQuery* query);

private:

    std::vector<std::unique_ptr<Agent>> agents_;
    mutable std::vector<View> views_;  // by agent index
    float finalApproach_ = 0;
    std::vector<int> active_;  // indices of active agents, ascending
    // By agent index: how long each has walked since its corridor was last shortened. Counted by the
    // calling thread at the start of a step, over a dense array rather than into every agent.
    std::vector<float> topologyTime_;
    uint32_t steps_ = 0;
    std::vector<dtNavMeshQuery*> queries_;             // one per thread, the caller's first
    std::vector<dtObstacleAvoidanceQuery*> avoiders_;  // likewise
    std::unique_ptr<Workers> workers_;
    std::vector<Flat> flat_[2];
    std::vector<Moved> moved_;
    std::vector<Near> near_;     // by agent index
    std::vector<Mover> movers_;  // by agent index
    dtObstacleAvoidanceParams avoidParams_{};
    dtQueryFilter filter_;

    NavNeighbourGrid grid_;  // agents' centres, rebuilt each step
};

#endif  // !__EMSCRIPTEN__

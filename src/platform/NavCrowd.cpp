#if !defined(__EMSCRIPTEN__)

#include "platform/NavCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kCrowdQueryNodes = 2048;  // the crowd's own query: moves over the surface and local searches
constexpr int kMaxSegments = 8;         // wall segments an agent avoids (its boundary keeps as many)
// An agent looks for walls again once it has moved this share of its look-around range.
constexpr float kBoundaryRefresh = 0.25f;
// One agent a step, the one waiting longest, has its corridor shortened over the polygons ahead
// once it has walked this long since its last time.
constexpr float kTopologyInterval = 0.5f;
constexpr float kCollisionResolveFactor = 0.7f;
constexpr int kCollisionPasses = 4;
// Neighbour cells: an agent's look-around range (five radii of a unit) spans a few of them, and a
// dense melee then measures a few dozen centres per agent.
constexpr float kGridCell = 1.25f;
constexpr int kMaxGridSide = 512;  // a crowd spread wider gets coarser cells instead
// The neighbour search's own cells (see NavNeighbours.h): a dense melee's nearest six lie within a
// ring or two of them.
constexpr float kSearchCell = 0.75f;
constexpr int kMaxSearchSide = 1024;
// Agents per share of a step's work: a few dozen microseconds of it, so that a crowd of a few
// hundred splits evenly over the threads.
constexpr int kChunk = 32;
// A smaller crowd steps on the calling thread alone: handing its passes out and gathering them in
// again (some tens of microseconds a step) would cost more than the threads save.
constexpr int kSharedFrom = 256;
// From this many the light overlap passes are shared out too (timed: 5-15 % off a step of 1 000 to
// 4 000 agents; at 500 the step's slowest ones got slower).
constexpr int kLightPassesSharedFrom = 1000;

// Steering toward the first corner, bent toward the second so that the agent rounds the corner.
void SmoothSteer(const NavCrowd::Agent& ag, float* dir) {
    if (!ag.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, ag.npos);
    dtVsub(dir1, p1, ag.npos);
    dir0[1] = 0;
    dir1[1] = 0;
    float len0 = dtVlen(dir0);
    float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

// How far the agent is from its path's end, up to range (range when the end is not among its corners).
float DistanceToGoal(const NavCrowd::Agent& ag, float range) {
    if (!ag.ncorners) return range;
    if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)
        return std::min(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
    return range;
}

// The velocity moves toward the chosen one by at most the agent's acceleration, then the agent moves.
void Integrate(const NavCrowd::Agent& ag, float dt, NavCrowd::Moved& out) {
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(out.vel, ag.vel, dv);
    if (dtVlen(out.vel) > 0.0001f) {
        dtVmad(out.pos, ag.npos, out.vel, dt);
    } else {
        dtVset(out.vel, 0, 0, 0);
        dtVcopy(out.pos, ag.npos);
    }
}

// Whether a point on the ground lies inside a polygon, by the crossing count the mesh's boundary
// clamp makes (the same arithmetic in the same order, so the same answer).
bool InsidePoly(const float* pt, const float* verts, int nverts) {
    bool c = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++) {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            c = !c;
    }
    return c;
}

// A point clamped onto a polygon's boundary as the mesh query does it: the point itself when it is
// inside, else the query's own clamp to the nearest edge. Without measuring every edge for a point
// inside, which an agent on its own polygon always is. False for a polygon the mesh does not have.
bool ClampToPoly(const dtNavMeshQuery* query, dtPolyRef ref, const float* pos, float* out) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(query->getAttachedNavMesh()->getTileAndPolyByRef(ref, &tile, &poly))) return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (InsidePoly(pos, verts, nv)) {
        dtVcopy(out, pos);
        return true;
    }
    return dtStatusSucceed(query->closestPointOnPolyBoundary(ref, pos, out));
}

// The two ends of the portal from one polygon of a path to the next; false when they do not meet.
bool Portal(const dtNavMesh* mesh, dtPolyRef from, dtPolyRef to, float* left, float* right,
            unsigned char* toType) {
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(from, &fromTile, &fromPoly))) return false;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
    *toType = toPoly->getType();
    const dtLink* link = nullptr;
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to) {
            link = &fromTile->links[i];
            break;
        }
    if (!link) return false;
    // A crowd's mesh is one tile of ground polygons: no off-mesh links, no portals cut by a tile's edge.
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || *toType == DT_POLYTYPE_OFFMESH_CONNECTION ||
        link->side != 0xff)
        return false;
    const int v0 = fromPoly->verts[link->edge];
    const int v1 = fromPoly->verts[(link->edge + 1) % static_cast<int>(fromPoly->vertCount)];
    dtVcopy(left, &fromTile->verts[v0 * 3]);
    dtVcopy(right, &fromTile->verts[v1 * 3]);
    return true;
}

struct Corners {
    float* verts;
    unsigned char* flags;
    dtPolyRef* polys;
    int n = 0;
    int max;
    // False once no more are wanted: the list is full or has reached the path's end.
    bool Append(const float* pos, unsigned char flag, dtPolyRef ref) {
        if (n > 0 && dtVequal(&verts[(n - 1) * 3], pos)) {
            flags[n - 1] = flag;
            polys[n - 1] = ref;
            return true;
        }
        dtVcopy(&verts[n * 3], pos);
        flags[n] = flag;
        polys[n] = ref;
        ++n;
        return n < max && flag != DT_STRAIGHTPATH_END;
    }
};

}  // namespace

void NavCrowd::FindCorners(Agent& ag, dtNavMeshQuery* query) {
    const dtPathCorridor& corridor = ag.corridor;
    const float* startPos = corridor.getPos();
    const float* endPos = corridor.getTarget();
    const dtPolyRef* path = corridor.getPath();
    const int pathSize = corridor.getPathCount();
    const dtNavMesh* mesh = query->getAttachedNavMesh();
    Corners out{ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, 0, kMaxCorners};
    ag.ncorners = 0;
    if (pathSize <= 0 || !path[0] || !dtVisfinite(startPos) || !dtVisfinite(endPos)) return;

    // The funnel: string pulling from the agent's place through the portals of its corridor.
    float start[3], end[3];
    if (!ClampToPoly(query, path[0], startPos, start)) return;
    const dtPolyRef last = path[pathSize - 1];
    if (ag.endPoly != last || std::memcmp(ag.endFrom, endPos, sizeof ag.endFrom) != 0) {
        ag.endPoly = 0;
        if (!ClampToPoly(query, last, endPos, ag.endAt)) return;
        ag.endPoly = last;
        dtVcopy(ag.endFrom, endPos);
    }
    dtVcopy(end, ag.endAt);

    bool more = out.Append(start, DT_STRAIGHTPATH_START, path[0]);
    if (more && pathSize > 1) {
        float apex[3], portalLeft[3], portalRight[3];
        dtVcopy(apex, start);
        dtVcopy(portalLeft, apex);
        dtVcopy(portalRight, apex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        dtPolyRef leftRef = path[0], rightRef = path[0];
        for (int i = 0; i < pathSize; ++i) {
            float left[3], right[3];
            unsigned char toType = DT_POLYTYPE_GROUND;
            if (i + 1 < pathSize) {
                if (!Portal(mesh, path[i], path[i + 1], left, right, &toType)) {
                    // The path breaks off here: it ends at the closest point of this polygon.
                    more = false;
                    if (ClampToPoly(query, path[i], endPos, end)) out.Append(end, 0, path[i]);
                    break;
                }
                // Starting right on the first portal: past it.
                float t;
                if (i == 0 && dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
            } else {
                dtVcopy(left, end);
                dtVcopy(right, end);
            }
            if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
                if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
                    dtVcopy(portalRight, right);
                    rightRef = i + 1 < pathSize ? path[i + 1] : 0;
                    rightIndex = i;
                } else {
                    dtVcopy(apex, portalLeft);
                    apexIndex = leftIndex;
                    const unsigned char flag = leftRef ? 0 : DT_STRAIGHTPATH_END;
                    if (!out.Append(apex, flag, leftRef)) {
                        more = false;
                        break;
                    }
                    dtVcopy(portalLeft, apex);
                    dtVcopy(portalRight, apex);
                    leftIndex = rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
            if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
                if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
                    dtVcopy(portalLeft, left);
                    leftRef = i + 1 < pathSize ? path[i + 1] : 0;
                    leftIndex = i;
                } else {
                    dtVcopy(apex, portalRight);
                    apexIndex = rightIndex;
                    const unsigned char flag = rightRef ? 0 : DT_STRAIGHTPATH_END;
                    if (!out.Append(apex, flag, rightRef)) {
                        more = false;
                        break;
                    }
                    dtVcopy(portalLeft, apex);
                    dtVcopy(portalRight, apex);
                    leftIndex = rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    if (more) out.Append(end, DT_STRAIGHTPATH_END, 0);

    // Corners right where the agent stands are passed already.
    int n = out.n;
    int skip = 0;
    while (skip < n && dtVdist2DSqr(&ag.cornerVerts[skip * 3], startPos) <= dtSqr(0.01f)) ++skip;
    if (skip) {
        n -= skip;
        std::memmove(ag.cornerFlags, ag.cornerFlags + skip, n);
        std::memmove(ag.cornerPolys, ag.cornerPolys + skip, sizeof(dtPolyRef) * n);
        std::memmove(ag.cornerVerts, ag.cornerVerts + skip * 3, sizeof(float) * 3 * n);
    }
    ag.ncorners = n;
}

NavCrowd::NavCrowd() = default;

NavCrowd::~NavCrowd() {
    workers_.reset();
    for (dtObstacleAvoidanceQuery* a : avoiders_) dtFreeObstacleAvoidanceQuery(a);
    for (dtNavMeshQuery* q : queries_) dtFreeNavMeshQuery(q);
}

bool NavCrowd::Init(const dtNavMesh* mesh, const dtObstacleAvoidanceParams& avoidance, int threads) {
    // Each thread searches the mesh and samples velocities with its own: both keep working state.
    for (int t = 0; t <= threads; ++t) {
        dtNavMeshQuery* q = dtAllocNavMeshQuery();
        if (q) queries_.push_back(q);
        if (!q || dtStatusFailed(q->init(mesh, kCrowdQueryNodes))) return false;
        dtObstacleAvoidanceQuery* a = dtAllocObstacleAvoidanceQuery();
        if (a) avoiders_.push_back(a);
        if (!a || !a->init(kMaxNeighbours, kMaxSegments)) return false;
    }
    avoidParams_ = avoidance;
    workers_ = std::make_unique<Workers>(threads);
    return true;
}

int NavCrowd::Add(const float* pos, dtPolyRef ref, const Params& params) {
    int idx = 0;
    while (idx < static_cast<int>(agents_.size()) && agents_[idx]->active) ++idx;
    if (idx == static_cast<int>(agents_.size())) {
        auto ag = std::make_unique<Agent>();
        if (!ag->corridor.init(kMaxPath)) return -1;
        agents_.push_back(std::move(ag));
        views_.emplace_back();
        near_.emplace_back();
        movers_.emplace_back();
        topologyTime_.emplace_back();
    }
    Agent& ag = *agents_[idx];
    ag.active = true;
    ag.moving = false;
    ag.avoiding = false;
    ag.sampled = false;
    ag.hasTarget = false;
    ag.partial = false;
    ag.params = params;
    ag.corridor.reset(ref, pos);
    ag.boundary.reset();
    dtVcopy(ag.npos, pos);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    ag.desiredSpeed = 0;
    topologyTime_[idx] = 0;
    near_[idx].n = 0;
    ag.ncorners = 0;
    ag.cornersValid = false;
    views_[idx].stale = true;
    active_.insert(std::lower_bound(active_.begin(), active_.end(), idx), idx);
    return idx;
}

void NavCrowd::Remove(int idx) {
    if (idx < 0 || idx >= static_cast<int>(agents_.size()) || !agents_[idx]->active) return;
    agents_[idx]->active = false;
    active_.erase(std::lower_bound(active_.begin(), active_.end(), idx));
}

void NavCrowd::BuildGrid() {
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (int i : active_) {
        const float* p = view(i).pos;
        minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
        minZ = std::min(minZ, p[2]), maxZ = std::max(maxZ, p[2]);
    }
    // Of two neighbours at exactly the same distance an agent keeps the one earlier in the order of
    // a walk over cells of kGridCell, row by row, each cell's agents by index: the order the crowd
    // has always kept them in, so that a step's outcome does not depend on the search's own cells.
    float cell = kGridCell;
    const float span = std::max(maxX - minX, maxZ - minZ);
    if (span / cell >= kMaxGridSide) cell = span / (kMaxGridSide - 1);
    const int orderW = static_cast<int>((maxX - minX) / cell) + 1;
    const int orderH = static_cast<int>((maxZ - minZ) / cell) + 1;
    grid_.Reset(minX, minZ, maxX, maxZ, kSearchCell, kMaxSearchSide);
    for (int i : active_) {
        const View& v = views_[i];
        const int cx = std::min(orderW - 1, static_cast<int>((v.pos[0] - minX) / cell));
        const int cz = std::min(orderH - 1, static_cast<int>((v.pos[2] - minZ) / cell));
        const auto order = static_cast<uint64_t>(cz * orderW + cx) << 32 | static_cast<uint32_t>(i);
        grid_.Add({v.pos[0], v.pos[1], v.pos[2], v.height, i, order});
    }
    grid_.Sort();
}

// The grid's items are the agents as they stood when it was built, which is how they stand all
// through the steering pass: the steering measures its neighbours by the items found.
int NavCrowd::FindNeighbours(const Agent& ag, int self, const NavNeighbourGrid::Item** found) {
    const float* p = ag.npos;
    float dist[kMaxNeighbours];
    Near& near = near_[self];
    const int n = grid_.Nearest(p[0], p[2], ag.params.collisionQueryRange, kMaxNeighbours, near.idx, found,
                                dist, [&](const NavNeighbourGrid::Item& it, float) {
                                    return it.idx != self &&
                                           std::fabs(p[1] - it.y) < (ag.params.height + it.height) / 2.0f;
                                });
    near.n = n;
    return n;
}

void NavCrowd::Update(float dt) {
    if (active_.empty()) return;
    const int count = static_cast<int>(active_.size());
    const int chunk = count >= kSharedFrom ? kChunk : count;
    // The pool's threads wake while the grid is sorted, rather than at the first shared pass.
    if (chunk < count) workers_->Wake();

    // Shorten one corridor over the polygons ahead: the agent that has waited longest.
    int longest = -1;
    for (int i : active_) {
        const Agent& ag = *agents_[i];
        if (!ag.hasTarget || !ag.moving) continue;
        float& t = topologyTime_[i];
        t += dt;
        if (t >= kTopologyInterval && (longest < 0 || t > topologyTime_[longest])) longest = i;
    }
    if (longest >= 0) {
        Agent& ag = *agents_[longest];
        ag.corridor.optimizePathTopology(queries_[0], &filter_);
        topologyTime_[longest] = 0;
        ag.cornersValid = false;
    }

    BuildGrid();
    moved_.resize(agents_.size());

    // Walls, neighbours and the corners to steer by; then where each means to go: along its path,
    // slowing over its last two radii, and away from neighbours closer than its look-around range.
    // Each agent reads only others' positions, which nothing here moves.
    workers_->For(count, chunk, [&](int thread, int begin, int end) {
        dtNavMeshQuery* query = queries_[thread];
        for (int k = begin; k < end; ++k) {
            const int i = active_[k];
            Agent& ag = *agents_[i];
            if (ag.moving) {
                ag.avoiding = finalApproach_ <= 0 || dtVdist2DSqr(ag.npos, ag.corridor.getTarget()) >=
                                                         finalApproach_ * finalApproach_;
                const float refresh = ag.params.collisionQueryRange * kBoundaryRefresh;
                if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > refresh * refresh)
                    ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, ag.params.collisionQueryRange,
                                       query, &filter_);
            }
            const NavNeighbourGrid::Item* neis[kMaxNeighbours];
            const int n = FindNeighbours(ag, i, neis);
            if (ag.hasTarget) {
                // A standing agent's corners change only when it was pushed.
                if (ag.moving || !ag.cornersValid || !dtVequal(ag.npos, ag.cornersFrom)) {
                    FindCorners(ag, query);
                    dtVcopy(ag.cornersFrom, ag.npos);
                    ag.cornersValid = true;
                }
                Steer(ag, n, neis);
            }
            Mover& m = movers_[i];
            dtVcopy(m.pos, ag.npos);
            m.radius = ag.params.radius;
            dtVcopy(m.vel, ag.vel);
            dtVcopy(m.dvel, ag.dvel);
        }
    });

    // The velocity each picks: a sampled one that keeps clear of neighbours (as they move and mean
    // to move) and walls, or straight what it wants. Sampling is most of a step's work, so an agent
    // samples every other step and holds its pick in between (a sixtieth of a second at 60 frames a
    // second, under its acceleration's limit); half the crowd samples on each step, and an agent that
    // has just started to avoid samples at once. Then it moves by it: into a copy, since others are
    // still reading where it stands and how fast it goes.
    ++steps_;
    flat_[0].resize(agents_.size());
    flat_[1].resize(agents_.size());
    workers_->For(count, chunk, [&](int thread, int begin, int end) {
        dtObstacleAvoidanceQuery* avoid = avoiders_[thread];
        for (int k = begin; k < end; ++k) {
            const int i = active_[k];
            Agent& ag = *agents_[i];
            if (!ag.moving || !ag.avoiding) {
                dtVcopy(ag.nvel, ag.dvel);
                ag.sampled = false;
            } else if (ag.sampled && (steps_ + static_cast<uint32_t>(i)) % 2 != 0) {
                ag.sampled = false;
            } else {
                ag.sampled = true;
                Avoid(ag, near_[i], *avoid);
            }
            Integrate(ag, dt, moved_[i]);
            flat_[0][i] = {moved_[i].pos[0], moved_[i].pos[2], ag.params.radius};
        }
    });

    // Overlaps are pushed apart, each agent by its share, over a few passes. A pass measures from
    // where all stood after the last one, so it works from one copy of the positions and writes the
    // next. After the last, each agent takes its new place and slides over the ground to it, its
    // corridor following.
    int from = 0;
    for (int pass = 0; pass < kCollisionPasses; ++pass, from ^= 1) {
        const bool last = pass == kCollisionPasses - 1;
        // The passes before the last are light (a few neighbours' places each). In a large crowd they
        // are shared out like the others: each thread then reads the neighbour lists it found itself
        // and the places it pushed, where the calling thread alone would fetch every agent's from the
        // other cores. In a smaller one the hand-outs would cost more than that, so they run on the
        // calling thread, and the pool's threads, which will have gone to sleep meanwhile, are woken a
        // pass ahead of the last, which settles each agent on the mesh and is always shared.
        const bool shared = last || count >= kLightPassesSharedFrom;
        if (!shared && pass == kCollisionPasses - 2 && chunk < count) workers_->Wake();
        workers_->For(count, shared ? chunk : count, [&](int thread, int begin, int end) {
            for (int k = begin; k < end; ++k) {
                const int i = active_[k];
                Separate(i, flat_[from], flat_[from ^ 1]);
                if (last) {
                    Settle(*agents_[i], moved_[i], flat_[from ^ 1][i], queries_[thread]);
                    Publish(*agents_[i], views_[i]);
                }
            }
        });
    }
    // The rest of the frame is the game's: the pool's threads leave its cores alone until the next step.
    workers_->Rest();
}

void NavCrowd::Avoid(Agent& ag, const Near& near, dtObstacleAvoidanceQuery& avoid) const {
    avoid.reset();
    for (int j = 0; j < near.n; ++j) {
        const Mover& nei = movers_[near.idx[j]];
        avoid.addCircle(nei.pos, nei.radius, nei.vel, nei.dvel);
    }
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* s = ag.boundary.getSegment(j);
        if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
        avoid.addSegment(s, s + 3);
    }
    avoid.sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                                 &avoidParams_, nullptr);
}

void NavCrowd::Settle(Agent& ag, const Moved& moved, const Flat& at, dtNavMeshQuery* query) const {
    dtVcopy(ag.vel, moved.vel);
    ag.npos[0] = at.x;
    ag.npos[1] = moved.pos[1];
    ag.npos[2] = at.z;
    if (ag.moving || !dtVequal(ag.npos, ag.corridor.getPos())) {
        ag.corridor.movePosition(ag.npos, query, &filter_);
        dtVcopy(ag.npos, ag.corridor.getPos());
    }
    if (!ag.hasTarget) {
        ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
        ag.partial = false;
    }
}

void NavCrowd::Publish(const Agent& ag, View& view) {
    dtVcopy(view.pos, ag.npos);
    dtVcopy(view.vel, ag.vel);
    dtVcopy(view.dvel, ag.dvel);
    view.height = ag.params.height;
    view.corners = 0;
    if (ag.hasTarget && ag.cornersValid && ag.ncorners > 0) {
        float path = 0;
        const float* from = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            path += dtVdist(from, &ag.cornerVerts[i * 3]);
            from = &ag.cornerVerts[i * 3];
        }
        view.cornerPath = path;
        dtVcopy(view.lastCorner, from);
        view.corners = ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END ? 2 : 1;
    }
    view.stale = false;
}

void NavCrowd::Steer(Agent& ag, int n, const NavNeighbourGrid::Item* const* neis) const {
    float dvel[3] = {0, 0, 0};
    if (!ag.moving) {
        ag.desiredSpeed = 0;
        dtVcopy(ag.dvel, dvel);
        return;
    }
    SmoothSteer(ag, dvel);
    const float slowDownRadius = ag.params.radius * 2;
    const float speedScale = DistanceToGoal(ag, slowDownRadius) / slowDownRadius;
    ag.desiredSpeed = ag.params.maxSpeed;
    dtVscale(dvel, dvel, ag.desiredSpeed * speedScale);

    const float separationDist = ag.params.collisionQueryRange;
    const float invSeparationDist = 1.0f / separationDist;
    float w = 0;
    float disp[3] = {0, 0, 0};
    for (int j = 0; j < n; ++j) {
        const float neiPos[3] = {neis[j]->x, neis[j]->y, neis[j]->z};
        float diff[3];
        dtVsub(diff, ag.npos, neiPos);
        diff[1] = 0;
        const float distSqr = dtVlenSqr(diff);
        if (distSqr < 0.00001f || distSqr > separationDist * separationDist) continue;
        const float dist = std::sqrt(distSqr);
        const float weight = ag.params.separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
        dtVmad(disp, disp, diff, weight / dist);
        w += 1.0f;
    }
    if (w > 0.0001f) {
        dtVmad(dvel, dvel, disp, 1.0f / w);
        const float speedSqr = dtVlenSqr(dvel);
        const float desiredSqr = dtSqr(ag.desiredSpeed);
        if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
    }
    dtVcopy(ag.dvel, dvel);
}

void NavCrowd::Separate(int self, const std::vector<Flat>& from, std::vector<Flat>& to) const {
    const Near& near = near_[self];
    const Flat& me = from[self];
    float dx = 0, dz = 0;
    float w = 0;
    for (int j = 0; j < near.n; ++j) {
        const int other = near.idx[j];
        const Flat& nei = from[other];
        float diffX = me.x - nei.x, diffZ = me.z - nei.z;
        float dist = diffX * diffX + diffZ * diffZ;
        const float reach = me.radius + nei.radius;
        if (dist > reach * reach) continue;
        dist = std::sqrt(dist);
        float pen = reach - dist;
        if (dist < 0.0001f) {
            // On top of each other: part sideways to the way each means to go.
            const float* dvel = agents_[self]->dvel;
            if (self > other)
                diffX = -dvel[2], diffZ = dvel[0];
            else
                diffX = dvel[2], diffZ = -dvel[0];
            pen = 0.01f;
        } else {
            pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolveFactor;
        }
        dx += diffX * pen;
        dz += diffZ * pen;
        w += 1.0f;
    }
    if (w > 0.0001f) {
        const float iw = 1.0f / w;
        dx *= iw;
        dz *= iw;
    }
    to[self] = {me.x + dx, me.z + dz, me.radius};
}

#endif  // !__EMSCRIPTEN__

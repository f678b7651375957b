// The Recast/Detour engine: Recast voxelises the scene's surfaces into one walkable polygon mesh (with
// the obstacles' footprints cut out and the edges pulled in by an agent's radius), Detour plans paths
// on it and our crowd (NavCrowd.cpp) moves the agents along them, steering around each other.
//
// Paths are planned at once and handed to the crowd as finished corridors; a held agent keeps its
// corridor and stands.
#if !defined(__EMSCRIPTEN__)

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Log.h"
#include "platform/NavBackend.h"
#include "platform/NavCrowd.h"

namespace {

constexpr int kQueryNodes = 4096;    // search nodes of one path query: a field of a few thousand polygons
constexpr int kMaxPath = 256;        // polygons in one path (the crowd's corridors hold as many)
constexpr int kMaxCorners = 256;     // corners when measuring a path
// No side of the voxel grid gets more cells than this: a large map gets coarser cells instead of a
// mesh with more vertices than Recast can index.
constexpr int kMaxCellsPerSide = 1600;
constexpr unsigned short kWalkFlag = 1;

// Agents look this many radii around them for neighbours to avoid (2.5 m for a unit: the crowd
// takes the 6 nearest anyway, and in a melee those are all closer).
constexpr float kNeighbourRange = 5;
constexpr float kSeparationWeight = 2;
// Within this many metres of its path's end an agent stops sampling for avoidance and walks straight
// in. The avoidance counts the mesh's edges as walls and brakes for them, so an agent sent to a point
// at an edge (the ground in front of a gate) would crawl the last metres forever; separation and the
// crowd's overlap resolution still keep it off its neighbours.
constexpr float kFinalApproach = 2.0f;
// Threads besides the game's own that share a crowd step where the machine has the cores: a phone's
// big cores, less the game's and the renderer's.
constexpr int kCrowdThreads = 3;

void Put(float* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vec3 Get(const float* v) { return {v[0], v[1], v[2]}; }

template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() {
        if (p) Free(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
};

class DetourBackend final : public NavBackend {
public:
    explicit DetourBackend(int crowdThreads) : crowdThreads_(crowdThreads) {}
    ~DetourBackend() override { Clear(); }

    bool Build(const NavGeometry& geometry) override {
        Clear();
        if (geometry.surfaces.empty()) return false;
        if (!BuildMesh(geometry)) return false;
        query_ = dtAllocNavMeshQuery();
        if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) return Fail("path query");
        crowd_ = MakeCrowd();
        if (!crowd_) return Fail("crowd");
        return true;
    }

    bool HasMesh() const override { return crowd_ != nullptr; }

    int AddAgent(Vec3 position, const NavAgentParams& params) override {
        if (!crowd_) return -1;
        float reach = std::max(params.radius * 4, 1.0f);
        float pos[3], ext[3] = {reach, std::max(params.height, 2.0f), reach}, nearest[3];
        Put(pos, position);
        dtPolyRef ref = 0;
        query_->findNearestPoly(pos, ext, &filter_, &ref, nearest);
        if (!ref) return -1;
        int idx = crowd_->Add(nearest, ref, CrowdParams(params, false));
        if (idx < 0) return -1;
        int handle;
        if (!free_.empty()) {
            handle = free_.back();
            free_.pop_back();
        } else {
            handle = static_cast<int>(slots_.size());
            slots_.emplace_back();
        }
        slots_[handle] = Slot{};
        slots_[handle].idx = idx;
        slots_[handle].params = params;
        return handle;
    }

    void RemoveAgent(int handle) override {
        if (!Valid(handle)) return;
        crowd_->Remove(slots_[handle].idx);
        slots_[handle].idx = -1;
        free_.push_back(handle);
    }

    void SetParams(int handle, const NavAgentParams& params) override {
        if (!Valid(handle)) return;
        Slot& s = slots_[handle];
        s.params = params;
        NavCrowd::Agent& ag = crowd_->agent(s.idx);
        ag.params = CrowdParams(params, ag.moving);
    }

    bool Teleport(int handle, Vec3 position) override {
        if (!Valid(handle)) return false;
        Slot& s = slots_[handle];
        float reach = std::max(s.params.radius * 4, 1.0f);
        float pos[3], ext[3] = {reach, std::max(s.params.height, 2.0f), reach}, nearest[3];
        Put(pos, position);
        dtPolyRef ref = 0;
        query_->findNearestPoly(pos, ext, &filter_, &ref, nearest);
        if (!ref) return false;
        // The agent leaves the crowd and comes back (into the same slot, the first free).
        crowd_->Remove(s.idx);
        s.idx = crowd_->Add(nearest, ref, CrowdParams(s.params, false));
        s.corners.clear();
        return s.idx >= 0;
    }

    // The ground polygon nearest a destination, searched within the destination range; 0 when none.
    dtPolyRef NearestGoal(Vec3 target, float nearest[3]) {
        float goal[3];
        Put(goal, target);
        const float ext[3] = {Nav::kDestinationSearch, Nav::kDestinationSearch / 2, Nav::kDestinationSearch};
        dtPolyRef ref = 0;
        query_->findNearestPoly(goal, ext, &filter_, &ref, nearest);
        return ref;
    }

    bool Plan(int handle, Vec3 target, Vec3* projected, Vec3* end) override {
        if (!Valid(handle)) return false;
        NavCrowd::Agent* ag = &crowd_->agent(slots_[handle].idx);
        float nearest[3];
        dtPolyRef goalRef = NearestGoal(target, nearest);
        if (!goalRef) return false;
        dtPolyRef start = ag->corridor.getFirstPoly();
        int n = 0;
        dtStatus status = query_->findPath(start, goalRef, ag->npos, nearest, &filter_, path_, &n, kMaxPath);
        if (dtStatusFailed(status) || n == 0) return false;
        float last[3];
        dtVcopy(last, nearest);
        bool partial = path_[n - 1] != goalRef;
        if (partial && dtStatusFailed(query_->closestPointOnPoly(path_[n - 1], nearest, last, nullptr)))
            return false;
        ag->corridor.setCorridor(last, path_, n);
        Changed(slots_[handle], *ag);
        ag->boundary.reset();
        ag->partial = partial;
        ag->hasTarget = true;
        *projected = Get(nearest);
        *end = Get(last);
        return true;
    }

    bool Adjust(int handle, Vec3 target, Vec3* end) override {
        if (!Valid(handle)) return false;
        NavCrowd::Agent* ag = &crowd_->agent(slots_[handle].idx);
        float nearest[3];
        dtPolyRef goalRef = NearestGoal(target, nearest);
        if (!goalRef || ag->partial) return false;
        // Slide the path's end over the ground; if something is in the way it stops short.
        float before[3];
        dtVcopy(before, ag->corridor.getTarget());
        Changed(slots_[handle], *ag);
        if (!ag->corridor.moveTargetPosition(nearest, query_, &filter_)) return false;
        if (dtVdist2DSqr(ag->corridor.getTarget(), nearest) > 1e-4f) {
            // Blocked: put the old end back so that a refused adjustment changes nothing; the caller
            // plans afresh anyway.
            ag->corridor.moveTargetPosition(before, query_, &filter_);
            return false;
        }
        ag->hasTarget = true;
        *end = Get(ag->corridor.getTarget());
        return true;
    }

    // Paths are planned at once and the crowd never replans on its own.
    bool Pending(int) const override { return false; }

    void Hold(int handle) override {
        if (!Valid(handle)) return;
        Slot& s = slots_[handle];
        NavCrowd::Agent* ag = &crowd_->agent(s.idx);
        ag->params = CrowdParams(s.params, false);
        ag->moving = false;
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        ag->desiredSpeed = 0;
    }

    void Go(int handle) override {
        if (!Valid(handle)) return;
        Slot& s = slots_[handle];
        NavCrowd::Agent* ag = &crowd_->agent(s.idx);
        ag->params = CrowdParams(s.params, true);
        ag->moving = true;
        ag->hasTarget = true;  // the corridor as it stands
    }

    void SnapToEnd(int handle) override {
        if (!Valid(handle)) return;
        NavCrowd::Agent* ag = &crowd_->agent(slots_[handle].idx);
        float end[3];
        dtVcopy(end, ag->corridor.getTarget());
        ag->corridor.movePosition(end, query_, &filter_);
        dtVcopy(ag->npos, ag->corridor.getPos());
        Changed(slots_[handle], *ag);
    }

    void Step(float dt) override {
        if (crowd_) crowd_->Update(dt);
    }

    Vec3 Position(int handle) const override {
        return Valid(handle) ? Get(crowd_->view(slots_[handle].idx).pos) : Vec3{};
    }
    Vec3 Velocity(int handle) const override {
        return Valid(handle) ? Get(crowd_->view(slots_[handle].idx).vel) : Vec3{};
    }
    Vec3 Heading(int handle) const override {
        return Valid(handle) ? Get(crowd_->view(slots_[handle].idx).dvel) : Vec3{};
    }

    // The crowd keeps the next few corners of every agent's path up to date each step. When they
    // reach the end, they measure the path; otherwise the rest of it comes from the last full
    // measurement, found again by the crowd's last corner, so that a long path is measured in full
    // only when it changed.
    float Remaining(int handle) override {
        if (!Valid(handle)) return 0;
        Slot& s = slots_[handle];
        // The crowd's own few corners hold for the corridor as it stands (no path change since).
        const NavCrowd::View& view = crowd_->view(s.idx);
        if (view.corners > 0) {
            if (view.corners == 2) return view.cornerPath;
            Vec3 last = Get(view.lastCorner);
            for (size_t k = 0; k < s.corners.size(); ++k)
                if ((s.corners[k] - last).SqrLength() < 1e-8f) return view.cornerPath + s.tail[k];
        }
        NavCrowd::Agent* ag = &crowd_->agent(s.idx);
        int n = ag->corridor.findCorners(corners_, cornerFlags_, cornerPolys_, kMaxCorners, query_, &filter_);
        s.corners.resize(n);
        s.tail.resize(n);
        for (int i = n - 1; i >= 0; --i) {
            s.corners[i] = Get(&corners_[i * 3]);
            s.tail[i] = i + 1 < n ? s.tail[i + 1] + Vec3::Distance(s.corners[i], s.corners[i + 1]) : 0;
        }
        return n > 0 ? dtVdist(ag->npos, corners_) + s.tail[0] : 0;
    }

    bool Sample(Vec3 point, float maxDistance, Vec3* hit) override {
        if (!query_ || !(maxDistance >= 0)) return false;
        float pos[3], nearest[3], ext[3] = {maxDistance, maxDistance, maxDistance};
        Put(pos, point);
        dtPolyRef ref = 0;
        query_->findNearestPoly(pos, ext, &filter_, &ref, nearest);
        if (!ref || dtVdist(pos, nearest) > maxDistance) return false;
        *hit = Get(nearest);
        return true;
    }

private:
    struct Slot {
        int idx = -1;  // index in the crowd; -1: a free slot
        NavAgentParams params;
        // The whole path's corners as last measured, and the path length from each to the end.
        std::vector<Vec3> corners;
        std::vector<float> tail;
    };

    bool Valid(int handle) const {
        return crowd_ && handle >= 0 && handle < static_cast<int>(slots_.size()) && slots_[handle].idx >= 0;
    }

    static bool Fail(const char* step) {
        Log("navigation mesh build failed: ", step);
        return false;
    }

    void Clear() {
        crowd_.reset();
        if (query_) dtFreeNavMeshQuery(query_);
        if (mesh_) dtFreeNavMesh(mesh_);
        query_ = nullptr;
        mesh_ = nullptr;
        slots_.clear();
        free_.clear();
    }

    // The agent's corridor changed: its corners and its measured path no longer hold.
    static void Changed(Slot& s, NavCrowd::Agent& ag) {
        s.corners.clear();
        ag.cornersValid = false;
    }

    static NavCrowd::Params CrowdParams(const NavAgentParams& p, bool moving) {
        NavCrowd::Params cp;
        cp.radius = p.radius;
        cp.height = p.height;
        cp.maxAcceleration = p.acceleration;
        cp.maxSpeed = moving ? p.speed : 0;
        cp.collisionQueryRange = p.radius * kNeighbourRange;
        cp.separationWeight = kSeparationWeight;
        return cp;
    }

    std::unique_ptr<NavCrowd> MakeCrowd() {
        // Velocity sampling: 5 directions × 2 rings around the wanted velocity, not refined (11
        // samples). Units at a few metres a second pass each other cleanly with it; each refinement
        // would add as many samples again, and sampling is the biggest cost of a crowd step.
        dtObstacleAvoidanceParams avoid{};
        avoid.velBias = 0.5f;
        avoid.weightDesVel = 2.0f;
        avoid.weightCurVel = 0.75f;
        avoid.weightSide = 0.75f;
        avoid.weightToi = 2.5f;
        avoid.horizTime = 2.5f;
        avoid.gridSize = 33;
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 1;
        auto crowd = std::make_unique<NavCrowd>();
        if (!crowd->Init(mesh_, avoid, crowdThreads_)) return nullptr;
        crowd->SetFinalApproach(kFinalApproach);
        return crowd;
    }

    bool BuildMesh(const NavGeometry& g) {
        std::vector<float> verts;
        std::vector<int> tris;
        float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
        for (const auto& s : g.surfaces) {
            int base = static_cast<int>(verts.size() / 3);
            for (const Vec3& c : s.corners) {
                if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
                    return Fail("bad surface");
                verts.insert(verts.end(), {c.x, c.y, c.z});
                bmin[0] = std::min(bmin[0], c.x), bmin[1] = std::min(bmin[1], c.y),
                bmin[2] = std::min(bmin[2], c.z);
                bmax[0] = std::max(bmax[0], c.x), bmax[1] = std::max(bmax[1], c.y),
                bmax[2] = std::max(bmax[2], c.z);
            }
            // Two triangles, each wound so that its normal points up.
            const int quad[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : quad) {
                Vec3 a = s.corners[t[0]], b = s.corners[t[1]], c = s.corners[t[2]];
                bool up = Vec3::Cross(b - a, c - a).y >= 0;
                tris.insert(tris.end(),
                            {base + t[0], up ? base + t[1] : base + t[2], up ? base + t[2] : base + t[1]});
            }
        }
        rcContext ctx(false);
        rcConfig cfg{};
        float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
        cfg.cs = std::max(Nav::kCellSize, extent / kMaxCellsPerSide);
        cfg.ch = Nav::kCellHeight;
        cfg.walkableSlopeAngle = Nav::kMaxSlope;
        cfg.walkableHeight = static_cast<int>(std::ceil(Nav::kAgentHeight / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(Nav::kMaxClimb / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(Nav::kAgentRadius / cfg.cs - 1e-4f));
        // Edges as long as the ground allows: fewer, larger polygons make every agent's corner search
        // (each agent, each step) cheaper, and open ground needs no extra vertices.
        cfg.maxEdgeLen = 0;
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 16;     // cells: shreds of ground smaller than ~1 m² on their own are dropped
        cfg.mergeRegionArea = 400;  // cells: small regions join their neighbours, for fewer polygons
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = cfg.cs * 6;
        cfg.detailSampleMaxError = cfg.ch;
        // Room below the lowest surface and headroom above the highest. The floor sits a hair above a
        // whole number of cells below the lowest surface, so that the rounding up of the voxel tops
        // puts that surface's mesh on its true height rather than a cell above it.
        bmin[1] -= 1 - 1e-3f;
        bmax[1] += Nav::kAgentHeight + 1;
        dtVcopy(cfg.bmin, bmin);
        dtVcopy(cfg.bmax, bmax);
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        if (cfg.width < 1 || cfg.height < 1) return Fail("empty surfaces");

        Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
        if (!solid ||
            !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return Fail("heightfield");
        int ntris = static_cast<int>(tris.size() / 3);
        std::vector<unsigned char> areas(ntris, 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(),
                                static_cast<int>(verts.size() / 3), tris.data(), ntris, areas.data());
        if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                                  areas.data(), ntris, *solid, cfg.walkableClimb))
            return Fail("rasterise");
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return Fail("compact heightfield");
        // Obstacles cut their footprint first, so that the erosion below widens the hole by a radius.
        for (const auto& o : g.obstacles) {
            float poly[12];
            for (int k = 0; k < 4; ++k) {
                poly[k * 3 + 0] = o.footprint[k].x;
                poly[k * 3 + 1] = o.yMin;
                poly[k * 3 + 2] = o.footprint[k].y;
            }
            // The ground under a box stands up to a step below its bottom (a box resting on it).
            rcMarkConvexPolyArea(&ctx, poly, 4, o.yMin - Nav::kMaxClimb, o.yMax, RC_NULL_AREA, *chf);
        }
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("erode");
        if (!rcBuildDistanceField(&ctx, *chf)) return Fail("distance field");
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions");

        Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
        if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
            return Fail("contours");
        Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return Fail("polygons");
        if (pmesh.p->npolys == 0) return false;  // everything walkable was cut away or too small
        Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *dmesh))
            return Fail("detail mesh");
        for (int i = 0; i < pmesh.p->npolys; ++i)
            if (pmesh.p->areas[i] == RC_WALKABLE_AREA) pmesh.p->flags[i] = kWalkFlag;

        dtNavMeshCreateParams params{};
        params.verts = pmesh.p->verts;
        params.vertCount = pmesh.p->nverts;
        params.polys = pmesh.p->polys;
        params.polyAreas = pmesh.p->areas;
        params.polyFlags = pmesh.p->flags;
        params.polyCount = pmesh.p->npolys;
        params.nvp = pmesh.p->nvp;
        params.detailMeshes = dmesh.p->meshes;
        params.detailVerts = dmesh.p->verts;
        params.detailVertsCount = dmesh.p->nverts;
        params.detailTris = dmesh.p->tris;
        params.detailTriCount = dmesh.p->ntris;
        params.walkableHeight = Nav::kAgentHeight;
        params.walkableRadius = Nav::kAgentRadius;
        params.walkableClimb = Nav::kMaxClimb;
        dtVcopy(params.bmin, pmesh.p->bmin);
        dtVcopy(params.bmax, pmesh.p->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) return Fail("mesh data");
        mesh_ = dtAllocNavMesh();
        if (!mesh_) {
            dtFree(data);
            return Fail("mesh");
        }
        if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            dtFreeNavMesh(mesh_);
            mesh_ = nullptr;
            return Fail("mesh");
        }
        return true;
    }

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<NavCrowd> crowd_;
    int crowdThreads_;
    dtQueryFilter filter_;
    std::vector<Slot> slots_;
    std::vector<int> free_;
    dtPolyRef path_[kMaxPath];
    float corners_[kMaxCorners * 3];
    unsigned char cornerFlags_[kMaxCorners];
    dtPolyRef cornerPolys_[kMaxCorners];
};

}  // namespace

std::unique_ptr<NavBackend> MakeDetourNavBackend() {
    return std::make_unique<DetourBackend>(Workers::Spare(kCrowdThreads));
}
std::unique_ptr<NavBackend> MakeOneThreadDetourNavBackend() { return std::make_unique<DetourBackend>(0); }

#endif  // !__EMSCRIPTEN__

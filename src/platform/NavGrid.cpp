// A navigation engine of our own on a grid, for the browser build (no Recast/Detour there); it is
// compiled everywhere so that it is tested against the Detour engine natively.
//
// The scene's walkable quads are rasterised into square cells, obstacles' footprints are cut out,
// and everything within an agent's radius of a cut or an edge is taken away too (as Recast's erosion
// does), so an agent's centre may stand on any walkable cell. Paths are found at once with A* over
// the cells (8 neighbours, no cutting of corners), pulled straight by line of sight and tightened onto
// the corners they turn round. Agents walk toward their next corner at their top speed and
// acceleration, anticipating the turn after it and slowing over the last two radii, steer apart from
// their six nearest neighbours within a few radii (found through a coarse neighbour grid), step round
// one they close on, are pushed out of each other's overlap, and never step onto a blocked cell. There
// is no velocity sampling as Detour's avoidance does: separation, the sidestep and the overlap push
// keep a crowd apart, which is all the service needs (it turns Detour's avoidance off near a path's end
// anyway). Where Detour's crowd has a rule of thumb (the neighbours it heeds, the share of an overlap
// it pushes, how it anticipates turns) this engine takes the same, so units walk alike on both.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <queue>
#include <vector>

#include "platform/Log.h"
#include "platform/NavBackend.h"
#include "platform/NavNeighbours.h"

namespace {

// No side of the grid gets more cells than this: a large map gets coarser cells.
constexpr int kMaxCellsPerSide = 1600;
// Agents look this many radii around them for neighbours to steer away from, as in Detour's
// backend, with the same weight.
constexpr float kNeighbourRange = 5;
constexpr float kSeparationWeight = 2;
// A neighbour ahead closer to an agent's line than this many times their radii together is stepped round.
constexpr float kSidestepReach = 1.2f;
// A neighbour less than this far (metres) to the right of an agent's line counts as dead ahead.
constexpr float kDeadAhead = 0.05f;
// Each agent steers by and is pushed apart from at most this many nearest neighbours, found once a
// step, as in Detour's crowd: a unit in a dense formation reacts to those around it, not to all.
constexpr int kMaxNeighbours = 6;
// Within this many metres of its path's end an agent no longer steps round others, only keeps apart
// (the Detour engine switches its avoidance off there too, so both walk the last metres straight in).
constexpr float kFinalApproach = 2.0f;
// Overlaps are pushed apart by this share of their depth a pass, as Detour's crowd does: all at once,
// a unit walking into a standing one would shove it half its own step.
constexpr float kOverlapFactor = 0.7f;
// The crowd slows down over this many radii before its path's end (Detour's crowd does the same).
constexpr float kSlowDownRadii = 2;
// The cells of the walk whose order equally near neighbours keep (FillNeighbours), in metres: the
// largest separation range of a unit-sized agent.
constexpr float kNeighbourCell = 2.5f;
// The neighbour search's own cells (see NavNeighbours.h): a dense melee's nearest six lie within a
// ring or two of them.
constexpr float kSearchCell = 0.75f;
constexpr int kMaxSearchSide = 1024;
// Overlapping agents are pushed apart in this many passes a step.
constexpr int kOverlapPasses = 4;
// Rounds of sliding a path's corners onto the corners of what they go round, and the halvings that find
// how far each slide may go (to a 256th of the leg).
constexpr int kTightenRounds = 8;
constexpr int kTightenSearch = 8;
// A corner counts as reached this close.
constexpr float kCornerReached = 0.01f;
constexpr float kSqrt2 = 1.41421356f;

float Flat2(Vec3 a, Vec3 b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }
float Flat(Vec3 a, Vec3 b) { return std::sqrt(Flat2(a, b)); }

class GridBackend final : public NavBackend {
public:
    bool Build(const NavGeometry& g) override {
        Clear();
        if (g.surfaces.empty()) return false;
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (const auto& s : g.surfaces)
            for (const Vec3& c : s.corners) {
                if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
                    Log("navigation grid build failed: bad surface");
                    return false;
                }
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
                z0 = std::min(z0, c.z), z1 = std::max(z1, c.z);
            }
        cs_ = std::max(Nav::kCellSize, std::max(x1 - x0, z1 - z0) / kMaxCellsPerSide);
        ox_ = x0;
        oz_ = z0;
        w_ = std::max(1, static_cast<int>(std::ceil((x1 - x0) / cs_)));
        h_ = std::max(1, static_cast<int>(std::ceil((z1 - z0) / cs_)));
        const float kNone = -1e30f;
        std::vector<float> ground(static_cast<size_t>(w_) * h_, kNone);
        for (const auto& s : g.surfaces) RasteriseSurface(s, ground);
        for (const auto& o : g.obstacles) CutObstacle(o, ground);
        // Erosion: a cell stays walkable only when no unwalkable cell (or the grid's edge) lies within an
        // agent's radius of it.
        int r = static_cast<int>(std::ceil(Nav::kAgentRadius / cs_ - 1e-4f));
        float r2 = (Nav::kAgentRadius / cs_) * (Nav::kAgentRadius / cs_) - 1e-3f;
        height_.assign(ground.size(), 0);
        walk_.assign(ground.size(), 0);
        int any = 0;
        for (int z = 0; z < h_; ++z)
            for (int x = 0; x < w_; ++x) {
                size_t i = Index(x, z);
                if (ground[i] == kNone) continue;
                height_[i] = ground[i];
                bool keep = true;
                for (int dz = -r; dz <= r && keep; ++dz)
                    for (int dx = -r; dx <= r && keep; ++dx) {
                        // Whether any point of this cell is within a radius of the other cell.
                        int gx = std::max(std::abs(dx) - 1, 0), gz = std::max(std::abs(dz) - 1, 0);
                        if (gx * gx + gz * gz >= r2) continue;
                        int nx = x + dx, nz = z + dz;
                        if (nx < 0 || nz < 0 || nx >= w_ || nz >= h_ || ground[Index(nx, nz)] == kNone ||
                            std::fabs(ground[Index(nx, nz)] - ground[i]) > Nav::kMaxClimb)
                            keep = false;
                    }
                walk_[i] = keep;
                any += keep;
            }
        if (!any) {
            Clear();
            return false;
        }
        g_.assign(walk_.size(), 0);
        parent_.assign(walk_.size(), -1);
        stamp_.assign(walk_.size(), 0);
        closed_.assign(walk_.size(), 0);
        nw_ = std::max(1, static_cast<int>(std::ceil(w_ * cs_ / kNeighbourCell)) + 1);
        nh_ = std::max(1, static_cast<int>(std::ceil(h_ * cs_ / kNeighbourCell)) + 1);
        built_ = true;
        return true;
    }

    bool HasMesh() const override { return built_; }

    int AddAgent(Vec3 position, const NavAgentParams& params) override {
        if (!built_) return -1;
        Vec3 at;
        if (!Nearest(position, std::max(params.radius * 4, 1.0f), std::max(params.height, 2.0f), &at))
            return -1;
        int handle;
        if (!free_.empty()) {
            handle = free_.back();
            free_.pop_back();
        } else {
            handle = static_cast<int>(agents_.size());
            agents_.emplace_back();
        }
        Agent& a = agents_[handle];
        a = Agent{};
        a.live = true;
        a.params = params;
        if (body_.size() < agents_.size()) {
            body_.resize(agents_.size());
            near_.resize(agents_.size());
            push_.resize(agents_.size());
            alive_.resize(agents_.size());
        }
        alive_[handle] = 1;
        body_[handle] = {at, params.radius};
        near_[handle].n = 0;
        live_.insert(std::lower_bound(live_.begin(), live_.end(), handle), handle);
        return handle;
    }

    void RemoveAgent(int handle) override {
        if (!Valid(handle)) return;
        agents_[handle].live = false;
        alive_[handle] = 0;
        live_.erase(std::lower_bound(live_.begin(), live_.end(), handle));
        free_.push_back(handle);
    }

    void SetParams(int handle, const NavAgentParams& params) override {
        if (!Valid(handle)) return;
        agents_[handle].params = params;
        body_[handle].radius = params.radius;
    }

    bool Teleport(int handle, Vec3 position) override {
        if (!Valid(handle)) return false;
        Agent& a = agents_[handle];
        Vec3 at;
        if (!Nearest(position, std::max(a.params.radius * 4, 1.0f), std::max(a.params.height, 2.0f), &at))
            return false;
        body_[handle].pos = at;
        a.corners.clear();
        a.tail.clear();
        a.next = 0;
        a.moving = false;
        a.vel = a.dvel = {};
        return true;
    }

    bool Plan(int handle, Vec3 target, Vec3* projected, Vec3* end) override {
        if (!Valid(handle)) return false;
        Agent& a = agents_[handle];
        Vec3 goal;
        if (!Nearest(target, Nav::kDestinationSearch, Nav::kDestinationSearch / 2, &goal)) return false;
        Vec3 last;
        bool partial = false;
        std::vector<Vec3> corners;
        if (!FindPath(body_[handle].pos, goal, &corners, &last, &partial)) return false;
        a.corners = std::move(corners);
        a.partial = partial;
        Measure(a);
        *projected = goal;
        *end = last;
        return true;
    }

    bool Adjust(int handle, Vec3 target, Vec3* end) override {
        if (!Valid(handle)) return false;
        Agent& a = agents_[handle];
        if (a.partial || a.corners.empty()) return false;
        Vec3 goal;
        if (!Nearest(target, Nav::kDestinationSearch, Nav::kDestinationSearch / 2, &goal)) return false;
        size_t last = a.corners.size() - 1;
        Vec3 from = last > a.next ? a.corners[last - 1] : body_[handle].pos;
        if (!Visible(from, goal)) return false;
        a.corners[last] = goal;
        Measure(a);
        *end = goal;
        return true;
    }

    bool Pending(int) const override { return false; }

    void Hold(int handle) override {
        if (!Valid(handle)) return;
        Agent& a = agents_[handle];
        a.moving = false;
        a.vel = a.dvel = {};
    }

    void Go(int handle) override {
        if (Valid(handle)) agents_[handle].moving = true;
    }

    void SnapToEnd(int handle) override {
        if (!Valid(handle)) return;
        Agent& a = agents_[handle];
        if (a.corners.empty()) return;
        body_[handle].pos = a.corners.back();
        a.next = a.corners.size() - 1;
    }

    void Step(float dt) override {
        if (!built_ || !(dt > 0)) return;
        FillNeighbours();
        // Each agent's neighbours and where it means to go, from everybody's positions as they stand:
        // nothing in this pass moves anyone or changes how fast anyone goes.
        for (int i : live_) FindNeighbours(i);
        for (int i : live_) {
            Agent& a = agents_[i];
            if (!a.moving || a.corners.empty()) {
                a.dvel = {};
                a.steer = {};
                continue;
            }
            const Vec3 pos = body_[i].pos;
            Advance(a, pos);
            Vec3 corner = a.corners[a.next];
            float d = Flat(pos, corner);
            float speed = a.params.speed;
            float toEnd = Flat(pos, a.corners.back());
            float slow = a.params.radius * kSlowDownRadii;
            bool endInSight = a.next + 1 == a.corners.size() || toEnd < slow;
            if (endInSight && slow > 0 && toEnd < slow) speed *= toEnd / slow;
            Vec3 dir = d > 1e-6f ? Vec3{(corner.x - pos.x) / d, 0, (corner.z - pos.z) / d} : Vec3{};
            if (a.next + 1 < a.corners.size() && d > 1e-6f) {
                // Turns are anticipated as Detour's crowd does: heading for a corner, the agent leans
                // away from the corner after it, so it swings out and comes round the corner wide
                // instead of scraping the obstacle it turns round.
                Vec3 after = a.corners[a.next + 1];
                Vec3 to1{after.x - pos.x, 0, after.z - pos.z};
                float len1 = to1.Length();
                if (len1 > 1e-3f) to1 = to1 * (1 / len1);
                Vec3 smooth{corner.x - pos.x - to1.x * d * 0.5f, 0, corner.z - pos.z - to1.z * d * 0.5f};
                float len = smooth.Length();
                if (len > 1e-6f) dir = smooth * (1 / len);
            }
            a.dvel = dir * speed;
            a.steer = a.dvel;
            Separate(i, speed, toEnd < kFinalApproach && a.next + 1 == a.corners.size());
        }
        // Velocity changes at most by the acceleration; then the move, never onto a blocked cell.
        for (int i : live_) {
            Agent& a = agents_[i];
            Vec3 dv = a.steer - a.vel;
            dv.y = 0;
            float ds = dv.Length(), most = a.params.acceleration * dt;
            if (ds > most) dv = dv * (most / ds);
            a.vel += dv;
            if (a.vel.Length() > 1e-4f)
                MoveTo(i, body_[i].pos + a.vel * dt);
            else
                a.vel = {};
        }
        // Overlap: each agent is pushed out of its neighbours' by a share of the depth, averaged. These
        // passes read the packed places and neighbour lists alone (and, for two agents on top of each
        // other, which way they mean to go).
        for (int pass = 0; pass < kOverlapPasses; ++pass) {
            for (int i : live_) {
                const Body& a = body_[i];
                const Near& near = near_[i];
                Vec3 push{};
                float w = 0;
                for (int n = 0; n < near.n; ++n) {
                    int j = near.idx[n];
                    const Body& b = body_[j];
                    float reach = a.radius + b.radius;
                    float d2 = Flat2(a.pos, b.pos);
                    if (d2 >= reach * reach) continue;
                    float d = std::sqrt(d2);
                    Vec3 diff{a.pos.x - b.pos.x, 0, a.pos.z - b.pos.z};
                    if (d < 1e-4f) {
                        // On top of each other: apart sideways, each its own way.
                        const Vec3 dvel = agents_[i].dvel;
                        Vec3 side = i < j ? Vec3{-dvel.z, 0, dvel.x} : Vec3{dvel.z, 0, -dvel.x};
                        if (side.SqrLength() < 1e-8f) side = i < j ? Vec3{1, 0, 0} : Vec3{-1, 0, 0};
                        push += side * (0.01f / side.Length());
                    } else {
                        push += diff * (0.5f * (reach - d) * kOverlapFactor / d);
                    }
                    w += 1;
                }
                push_[i] = w > 0 ? push * (1.0f / w) : Vec3{};
            }
            for (int i : live_) {
                const Vec3 push = push_[i];
                if (push.x != 0 || push.z != 0) MoveTo(i, body_[i].pos + push);
            }
        }
    }

    Vec3 Position(int handle) const override { return Valid(handle) ? body_[handle].pos : Vec3{}; }
    Vec3 Velocity(int handle) const override { return Valid(handle) ? agents_[handle].vel : Vec3{}; }
    Vec3 Heading(int handle) const override { return Valid(handle) ? agents_[handle].dvel : Vec3{}; }

    float Remaining(int handle) override {
        if (!Valid(handle)) return 0;
        Agent& a = agents_[handle];
        if (a.corners.empty()) return 0;
        return Vec3::Distance(body_[handle].pos, a.corners[a.next]) + a.tail[a.next];
    }

    bool Sample(Vec3 point, float maxDistance, Vec3* hit) override {
        if (!built_ || !(maxDistance >= 0)) return false;
        Vec3 at;
        if (!Nearest(point, maxDistance, maxDistance, &at) || Vec3::Distance(point, at) > maxDistance)
            return false;
        *hit = at;
        return true;
    }

private:
    // An agent's place, its radius and its neighbours, which every pass of a step reads for the agent
    // and its neighbours, are kept in packed arrays of their own by handle (body_, near_), apart from
    // the rest of it: the overlap passes go over every agent four times, and their neighbours' places
    // then come eight or more to a cache line instead of one.
    struct Agent {
        bool live = false, moving = false, partial = false;
        bool blocked = false;  // its last move ran into a blocked cell
        NavAgentParams params;
        Vec3 vel, dvel, steer;
        std::vector<Vec3> corners;  // the path after the agent's start, its end last
        std::vector<float> tail;    // path length from each corner to the end
        size_t next = 0;            // the corner walked toward
    };
    struct Body {
        Vec3 pos;
        float radius = 0;  // the agent's params.radius
    };
    struct alignas(32) Near {  // two to a cache line
        int n = 0;
        int idx[kMaxNeighbours];  // the nearest neighbours this step, nearest first
    };

    size_t Index(int x, int z) const { return static_cast<size_t>(z) * w_ + x; }
    int CellX(float x) const { return static_cast<int>(std::floor((x - ox_) / cs_)); }
    int CellZ(float z) const { return static_cast<int>(std::floor((z - oz_) / cs_)); }
    bool In(int x, int z) const { return x >= 0 && z >= 0 && x < w_ && z < h_; }
    bool Walk(int x, int z) const { return In(x, z) && walk_[Index(x, z)]; }
    Vec3 Centre(int x, int z) const {
        return {ox_ + (x + 0.5f) * cs_, height_[Index(x, z)], oz_ + (z + 0.5f) * cs_};
    }

    bool Valid(int handle) const {
        return built_ && handle >= 0 && handle < static_cast<int>(agents_.size()) && agents_[handle].live;
    }

    void Clear() {
        built_ = false;
        agents_.clear();
        body_.clear();
        near_.clear();
        push_.clear();
        alive_.clear();
        live_.clear();
        free_.clear();
        walk_.clear();
        height_.clear();
        w_ = h_ = 0;
    }

    // The cells whose centres lie inside the quad get its height there (the highest surface wins),
    // unless it is too steep to walk.
    void RasteriseSurface(const NavGeometry::Surface& s, std::vector<float>& ground) const {
        const Vec3* c = s.corners;
        Vec3 n = Vec3::Cross(c[1] - c[0], c[2] - c[0]);
        if (n.y < 0) n = -n;
        float len = n.Length();
        if (len < 1e-9f) return;
        if (n.y / len < std::cos(Nav::kMaxSlope * 3.14159265f / 180)) return;
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (int k = 0; k < 4; ++k)
            x0 = std::min(x0, c[k].x), x1 = std::max(x1, c[k].x), z0 = std::min(z0, c[k].z),
            z1 = std::max(z1, c[k].z);
        int cx0 = std::max(0, CellX(x0)), cx1 = std::min(w_ - 1, CellX(x1));
        int cz0 = std::max(0, CellZ(z0)), cz1 = std::min(h_ - 1, CellZ(z1));
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x) {
                float px = ox_ + (x + 0.5f) * cs_, pz = oz_ + (z + 0.5f) * cs_;
                if (!InsideQuad(c, px, pz)) continue;
                // The quad's plane at the centre.
                float y = c[0].y - (n.x * (px - c[0].x) + n.z * (pz - c[0].z)) / n.y;
                float& g = ground[Index(x, z)];
                g = std::max(g, y);
            }
    }

    static bool InsideQuad(const Vec3* c, float px, float pz) {
        bool pos = false, neg = false;
        for (int k = 0; k < 4; ++k) {
            const Vec3 &a = c[k], &b = c[(k + 1) % 4];
            float cross = (b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x);
            if (cross > 1e-6f) pos = true;
            if (cross < -1e-6f) neg = true;
        }
        return !(pos && neg);
    }

    // Cells whose centres lie in the footprint lose their ground when the box stands on it (its bottom
    // no more than a step below the ground, its top above it).
    void CutObstacle(const NavGeometry::Obstacle& o, std::vector<float>& ground) const {
        Vec3 c[4];
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (int k = 0; k < 4; ++k) {
            c[k] = {o.footprint[k].x, 0, o.footprint[k].y};
            if (!std::isfinite(c[k].x) || !std::isfinite(c[k].z)) return;
            x0 = std::min(x0, c[k].x), x1 = std::max(x1, c[k].x), z0 = std::min(z0, c[k].z),
            z1 = std::max(z1, c[k].z);
        }
        int cx0 = std::max(0, CellX(x0)), cx1 = std::min(w_ - 1, CellX(x1));
        int cz0 = std::max(0, CellZ(z0)), cz1 = std::min(h_ - 1, CellZ(z1));
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x) {
                float& g = ground[Index(x, z)];
                if (g < o.yMin - Nav::kMaxClimb - 1e-3f || g > o.yMax) continue;
                if (InsideQuad(c, ox_ + (x + 0.5f) * cs_, oz_ + (z + 0.5f) * cs_)) g = -1e30f;
            }
    }

    // The walkable point nearest p: p itself on a walkable cell, else the nearest point of the nearest
    // walkable cell within reach horizontally and up or down (of equally near ones, the first in rows
    // of z, then x). Rings of cells are searched outward from p's, and the search stops at the first
    // ring whose cells all lie further than the best so far: every unit's plan asks this of a reach of
    // metres, and on open ground p's own cell answers it.
    bool Nearest(Vec3 p, float reach, float up, Vec3* out) const {
        if (!built_ || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        int px = CellX(p.x), pz = CellZ(p.z);
        int r = static_cast<int>(std::ceil(reach / cs_)) + 1;
        float best = 1e30f;
        size_t bestCell = 0;
        bool found = false;
        int x0 = std::max(0, px - r), x1 = std::min(w_ - 1, px + r);
        int z0 = std::max(0, pz - r), z1 = std::min(h_ - 1, pz + r);
        if (x0 > x1 || z0 > z1) return false;
        const float e = cs_ * 1e-3f;
        auto consider = [&](int x, int z) {
            const size_t i = Index(x, z);
            if (!walk_[i]) return;
            float y = height_[i];
            if (std::fabs(y - p.y) > up) return;
            float cx = std::clamp(p.x, ox_ + x * cs_ + e, ox_ + (x + 1) * cs_ - e);
            float cz = std::clamp(p.z, oz_ + z * cs_ + e, oz_ + (z + 1) * cs_ - e);
            float dx = cx - p.x, dz = cz - p.z;
            if (std::fabs(dx) > reach || std::fabs(dz) > reach) return;
            float d = dx * dx + dz * dz + (y - p.y) * (y - p.y);
            if (d < best || (d == best && i < bestCell)) {
                best = d;
                bestCell = i;
                *out = {cx, y, cz};
                found = true;
            }
        };
        for (int k = 0; k <= r; ++k) {
            // Cells k rings out lie at least k - 1 cells from p across.
            const float across = static_cast<float>(k - 1) * cs_;
            if (found && k > 0 && across * across > best) break;
            const int lx = std::max(x0, px - k), hx = std::min(x1, px + k);
            for (int z : {pz - k, pz + k}) {
                if (z >= z0 && z <= z1)
                    for (int x = lx; x <= hx; ++x) consider(x, z);
                if (k == 0) break;
            }
            for (int x : {px - k, px + k})
                if (x >= x0 && x <= x1)
                    for (int z = std::max(z0, pz - k + 1); z <= std::min(z1, pz + k - 1); ++z) consider(x, z);
        }
        return found;
    }

    // Whether a straight walk from a to b stays on walkable cells (every cell the segment touches).
    bool Visible(Vec3 a, Vec3 b) const {
        float ax = (a.x - ox_) / cs_, az = (a.z - oz_) / cs_;
        float bx = (b.x - ox_) / cs_, bz = (b.z - oz_) / cs_;
        int x = static_cast<int>(std::floor(ax)), z = static_cast<int>(std::floor(az));
        int ex = static_cast<int>(std::floor(bx)), ez = static_cast<int>(std::floor(bz));
        if (!Walk(x, z)) return false;
        float dx = bx - ax, dz = bz - az;
        int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
        float tdx = dx != 0 ? std::fabs(1 / dx) : 1e30f, tdz = dz != 0 ? std::fabs(1 / dz) : 1e30f;
        float tx = dx != 0 ? (sx > 0 ? (x + 1 - ax) : (ax - x)) * tdx : 1e30f;
        float tz = dz != 0 ? (sz > 0 ? (z + 1 - az) : (az - z)) * tdz : 1e30f;
        float y = height_[Index(x, z)];
        int guard = std::abs(ex - x) + std::abs(ez - z) + 2;
        while ((x != ex || z != ez) && guard-- > 0) {
            if (std::fabs(tx - tz) < 1e-6f) {
                // Through a corner: both side cells must be walkable too.
                if (!Walk(x + sx, z) || !Walk(x, z + sz)) return false;
                x += sx, z += sz, tx += tdx, tz += tdz;
            } else if (tx < tz) {
                x += sx, tx += tdx;
            } else {
                z += sz, tz += tdz;
            }
            if (!Walk(x, z)) return false;
            float ny = height_[Index(x, z)];
            if (std::fabs(ny - y) > Nav::kMaxClimb) return false;
            y = ny;
        }
        return true;
    }

    // A* from a's cell to b's; the corners of the string-pulled path into corners (b or, when b cannot
    // be reached, the reachable point nearest it, last).
    bool FindPath(Vec3 a, Vec3 b, std::vector<Vec3>* corners, Vec3* last, bool* partial) {
        int sx = CellX(a.x), sz = CellZ(a.z), gx = CellX(b.x), gz = CellZ(b.z);
        if (!Walk(sx, sz) || !Walk(gx, gz)) return false;
        // In sight: the string-pulled path would be the straight line whatever the search found.
        if (Visible(a, b)) {
            corners->assign(1, b);
            *last = b;
            *partial = false;
            return true;
        }
        int start = static_cast<int>(Index(sx, sz)), goal = static_cast<int>(Index(gx, gz));
        if (++search_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            std::fill(closed_.begin(), closed_.end(), 0);
            search_ = 1;
        }
        auto heuristic = [&](int i) {
            int dx = std::abs(i % w_ - gx), dz = std::abs(i / w_ - gz);
            return static_cast<float>(std::max(dx, dz) - std::min(dx, dz)) + kSqrt2 * std::min(dx, dz);
        };
        using Node = std::pair<float, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
        stamp_[start] = search_;
        g_[start] = 0;
        parent_[start] = -1;
        open.push({heuristic(start), start});
        int best = start;
        float bestH = heuristic(start);
        bool reached = false;
        const int dxs[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dzs[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        while (!open.empty()) {
            auto [f, i] = open.top();
            open.pop();
            if (closed_[i] == search_) continue;
            closed_[i] = search_;
            float h = heuristic(i);
            if (h < bestH) bestH = h, best = i;
            if (i == goal) {
                reached = true;
                break;
            }
            int x = i % w_, z = i / w_;
            float y = height_[i];
            for (int k = 0; k < 8; ++k) {
                int nx = x + dxs[k], nz = z + dzs[k];
                if (!Walk(nx, nz)) continue;
                if (k >= 4 && (!Walk(x + dxs[k], z) || !Walk(x, z + dzs[k]))) continue;
                int j = static_cast<int>(Index(nx, nz));
                if (std::fabs(height_[j] - y) > Nav::kMaxClimb || closed_[j] == search_) continue;
                float ng = g_[i] + (k >= 4 ? kSqrt2 : 1.0f);
                if (stamp_[j] == search_ && ng >= g_[j]) continue;
                stamp_[j] = search_;
                g_[j] = ng;
                parent_[j] = i;
                open.push({ng + heuristic(j), j});
            }
        }
        int endCell = reached ? goal : best;
        *partial = !reached;
        Vec3 end = b;
        if (!reached) {
            // The nearest point of the cell nearest the goal.
            int x = endCell % w_, z = endCell / w_;
            const float e = cs_ * 1e-3f;
            end = {std::clamp(b.x, ox_ + x * cs_ + e, ox_ + (x + 1) * cs_ - e), height_[endCell],
                   std::clamp(b.z, oz_ + z * cs_ + e, oz_ + (z + 1) * cs_ - e)};
        }
        cells_.clear();
        for (int i = endCell; i != -1; i = parent_[i]) cells_.push_back(i);
        std::reverse(cells_.begin(), cells_.end());
        // String pulling: from each corner, the furthest cell of the path still in sight.
        corners->clear();
        Vec3 from = a;
        size_t k = 0;
        while (k + 1 < cells_.size()) {
            if (Visible(from, end)) break;
            size_t far = k + 1;
            while (far + 1 < cells_.size() &&
                   Visible(from, Centre(cells_[far + 1] % w_, cells_[far + 1] / w_)))
                ++far;
            Vec3 c = Centre(cells_[far] % w_, cells_[far] / w_);
            corners->push_back(c);
            from = c;
            k = far;
        }
        corners->push_back(end);
        Tighten(a, *corners);
        *last = end;
        return true;
    }

    // The pulled corners are cells of the search's path, which bends wherever one of its equally short
    // cell paths happens to: a corner can stand metres off the corner of the obstacle it goes round,
    // where Detour's path turns on the obstacle's corner itself. Each corner slides along its two legs
    // in turn, as far as its neighbours still see it, which keeps the path walkable and shortens it,
    // and zigzags onto the obstacle's corner; a corner its neighbours see past goes.
    void Tighten(Vec3 start, std::vector<Vec3>& corners) const {
        for (int round = 0; round < kTightenRounds; ++round) {
            bool moved = false;
            for (size_t i = 0; i + 1 < corners.size(); ++i) {
                Vec3 p = i == 0 ? start : corners[i - 1], n = corners[i + 1];
                if (Visible(p, n)) {
                    corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
                    moved = true;
                    --i;
                    continue;
                }
                Vec3& c = corners[i];
                // Toward the next corner while the previous one sees it, then toward the previous one
                // while the next one sees it.
                for (int leg = 0; leg < 2; ++leg) {
                    Vec3 from = c, to = leg == 0 ? n : p;
                    float lo = 0, hi = 1;
                    for (int k = 0; k < kTightenSearch; ++k) {
                        float t = (lo + hi) / 2;
                        Vec3 q = from + (to - from) * t;
                        if (leg == 0 ? Visible(p, q) : Visible(q, n))
                            lo = t;
                        else
                            hi = t;
                    }
                    if (lo * Flat(from, to) < cs_ * 0.05f) continue;
                    Vec3 q = from + (to - from) * lo;
                    int qx = CellX(q.x), qz = CellZ(q.z);
                    if (!Walk(qx, qz)) continue;
                    q.y = height_[Index(qx, qz)];
                    c = q;
                    moved = true;
                }
            }
            if (!moved) break;
        }
    }

    void Measure(Agent& a) {
        a.next = 0;
        a.tail.assign(a.corners.size(), 0);
        for (size_t i = a.corners.size() - 1; i-- > 0;)
            a.tail[i] = a.tail[i + 1] + Vec3::Distance(a.corners[i], a.corners[i + 1]);
    }

    // Passes corners that are reached, and the next one when the one after is already in sight (an
    // agent pushed aside walks on rather than back).
    void Advance(Agent& a, Vec3 pos) {
        if (a.blocked) {
            // Pushed off its line onto a wall's edge: the path from here on is found afresh (same end).
            a.blocked = false;
            if (!Visible(pos, a.corners[a.next])) {
                std::vector<Vec3> corners;
                Vec3 last;
                bool partial = false;
                if (FindPath(pos, a.corners.back(), &corners, &last, &partial) && !partial) {
                    a.corners = std::move(corners);
                    Measure(a);
                }
            }
        }
        while (a.next + 1 < a.corners.size() && Flat(pos, a.corners[a.next]) < kCornerReached) ++a.next;
        if (a.next + 1 < a.corners.size() && Flat(pos, a.corners[a.next]) < a.params.radius &&
            Visible(pos, a.corners[a.next + 1]))
            ++a.next;
    }

    // The agent's nearest neighbours within its range (kNeighbourRange radii), as Detour's crowd
    // finds them: at most kMaxNeighbours, nearest first. Last step's full list, where its agents stand
    // now, bounds how far this step's farthest can be, and only the cells within that are measured (the
    // same list: agents move a few centimetres a step).
    void FindNeighbours(int i) {
        const Body& a = body_[i];
        const float range = a.radius * kNeighbourRange;
        float d2s[kMaxNeighbours];
        Near& near = near_[i];
        auto accept = [&](const NavNeighbourGrid::Item& n, float d2) {
            return n.idx != i && d2 < range * range;
        };
        bool held = near.n == kMaxNeighbours;
        float bound = 0;
        for (int k = 0; k < kMaxNeighbours && held; ++k) {
            const int j = near.idx[k];
            const float dx = a.pos.x - body_[j].pos.x, dz = a.pos.z - body_[j].pos.z;
            const float d2 = dx * dx + dz * dz;
            held = alive_[j] && j != i && d2 < range * range;
            bound = std::max(bound, d2);
        }
        const int found =
            held ? neighbours_.NearestWithin(a.pos.x, a.pos.z, range, bound, kMaxNeighbours, near.idx, d2s,
                                             accept)
                 : neighbours_.Nearest(a.pos.x, a.pos.z, range, kMaxNeighbours, near.idx, d2s, accept);
        near.n = found;
    }

    // Detour's separation: away from each neighbour, weighted by closeness, averaged; a result faster
    // than the agent's top speed is scaled back as Detour scales it (by the square of the ratio), so a
    // unit pressed by a crowd slows as much on both engines.
    void Separate(int i, float speed, bool finalApproach) {
        Agent& a = agents_[i];
        const Body& me = body_[i];
        const Near& near = near_[i];
        const Vec3 pos = me.pos;
        float range = me.radius * kNeighbourRange;
        if (range <= 0) return;
        Vec3 disp{};
        float w = 0;
        for (int n = 0; n < near.n; ++n) {
            const Body& b = body_[near.idx[n]];
            float d2 = Flat2(pos, b.pos);
            if (d2 < 1e-5f || d2 > range * range) continue;
            float d = std::sqrt(d2);
            float weight = kSeparationWeight * (1 - d2 / (range * range));
            disp += Vec3{pos.x - b.pos.x, 0, pos.z - b.pos.z} * (weight / d);
            w += 1;
        }
        if (w > 1e-4f) {
            a.steer += disp * (1 / w);
            float s2 = a.steer.SqrLength(), top2 = a.params.speed * a.params.speed;
            if (s2 > top2) a.steer = a.steer * (top2 / s2);
        }
        // Without Detour's velocity sampling two agents walking into each other would stand nose to
        // nose: each one steps aside of a neighbour ahead on its line that it is closing on (one walking
        // the same way as fast is no obstacle), away from the side the neighbour is on, to the right of
        // one dead ahead, so pairs pass, a crossing turns like a roundabout and an overtaking unit keeps
        // to the side it came up on. Not on the final approach, where Detour walks straight in too.
        float s = a.dvel.Length();
        if (s > 1e-4f && !finalApproach) {
            Vec3 dir = a.dvel * (1 / s), right{dir.z, 0, -dir.x};
            for (int n = 0; n < near.n; ++n) {
                const int j = near.idx[n];
                const Body& b = body_[j];
                Vec3 to{b.pos.x - pos.x, 0, b.pos.z - pos.z};
                float ahead = Vec3::Dot(to, dir), side = Vec3::Dot(to, right);
                float reach = (me.radius + b.radius) * kSidestepReach;
                if (ahead <= 0 || ahead > range || std::fabs(side) > reach) continue;
                float closing = Vec3::Dot(a.dvel - agents_[j].vel, dir);
                if (closing <= 0) continue;
                // Passed on the side the agent is already on of it; one dead ahead, on the right.
                float way = side > kDeadAhead ? -1.0f : 1.0f;
                a.steer += right * (way * speed * (1 - ahead / range) * std::min(1.0f, closing / s));
            }
        }
        float s2 = a.steer.SqrLength();
        if (s2 > speed * speed && s2 > 0) a.steer = a.steer * (speed / std::sqrt(s2));
    }

    // A move that ends on a blocked cell slides along the wall (x or z alone) or stays put.
    void MoveTo(int i, Vec3 to) {
        Vec3& at = body_[i].pos;
        auto ok = [&](Vec3 p) {
            int x = CellX(p.x), z = CellZ(p.z);
            return Walk(x, z) && std::fabs(height_[Index(x, z)] - at.y) <= Nav::kMaxClimb;
        };
        Vec3 p = to;
        if (!ok(p)) {
            p = {to.x, at.y, at.z};
            if (!ok(p)) p = {at.x, at.y, to.z};
            agents_[i].blocked = true;
            if (!ok(p)) return;
        }
        p.y = height_[Index(CellX(p.x), CellZ(p.z))];
        at = p;
    }

    // Every live agent's place on the ground, for the neighbour search. Of two neighbours at exactly
    // the same distance an agent keeps the one earlier in the order of a walk over cells of
    // kNeighbourCell from the grid's corner, row by row, each cell's agents by index from the highest
    // down: the order the engine has always kept them in, whatever the search's own cells.
    void FillNeighbours() {
        float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
        for (int i : live_) {
            const Vec3 p = body_[i].pos;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
        neighbours_.Reset(minX, minZ, std::max(minX, maxX), std::max(minZ, maxZ), kSearchCell,
                          kMaxSearchSide);
        for (int i : live_) {
            const Vec3 p = body_[i].pos;
            const auto order =
                static_cast<uint64_t>(NeighbourCell(p)) << 32 | (0xffffffffu - static_cast<uint32_t>(i));
            neighbours_.Add({p.x, p.y, p.z, 0, i, order});
        }
        neighbours_.Sort();
    }
    int NeighbourCell(Vec3 p) const {
        int x = std::clamp(static_cast<int>(std::floor((p.x - ox_) / kNeighbourCell)), 0, nw_ - 1);
        int z = std::clamp(static_cast<int>(std::floor((p.z - oz_) / kNeighbourCell)), 0, nh_ - 1);
        return z * nw_ + x;
    }

    bool built_ = false;
    float cs_ = Nav::kCellSize, ox_ = 0, oz_ = 0;
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> walk_;
    std::vector<float> height_;
    // The search's scratch: cost so far, parent, and the search that last touched each cell.
    std::vector<float> g_;
    std::vector<int> parent_;
    std::vector<uint32_t> stamp_, closed_;
    uint32_t search_ = 0;
    std::vector<int> cells_;
    std::vector<Agent> agents_;
    std::vector<Body> body_;      // by handle
    std::vector<Near> near_;      // by handle
    std::vector<Vec3> push_;      // by handle: the overlap pass's push
    std::vector<uint8_t> alive_;  // by handle: live, packed for the neighbour search's check
    std::vector<int> live_;       // live handles, ascending
    std::vector<int> free_;
    int nw_ = 1, nh_ = 1;
    NavNeighbourGrid neighbours_;
};

}  // namespace

std::unique_ptr<NavBackend> MakeGridNavBackend() { return std::make_unique<GridBackend>(); }
std::unique_ptr<NavBackend> MakeBrowserNavBackend() { return MakeGridNavBackend(); }

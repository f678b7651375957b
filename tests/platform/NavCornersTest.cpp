// The crowd's own corner search against the path corridor's: the same corners, flags and polygons to
// the bit, from anywhere on a small mesh to anywhere, with the end kept, moved, or on the start's
// polygon. A mesh of square cells around a hole, so that paths turn corners and funnels close.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/NavCrowd.h"

namespace {

constexpr int kSide = 6;  // cells a side; the middle 2 × 2 are a hole
constexpr unsigned short kBorder = 0xffff;

bool Hole(int x, int z) { return x >= 2 && x <= 3 && z >= 2 && z <= 3; }

struct Mesh {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<dtPolyRef> polys;
    std::vector<int> cellX, cellZ;  // each polygon's cell
    ~Mesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

std::unique_ptr<Mesh> MakeMesh() {
    const int nvp = 6;
    std::vector<unsigned short> verts;
    for (int z = 0; z <= kSide; ++z)
        for (int x = 0; x <= kSide; ++x) verts.insert(verts.end(), {(unsigned short)x, 0, (unsigned short)z});
    std::vector<int> cellPoly(kSide * kSide, -1);
    int npolys = 0;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            if (!Hole(x, z)) cellPoly[z * kSide + x] = npolys++;
    auto vert = [](int x, int z) { return (unsigned short)(z * (kSide + 1) + x); };
    auto poly = [&](int x, int z) -> unsigned short {
        if (x < 0 || z < 0 || x >= kSide || z >= kSide || cellPoly[z * kSide + x] < 0) return kBorder;
        return (unsigned short)cellPoly[z * kSide + x];
    };
    std::vector<unsigned short> polys(npolys * 2 * nvp, kBorder);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            if (cellPoly[z * kSide + x] < 0) continue;
            unsigned short* p = &polys[cellPoly[z * kSide + x] * 2 * nvp];
            // Corners clockwise seen from above; edge k runs from corner k to k + 1.
            const unsigned short c[4] = {vert(x, z), vert(x, z + 1), vert(x + 1, z + 1), vert(x + 1, z)};
            const unsigned short n[4] = {poly(x - 1, z), poly(x, z + 1), poly(x + 1, z), poly(x, z - 1)};
            for (int k = 0; k < 4; ++k) p[k] = c[k], p[nvp + k] = n[k];
        }
    std::vector<unsigned short> flags(npolys, 1);
    std::vector<unsigned char> areas(npolys, 63);
    dtNavMeshCreateParams params{};
    params.verts = verts.data();
    params.vertCount = (kSide + 1) * (kSide + 1);
    params.polys = polys.data();
    params.polyAreas = areas.data();
    params.polyFlags = flags.data();
    params.polyCount = npolys;
    params.nvp = nvp;
    params.walkableHeight = 2;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.5f;
    const float bmin[3] = {0, 0, 0}, bmax[3] = {kSide, 1, kSide};
    dtVcopy(params.bmin, bmin);
    dtVcopy(params.bmax, bmax);
    params.cs = 1;
    params.ch = 0.5f;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return nullptr;
    auto m = std::make_unique<Mesh>();
    m->mesh = dtAllocNavMesh();
    if (dtStatusFailed(m->mesh->init(data, size, DT_TILE_FREE_DATA))) return nullptr;
    m->query = dtAllocNavMeshQuery();
    if (dtStatusFailed(m->query->init(m->mesh, 2048))) return nullptr;
    const dtQueryFilter filter;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            if (Hole(x, z)) continue;
            const float c[3] = {x + 0.5f, 0, z + 0.5f}, ext[3] = {0.1f, 1, 0.1f};
            dtPolyRef ref = 0;
            float nearest[3];
            m->query->findNearestPoly(c, ext, &filter, &ref, nearest);
            if (!ref) return nullptr;
            m->polys.push_back(ref);
            m->cellX.push_back(x);
            m->cellZ.push_back(z);
        }
    return m;
}

// A point on the ground of the mesh, with its polygon; now and then right on a cell's edge or corner.
struct Spot {
    float pos[3];
    dtPolyRef ref;
};
Spot RandomSpot(const Mesh& m, std::mt19937& rng) {
    std::uniform_int_distribution<int> cell(0, static_cast<int>(m.polys.size()) - 1);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Spot s{};
    const int c = cell(rng);
    s.ref = m.polys[c];
    const int cx = m.cellX[c], cz = m.cellZ[c];
    const int kind = static_cast<int>(u(rng) * 8);
    s.pos[0] = cx + (kind == 0 ? 0.0f : kind == 1 ? 1.0f : u(rng));
    s.pos[1] = 0;
    s.pos[2] = cz + (kind == 2 ? 0.0f : u(rng));
    return s;
}

struct Found {
    int n = 0;
    float verts[NavCrowd::kMaxCorners * 3] = {};
    unsigned char flags[NavCrowd::kMaxCorners] = {};
    dtPolyRef polys[NavCrowd::kMaxCorners] = {};
};

void ExpectSame(const Found& want, const NavCrowd::Agent& ag, const char* what) {
    ASSERT_EQ(want.n, ag.ncorners) << what;
    EXPECT_EQ(0, std::memcmp(want.verts, ag.cornerVerts, sizeof(float) * 3 * want.n)) << what;
    EXPECT_EQ(0, std::memcmp(want.flags, ag.cornerFlags, want.n)) << what;
    EXPECT_EQ(0, std::memcmp(want.polys, ag.cornerPolys, sizeof(dtPolyRef) * want.n)) << what;
}

TEST(NavCornersTest, TheCrowdFindsTheCorridorsOwnCornersToTheBit) {
    auto m = MakeMesh();
    ASSERT_TRUE(m);
    const dtQueryFilter filter;
    std::mt19937 rng(7);
    auto ag = std::make_unique<NavCrowd::Agent>();
    ASSERT_TRUE(ag->corridor.init(NavCrowd::kMaxPath));
    dtPathCorridor ref;
    ASSERT_TRUE(ref.init(NavCrowd::kMaxPath));
    dtPolyRef path[NavCrowd::kMaxPath];
    int turns = 0;
    for (int round = 0; round < 3000; ++round) {
        const Spot from = RandomSpot(*m, rng), to = RandomSpot(*m, rng);
        int n = 0;
        ASSERT_TRUE(dtStatusSucceed(
            m->query->findPath(from.ref, to.ref, from.pos, to.pos, &filter, path, &n, NavCrowd::kMaxPath)));
        for (dtPathCorridor* c : {&ag->corridor, &ref}) {
            c->reset(from.ref, from.pos);
            c->setCorridor(to.pos, path, n);
        }
        Found want;
        want.n = ref.findCorners(want.verts, want.flags, want.polys, NavCrowd::kMaxCorners, m->query, &filter);
        NavCrowd::FindCorners(*ag, m->query);
        ExpectSame(want, *ag, "a new path");
        turns += want.n > 1;
        // Again with the end where it was (its clamp kept from the last search), from a step further on.
        const Spot step = RandomSpot(*m, rng);
        for (dtPathCorridor* c : {&ag->corridor, &ref}) c->movePosition(step.pos, m->query, &filter);
        want.n = ref.findCorners(want.verts, want.flags, want.polys, NavCrowd::kMaxCorners, m->query, &filter);
        NavCrowd::FindCorners(*ag, m->query);
        ExpectSame(want, *ag, "the same end");
        // And with the end slid somewhere else: its clamp is made afresh.
        const Spot end = RandomSpot(*m, rng);
        for (dtPathCorridor* c : {&ag->corridor, &ref}) c->moveTargetPosition(end.pos, m->query, &filter);
        want.n = ref.findCorners(want.verts, want.flags, want.polys, NavCrowd::kMaxCorners, m->query, &filter);
        NavCrowd::FindCorners(*ag, m->query);
        ExpectSame(want, *ag, "a moved end");
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(turns, 300);  // paths round the hole, not only straight lines
}

}  // namespace

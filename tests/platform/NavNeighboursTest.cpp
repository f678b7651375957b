// The crowds' nearest-neighbour search: its lists against a plain walk over every agent, and the
// search bounded by a caller's known distance against the unbounded one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/NavNeighbours.h"

namespace {

struct NeighbourPlace {
    float x, z;
};

struct NeighbourList {
    std::vector<int> idx;
    std::vector<float> dist;
    bool operator==(const NeighbourList&) const = default;
};

// Places of a melee, a sparse field, and a lattice whose many equally far neighbours leave the order
// to decide; every place is in the grid, as the crowds' are.
std::vector<NeighbourPlace> MeleePlaces(int kind, std::mt19937& rng) {
    std::vector<NeighbourPlace> out;
    if (kind == 0) {
        std::normal_distribution<float> g(0, 3);
        for (int i = 0; i < 600; ++i) out.push_back({40 + g(rng), 25 + g(rng)});
    } else if (kind == 1) {
        std::uniform_real_distribution<float> u(0, 60);
        for (int i = 0; i < 200; ++i) out.push_back({u(rng), u(rng)});
    } else {
        for (int z = 0; z < 20; ++z)
            for (int x = 0; x < 20; ++x) out.push_back({10 + x * 0.75f, -5 + z * 0.75f});
    }
    return out;
}

// Every item but the searcher's own, within range.
struct Accept {
    int self;
    float range;
    bool operator()(const NavNeighbourGrid::Item& it, float d) const {
        return it.idx != self && d < range * range;
    }
};

class NeighbourSearchFixture {
public:
    NeighbourSearchFixture(const std::vector<NeighbourPlace>& places, float cell) : places_(places) {
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (const NeighbourPlace& p : places)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
        grid_.Reset(x0, z0, x1, z1, cell, 1024);
        // Orders out of the places' order, with a few the same cell would give, as the engines' are.
        for (int i = 0; i < static_cast<int>(places.size()); ++i)
            grid_.Add({places[i].x, 0, places[i].z, 2, i, Order(i)});
        grid_.Sort();
    }
    uint64_t Order(int i) const { return static_cast<uint64_t>((i * 7919) % 613) << 32 | uint64_t(i); }
    float Dist(int self, int other) const {
        const float dx = places_[self].x - places_[other].x, dz = places_[self].z - places_[other].z;
        return dx * dx + dz * dz;
    }

    // Every other place within range, nearest first and equally near by order.
    NeighbourList Walk(int self, float range, int maxOut) const {
        std::vector<int> all;
        for (int i = 0; i < static_cast<int>(places_.size()); ++i)
            if (i != self && Dist(self, i) < range * range) all.push_back(i);
        std::sort(all.begin(), all.end(), [&](int a, int b) {
            return Dist(self, a) < Dist(self, b) || (Dist(self, a) == Dist(self, b) && Order(a) < Order(b));
        });
        all.resize(std::min<size_t>(all.size(), static_cast<size_t>(maxOut)));
        NeighbourList f;
        for (int i : all) f.idx.push_back(i), f.dist.push_back(Dist(self, i));
        return f;
    }
    NeighbourList Nearest(int self, float range, int maxOut) const {
        return Keep(maxOut, [&](int* idx, float* dist) {
            return grid_.Nearest(places_[self].x, places_[self].z, range, maxOut, idx, dist,
                                 Accept{self, range});
        });
    }
    NeighbourList Within(int self, float range, float bound, int maxOut) const {
        return Keep(maxOut, [&](int* idx, float* dist) {
            return grid_.NearestWithin(places_[self].x, places_[self].z, range, bound, maxOut, idx, dist,
                                       Accept{self, range});
        });
    }

private:
    template <class Search>
    static NeighbourList Keep(int maxOut, Search&& search) {
        int idx[NavNeighbourGrid::kMaxOut];
        float dist[NavNeighbourGrid::kMaxOut];
        const int n = search(idx, dist);
        EXPECT_LE(n, maxOut);
        NeighbourList f;
        f.idx.assign(idx, idx + n);
        f.dist.assign(dist, dist + n);
        return f;
    }

    std::vector<NeighbourPlace> places_;
    NavNeighbourGrid grid_;
};

TEST(NavNeighboursTest, BothSearchesKeepWhatAPlainWalkWouldInItsOrder) {
    struct Case {
        int scene;
        float cell, range;
        int maxOut;
    };
    const Case cases[] = {{0, 0.75f, 2.5f, 6}, {0, 0.5f, 1.0f, 6},   {0, 1.25f, 4.0f, 16},
                          {1, 0.75f, 2.5f, 6}, {1, 0.75f, 12.0f, 3}, {2, 0.75f, 2.5f, 6},
                          {2, 0.75f, 1.6f, 6}, {2, 1.0f, 2.5f, 1}};
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << " cell " << c.cell << " range " << c.range);
        const std::vector<NeighbourPlace> places = MeleePlaces(c.scene, rng);
        const NeighbourSearchFixture search(places, c.cell);
        for (int self = 0; self < static_cast<int>(places.size()); ++self) {
            const NeighbourList walk = search.Walk(self, c.range, c.maxOut);
            ASSERT_EQ(search.Nearest(self, c.range, c.maxOut), walk) << "place " << self;
            if (static_cast<int>(walk.idx.size()) < c.maxOut) continue;
            // Bounds the bounded search may be given: the farthest kept itself (with its ties, and
            // others just as far, right at the bound), a looser bound from other accepted places, and
            // one past the range.
            std::vector<float> bounds = {walk.dist.back(), walk.dist.back() * 1.5f + 0.1f,
                                         c.range * c.range * 4};
            for (float bound : bounds)
                ASSERT_EQ(search.Within(self, c.range, bound, c.maxOut), walk)
                    << "place " << self << " bound " << bound;
        }
    }
}

TEST(NavNeighboursTest, ASearchOfNothingFindsNothing) {
    NavNeighbourGrid grid;
    grid.Reset(0, 0, 10, 10, 0.75f, 1024);
    grid.Sort();
    int idx[6];
    float dist[6];
    auto any = [](const NavNeighbourGrid::Item&, float) { return true; };
    EXPECT_EQ(grid.NearestWithin(5, 5, 2.5f, 1, 6, idx, dist, any), 0);
    grid.Add({5, 0, 5, 2, 0, 0});
    grid.Sort();
    EXPECT_EQ(grid.NearestWithin(5, 5, 2.5f, 1, 0, idx, dist, any), 0);
    EXPECT_EQ(grid.NearestWithin(5, 5, 2.5f, 1, 6, idx, dist, any), 1);
}

}  // namespace

// The grid of unit positions: its nearest is a plain walk's over the same list, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/Random.h"
#include "platform/UnitGrid.h"

namespace {

// The walk the grid stands in for: the nearest accepted unit, between equal distances the lowest place.
UnitGrid::Found Walk(const std::vector<Vec3>& at, const std::vector<uint32_t>& places, Vec3 from,
                     const std::function<bool(uint32_t)>& accept) {
    UnitGrid::Found best;
    for (uint32_t i = 0; i < at.size(); ++i) {
        if (!accept(i)) continue;
        float d = Vec3::Distance(from, at[i]);
        if (!best || d < best.distance || (d == best.distance && places[i] < places[best.unit])) best = {i, d};
    }
    return best;
}

}  // namespace

TEST(UnitGridTest, TheNearestIsThePlainWalksWithTiesToTheLowestPlace) {
    const struct {
        const char* field;
        float spread;  // half the width of the field, metres
        float lattice;  // positions rounded to this (equal distances everywhere), 0: none
        int units;
    } fields[] = {
        {"a melee on a 1 m lattice", 30, 1, 500},
        {"scattered", 60, 0, 300},
        {"wider than the grid's cells at their smallest", 900, 2, 400},
        {"one unit", 5, 0, 1},
        {"everyone on one spot", 5, 1000, 20},
    };
    Pcg32 rng(11);
    for (const auto& f : fields) {
        std::vector<Vec3> at;
        for (int i = 0; i < f.units; ++i) {
            Vec3 p{rng.Range(-f.spread, f.spread), rng.Range(0.f, 1.f), rng.Range(-f.spread, f.spread)};
            if (f.lattice > 0) p = {std::round(p.x / f.lattice) * f.lattice, 0, std::round(p.z / f.lattice) * f.lattice};
            at.push_back(p);
        }
        // Places that are not the list's order, so a tie is settled by the place alone.
        std::vector<uint32_t> places(at.size());
        std::iota(places.begin(), places.end(), 0u);
        for (size_t i = places.size(); i > 1; --i)
            std::swap(places[i - 1], places[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
        UnitGrid grid(3);
        grid.Fill(at, places);
        const std::function<bool(uint32_t)> filters[] = {
            [](uint32_t) { return true; },
            [](uint32_t i) { return i % 3 != 0; },
            [](uint32_t) { return false; },
        };
        for (const auto& accept : filters)
            for (int q = 0; q < 300; ++q) {
                // Inside the crowd, on its lattice, and far outside it.
                Vec3 from{rng.Range(-f.spread, f.spread), 0, rng.Range(-f.spread, f.spread)};
                if (q % 3 == 0 && f.lattice > 0) from = at[static_cast<size_t>(q) % at.size()] + Vec3{f.lattice / 2, 0, 0};
                if (q % 7 == 0) from = from * 25.f;
                const UnitGrid::Found walk = Walk(at, places, from, accept);
                const UnitGrid::Found found = grid.Nearest(from, accept);
                ASSERT_EQ(static_cast<bool>(found), static_cast<bool>(walk)) << f.field << ", query " << q;
                if (!walk) continue;
                ASSERT_EQ(found.unit, walk.unit) << f.field << ", query " << q;
                EXPECT_EQ(found.distance, walk.distance);
            }
    }
    UnitGrid empty(3);
    empty.Fill({}, {});
    EXPECT_FALSE(empty.Nearest({0, 0, 0}, [](uint32_t) { return true; }));
}

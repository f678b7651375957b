#pragma once
// Where the units stand, in square cells over the field, and the nearest of them to a point.
//
// The grid is filled in one go from a list of positions, each with its place in an order of the
// caller's (a tag search's scene order). A search looks at the cells around the point, ring after
// ring, only at the cells that hold anything, until no farther ring can hold anything nearer. Its
// answer is exactly a plain walk's over the list: the nearest by straight-line distance
// (Vec3::Distance, to the bit), between equal distances the one with the lowest place, among the
// units the caller still accepts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Math.h"

class UnitGrid {
public:
    // Cells of `cellSize` metres; a field wider than kMaxCells cells a side gets bigger cells instead.
    explicit UnitGrid(float cellSize) : minCell_(cellSize) {}

    // Unit i stands at positions[i] and has the place places[i]; both lists are as long.
    void Fill(const std::vector<Vec3>& positions, const std::vector<uint32_t>& places);
    bool empty() const { return entries_.empty(); }

    struct Found {
        uint32_t unit = kNone;  // its index in the lists the grid was filled from
        float distance = 0;
        explicit operator bool() const { return unit != kNone; }
    };
    // The nearest unit to `from` that accept(unit) lets through; accept is asked only of a unit
    // that would be the answer so far.
    template <class Accept>
    Found Nearest(Vec3 from, Accept&& accept) const;

    static constexpr int kMaxCells = 128;  // two words of a Mask

private:
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    // Cell edges and positions are both rounded floats; a ring is skipped only when everything found
    // so far is nearer than its edge by more than this.
    static constexpr float kEdgeSlack = 1e-3f;

    struct Entry {
        Vec3 position;
        uint32_t unit;
        uint32_t place;
    };
    // One bit per cell of a row or a column.
    struct Mask {
        uint64_t words[2] = {0, 0};
        void Set(int i) { words[i >> 6] |= uint64_t{1} << (i & 63); }
        // Calls f(i) for every set bit from lo to hi, in order.
        template <class F>
        void ForEach(int lo, int hi, F&& f) const {
            for (int w = lo >> 6; w <= (hi >> 6); ++w) {
                uint64_t bits = words[w];
                int base = w << 6;
                if (lo > base) bits &= ~uint64_t{0} << (lo - base);
                if (hi < base + 63) bits &= ~uint64_t{0} >> (63 - (hi - base));
                while (bits) {
                    f(base + __builtin_ctzll(bits));
                    bits &= bits - 1;
                }
            }
        }
    };

    float minCell_;
    float x0_ = 0, z0_ = 0, cell_ = 0;
    int nx_ = 0, nz_ = 0;
    std::vector<uint32_t> cellStart_;  // nx × nz + 1 offsets into entries
    std::vector<Entry> entries_;       // grouped by cell, in list order within a cell
    // Which cells hold anything, by row and by column, so a ring over empty field costs a few words.
    std::vector<Mask> rowMask_, colMask_;
    std::vector<uint32_t> next_;  // scratch of the fill, kept for its capacity
};

template <class Accept>
UnitGrid::Found UnitGrid::Nearest(Vec3 from, Accept&& accept) const {
    if (entries_.empty()) return {};
    // Rings are counted from the point's own cell, even off the grid (a soldier behind every enemy),
    // so the edge bound below holds; cells off the grid are simply empty.
    auto cellIndex = [&](float v, float origin, int n) {
        float c = std::floor((v - origin) / cell_);
        return static_cast<int>(std::clamp(c, -1024.f, static_cast<float>(n + 1024)));
    };
    const int cx = cellIndex(from.x, x0_, nx_);
    const int cz = cellIndex(from.z, z0_, nz_);
    const int lastRing = std::max({std::abs(cx), std::abs(nx_ - 1 - cx), std::abs(cz), std::abs(nz_ - 1 - cz)});
    Found best;
    uint32_t bestPlace = kNone;
    float bestSquared = 0;
    auto visit = [&](int i, int j) {
        if (i < 0 || i >= nx_ || j < 0 || j >= nz_) return;
        size_t c = static_cast<size_t>(j) * static_cast<size_t>(nx_) + static_cast<size_t>(i);
        for (uint32_t e = cellStart_[c]; e < cellStart_[c + 1]; ++e) {
            const Entry& entry = entries_[e];
            // The squared distance rules out the clearly farther ones; the root is taken only where it
            // could win or tie, and it is the plain walk's own figure (Vec3::Distance).
            float d2 = (from - entry.position).SqrLength();
            if (best && d2 > bestSquared * (1 + 1e-5f)) continue;
            float d = std::sqrt(d2);
            if (best && (d > best.distance || (d == best.distance && entry.place > bestPlace))) continue;
            if (!accept(entry.unit)) continue;
            best = {entry.unit, d};
            bestPlace = entry.place;
            bestSquared = d2;
        }
    };
    for (int k = 0; k <= lastRing; ++k) {
        if (k > 0 && best) {
            // Everything in ring k lies outside the square of rings 0 .. k-1, so at least as far as
            // that square's nearest edge.
            float inLoX = from.x - (x0_ + static_cast<float>(cx - k + 1) * cell_);
            float inHiX = x0_ + static_cast<float>(cx + k) * cell_ - from.x;
            float inLoZ = from.z - (z0_ + static_cast<float>(cz - k + 1) * cell_);
            float inHiZ = z0_ + static_cast<float>(cz + k) * cell_ - from.z;
            float edge = std::max(0.f, std::min({inLoX, inHiX, inLoZ, inHiZ}));
            if (best.distance < edge - kEdgeSlack) break;
        }
        // Ring k: the rows cz ± k across, then the columns cx ± k between them, only their occupied
        // cells.
        const int iLo = std::max(0, cx - k), iHi = std::min(nx_ - 1, cx + k);
        const int jLo = std::max(0, cz - k + 1), jHi = std::min(nz_ - 1, cz + k - 1);
        for (int j : {cz - k, cz + k}) {
            if (j >= 0 && j < nz_ && iLo <= iHi)
                rowMask_[static_cast<size_t>(j)].ForEach(iLo, iHi, [&](int i) { visit(i, j); });
            if (k == 0) break;
        }
        for (int i : {cx - k, cx + k}) {
            if (k == 0) break;
            if (i >= 0 && i < nx_ && jLo <= jHi)
                colMask_[static_cast<size_t>(i)].ForEach(jLo, jHi, [&](int j) { visit(i, j); });
        }
    }
    return best;
}

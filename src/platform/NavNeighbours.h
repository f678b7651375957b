#pragma once
// The nearest few agents around a point, for both navigation engines' crowds.
//
// Agents' places are sorted into fine square cells once a step; a search looks at the point's own
// cell and then ring after ring of cells around it, and stops at the first ring that lies further
// than the farthest of the few it keeps (or than its range). In a dense melee that is a ring or two,
// whatever the density: a fixed window of cells measures every agent in it, ten times as many as it
// keeps in a battle of thousands.
//
// Which agents are kept, and in what order, is the same as a plain walk over every agent in range
// would keep: nearest first, and of agents at exactly the same distance the one with the lower
// `order` first (each engine gives the order its own walk visited them in).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class NavNeighbourGrid {
public:
    struct Item {
        float x, y, z, height;
        int idx;
        uint64_t order;
    };

    // Empties the grid for places within [minX, maxX] × [minZ, maxZ], in cells of about `cell`
    // metres (coarser when the span would need more than maxSide of them a side).
    void Reset(float minX, float minZ, float maxX, float maxZ, float cell, int maxSide) {
        const float span = std::max(maxX - minX, maxZ - minZ);
        if (span / cell >= static_cast<float>(maxSide)) cell = span / static_cast<float>(maxSide - 1);
        cell_ = cell;
        perCell_ = 1 / cell;
        minX_ = minX;
        minZ_ = minZ;
        w_ = static_cast<int>((maxX - minX) / cell) + 1;
        h_ = static_cast<int>((maxZ - minZ) / cell) + 1;
        start_.assign(static_cast<size_t>(w_) * h_ + 1, 0);
        items_.clear();
        cellOf_.clear();
    }
    // Items are added in any order; Sort makes them searchable.
    void Add(const Item& item) {
        cellOf_.push_back(Cell(item.x, item.z));
        ++start_[static_cast<size_t>(cellOf_.back())];
        items_.push_back(item);
    }
    // A counting sort in place: summed up, each cell's count says where the cell ends; the items go in
    // from the last, each just before the end of its cell, which leaves every cell's start where it
    // begins and its items in the order they came.
    void Sort() {
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        sorted_.resize(items_.size());
        for (size_t k = items_.size(); k-- > 0;)
            sorted_[static_cast<size_t>(--start_[cellOf_[k]])] = items_[k];
    }

    // The nearest at most maxOut (up to kMaxOut) items within range of (x, z) (squared distance at
    // most range²) that accept(item, squared distance) lets through, nearest first, into idx[] and
    // their squared distances into dist[]; returns how many.
    template <class Accept>
    int Nearest(float x, float z, float range, int maxOut, int* idx, float* dist, Accept&& accept) const {
        return Search<false>(x, z, range, maxOut, idx, nullptr, dist, accept);
    }
    // The same, and the items themselves (valid until the next Reset) into kept[].
    template <class Accept>
    int Nearest(float x, float z, float range, int maxOut, int* idx, const Item** kept, float* dist,
                Accept&& accept) const {
        return Search<true>(x, z, range, maxOut, idx, kept, dist, accept);
    }

    // The same list as Nearest's, when the caller knows how far the farthest of the maxOut it will keep
    // can be at most: boundSqr, a squared distance at or past that of maxOut items it would accept
    // (say last step's neighbours where they stand now). Only the rows of cells, and the run of each
    // row, that reach within that bound (and the range) are measured: a disc's worth of cells rather
    // than the square of rings around it.
    template <class Accept>
    int NearestWithin(float x, float z, float range, float boundSqr, int maxOut, int* idx, float* dist,
                      Accept&& accept) const {
        maxOut = std::clamp(maxOut, 0, kMaxOut);
        if (maxOut == 0 || items_.empty()) return 0;
        // Nothing further than the bound can be kept: maxOut others lie within it. A hair of slack in
        // case the caller measured its bound in other arithmetic.
        const float limit = std::min(boundSqr * (1 + 1e-5f), range * range);
        uint64_t order[kMaxOut];
        int n = 0;
        // The bound's distance, with a margin for the rounding of places into cells and of the root.
        const float reach = std::sqrt(limit) * (1 + 1e-5f) + kMargin;
        // Cells are found multiplying rather than dividing by the cell's size: the spans reach a margin
        // past the bound, far more than that rounding, and a row or column found one off for the point
        // itself only measures a strip more. (Truncation is the floor here: whatever lies below the
        // first cell is clamped to it.)
        const int cx = std::clamp(static_cast<int>((x - minX_) * perCell_), 0, w_ - 1);
        const int cz = std::clamp(static_cast<int>((z - minZ_) * perCell_), 0, h_ - 1);
        const int z0 = std::clamp(static_cast<int>((z - reach - minZ_) * perCell_), 0, cz);
        const int z1 = std::clamp(static_cast<int>((z + reach - minZ_) * perCell_), cz, h_ - 1);
        // The point's own row first and then outward, so the nearest come in early and the list
        // fills with them rather than being reshuffled by farther ones.
        auto visit = [&](int row, float across) {
            // How far along the row's strip to look, it lying `across` from the point.
            across = std::max(across - kMargin, 0.0f);
            const float along = std::sqrt(std::max(reach * reach - across * across, 0.0f)) + kMargin;
            const int x0 = std::clamp(static_cast<int>((x - along - minX_) * perCell_), 0, cx);
            const int x1 = std::clamp(static_cast<int>((x + along - minX_) * perCell_), cx, w_ - 1);
            for (int k = start_[static_cast<size_t>(row * w_ + x0)],
                     end = start_[static_cast<size_t>(row * w_ + x1 + 1)];
                 k < end; ++k) {
                Consider<false>(x, z, sorted_[static_cast<size_t>(k)], limit, maxOut, accept, n, idx, nullptr,
                                dist, order);
            }
        };
        visit(cz, 0);
        for (int k = 1; cz - k >= z0 || cz + k <= z1; ++k) {
            if (cz - k >= z0) visit(cz - k, z - (minZ_ + static_cast<float>(cz - k + 1) * cell_));
            if (cz + k <= z1) visit(cz + k, minZ_ + static_cast<float>(cz + k) * cell_ - z);
        }
        return n;
    }

    static constexpr int kMaxOut = 16;

private:
    // Measures one item and, if it is within limit (a squared distance), accept lets it through and it
    // comes before the farthest kept (or the list is not full), puts it in its place in the list:
    // nearest first, ties to the lower order, the farthest dropped when the list is full.
    template <bool kKeepItems, class Accept>
    [[gnu::always_inline]] static void Consider(float x, float z, const Item& it, float limit, int maxOut,
                                                Accept& accept, int& n, int* idx, const Item** kept, float* dist,
                                                uint64_t* order) {
        const float dx = x - it.x, dz = z - it.z;
        const float d = dx * dx + dz * dz;
        if (d > limit) return;
        if (n == maxOut && !Before(d, it.order, dist[n - 1], order[n - 1])) return;
        if (!accept(it, d)) return;
        int at = n < maxOut ? n++ : maxOut - 1;
        for (; at > 0 && Before(d, it.order, dist[at - 1], order[at - 1]); --at) {
            idx[at] = idx[at - 1];
            if constexpr (kKeepItems) kept[at] = kept[at - 1];
            dist[at] = dist[at - 1];
            order[at] = order[at - 1];
        }
        idx[at] = it.idx;
        if constexpr (kKeepItems) kept[at] = &it;
        dist[at] = d;
        order[at] = it.order;
    }

    template <bool kKeepItems, class Accept>
    int Search(float x, float z, float range, int maxOut, int* idx, const Item** kept, float* dist,
               Accept&& accept) const {
        maxOut = std::clamp(maxOut, 0, kMaxOut);
        if (maxOut == 0 || items_.empty()) return 0;
        const float rangeSqr = range * range;
        uint64_t order[kMaxOut];
        int n = 0;
        const int cx = std::clamp(static_cast<int>((x - minX_) / cell_), 0, w_ - 1);
        const int cz = std::clamp(static_cast<int>((z - minZ_) / cell_), 0, h_ - 1);
        const int rings = std::max({cx, w_ - 1 - cx, cz, h_ - 1 - cz});
        auto visit = [&](int row, int x0, int x1) {
            for (int k = start_[static_cast<size_t>(row * w_ + x0)],
                     end = start_[static_cast<size_t>(row * w_ + x1 + 1)];
                 k < end; ++k) {
                Consider<kKeepItems>(x, z, sorted_[static_cast<size_t>(k)], rangeSqr, maxOut, accept, n, idx, kept,
                                     dist, order);
            }
        };
        for (int r = 0; r <= rings; ++r) {
            if (r > 0) {
                // Every place in ring r lies at least this far from the point: past the square of the
                // rings inside it. Less a margin for the rounding of places into cells.
                const float inner = std::min({x - (minX_ + static_cast<float>(cx - r + 1) * cell_),
                                              minX_ + static_cast<float>(cx + r) * cell_ - x,
                                              z - (minZ_ + static_cast<float>(cz - r + 1) * cell_),
                                              minZ_ + static_cast<float>(cz + r) * cell_ - z}) -
                                    kMargin;
                if (inner > 0) {
                    const float innerSqr = inner * inner;
                    if (innerSqr > rangeSqr || (n == maxOut && innerSqr > dist[n - 1])) break;
                }
            }
            const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, w_ - 1);
            const int z0 = cz - r, z1 = cz + r;
            for (int row = std::max(z0, 0); row <= std::min(z1, h_ - 1); ++row) {
                if (row == z0 || row == z1) {
                    visit(row, x0, x1);  // the ring's first and last rows whole
                } else {
                    if (cx - r >= 0) visit(row, cx - r, cx - r);
                    if (cx + r < w_) visit(row, cx + r, cx + r);
                }
            }
        }
        return n;
    }

    static constexpr float kMargin = 1e-3f;

    static bool Before(float d, uint64_t order, float otherD, uint64_t otherOrder) {
        return d < otherD || (d == otherD && order < otherOrder);
    }
    int Cell(float x, float z) const {
        const int cx = std::clamp(static_cast<int>((x - minX_) / cell_), 0, w_ - 1);
        const int cz = std::clamp(static_cast<int>((z - minZ_) / cell_), 0, h_ - 1);
        return cz * w_ + cx;
    }

    float minX_ = 0, minZ_ = 0, cell_ = 1, perCell_ = 1;
    int w_ = 1, h_ = 1;
    std::vector<int> start_;
    std::vector<Item> items_, sorted_;
    std::vector<int> cellOf_;
};

/*
 * Lays the units out by a counting sort: one pass counts them per cell, running sums turn the
 * counts into offsets, and a second pass puts each unit into its cell's stretch of entries_. Both
 * passes use the same cellOf, so every stretch is exactly filled. The second also sets the
 * occupancy masks that Nearest walks.
 */
#include "platform/UnitGrid.h"

void UnitGrid::Fill(const std::vector<Vec3>& positions, const std::vector<uint32_t>& places) {
    entries_.clear();
    const size_t count = positions.size();
    if (count == 0) {
        // Cell size and masks may stay stale here: Nearest returns at once when entries_ is empty.
        nx_ = nz_ = 0;
        cellStart_.assign(1, 0);
        return;
    }
    float minX = positions[0].x, maxX = minX, minZ = positions[0].z, maxZ = minZ;
    for (const Vec3& p : positions) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    float extent = std::max(maxX - minX, maxZ - minZ);
    // Dividing by one less than the limit leaves room for the far edge: 254 m gives 2 m cells, and
    // its last unit falls in cell 127.
    cell_ = std::max(minCell_, extent / static_cast<float>(kMaxCells - 1));
    x0_ = minX;
    z0_ = minZ;
    nx_ = std::min(kMaxCells, static_cast<int>((maxX - minX) / cell_) + 1);
    nz_ = std::min(kMaxCells, static_cast<int>((maxZ - minZ) / cell_) + 1);
    auto cellOf = [&](const Vec3& p) {
        int i = std::clamp(static_cast<int>((p.x - x0_) / cell_), 0, nx_ - 1);
        int j = std::clamp(static_cast<int>((p.z - z0_) / cell_), 0, nz_ - 1);
        return static_cast<size_t>(j) * static_cast<size_t>(nx_) + static_cast<size_t>(i);
    };
    cellStart_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_) + 1, 0);
    // Counted one slot up, so the sums give starts: counts 2, 0, 3 become 0, 2, 2, 5.
    for (const Vec3& p : positions) ++cellStart_[cellOf(p) + 1];
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    entries_.resize(count);
    next_.assign(cellStart_.begin(), cellStart_.end() - 1);
    rowMask_.assign(static_cast<size_t>(nz_), {});
    colMask_.assign(static_cast<size_t>(nx_), {});
    for (size_t i = 0; i < count; ++i) {
        size_t c = cellOf(positions[i]);
        entries_[next_[c]++] = {positions[i], static_cast<uint32_t>(i), places[i]};
        int col = static_cast<int>(c % static_cast<size_t>(nx_)), row = static_cast<int>(c / static_cast<size_t>(nx_));
        rowMask_[static_cast<size_t>(row)].Set(col);
        colMask_[static_cast<size_t>(col)].Set(row);
    }
}

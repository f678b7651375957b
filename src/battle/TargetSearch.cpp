#include "battle/TargetSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Scene.h"
#include "platform/Time.h"

namespace TargetSearch {
namespace {

// Cells of 3 m: where the armies meet a cell holds a few soldiers, so a search there measures a few
// dozen; an empty stretch of field costs a few bits per ring. A field wider than kMaxCells cells per side
// gets bigger cells instead of more.
constexpr float kCellSize = 3;
constexpr int kMaxCells = 128;  // two words of a Mask
// Cell edges and positions are both rounded floats; a ring is skipped only when everything found so
// far is nearer than its edge by more than this.
constexpr float kEdgeSlack = 1e-3f;
// The ticks a scan interval is cut into (every 0.1 s at 0.5 s): the frames that do the scanning.
constexpr uint64_t kScanPhases = 5;

struct Entry {
    Vec3 position;
    uint32_t member;  // index into members
    uint32_t order;   // its place in the tag search
};

// One bit per cell of a row or a column (kMaxCells of them).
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

// One searched tag: its members in tag-search order, and this frame's grid of their positions.
struct Grid {
    std::string tag;
    // What the members were taken from.
    const Runtime* runtime = nullptr;
    uint64_t epoch = 0;
    std::vector<Ref<GameObject>> members;
    std::vector<uint32_t> order;  // members[i]'s place in the tag search (members only ever shrink)
    // What the cells were filled for.
    uint64_t frame = std::numeric_limits<uint64_t>::max();
    uint64_t filledEpoch = 0;
    float x0 = 0, z0 = 0, cell = kCellSize;
    int nx = 0, nz = 0;
    std::vector<uint32_t> cellStart;  // nx × nz + 1 offsets into entries
    std::vector<Entry> entries;       // grouped by cell, in member order within a cell
    // Which cells hold anything, by row and by column, so a ring over empty field costs a few words.
    std::vector<Mask> rowMask, colMask;
    std::vector<Vec3> positions;  // scratch of the refill, kept for its capacity
    std::vector<uint32_t> next;
};

Mode currentMode = Mode::Grid;

bool timing = false;
Stats counters;
std::vector<Grid> grids;

bool StillMember(const GameObject* o, const std::string& tag) {
    return o && o->tag == tag && o->activeInHierarchy();
}

void Rebuild(Grid& g) {
    ++counters.rebuilds;
    g.runtime = &Runtime::Get();
    g.epoch = TagEpoch::Current();
    g.members.clear();
    g.order.clear();
    uint32_t place = 0;
    for (GameObject* o : Runtime::Get().FindGameObjectsWithTag(g.tag)) {
        g.members.emplace_back(o);
        g.order.push_back(place++);
    }
    g.frame = std::numeric_limits<uint64_t>::max();
}

// Drops members that left (removed, hidden, retagged), reads where the rest stand and sorts them into
// cells, keeping tag-search order inside each cell.
void Refill(Grid& g) {
    ++counters.refills;
    size_t kept = 0;
    std::vector<Vec3>& positions = g.positions;
    positions.clear();
    for (size_t i = 0; i < g.members.size(); ++i) {
        GameObject* o = g.members[i].get();
        if (!StillMember(o, g.tag)) continue;
        g.members[kept] = g.members[i];
        g.order[kept] = g.order[i];
        positions.push_back(o->position());
        ++kept;
    }
    g.members.resize(kept);
    g.order.resize(kept);
    g.frame = Time::frameCount();
    g.filledEpoch = g.epoch;
    g.entries.clear();
    if (kept == 0) {
        g.nx = g.nz = 0;
        g.cellStart.assign(1, 0);
        return;
    }
    float minX = positions[0].x, maxX = minX, minZ = positions[0].z, maxZ = minZ;
    for (const Vec3& p : positions) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    float extent = std::max(maxX - minX, maxZ - minZ);
    g.cell = std::max(kCellSize, extent / static_cast<float>(kMaxCells - 1));
    g.x0 = minX;
    g.z0 = minZ;
    g.nx = std::min(kMaxCells, static_cast<int>((maxX - minX) / g.cell) + 1);
    g.nz = std::min(kMaxCells, static_cast<int>((maxZ - minZ) / g.cell) + 1);
    auto cellOf = [&](const Vec3& p) {
        int i = std::clamp(static_cast<int>((p.x - g.x0) / g.cell), 0, g.nx - 1);
        int j = std::clamp(static_cast<int>((p.z - g.z0) / g.cell), 0, g.nz - 1);
        return static_cast<size_t>(j) * static_cast<size_t>(g.nx) + static_cast<size_t>(i);
    };
    g.cellStart.assign(static_cast<size_t>(g.nx) * static_cast<size_t>(g.nz) + 1, 0);
    for (const Vec3& p : positions) ++g.cellStart[cellOf(p) + 1];
    for (size_t c = 1; c < g.cellStart.size(); ++c) g.cellStart[c] += g.cellStart[c - 1];
    g.entries.resize(kept);
    g.next.assign(g.cellStart.begin(), g.cellStart.end() - 1);
    g.rowMask.assign(static_cast<size_t>(g.nz), {});
    g.colMask.assign(static_cast<size_t>(g.nx), {});
    for (size_t i = 0; i < kept; ++i) {
        size_t c = cellOf(positions[i]);
        g.entries[g.next[c]++] = {positions[i], uint32_t(i), g.order[i]};
        int col = static_cast<int>(c % static_cast<size_t>(g.nx)),
            row = static_cast<int>(c / static_cast<size_t>(g.nx));
        g.rowMask[static_cast<size_t>(row)].Set(col);
        g.colMask[static_cast<size_t>(col)].Set(row);
    }
}

Grid& GridFor(const std::string& tag) {
    Grid* g = nullptr;
    for (Grid& candidate : grids)
        if (candidate.tag == tag) g = &candidate;
    if (!g) {
        grids.push_back({});
        g = &grids.back();
        g->tag = tag;
    }
    if (g->runtime != &Runtime::Get() || g->epoch != TagEpoch::Current()) Rebuild(*g);
    if (g->frame != Time::frameCount() || g->filledEpoch != g->epoch) Refill(*g);
    return *g;
}

Found NearestByWalk(const std::string& tag, Vec3 from) {
    Found best;
    for (GameObject* o : Runtime::Get().FindGameObjectsWithTag(tag)) {
        float d = Vec3::Distance(from, o->position());
        if (!best || d < best.distance) best = {o, d};
    }
    return best;
}

Found NearestInGrid(const std::string& tag, Vec3 from) {
    Grid& g = GridFor(tag);
    if (g.entries.empty()) return {};
    // Rings are counted from the searcher's own cell, even off the grid (a soldier behind every
    // enemy), so the edge bound below holds; cells off the grid are simply empty.
    auto cellIndex = [&](float v, float origin, int n) {
        float c = std::floor((v - origin) / g.cell);
        return static_cast<int>(std::clamp(c, -1024.f, static_cast<float>(n + 1024)));
    };
    const int cx = cellIndex(from.x, g.x0, g.nx);
    const int cz = cellIndex(from.z, g.z0, g.nz);
    const int lastRing =
        std::max({std::abs(cx), std::abs(g.nx - 1 - cx), std::abs(cz), std::abs(g.nz - 1 - cz)});
    Found best;
    uint32_t bestOrder = std::numeric_limits<uint32_t>::max();
    float bestSquared = 0;
    auto visit = [&](int i, int j) {
        if (i < 0 || i >= g.nx || j < 0 || j >= g.nz) return;
        size_t c = static_cast<size_t>(j) * static_cast<size_t>(g.nx) + static_cast<size_t>(i);
        for (uint32_t e = g.cellStart[c]; e < g.cellStart[c + 1]; ++e) {
            const Entry& entry = g.entries[e];
            // The squared distance rules out the clearly farther ones; the root is taken only where
            // it could win or tie, and it is the plain walk's own figure (Vec3::Distance).
            float d2 = (from - entry.position).SqrLength();
            if (best && d2 > bestSquared * (1 + 1e-5f)) continue;
            float d = std::sqrt(d2);
            uint32_t order = entry.order;
            if (best && (d > best.distance || (d == best.distance && order > bestOrder))) continue;
            // Only a candidate that would win is looked at: whether it is still there and still tagged.
            GameObject* o = g.members[entry.member].get();
            if (!StillMember(o, tag)) continue;
            best = {o, d};
            bestOrder = order;
            bestSquared = d2;
        }
    };
    for (int k = 0; k <= lastRing; ++k) {
        if (k > 0 && best) {
            // Everything in ring k lies outside the square of rings 0 .. k-1, so at least as far as
            // that square's nearest edge.
            float inLoX = from.x - (g.x0 + static_cast<float>(cx - k + 1) * g.cell);
            float inHiX = g.x0 + static_cast<float>(cx + k) * g.cell - from.x;
            float inLoZ = from.z - (g.z0 + static_cast<float>(cz - k + 1) * g.cell);
            float inHiZ = g.z0 + static_cast<float>(cz + k) * g.cell - from.z;
            float edge = std::max(0.f, std::min({inLoX, inHiX, inLoZ, inHiZ}));
            if (best.distance < edge - kEdgeSlack) break;
        }
        // Ring k: the rows cz ± k across, then the columns cx ± k between them, only their occupied
        // cells.
        const int iLo = std::max(0, cx - k), iHi = std::min(g.nx - 1, cx + k);
        const int jLo = std::max(0, cz - k + 1), jHi = std::min(g.nz - 1, cz + k - 1);
        for (int j : {cz - k, cz + k}) {
            if (j >= 0 && j < g.nz && iLo <= iHi)
                g.rowMask[static_cast<size_t>(j)].ForEach(iLo, iHi, [&](int i) { visit(i, j); });
            if (k == 0) break;
        }
        for (int i : {cx - k, cx + k}) {
            if (k == 0) break;
            if (i >= 0 && i < g.nx && jLo <= jHi)
                g.colMask[static_cast<size_t>(i)].ForEach(jLo, jHi, [&](int j) { visit(i, j); });
        }
    }
    return best;
}

}  // namespace

Found Nearest(const std::string& tag, Vec3 from) {
    ++counters.searches;
    if (!timing) return currentMode == Mode::Grid ? NearestInGrid(tag, from) : NearestByWalk(tag, from);
    auto start = std::chrono::steady_clock::now();
    Found found = currentMode == Mode::Grid ? NearestInGrid(tag, from) : NearestByWalk(tag, from);
    counters.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return found;
}

void SetMode(Mode mode) { currentMode = mode; }
Mode mode() { return currentMode; }
const Stats& stats() { return counters; }
void ResetStats() { counters = {}; }
void SetTiming(bool on) { timing = on; }
void Invalidate() { grids.clear(); }

void ScanEvery(Component& unit, double interval, std::function<void()> scan) {
    // The interval is cut into kScanPhases ticks of game time, the same for every unit, and each unit
    // scans on one of them: at most kScanPhases frames in an interval do all the scanning between
    // them, and each refills the grids once for its share of the army. The spot's bits, mixed, pick
    // the phase: the same spot gives the same phase on every run, and the soldiers of a squad,
    // standing apart, spread over them.
    Vec3 at = unit.gameObject().position();
    uint32_t x, z;
    std::memcpy(&x, &at.x, sizeof x);
    std::memcpy(&z, &at.z, sizeof z);
    uint64_t bits = uint64_t{x} << 32 | z;
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    bits *= 0xc4ceb9fe1a85ec53ULL;
    bits ^= bits >> 33;
    const double offset = static_cast<double>(bits % kScanPhases) * interval / kScanPhases;
    const double now = Time::time();
    const double due =
        (std::floor((now - offset) / interval) + 1) * interval + offset;  // in (now, now + interval]
    unit.Invoke(0, scan);
    unit.Repeat(interval, std::move(scan), due - now);
}

}  // namespace TargetSearch

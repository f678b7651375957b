#include "battle/TargetSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UnitGrid.h"

namespace TargetSearch {
namespace {

// Cells of 3 m: where the armies meet a cell holds a few soldiers, so a search there measures a few
// dozen; an empty stretch of field costs a few bits per ring.
constexpr float kCellSize = 3;
// The ticks a scan interval is cut into (every 0.1 s at 0.5 s): the frames that do the scanning.
constexpr uint64_t kScanPhases = 5;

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
    UnitGrid cells{kCellSize};
    std::vector<Vec3> positions;  // scratch of the refill, kept for its capacity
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
    g.cells.Fill(positions, g.order);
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
    // Only a candidate that would win is looked at: whether it is still there and still tagged.
    const UnitGrid::Found found =
        g.cells.Nearest(from, [&](uint32_t member) { return StillMember(g.members[member].get(), tag); });
    if (!found) return {};
    return {g.members[found.unit].get(), found.distance};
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

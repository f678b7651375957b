#pragma once
// The nearest object with a tag, for every unit's target scan.
//
// Hundreds of units scan every 0.5 s; walking every tagged object for every unit would cost the
// square of the army. Instead the objects of each searched tag sit in a grid of unit positions over
// the field (platform/UnitGrid.h): the grid is refilled from the tagged objects' positions once a frame
// (at the first search of the frame, after the crowd has moved), and a search looks at the cells around
// the searcher, ring after ring, until no farther cell can hold anything nearer. The answer is exactly
// the plain walk's:
//   * the nearest by straight-line distance, however far (a unit may be told of a target beyond its
//     range: it reads the reach marker of the nearest one, whatever the distance);
//   * between equal distances, the one the tag search lists first (scene order).
// Membership is taken from the runtime's tag search and kept up to date by its epoch, which moves
// whenever an object from a template with a tag appears, an object is shown or hidden, or the scene
// changes; an object that loses its tag, is hidden or removed drops out at once (a dying unit is
// retagged "DeadEnemy" and is never found again, even in the same frame).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace TargetSearch {

struct Found {
    GameObject* object = nullptr;  // valid for the current call only: keep a Ref
    float distance = 0;            // straight-line, metres
    explicit operator bool() const { return object != nullptr; }
};

// The nearest live, active object tagged `tag` from `from`; empty when there is none.
Found Nearest(const std::string& tag, Vec3 from);

// A unit's scan schedule: `scan` at once (this frame's routines phase), then every `interval` s. A
// squad or a wave is made in one frame; scanning in step, all of it would search and re-plan in the
// same frame every interval. So the later scans fall on one of five ticks of game time that cut every
// interval alike, the unit's own, picked from where it stands: a unit's first two scans lie at most
// `interval` apart, the later ones exactly that.
void ScanEvery(Component& unit, double interval, std::function<void()> scan);

// How searches are answered. PlainWalk asks the runtime's tag search and walks it for every search
// (the benchmark's yardstick and the tests' reference); Grid is the game's.
enum class Mode { Grid, PlainWalk };
void SetMode(Mode mode);
Mode mode();

// Counters for the benchmark: searches made, grid refills, full rebuilds from the tag search, and the
// wall-clock seconds spent in Nearest while timing is on.
struct Stats {
    uint64_t searches = 0;
    uint64_t refills = 0;
    uint64_t rebuilds = 0;
    double seconds = 0;
};
const Stats& stats();
void ResetStats();
void SetTiming(bool on);

// Forgets every grid (the next search rebuilds). Code that gives a live object a searched tag by hand,
// outside a template, calls this; nothing in the game does.
void Invalidate();

}  // namespace TargetSearch

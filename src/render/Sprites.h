#pragma once
// Figures drawn as pictures of themselves. A software renderer spends its frame setting up triangles,
// and a soldier is a few hundred of them; as a sprite it is two. Each unit Look, the first time it is
// seen, is drawn by the renderer itself into cells of an atlas (its own parts and colours, lit by the
// sun, seen at the camera's pitch): a few poses (standing, four steps of a walk, three of a strike, a
// fall and lying fallen) from eight headings around it. A unit then shows the cell of its pose and
// heading on a square that faces the camera. Nothing is downloaded: the pictures are made at play.
//
// The atlas here is the CPU's half: which Looks have cells where, what each cell shows and from where.
// The renderer fills the cells (Renderer::Submit) and draws the squares.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Look.h"
#include "platform/Math.h"
#include "render/WorldDraw.h"

namespace render {

inline constexpr int kSpritePoses = 10, kSpriteHeadings = 8;
inline constexpr int kSpriteCellsPerLook = kSpritePoses * kSpriteHeadings;
// A cell is this many pixels a side, a soldier some 70 of them tall: one near the gate stands 40-60
// pixels tall on a 720-pixel screen and 80-100 on an upright phone's 1080, so it is never drawn much
// larger or smaller than its picture.
inline constexpr int kSpriteCellPixels = 80;
inline constexpr int kSpritePagePixels = 2560;  // pages are square textures of this side (26 MB)
inline constexpr int kSpriteCellsAlong = kSpritePagePixels / kSpriteCellPixels;
inline constexpr int kSpriteLooksPerPage = kSpriteCellsAlong * kSpriteCellsAlong / kSpriteCellsPerLook;
// At most this many pages: 48 Looks, twice what the gate defence shows. A Look past them is drawn by
// its parts.
inline constexpr int kSpritePagesMost = 4;

// The poses a cell shows.
namespace sprite_pose {
enum : int { Stand = 0, Walk = 1, Strike = 5, Falling = 8, Fallen = 9 };
inline constexpr int kWalkSteps = 4, kStrikeSteps = 3;
}  // namespace sprite_pose

// The pose a unit in `state` shows at `now` (its phase as CollectWorld gives it), or -1 when none of the
// cells shows it (a unit rising into place).
int SpritePoseOf(const PoseMemory::State& state, double now, float phase);
// A state and a clock that pose a Look as `pose` (phase 0): what its cell is drawn from.
PoseMemory::State SpritePoseState(int pose, double& now);

class SpriteAtlas {
public:
    struct Entry {
        std::vector<LookPart> parts;
        std::vector<PartSwing> swings;
        // Each pose's figure lies within `radius` of `centre`, in the object's own space (turned about
        // its upright axis it stays inside).
        std::array<Vec3, kSpritePoses> centre{};
        std::array<float, kSpritePoses> radius{};
        // Where in each cell's square its figure lies (SpriteInstance::rect), by pose and heading.
        std::array<std::array<float, 4>, kSpriteCellsPerLook> rect{};
        Vec3 lo, hi;  // the parts' bounds (LookBounds)
        size_t shapes = 0;  // instances of the figure standing, as parts
        int page = 0, firstCell = 0;
        bool drawn = false;
    };

    // The camera the cells are seen from and the sun they are lit by. When either moved more than a
    // little since the cells were drawn, every cell is marked to be drawn again; returns whether so.
    bool SetView(Quat camera, Vec3 toSun);
    Quat view() const { return view_; }
    Vec3 toSun() const { return toSun_; }

    // The entry of a Look (added, not yet drawn, the first time), or -1 when the Look cannot be a sprite
    // (not a unit's, see-through parts, no parts) or the atlas is full.
    int Find(const Look& look);
    const Entry& entry(int i) const { return entries_[static_cast<size_t>(i)]; }
    size_t size() const { return entries_.size(); }
    int pages() const { return entries_.empty() ? 0 : entries_.back().page + 1; }

    // The heading (0..7) under which an object turned by `rotation` is seen along `seenAlong` (from the
    // eye to it): its turn from that line's, as the cells show it turned from the camera's.
    static int HeadingOf(Quat rotation, Vec3 seenAlong);
    // A cell's lower left corner on its page, in texture coordinates, and one cell's side.
    std::array<float, 2> CellCorner(const Entry& e, int pose, int heading) const;
    static constexpr float CellSide() { return 1.f / kSpriteCellsAlong; }

    // Up to `most` of the entries still to be drawn, marked drawn. Till its cells are drawn a Look's
    // units keep their parts.
    std::vector<int> TakeUndrawn(size_t most = SIZE_MAX);
    // One cell's figure into `frame` (cleared first): the Look at the origin, posed and turned to the
    // heading. Returns the view projection that fits the figure's sphere to the cell's square.
    Mat4 CellFrame(int entry, int pose, int heading, WorldFrame& frame) const;

private:
    void FitCells(Entry& e) const;
    Mat4 CellFrameOf(const Entry& e, int pose, int heading, WorldFrame& frame) const;
    std::vector<Entry> entries_;
    std::vector<uint64_t> hashes_;  // each entry's Look's (a battle has a few tens)
    Quat view_;
    Vec3 toSun_{0, 1, 0};
    bool viewSet_ = false;
};

// The bounds (min, max) of a Look's parts in its own space; both 0 without parts.
void LookBounds(const std::vector<LookPart>& parts, Vec3& lo, Vec3& hi);

// Appends a Look's parts placed by `placement` and posed by `state` (a unit's movement, a gate's swing),
// or standing still without one; tinted as `tint` says; without its Near parts when `far` (Detail).
// `lo` and `hi` are the parts' bounds in the object's space. This is what CollectWorld draws of an object.
void AddPosedParts(WorldFrame& frame, const std::vector<LookPart>& parts, const std::vector<PartSwing>& swings,
                   Pose pose, const Mat4& placement, const PoseMemory::State* state, double now, float phase,
                   Tint tint, bool far, Vec3 lo, Vec3 hi);

}  // namespace render

/*
 * Keeps the table of figures that have cells in the sprite atlas and works out what each cell
 * shows. Find turns a Look into an entry with a page, a run of cells and a bounding sphere per
 * pose; CellFrame later poses the same parts and returns the projection that fits that sphere to a
 * cell. The stored view ties these together: each cell's figure and rectangle depend on it, so
 * SetView refits every entry and marks it undrawn when the view changes enough. TakeUndrawn then
 * hands out the entries whose cells need filling.
 */
#include "render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {
namespace {
// The cells are drawn again when the camera turns or tilts by more than this (degrees), or the sun moves:
// a few degrees off, a figure still reads the same.
constexpr float kRedrawDegrees = 6;
// A little room around a figure's sphere, so the picture's filtering never reaches its edge.
constexpr float kCellMargin = 1.04f;

// Eight bytes a turn: every unit's Look is looked up by it every frame.
uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    size_t i = 0;
    // The word is copied out because the data need not be aligned for eight-byte reads.
    // Multiplying carries bits only upward, so the shift folds the high ones back down before the
    // next word.
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, b + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// A LookPart is floats and enums of four bytes, with no padding: its bytes are its value.
static_assert(sizeof(LookPart) == 16 * sizeof(float));

uint64_t HashOf(const Look& look) {
    uint64_t h = Mix(1469598103934665603ull, look.parts.data(), look.parts.size() * sizeof(LookPart));
    for (const PartSwing& s : look.swings) {
        const float v[6] = {static_cast<float>(s.part), s.degrees, s.hinge.x, s.hinge.y, s.hinge.z,
                            static_cast<float>(s.motion)};
        h = Mix(h, v, sizeof v);
    }
    return h;
}

// Compares bytes, as the hash does, so two parts that match here also hash alike.
bool SamePart(const LookPart& a, const LookPart& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameSwing(const PartSwing& a, const PartSwing& b) {
    return a.part == b.part && a.degrees == b.degrees && a.hinge == b.hinge && a.motion == b.motion;
}

// True when the directions differ by more than kRedrawDegrees: their dot product falls below cos
// 6°, about 0.9945. Normalising first makes the lengths irrelevant.
bool Apart(Vec3 a, Vec3 b) {
    return Vec3::Dot(a.Normalized(), b.Normalized()) < std::cos(kRedrawDegrees * Mathf::Deg2Rad);
}

// The corners of every shape of a frame (each mesh fits the unit cube), through `m`.
std::vector<Vec3> CornersOf(const WorldFrame& frame, const Mat4& m = {}) {
    std::vector<Vec3> out;
    for (const auto& list : frame.opaque)
        for (const Instance& i : list)
            for (int c = 0; c < 8; ++c) {
                // The bits of c pick the signs, so c = 5 gives the corner (0.5, -0.5, 0.5).
                const float x = c & 1 ? 0.5f : -0.5f, y = c & 2 ? 0.5f : -0.5f, z = c & 4 ? 0.5f : -0.5f;
                const float* r = i.row;
                out.push_back(m.MultiplyPoint3x4({r[0] * x + r[1] * y + r[2] * z + r[3],
                                                  r[4] * x + r[5] * y + r[6] * z + r[7],
                                                  r[8] * x + r[9] * y + r[10] * z + r[11]}));
            }
    return out;
}
}  // namespace

// The comparison is with the view the cells were last fitted to, not last frame's, so a slow turn
// adds up until it passes the limit. Both forward and up are tested because a roll about the line
// of sight leaves forward unchanged.
bool SpriteAtlas::SetView(Quat camera, Vec3 toSun) {
    const Vec3 f = camera * Vec3{0, 0, 1}, u = camera * Vec3{0, 1, 0};
    if (viewSet_ && !Apart(f, view_ * Vec3{0, 0, 1}) && !Apart(u, view_ * Vec3{0, 1, 0}) && !Apart(toSun, toSun_))
        return false;
    viewSet_ = true;
    view_ = camera.Normalized();
    toSun_ = toSun;
    // The rectangles depend on the view and are refitted here; the spheres are in object space and
    // stay valid.
    for (Entry& e : entries_) {
        e.drawn = false;
        FitCells(e);
    }
    return true;
}

int SpriteAtlas::Find(const Look& look) {
    if (look.pose != Pose::Unit || look.parts.empty()) return -1;
    const uint64_t hash = HashOf(look);
    for (size_t i = 0; i < hashes_.size(); ++i) {
        const Entry& e = entries_[i];
        // The hash only narrows the search; the full comparison keeps two Looks with colliding
        // hashes from sharing cells.
        if (hashes_[i] == hash && e.parts.size() == look.parts.size() && e.swings.size() == look.swings.size() &&
            std::equal(e.parts.begin(), e.parts.end(), look.parts.begin(), SamePart) &&
            std::equal(e.swings.begin(), e.swings.end(), look.swings.begin(), SameSwing))
            return static_cast<int>(i);
    }
    for (const LookPart& p : look.parts)
        if (p.color.a < 0.999f) return -1;
    if (entries_.size() >= static_cast<size_t>(kSpriteLooksPerPage * kSpritePagesMost)) return -1;
    const int n = static_cast<int>(entries_.size());
    Entry e;
    e.parts = look.parts;
    e.swings = look.swings;
    LookBounds(e.parts, e.lo, e.hi);
    // A page is 32 by 32 cells and a Look takes 80, so 12 fit. Entry 13 goes to page 1 with
    // firstCell 80.
    e.page = n / kSpriteLooksPerPage;
    e.firstCell = (n % kSpriteLooksPerPage) * kSpriteCellsPerLook;
    // Each pose's sphere: about the middle of its figure's box, out to the farthest corner of a part.
    WorldFrame figure;
    for (int pose = 0; pose < kSpritePoses; ++pose) {
        double now = 0;
        const PoseMemory::State state = SpritePoseState(pose, now);
        figure.Clear();
        AddPosedParts(figure, e.parts, e.swings, Pose::Unit, Mat4{}, &state, now, 0, {}, false, e.lo, e.hi);
        const std::vector<Vec3> corners = CornersOf(figure);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (Vec3 c : corners) {
            lo = Vec3::Min(lo, c);
            hi = Vec3::Max(hi, c);
        }
        if (pose == sprite_pose::Stand) e.shapes = figure.InstanceCount();
        const Vec3 centre = corners.empty() ? Vec3{} : (lo + hi) * 0.5f;
        // The floor keeps the projection from having zero width when there are no corners or they
        // all coincide.
        float radius = 0.01f;
        for (Vec3 c : corners) radius = std::max(radius, (c - centre).Length());
        e.centre[static_cast<size_t>(pose)] = centre;
        e.radius[static_cast<size_t>(pose)] = radius * kCellMargin;
    }
    FitCells(e);
    entries_.push_back(std::move(e));
    // hashes_ runs parallel to entries_, so both must grow together.
    hashes_.push_back(hash);
    return n;
}

void SpriteAtlas::FitCells(Entry& e) const {
    // Each cell's figure through the cell's own view: the bounds of its parts' corners, a texel wider
    // each way for the filtering.
    constexpr float kTexel = 2.f / kSpriteCellPixels;
    WorldFrame figure;
    for (int pose = 0; pose < kSpritePoses; ++pose)
        for (int heading = 0; heading < kSpriteHeadings; ++heading) {
            const Mat4 vp = CellFrameOf(e, pose, heading, figure);
            // The bounds start inside out, so a figure without corners leaves x1 below x0 and gets
            // an empty rectangle.
            float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
            for (Vec3 p : CornersOf(figure, vp)) {  // orthographic: no divide
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            auto& rect = e.rect[static_cast<size_t>(pose * kSpriteHeadings + heading)];
            if (x1 < x0) {
                rect = {0, 0, 0, 0};
                continue;
            }
            rect = {std::max(-1.f, x0 - kTexel), std::max(-1.f, y0 - kTexel), std::min(1.f, x1 + kTexel),
                    std::min(1.f, y1 + kTexel)};
        }
}

int SpriteAtlas::HeadingOf(Quat rotation, Vec3 seenAlong) {
    const float along = std::atan2(seenAlong.x, seenAlong.z) * Mathf::Rad2Deg;
    const float turn = (rotation.Yaw() - along) / (360.f / kSpriteHeadings);
    // The remainder keeps the sign of a negative turn, hence the wrap below: yaw 10 seen along 90
    // is -80 / 45, rounds to -2 and becomes heading 6.
    const int k = static_cast<int>(std::lround(turn)) % kSpriteHeadings;
    return k < 0 ? k + kSpriteHeadings : k;
}

std::array<float, 2> SpriteAtlas::CellCorner(const Entry& e, int pose, int heading) const {
    const int cell = e.firstCell + pose * kSpriteHeadings + heading;
    return {static_cast<float>(cell % kSpriteCellsAlong) * CellSide(),
            static_cast<float>(cell / kSpriteCellsAlong) * CellSide()};
}

// Entries are marked before anything is drawn, so the caller must fill the cells of every index it
// receives; an entry is not offered again until SetView resets it.
std::vector<int> SpriteAtlas::TakeUndrawn(size_t most) {
    std::vector<int> out;
    for (size_t i = 0; i < entries_.size() && out.size() < most; ++i)
        if (!entries_[i].drawn) {
            entries_[i].drawn = true;
            out.push_back(static_cast<int>(i));
        }
    return out;
}

Mat4 SpriteAtlas::CellFrame(int index, int pose, int heading, WorldFrame& frame) const {
    return CellFrameOf(entry(index), pose, heading, frame);
}

Mat4 SpriteAtlas::CellFrameOf(const Entry& e, int pose, int heading, WorldFrame& frame) const {
    frame.Clear();
    double now = 0;
    const PoseMemory::State state = SpritePoseState(pose, now);
    // Headings count from the camera's own yaw, matching HeadingOf, which subtracts the viewing
    // line's.
    const Quat turn = Quat::AngleAxis(view_.Yaw() + static_cast<float>(heading) * (360.f / kSpriteHeadings), {0, 1, 0});
    AddPosedParts(frame, e.parts, e.swings, Pose::Unit, Mat4::Rotate(turn), &state, now, 0, {}, false, e.lo, e.hi);
    const Vec3 centre = turn * e.centre[static_cast<size_t>(pose)];
    const float r = e.radius[static_cast<size_t>(pose)];
    const Vec3 forward = view_ * Vec3{0, 0, 1};
    // With the eye r + 1 from the centre, the sphere spans depths 1 to 2r + 1, leaving half a unit
    // to spare at both clip planes.
    const Vec3 eye = centre - forward * (r + 1);
    return Mat4::Orthographic(-r, r, -r, r, 0.5f, 2 * r + 1.5f) * Mat4::View(eye, view_);
}

}  // namespace render

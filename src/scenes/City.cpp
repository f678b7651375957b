// scenes/City.cpp — the walled city: fourteen building plots in two rows along the main street, the
// overview camera and a viewpoint per building, citizens walking the streets, the resource bar and the
// city's menus, and the sixteen building panels.
//
// Layout, seen from the overview (north is up the screen): the back row holds plots 0–7 from east to
// west, the front row plots 8–15 from west to east, so the carousel runs round the street like a ring
// and each arrow steps along the row the way it points. Walls run round the lot with the gate on the
// south side.
#include <memory>
#include <string>
#include <vector>

#include "city/CityBuilder.h"
#include "city/CityBuildingcollider.h"
#include "city/CityCameraController.h"
#include "city/FinishBuilding.h"
#include "core/GameStats.h"
#include "core/Vocabulary.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Look.h"
#include "platform/SaveStore.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "scenes/AllScenes.h"
#include "scenes/CityPanels.h"
#include "scenes/Common.h"
#include "scenes/Effects.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"
#include "scenes/PauseMenu.h"
#include "scenes/RewardFlight.h"
#include "services/CitizenMove.h"
#include "services/SoundManager.h"
#include "services/Waypoint.h"

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// Display names by plot index; 14 and 15 are open ground the carousel passes through.
const char* const kBuildingNames[Buildings::kPlots] = {
    "Temple",  "Mage Tower", "Blacksmith",  "Keep",    "Archery Range", "Barracks",
    "Stables", "Workshop",   "Farm",        "Granary", "Houses",        "Lumber Mill",
    "Market",  "Library",    "Town Square", "Gardens",
};

// Plots sit 10 m apart, 8 m square, with the 12 m main street between the rows: room for a building
// and its label, and for citizens to pass two abreast.
constexpr float kPlotSpacing = 10;
constexpr float kPlotSize = 8;
constexpr float kRowZ = 10;
constexpr float kEastmostX = 35;

Vec3 PlotCentre(int plot) {
    if (plot < 8) return {kEastmostX - kPlotSpacing * static_cast<float>(plot), 0, kRowZ};
    return {-kEastmostX + kPlotSpacing * static_cast<float>(plot - 8), 0, -kRowZ};
}

// The overview: high and tilted enough that both rows and all fourteen buildings fit between the
// resource bar and the bottom controls of a 1920×1080 screen. The pan reaches the ends of the city on
// narrower and portrait screens, never beyond the walls.
constexpr Vec3 kOverviewPosition{0, 41, -31};
constexpr float kOverviewPitch = 58;
constexpr float kPanMinX = -28, kPanMaxX = 28;

// A press that wanders less than this share of the screen's shorter side is a tap: about the 8 dp
// (1.3 mm) a phone's own system forgives on a 1080-pixel-wide screen, so a fingertip's wobble still
// opens the building it rests on.
constexpr float kTapDeadZone = 0.02f;

// A building viewpoint: in front of the plot, a little above the roofs' eaves, looking slightly down.
// The south row's fronts face the south wall, 11.5 m off: its viewpoints stand just inside the wall and
// look down more steeply, so that neither the wall nor the gate's towers come between.
constexpr Vec3 kViewpointOffset{0, 8, -19};
constexpr float kViewpointPitch = 16;
constexpr Vec3 kSouthViewpointOffset{0, 11, -9.5f};
constexpr float kSouthViewpointPitch = 40;

// The resource bar: a row of fingertip controls with a margin above and below; upright, the screen is
// too narrow for one row and the bar takes two.
constexpr float kBarMargin = 12;
constexpr float kBarRow = kFingertip + 2 * kBarMargin;
constexpr float kResourceBarHeight = kBarRow;
constexpr float kPortraitResourceBarHeight = 2 * kBarRow;

// Where each piece of the resource bar sits: in landscape, one row left to right (x from the bar's left
// edge, or from its right edge with a negative x); upright, in the row `row` from the top. Balances are
// as wide as the longest figure they show ("12345/12345" of food, six digits of wood and coins, five
// of gems) with the account's icon before it, so no figure runs into the next cell.
struct BarPlace {
    float x;
    float portraitX;
    int portraitRow;
};
Box BarBox(const BarPlace& place, float width, bool portrait) {
    float x = portrait ? place.portraitX : place.x;
    Vec2 anchor{x < 0 ? 1.f : 0.f, portrait ? 1.f : 0.5f};
    float y = portrait ? -kBarMargin - kBarRow * static_cast<float>(place.portraitRow) : 0;
    return {anchor, {x, y}, {width, kFingertip}};
}
constexpr float kShortcutGap = 6;  // between a "+" and the balance it buys
constexpr float kKingWidth = 180, kMetalWidth = 168, kMissionsWidth = 176;
constexpr BarPlace kKingPlace{12, 12, 0};
constexpr BarPlace kMetalPlace{1390, 350, 0};
// A balance's figure, its icon just before it as tall as the digits, under the account's name.
constexpr float kBalanceFont = 38, kBalanceCaptionFont = 28;
constexpr BarPlace kMissionsPlace{-172, -172, 0};
constexpr BarPlace kPausePlace{-12, -12, 0};

// The controls along the bottom edge: into battle and out to the campaign, bottom right; the
// gems-for-an-ad offer, bottom left (upright, above the battle controls: the width holds only one of
// them); the building view's enter control (kEnterBox), in the middle.
constexpr Box kFightBox{{1, 0}, {-24, 24}, {300, kFingertip}};
constexpr Box kCampaignBox{{1, 0}, {-344, 24}, {300, kFingertip}};
constexpr Box kOfferBox{{0, 0}, {24, 24}, {496, 232}};
constexpr Box kPortraitOfferBox{{0, 0}, {24, 192}, {496, 232}};

// The pause menu's draw order: above the city's canvas and all its panels, below the loading screen
// and the advertisements (1000).
constexpr int kPauseMenuOrder = 100;

// The pause menu: two columns of fingertip entries over the volume in landscape, one column upright
// (centres from the sheet's middle, and sizes).
enum class PauseSlot { Resume, Mute, Site, Privacy, Community, Quit, MainMenu, VolumeCaption, Volume };
struct PausePlace {
    Vec2 landscape, portrait;
    Vec2 size, portraitSize;
};
constexpr Vec2 kPauseEntry{600, kFingertip}, kPortraitPauseEntry{720, kFingertip};
constexpr PausePlace kPausePlaces[] = {
    {{-330, 200}, {0, 470}, kPauseEntry, kPortraitPauseEntry},    // Resume
    {{330, 200}, {0, 310}, kPauseEntry, kPortraitPauseEntry},     // Mute
    {{-330, 40}, {0, -50}, kPauseEntry, kPortraitPauseEntry},     // Site
    {{330, 40}, {0, -370}, kPauseEntry, kPortraitPauseEntry},     // Privacy
    {{-330, -120}, {0, -210}, kPauseEntry, kPortraitPauseEntry},  // Community
    {{330, -120}, {0, -530}, kPauseEntry, kPortraitPauseEntry},   // Quit
    {{0, -270}, {0, -690}, kPauseEntry, kPortraitPauseEntry},     // MainMenu
    {{-540, -395}, {0, 180}, {220, 60}, {720, 60}},               // VolumeCaption
    {{110, -395}, {0, 100}, {860, 40}, {720, 40}},                // Volume
};
Box PauseBox(PauseSlot slot, bool portrait) {
    const PausePlace& place = kPausePlaces[static_cast<int>(slot)];
    return {{0.5f, 0.5f},
            portrait ? place.portrait : place.landscape,
            portrait ? place.portraitSize : place.size};
}
// The save's entry stands in the pause menu's top-right corner, facing the version line; its panel
// holds four entries in a column (the last, the recording switch, only where the front end has one) and
// the line that says what came of them.
constexpr Box kSaveEntryBox{{1, 1}, {-24, -16}, {300, kFingertip}};
constexpr Box kPortraitSaveEntryBox{{1, 1}, {-24, -16}, {300, kFingertip}};
constexpr float kSaveRows[] = {210, 60, -90, -240}, kPortraitSaveRows[] = {420, 260, 100, -60};
constexpr Box kSaveLineBox{{0.5f, 0.5f}, {0, -372}, {1300, 120}};
constexpr Box kPortraitSaveLineBox{{0.5f, 0.5f}, {0, -330}, {900, 360}};
// The volume slider takes presses a little beyond its ends, so a finger reaches silence and full volume.
constexpr float kVolumeGripOverhang = 40;

// The addresses the pause menu opens.
constexpr const char* kSiteAddress = "https://merlon.example.org/";
constexpr const char* kDiscordAddress = "https://chat.merlon.example.org/invite";

// Citizens: a handful keeps the streets alive without crowding them.
constexpr int kCitizens = 6;
constexpr float kCitizenSpeed = 1.6f;  // a stroll

// The street graph the citizens wander: the main street and the ring road inside the walls.
struct WaypointSpec {
    const char* name;
    Vec3 position;
    std::vector<int> next;
};
const std::vector<WaypointSpec> kWaypoints = {
    {"StreetWest", {-38, 0, 0}, {1, 4, 6}},  // 0
    {"StreetMidWest", {-13, 0, 0}, {0, 2}},  // 1
    {"StreetMidEast", {13, 0, 0}, {1, 3}},   // 2
    {"StreetEast", {38, 0, 0}, {2, 5, 7}},   // 3
    {"NorthWest", {-43, 0, 18}, {0, 8}},     // 4
    {"NorthEast", {43, 0, 18}, {3, 8}},      // 5
    {"SouthWest", {-43, 0, -18}, {0, 9}},    // 6
    {"SouthEast", {43, 0, -18}, {3, 9}},     // 7
    {"NorthMiddle", {0, 0, 18}, {4, 5}},     // 8
    {"SouthMiddle", {0, 0, -18}, {6, 7}},    // 9
};

// ---- looks --------------------------------------------------------------------------------------------

namespace CityColors {
constexpr Color Grass{0.36f, 0.58f, 0.28f, 1};
constexpr Color Street{0.78f, 0.7f, 0.52f, 1};
constexpr Color Dirt{0.55f, 0.42f, 0.28f, 1};
constexpr Color Stone{0.64f, 0.62f, 0.58f, 1};
constexpr Color DarkStone{0.4f, 0.39f, 0.38f, 1};
constexpr Color Timber{0.5f, 0.33f, 0.18f, 1};
constexpr Color Plank{0.72f, 0.55f, 0.33f, 1};
constexpr Color Thatch{0.82f, 0.7f, 0.38f, 1};
constexpr Color RoofRed{0.68f, 0.22f, 0.16f, 1};
constexpr Color RoofBlue{0.22f, 0.32f, 0.62f, 1};
constexpr Color White{0.93f, 0.91f, 0.86f, 1};
constexpr Color Gold{0.92f, 0.76f, 0.22f, 1};
constexpr Color Purple{0.46f, 0.27f, 0.62f, 1};
constexpr Color Teal{0.2f, 0.6f, 0.6f, 1};
constexpr Color Brick{0.62f, 0.36f, 0.26f, 1};
constexpr Color Ember{1.0f, 0.5f, 0.12f, 1};
constexpr Color Black{0.12f, 0.12f, 0.12f, 1};
constexpr Color Field{0.78f, 0.74f, 0.3f, 1};
constexpr Color Leaf{0.2f, 0.45f, 0.2f, 1};
constexpr Color Water{0.3f, 0.55f, 0.85f, 1};
constexpr Color Glow{1.0f, 0.9f, 0.55f, 0.45f};
constexpr Color Sparkle{1.0f, 0.85f, 0.3f, 0.95f};
constexpr Color Dust{0.8f, 0.72f, 0.56f, 0.6f};
}  // namespace CityColors

const Quat kLying = Quat::Euler(0, 0, 90);   // a cylinder on its side, along x
const Quat kFacing = Quat::Euler(90, 0, 0);  // a disc facing south

// The finished building of each plot: a silhouette and colours a player tells apart from above and
// from its viewpoint.
Parts FinishedParts(int plot) {
    using namespace CityColors;
    switch (plot) {
        case 0:  // temple: white hall under a golden roof, with columns
            return {P(Shape::Box, {0, 1.6f, 0}, {6, 3.2f, 5}, White),
                    P(Shape::Cone, {0, 4.4f, 0}, {6.6f, 2.4f, 5.6f}, Gold),
                    P(Shape::Cylinder, {-2.4f, 1.6f, -2.9f}, {0.6f, 3.2f, 0.6f}, White),
                    P(Shape::Cylinder, {2.4f, 1.6f, -2.9f}, {0.6f, 3.2f, 0.6f}, White)};
        case 1:  // mage tower: tall purple tower with a blue spire
            return {P(Shape::Box, {0, 0.5f, 0}, {5, 1, 5}, Stone),
                    P(Shape::Cylinder, {0, 5, 0}, {3, 9, 3}, Purple),
                    P(Shape::Cone, {0, 11, 0}, {4, 3, 4}, RoofBlue),
                    P(Shape::Sphere, {0, 12.8f, 0}, {0.6f, 0.6f, 0.6f}, Gold)};
        case 2:  // blacksmith: dark forge with a chimney and a glowing hearth
            return {P(Shape::Box, {0, 1.5f, 0.5f}, {6, 3, 5}, DarkStone),
                    P(Shape::Box, {0, 3.3f, 0.5f}, {6.4f, 0.6f, 5.4f}, Timber),
                    P(Shape::Cylinder, {2, 4, 2}, {1, 5, 1}, Black),
                    P(Shape::Sphere, {-1.5f, 0.8f, -2.6f}, {1.4f, 1.4f, 1.4f}, Ember)};
        case 3:  // keep: the stone stronghold with four corner towers and a banner
            return {P(Shape::Box, {0, 3, 0}, {7, 6, 7}, Stone),
                    P(Shape::Cylinder, {-3.5f, 4, -3.5f}, {2, 8, 2}, Stone),
                    P(Shape::Cylinder, {3.5f, 4, -3.5f}, {2, 8, 2}, Stone),
                    P(Shape::Cylinder, {-3.5f, 4, 3.5f}, {2, 8, 2}, Stone),
                    P(Shape::Cylinder, {3.5f, 4, 3.5f}, {2, 8, 2}, Stone),
                    P(Shape::Cylinder, {0, 7.5f, 0}, {0.2f, 3, 0.2f}, Timber),
                    P(Shape::Box, {0.8f, 8.4f, 0}, {1.4f, 0.9f, 0.1f}, RoofRed)};
        case 4:  // archery range: a low lodge and two targets facing the street
            return {P(Shape::Box, {0, 1.25f, 1.8f}, {6, 2.5f, 3.5f}, Timber),
                    P(Shape::Box, {0, 2.8f, 1.8f}, {6.4f, 0.6f, 3.9f}, Leaf),
                    P(Shape::Cylinder, {-2, 1.4f, -2.6f}, {1.8f, 0.2f, 1.8f}, White, kFacing),
                    P(Shape::Cylinder, {-2, 1.4f, -2.7f}, {0.9f, 0.2f, 0.9f}, RoofRed, kFacing),
                    P(Shape::Cylinder, {2, 1.4f, -2.6f}, {1.8f, 0.2f, 1.8f}, White, kFacing),
                    P(Shape::Cylinder, {2, 1.4f, -2.7f}, {0.9f, 0.2f, 0.9f}, RoofRed, kFacing)};
        case 5:  // barracks: a long brick hall under a red roof
            return {P(Shape::Box, {0, 1.5f, 0}, {7, 3, 4.5f}, Brick),
                    P(Shape::Box, {0, 3.4f, 0}, {7.4f, 0.8f, 4.9f}, RoofRed),
                    P(Shape::Box, {0, 1, -2.35f}, {1.4f, 2, 0.2f}, Timber)};
        case 6:  // stables: timber barn with a thatched roof, a fence and a haystack
            return {P(Shape::Box, {0, 1.25f, 1}, {7, 2.5f, 4}, Timber),
                    P(Shape::Box, {0, 2.9f, 1}, {7.4f, 0.8f, 4.4f}, Thatch),
                    P(Shape::Sphere, {-2.6f, 0.8f, -2.6f}, {1.7f, 1.6f, 1.7f}, Thatch),
                    P(Shape::Box, {1, 0.5f, -3.4f}, {5, 0.2f, 0.15f}, Plank),
                    P(Shape::Box, {1, 0.9f, -3.4f}, {5, 0.2f, 0.15f}, Plank)};
        case 7:  // workshop: a tan shed with a big cart wheel
            return {P(Shape::Box, {0, 1.5f, 0.5f}, {5, 3, 5}, Plank),
                    P(Shape::Box, {0, 3.3f, 0.5f}, {5.4f, 0.6f, 5.4f}, RoofBlue),
                    P(Shape::Cylinder, {3, 1.1f, -2}, {2.2f, 0.4f, 2.2f}, Timber, kFacing),
                    P(Shape::Box, {-2.6f, 0.5f, -2.8f}, {1, 1, 1}, Timber)};
        case 8:  // farm: golden field rows and a red barn
            return {P(Shape::Box, {-0.8f, 0.05f, -0.8f}, {6, 0.1f, 6}, Field),
                    P(Shape::Box, {-0.8f, 0.15f, -2.3f}, {6, 0.12f, 0.4f}, Dirt),
                    P(Shape::Box, {-0.8f, 0.15f, -0.8f}, {6, 0.12f, 0.4f}, Dirt),
                    P(Shape::Box, {-0.8f, 0.15f, 0.7f}, {6, 0.12f, 0.4f}, Dirt),
                    P(Shape::Box, {2.7f, 1.3f, 2.7f}, {2.6f, 2.6f, 2.6f}, RoofRed),
                    P(Shape::Cone, {2.7f, 3.2f, 2.7f}, {3, 1.2f, 3}, White)};
        case 9:  // granary: a round store under a thatched cone
            return {P(Shape::Cylinder, {0, 2, 0}, {4.5f, 4, 4.5f}, Plank),
                    P(Shape::Cone, {0, 5.3f, 0}, {5.4f, 2.6f, 5.4f}, Thatch)};
        case 10:  // houses: three cottages
            return {P(Shape::Box, {-2, 1, -1.8f}, {2.6f, 2, 2.6f}, White),
                    P(Shape::Cone, {-2, 2.8f, -1.8f}, {3, 1.6f, 3}, RoofRed),
                    P(Shape::Box, {2, 1, -1}, {2.6f, 2, 2.6f}, White),
                    P(Shape::Cone, {2, 2.8f, -1}, {3, 1.6f, 3}, RoofRed),
                    P(Shape::Box, {0, 1, 2.4f}, {2.6f, 2, 2.6f}, White),
                    P(Shape::Cone, {0, 2.8f, 2.4f}, {3, 1.6f, 3}, RoofRed)};
        case 11:  // lumber mill: a saw shed and a pile of logs
            return {P(Shape::Box, {1.5f, 1.25f, 1.5f}, {4, 2.5f, 3}, Timber),
                    P(Shape::Box, {1.5f, 2.8f, 1.5f}, {4.4f, 0.6f, 3.4f}, Thatch),
                    P(Shape::Cylinder, {1.5f, 1.4f, -0.2f}, {1.6f, 0.15f, 1.6f}, Stone, kFacing),
                    P(Shape::Cylinder, {-2, 0.45f, -2}, {0.9f, 4, 0.9f}, Timber, kLying),
                    P(Shape::Cylinder, {-2, 0.45f, -1}, {0.9f, 4, 0.9f}, Timber, kLying),
                    P(Shape::Cylinder, {-2, 1.2f, -1.5f}, {0.9f, 4, 0.9f}, Timber, kLying)};
        case 12:  // market: three stalls under striped awnings
            return {P(Shape::Box, {-2.4f, 0.5f, -1}, {2, 1, 1.5f}, Plank),
                    P(Shape::Box, {-2.4f, 2.1f, -1}, {2.4f, 0.25f, 2}, RoofRed),
                    P(Shape::Box, {0.4f, 0.5f, 1.4f}, {2, 1, 1.5f}, Plank),
                    P(Shape::Box, {0.4f, 2.1f, 1.4f}, {2.4f, 0.25f, 2}, RoofBlue),
                    P(Shape::Box, {2.6f, 0.5f, -1.6f}, {2, 1, 1.5f}, Plank),
                    P(Shape::Box, {2.6f, 2.1f, -1.6f}, {2.4f, 0.25f, 2}, Gold)};
        case 13:  // library: a blue-grey hall under a teal dome
            return {P(Shape::Box, {0, 1.75f, 0}, {6, 3.5f, 5}, {0.55f, 0.6f, 0.68f, 1}),
                    P(Shape::Sphere, {0, 3.9f, 0}, {3.6f, 3.6f, 3.6f}, Teal)};
    }
    return {};
}

// A building's level in its shape: from the second level a banner in the city's blue over it, from the
// third a stone base under it, from the fifth a gilded finial on its highest point. Parts above the
// building's level are kept in its Look but not drawn; LevelLook shows them as the level rises.
struct LevelPart {
    LookPart part;
    int fromLevel;
};
std::vector<LevelPart> LevelParts(const Parts& building) {
    using namespace CityColors;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const LookPart& p : building) {
        lo = Vec3::Min(lo, p.offset - p.size * 0.5f);
        hi = Vec3::Max(hi, p.offset + p.size * 0.5f);
    }
    const float pole = hi.y + 1.6f;
    const Vec3 corner{lo.x + 0.4f, 0, lo.z + 0.4f};
    const Vec3 mid{(lo.x + hi.x) / 2, 0, (lo.z + hi.z) / 2};
    const float wide = hi.x - lo.x + 0.8f, deep = hi.z - lo.z + 0.8f;
    std::vector<LevelPart> parts{
        {P(Shape::Cylinder, {corner.x, pole / 2, corner.z}, {0.15f, pole, 0.15f}, Timber), 2},
        // The cloth flies outward, off the building, so it never cuts into a dome or a roof behind it.
        {P(Shape::Box, {corner.x - 0.7f, pole - 0.5f, corner.z}, {1.3f, 0.8f, 0.08f}, Colors::Player), 2}};
    // The stone base as a kerb round the footprint, so low parts (a farm's field) stay in sight.
    for (float side : {-1.f, 1.f}) {
        parts.push_back({P(Shape::Box, {mid.x, 0.2f, mid.z + side * deep / 2}, {wide + 0.4f, 0.4f, 0.4f}, DarkStone), 3});
        parts.push_back({P(Shape::Box, {mid.x + side * wide / 2, 0.2f, mid.z}, {0.4f, 0.4f, deep}, DarkStone), 3});
    }
    parts.push_back(
        {P(Shape::Sphere, {(lo.x + hi.x) / 2, hi.y + 0.35f, (lo.z + hi.z) / 2}, {0.7f, 0.7f, 0.7f}, Gold), 5});
    return parts;
}

// Shows a finished building's level parts (the last ones of its Look) up to its stored level.
class LevelLook : public Component {
public:
    std::string levelKey;
    std::vector<int> fromLevel;  // of the Look's last parts, in order
    void LateUpdate() override {
        Look* look = gameObject().Get<Look>();
        if (!look || look->parts.size() < fromLevel.size()) return;
        const int level = SaveStore::GetInt(levelKey);
        if (level == shown_) return;
        shown_ = level;
        const size_t first = look->parts.size() - fromLevel.size();
        for (size_t i = 0; i < fromLevel.size(); ++i)
            look->parts[first + i].color.a = level >= fromLevel[i] ? 1.f : 0.f;
    }

private:
    int shown_ = -1;
};

// An empty plot: bare earth with a signpost.
Parts EmptyPlotParts() {
    using namespace CityColors;
    return {P(Shape::Box, {0, 0.03f, 0}, {kPlotSize, 0.06f, kPlotSize}, Dirt),
            P(Shape::Box, {0, 0.8f, -3}, {0.2f, 1.6f, 0.2f}, Timber),
            P(Shape::Box, {0, 1.5f, -3.05f}, {1.4f, 0.7f, 0.1f}, Plank)};
}

// A construction site: half-raised stone walls in scaffolding, a crane and a stack of planks.
Parts SiteParts() {
    using namespace CityColors;
    Parts parts = {P(Shape::Box, {0, 0.03f, 0}, {kPlotSize, 0.06f, kPlotSize}, Dirt),
                   P(Shape::Box, {0, 0.7f, 0}, {5, 1.4f, 5}, Stone),
                   P(Shape::Box, {0, 2.2f, -2.7f}, {5.8f, 0.2f, 0.4f}, Plank),
                   P(Shape::Box, {0, 3.8f, -2.7f}, {5.8f, 0.2f, 0.4f}, Plank),
                   P(Shape::Box, {-2.7f, 3, 0}, {0.4f, 0.2f, 5.8f}, Plank),
                   P(Shape::Box, {3.2f, 3.2f, 3.2f}, {0.3f, 6.4f, 0.3f}, Timber),
                   P(Shape::Box, {1.4f, 6.3f, 3.2f}, {4, 0.3f, 0.3f}, Timber),
                   P(Shape::Box, {-3, 0.3f, -3.3f}, {1.6f, 0.6f, 0.9f}, Plank),
                   // Dust kicked up along the raised walls.
                   P(Shape::Sphere, {-2.2f, 0.5f, -3.2f}, {2.4f, 1.2f, 1.6f}, Dust),
                   P(Shape::Sphere, {1.8f, 0.6f, -3.0f}, {2.8f, 1.4f, 1.8f}, Dust),
                   P(Shape::Sphere, {3.2f, 0.4f, 0.5f}, {1.6f, 1.0f, 2.6f}, Dust)};
    for (float x : {-2.7f, 2.7f})
        for (float z : {-2.7f, 2.7f}) parts.push_back(P(Shape::Box, {x, 2, z}, {0.25f, 4, 0.25f}, Timber));
    return parts;
}

// The open plots 14 and 15: a fountain square and a small garden.
Parts OpenGroundParts(int plot) {
    using namespace CityColors;
    if (plot == 14)
        return {P(Shape::Box, {0, 0.03f, 0}, {kPlotSize, 0.06f, kPlotSize}, Street),
                P(Shape::Cylinder, {0, 0.4f, 0}, {3.4f, 0.8f, 3.4f}, Stone),
                P(Shape::Cylinder, {0, 0.7f, 0}, {2.8f, 0.3f, 2.8f}, Water),
                P(Shape::Cylinder, {0, 1.4f, 0}, {0.5f, 1.6f, 0.5f}, Stone)};
    return {P(Shape::Box, {0, 0.03f, 0}, {kPlotSize, 0.06f, kPlotSize}, Leaf),
            P(Shape::Sphere, {-2, 1, -2}, {2, 2, 2}, {0.85f, 0.35f, 0.5f, 1}),
            P(Shape::Sphere, {2, 1, 1.5f}, {2.2f, 2, 2.2f}, {0.95f, 0.8f, 0.3f, 1}),
            P(Shape::Cylinder, {1.5f, 1.2f, -2}, {0.4f, 2.4f, 0.4f}, Timber),
            P(Shape::Sphere, {1.5f, 3, -2}, {2.4f, 2.4f, 2.4f}, Leaf)};
}

// The moment a building is finished: a ring of dust thrown out round its base as it rises into place
// (its animator plays the rise), a warm glow and golden sparkles that climb and fade.
constexpr float kAuroraLifetime = 2.5f;
Template AuroraTemplate() {
    return Template("Aurora", [](GameObject& o) {
        using namespace CityColors;
        Parts p{P(Shape::Sphere, {0, 1.5f, 0}, {7, 3, 7}, Glow)};
        for (int i = 0; i < 8; ++i) {
            const Quat turn = Quat::Euler(0, static_cast<float>(i) * 45, 0);
            p.push_back(P(Shape::Sphere, turn * Vec3{0, 0.6f, 4.2f}, {2.2f, 1.2f, 2.2f}, Dust));
            const float high = 2.f + static_cast<float>((i * 5) % 8) * 0.9f;
            p.push_back(P(Shape::Box, turn * Vec3{0, high, 2.f + static_cast<float>(i % 3)}, {0.4f, 0.4f, 0.4f},
                          Sparkle, Quat::Euler(45, static_cast<float>(i) * 30, 45)));
        }
        AddLook(o, std::move(p));
        Burst& burst = o.Add<Burst>();
        burst.life = kAuroraLifetime;
        burst.startScale = 0.6f;
        burst.endScale = 1.25f;
        burst.rise = 0.8f;
        Destroy(o, kAuroraLifetime);
    });
}

// ---- what the build steps share -------------------------------------------------------------------------

// The scene is built in steps, one per frame of a background load; later steps wire what earlier ones
// made. Only Refs are kept between steps.
struct CityParts {
    Ref<CityBuilder> builder;
    Ref<CityCameraController> cameraController;
    Ref<SoundManager> sound;
    Ref<GameObject> canvas, gameplayPanel, pausePanel, kingCanvas, missionCanvas, videoOffer, adReward;
    Ref<GameObject> privacyPlace;
    std::vector<Ref<Button>> shortcuts;
};

// ---- step 1: ground, walls, camera, controllers -----------------------------------------------------------

void BuildWorld(Scene& scene, CityParts& parts) {
    // First-run values before anything reads them: GameStats starts before every other object here.
    scene.Create("GameStats").Add<GameStats>();
    parts.sound = Ref<SoundManager>(AddSoundManager(scene));

    GameObject& world = scene.Create("World");
    AddScenery(world, "Meadow", {0, -0.05f, 0},
               {P(Shape::Box, {0, 0, 0}, {240, 0.1f, 140}, CityColors::Grass)});
    AddScenery(world, "MeadowPatches", {}, GroundPatches(CityColors::Grass, {0, 0, 0}, {200, 120}, 16, 3));
    AddScenery(world, "Streets", {0, 0, 0},
               {P(Shape::Box, {0, 0.01f, 0}, {92, 0.02f, 12}, CityColors::Street),
                P(Shape::Box, {0, 0.01f, 17.5f}, {92, 0.02f, 5}, CityColors::Street),
                P(Shape::Box, {0, 0.01f, -17.5f}, {92, 0.02f, 5}, CityColors::Street),
                P(Shape::Box, {-43.5f, 0.01f, 0}, {5, 0.02f, 40}, CityColors::Street),
                P(Shape::Box, {43.5f, 0.01f, 0}, {5, 0.02f, 40}, CityColors::Street),
                P(Shape::Box, {0, 0.01f, -25}, {6, 0.02f, 10}, CityColors::Street)});
    // Walls round the lot, towers at the corners and the gate in the south wall.
    Parts walls = {P(Shape::Box, {0, 1.5f, 21.5f}, {98, 3, 1.5f}, CityColors::Stone),
                   P(Shape::Box, {-26.5f, 1.5f, -21.5f}, {45, 3, 1.5f}, CityColors::Stone),
                   P(Shape::Box, {26.5f, 1.5f, -21.5f}, {45, 3, 1.5f}, CityColors::Stone),
                   P(Shape::Box, {-48.5f, 1.5f, 0}, {1.5f, 3, 44}, CityColors::Stone),
                   P(Shape::Box, {48.5f, 1.5f, 0}, {1.5f, 3, 44}, CityColors::Stone),
                   P(Shape::Box, {0, 2.5f, -21.5f}, {4, 1, 1.5f}, CityColors::DarkStone),
                   P(Shape::Box, {0, 1, -21.3f}, {4, 2, 0.6f}, CityColors::Timber)};
    // Battlements along the tops: a merlon every 3 m, on the walls the overview looks at side-on too.
    for (float x = -46.5f; x <= 46.5f; x += 3)
        walls.push_back(P(Shape::Box, {x, 3.4f, 21.9f}, {1.4f, 0.8f, 0.7f}, CityColors::Stone));
    for (float x = 6.5f; x <= 46.5f; x += 3)
        for (float side : {-1.f, 1.f})
            walls.push_back(P(Shape::Box, {side * x, 3.4f, -21.9f}, {1.4f, 0.8f, 0.7f}, CityColors::Stone));
    for (float z = -18.5f; z <= 18.5f; z += 3)
        for (float side : {-1.f, 1.f})
            walls.push_back(P(Shape::Box, {side * 48.9f, 3.4f, z}, {0.7f, 0.8f, 1.4f}, CityColors::Stone));
    for (float x : {-48.5f, 48.5f})
        for (float z : {-21.5f, 21.5f})
            walls.push_back(P(Shape::Cylinder, {x, 3, z}, {3.4f, 6, 3.4f}, CityColors::Stone));
    for (float x : {-3.2f, 3.2f})
        walls.push_back(P(Shape::Cylinder, {x, 2.5f, -21.5f}, {2.4f, 5, 2.4f}, CityColors::Stone));
    AddScenery(world, "Walls", {}, std::move(walls));
    // Woods beyond the walls, seen when the view pans to the ends of the city.
    int tree = 0;
    for (float x = -70; x <= 70; x += 9)
        for (float z : {28.f, 36.f, -30.f}) {
            float jitter = static_cast<float>((tree * 7) % 5) - 2;
            AddScenery(world, "Tree" + std::to_string(tree++), {x + jitter, 0, z + jitter * 0.6f},
                       TreeParts(CityColors::Timber, CityColors::Leaf));
        }

    // The camera carries its own controller: the pan moves the camera itself.
    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>().farClip = 500;
    auto& controller = camera.Add<CityCameraController>();
    controller.camera = Ref<GameObject>(camera);
    controller.minX = kPanMinX;
    controller.maxX = kPanMaxX;
    controller.minY = controller.maxY = kOverviewPosition.y;
    controller.minZ = controller.maxZ = kOverviewPosition.z;
    controller.selectedBuildingIndex = 0;  // the carousel starts at the temple, not yet inverted
    controller.inverted = false;
    controller.carouselMovesCamera = true;
    controller.dragDeadZone = kTapDeadZone;
    GameObject& overview = scene.Create("TopDownCameraPosition");
    overview.localPosition = kOverviewPosition;
    overview.localRotation = Quat::Euler(kOverviewPitch, 0, 0);
    controller.topDownCameraPosition = Ref<GameObject>(overview);
    camera.localPosition = overview.localPosition;
    camera.localRotation = overview.localRotation;
    parts.cameraController = Ref<CityCameraController>(controller);

    auto& builder = scene.Create("CityBuilder").Add<CityBuilder>();
    builder.cityCameraController = parts.cameraController;
    builder.siteAddress = kSiteAddress;
    builder.discordAddress = kDiscordAddress;
    for (const char* name : kBuildingNames) builder.buildingNames.push_back(name);
    controller.cityBuilder = Ref<CityBuilder>(builder);
    parts.builder = Ref<CityBuilder>(builder);
}

// ---- step 2: the plots -----------------------------------------------------------------------------------

void BuildPlots(Scene& scene, CityParts& parts) {
    CityBuilder& builder = *parts.builder;
    CityCameraController& controller = *parts.cameraController;
    Template aurora = AuroraTemplate();
    GameObject& viewpoints = scene.Create("Viewpoints");
    builder.buildings.resize(Buildings::kBuildings);
    controller.cameraPoint.resize(Buildings::kBuildings);

    for (const auto& row : Buildings::Table) {
        // The plot object carries the tap area, named by the tap name, whichever stage shows.
        GameObject& plot = scene.Create(row.tapName);
        plot.localPosition = PlotCentre(row.plot);
        auto& tapArea = plot.Add<BoxCollider>();
        tapArea.tapArea = true;
        tapArea.size = {kPlotSize, 6, kPlotSize};
        tapArea.center = {0, 3, 0};
        auto& collider = plot.Add<CityBuildingcollider>();
        collider.cityCameraController = parts.cameraController;
        collider.buildingName = row.tapName;
        plot.Add<NavObstacle>().size = {kPlotSize, 4, kPlotSize};
        plot.Get<NavObstacle>()->center = {0, 2, 0};

        GameObject& empty = plot.CreateChild("EmptyPlot");
        AddLook(empty, EmptyPlotParts());
        GameObject& site = plot.CreateChild("ConstructionSite");
        AddLook(site, SiteParts());
        GameObject& finished = plot.CreateChild("Building");
        Parts shape = FinishedParts(row.plot);
        auto& levels = finished.Add<LevelLook>();
        levels.levelKey = row.levelKey;
        for (LevelPart& extra : LevelParts(shape)) {
            extra.part.color.a = 0;  // until LevelLook has read the level
            shape.push_back(extra.part);
            levels.fromLevel.push_back(extra.fromLevel);
        }
        AddLook(finished, std::move(shape));
        // The finished building's appearance animation, switched on when a construction completes.
        auto& animator = finished.Add<Animator>();
        animator.SetEnabled(false);

        auto& finish = site.Add<FinishBuilding>();
        finish.buildingNameLevel = row.stateKey;
        std::string_view levelKey = row.levelKey;
        levelKey.remove_suffix(std::string_view(Buildings::LevelSuffix).size());
        finish.buildingName = levelKey;
        finish.finishedBuilding = Ref<GameObject>(finished);
        finish.aurora = aurora;
        finish.animator = Ref<Animator>(animator);

        // The empty stage shows until the city starts and reads the stored states; sites stay hidden
        // so that none starts counting before then.
        site.SetActive(false);
        finished.SetActive(false);
        builder.buildings[static_cast<size_t>(row.plot)] = {Ref<GameObject>(empty), Ref<GameObject>(site),
                                                            Ref<GameObject>(finished)};

        GameObject& point = viewpoints.CreateChild(std::string("Viewpoint") + std::to_string(row.plot));
        const bool south = PlotCentre(row.plot).z < 0;
        point.localPosition = PlotCentre(row.plot) + (south ? kSouthViewpointOffset : kViewpointOffset);
        point.localRotation = Quat::Euler(south ? kSouthViewpointPitch : kViewpointPitch, 0, 0);
        controller.cameraPoint[static_cast<size_t>(row.plot)] = Ref<GameObject>(point);
    }
    for (int plot = Buildings::kBuildings; plot < Buildings::kPlots; ++plot) {
        GameObject& ground = scene.Create(std::string("OpenGround") + std::to_string(plot));
        ground.localPosition = PlotCentre(plot);
        AddLook(ground, OpenGroundParts(plot));
    }
}

// ---- step 3: streets and citizens ------------------------------------------------------------------------

void BuildCitizens(Scene& scene, CityParts&) {
    GameObject& ground = scene.Create("CityGround");
    ground.Add<NavSurface>().size = {94, 42};

    std::vector<Ref<GameObject>> points;
    GameObject& streets = scene.Create("Waypoints");
    for (const auto& spec : kWaypoints) {
        GameObject& point = streets.CreateChild(spec.name);
        point.tag = Tags::Waypoint;
        point.localPosition = spec.position;
        auto& volume = point.Add<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 1.5f;
        point.Add<Waypoint>();
        points.push_back(Ref<GameObject>(point));
    }
    for (size_t i = 0; i < kWaypoints.size(); ++i)
        for (int next : kWaypoints[i].next)
            points[i]->Get<Waypoint>()->nextWaypoint.push_back(points[static_cast<size_t>(next)]);

    const Color tunics[] = {{0.7f, 0.2f, 0.2f, 1},  {0.2f, 0.4f, 0.7f, 1},  {0.3f, 0.55f, 0.25f, 1},
                            {0.6f, 0.45f, 0.2f, 1}, {0.5f, 0.3f, 0.55f, 1}, {0.85f, 0.75f, 0.4f, 1}};
    const Color hats[] = {CityColors::Thatch, CityColors::Timber, {0.3f, 0.3f, 0.34f, 1}};
    for (int i = 0; i < kCitizens; ++i) {
        const WaypointSpec& from = kWaypoints[static_cast<size_t>(i) % kWaypoints.size()];
        GameObject& citizen = scene.Create(std::string("Citizen") + std::to_string(i));
        citizen.localPosition = from.position + Vec3{0.8f, 0, 0.8f};
        // Drawn a little larger than life so that they read from the overview; always on the move, so
        // their legs stride as they go.
        AddLook(citizen, PersonParts(tunics[i % 6], hats[i % 3], 1.2f), Pose::Unit);
        citizen.Add<Animator>().SetInteger("Condition", static_cast<int>(1));
        auto& agent = citizen.Add<NavAgent>();
        agent.speed = kCitizenSpeed;
        agent.radius = 0.3f;
        agent.height = 1.8f;
        citizen.Add<SphereCollider>().radius = 0.3f;
        auto& walker = citizen.Add<CitizenMove>();
        walker.waypoint = points[static_cast<size_t>(from.next.front())];
    }
}

// ---- step 4: the overlay ---------------------------------------------------------------------------------

void BuildOverlay(Scene& scene, CityParts& parts) {
    CityBuilder& builder = *parts.builder;
    CityCameraController& controller = *parts.cameraController;
    Ref<CityBuilder> city = parts.builder;
    Ref<CityCameraController> view = parts.cameraController;
    CityParts& overlay = parts;

    GameObject& canvas = AddCanvas(scene, "CityCanvas");
    overlay.canvas = Ref<GameObject>(canvas);

    // Name labels over the buildings in the overview; drawn below every control and never in the way
    // of a tap.
    GameObject& names = AddGroup(canvas, "BuildingNames");
    for (const auto& row : Buildings::Table) {
        Text& label = AddText(names, std::string("NameOf") + std::to_string(row.plot),
                              kBuildingNames[row.plot], {{0, 0}, {0, 0}, {260, 44}}, 30, Palette::Light);
        label.bold = true;
        auto& anchor = label.gameObject().Add<WorldAnchoredLabel>();
        anchor.worldPoint = PlotCentre(row.plot) + Vec3{0, 8.5f, 0};  // over the roofs
        anchor.Place();
    }
    controller.buildingNamesCanvas = Ref<GameObject>(names);

    GameObject& gameplay = AddGroup(canvas, "GameplayPanel");
    overlay.gameplayPanel = Ref<GameObject>(gameplay);
    builder.gameplayPanel = overlay.gameplayPanel;

    // The resource bar along the top edge, across the whole width: every control in it is a fingertip.
    GameObject& bar =
        AddImage(gameplay, "ResourceBar", {{0.5f, 1}, {0, 0}, {1920, kResourceBarHeight}}, Palette::Bar, "")
            .gameObject();
    RectPlace::TopStrip(kResourceBarHeight).ApplyTo(*bar.Get<UiRect>());
    InPortraitPlace(bar, RectPlace::TopStrip(kPortraitResourceBarHeight));
    auto inBar = [](GameObject& object, const BarPlace& place, float width) -> GameObject& {
        return InPortrait(object, BarBox(place, width, true));
    };
    Button& king = AddButton(bar, "KingButton", "King", BarBox(kKingPlace, kKingWidth, false),
                             "CityBuilder.OpenHeroPanel", Call(city, &CityBuilder::OpenHeroPanel));
    inBar(king.gameObject(), kKingPlace, kKingWidth);
    king.gameObject().Get<Text>()->alignment = TextAlign::MiddleLeft;
    builder.heroLevelText =
        Ref<Text>(AddText(king.gameObject(), "HeroLevelText", "1", {{1, 0.5f}, {-14, 0}, {80, 60}}, 40,
                          Palette::Gold, TextAlign::MiddleRight));
    struct Account {
        const char* name;
        const char* key;  // the balance's account, whose icon it shows
        Ref<Text> CityBuilder::*field;
        const char* shortcut;  // the market trade its shortcut opens
        float balanceWidth;
        BarPlace place;
    };
    // Upright, the gems stand in the top row beside the king, the three accounts with shortcuts below.
    const Account accounts[] = {{"Food", Keys::Food, &CityBuilder::foodText, "Food", 248, {204, 12, 1}},
                                {"Wood", Keys::Wood, &CityBuilder::woodText, "Wood", 153, {614, 422, 1}},
                                {"Coins", Keys::Coins, &CityBuilder::coinsText, "Coins", 153, {929, 737, 1}},
                                {"Gems", Keys::Gems, &CityBuilder::gemsText, nullptr, 134, {1244, 204, 0}}};
    // A cell: its shortcut, then the account's name over its icon and balance. The shortcut leads the
    // cell, as "+ Metal" does, so each "+" reads with the balance it buys.
    for (const Account& account : accounts) {
        float inset = account.shortcut ? kFingertip + kShortcutGap : 0;
        float width = inset + account.balanceWidth;
        GameObject& cell =
            AddUi(bar, std::string(account.name) + "Cell", BarBox(account.place, width, false));
        inBar(cell, account.place, width);
        AddText(cell, "Caption", account.name, {{0, 1}, {inset, -8}, {account.balanceWidth, 36}},
                kBalanceCaptionFont, Palette::Gold, TextAlign::UpperLeft);
        builder.*account.field = Ref<Text>(LeadWithIcon(
            AddText(cell, std::string(account.name) + "Text", "0",
                    {{0, 0}, {inset, 16}, {account.balanceWidth, 64}}, kBalanceFont, Palette::Light,
                    TextAlign::MiddleLeft),
            account.key));
        if (account.shortcut) {
            Button& plus =
                AddButton(cell, std::string("Buy") + account.shortcut, "+",
                          {{0, 0.5f}, {0, 0}, {kFingertip, kFingertip}}, "CityBuilder.OpenMarketCanvas",
                          Call(city, &CityBuilder::OpenMarketCanvas));
            overlay.shortcuts.push_back(Ref<Button>(plus));
        }
    }
    // A collection, a chest or a claimed reward sends its icons flying into the balance it raised.
    auto& flights = scene.Create("BalanceFlights").Add<BalanceFlights>();
    flights.flight = Ref<RewardFlight>(AddRewardFlight(scene));
    for (const Account& account : accounts) flights.balances.push_back({account.key, builder.*account.field});
    // Metal has no place in the bar; its shortcut sits after the gems.
    Button& metal = AddButton(bar, "BuyMetal", "+ Metal", BarBox(kMetalPlace, kMetalWidth, false),
                              "CityBuilder.OpenMarketCanvas", Call(city, &CityBuilder::OpenMarketCanvas));
    inBar(metal.gameObject(), kMetalPlace, kMetalWidth);
    // Its caption at the right, small enough to stand clear of the metal's icon at the left.
    metal.gameObject().Get<Text>()->alignment = TextAlign::MiddleRight;
    metal.gameObject().Get<Text>()->fontSize = 28;
    overlay.shortcuts.push_back(Ref<Button>(metal));
    for (auto& shortcut : overlay.shortcuts)
        builder.purchaseResourcebutton.push_back(Ref<GameObject>(&shortcut->gameObject()));
    Button& missionsButton =
        AddButton(bar, "MissionsButton", "Missions", BarBox(kMissionsPlace, kMissionsWidth, false),
                  "CityBuilder.OpenMissionCanvas", Call(city, &CityBuilder::OpenMissionCanvas));
    inBar(missionsButton.gameObject(), kMissionsPlace, kMissionsWidth);
    Button& pauseButton = AddButton(bar, "PauseButton", "II", BarBox(kPausePlace, kFingertip, false),
                                    "CityBuilder.ShowPausePanel", Call(city, &CityBuilder::ShowPausePanel));
    inBar(pauseButton.gameObject(), kPausePlace, kFingertip);

    // Into battle and out to the campaign map, bottom right.
    AddButton(gameplay, "FightButton", "Defend", kFightBox, "CityBuilder.ToFightScene",
              Call(city, &CityBuilder::ToFightScene));
    Button& campaign = AddButton(gameplay, "CampaignButton", "Campaign", kCampaignBox,
                                 "CityBuilder.ToCampaignScene", Call(city, &CityBuilder::ToCampaignScene));
    builder.campaignButton = Ref<Button>(campaign);
    Image& lock = AddImage(campaign.gameObject(), "CampaignLock", {{0.5f, 0.5f}, {0, 0}, kCampaignBox.size},
                           {0.1f, 0.08f, 0.06f, 0.7f}, "button");
    lock.raycastTarget = false;
    AddText(lock.gameObject(), "LockText", "Locked until wave 10", {{0.5f, 0}, {0, 8}, {296, 40}}, 28,
            Palette::Gold);
    builder.campaignLockImage = Ref<GameObject>(lock.gameObject());

    // The gems-for-an-advertisement offer; the advertisement side fills its watch control.
    GameObject& offer =
        AddImage(gameplay, "VideoForGemsReward", kOfferBox, Palette::Parchment, "panel").gameObject();
    InPortrait(offer, kPortraitOfferBox);
    LeadWithIcon(AddText(offer, "Offer", "+10 gems for an ad", {{0, 1}, {16, -10}, {464, 50}}, 30,
                         Palette::Ink, TextAlign::UpperLeft),
                 Keys::Gems);
    AddButton(offer, "Decline", "No thanks", {{1, 0}, {-12, 12}, {240, kFingertip}},
              "CityBuilder.CloseShowVideoForGemsRewardOffer",
              Call(city, &CityBuilder::CloseShowVideoForGemsRewardOffer));
    offer.SetActive(false);
    overlay.videoOffer = Ref<GameObject>(offer);
    builder.videoForGemsRewardButton = overlay.videoOffer;

    // Building view: enter the building, return to the overview, and step the carousel.
    Button& enter = AddButton(gameplay, "OpenBuildingButton", "Enter", kEnterBox,
                              "CityBuilder.OpenBuildingCanvas", Call(city, &CityBuilder::OpenBuildingCanvas));
    InPortrait(enter, kPortraitEnterBox);
    builder.openBuildingButton = Ref<Button>(enter);
    controller.openBuildingButton = Ref<GameObject>(enter.gameObject());
    GameObject& buildingView = AddGroup(gameplay, "BuildingView");
    Button& back = AddButton(buildingView, "ReturnButton", "Back to city",
                             {{0, 1}, {20, -kResourceBarHeight - 20}, {300, kFingertip}},
                             "CityCameraController.SetTopDownCamera",
                             Call(view, &CityCameraController::SetTopDownCamera));
    InPortrait(back, {{0, 1}, {20, -kPortraitResourceBarHeight - 20}, {300, kFingertip}});
    builder.buildingNameText =
        Ref<Text>(AddText(buildingView, "BuildingNameText", "",
                          {{0.5f, 1}, {0, -kResourceBarHeight - 20}, {800, 86}}, 64, Palette::Light));
    InPortrait(*builder.buildingNameText,
               {{0.5f, 1}, {0, -kPortraitResourceBarHeight - kFingertip - 40}, {1000, 86}});
    builder.buildingNameText->bold = true;
    Button& left =
        AddButton(buildingView, "PreviousBuildingButton", "<", {{0, 0.5f}, {20, 40}, {kFingertip, 160}},
                  "CityCameraController.MoveLeft", Call(view, &CityCameraController::MoveLeft));
    Button& right =
        AddButton(buildingView, "NextBuildingButton", ">", {{1, 0.5f}, {-20, 40}, {kFingertip, 160}},
                  "CityCameraController.MoveRight", Call(view, &CityCameraController::MoveRight));
    builder.previousBuildingButton = Ref<Button>(left);
    builder.nextBuildingButton = Ref<Button>(right);
    builder.leftBuildingNameText =
        Ref<Text>(AddText(buildingView, "LeftBuildingNameText", "", {{0, 0.5f}, {20, -80}, {360, 60}}, 32,
                          Palette::Light, TextAlign::MiddleLeft));
    builder.rightBuildingNameText =
        Ref<Text>(AddText(buildingView, "RightBuildingNameText", "", {{1, 0.5f}, {-20, -80}, {360, 60}}, 32,
                          Palette::Light, TextAlign::MiddleRight));
    controller.returnButton = Ref<GameObject>(buildingView);
    enter.gameObject().SetActive(false);
    buildingView.SetActive(false);

    // The building panels, filled in the next step; the menus after them draw over them.
    builder.buildingCanvas.clear();
    for (int plot = 0; plot < Buildings::kPlots; ++plot) {
        GameObject& panel =
            AddPanel(canvas, std::string("BuildingCanvas") + std::to_string(plot), kBuildingNames[plot]);
        panel.SetActive(false);
        builder.buildingCanvas.push_back(Ref<GameObject>(panel));
    }

    // The menus over the city.
    GameObject& pause = AddPanel(canvas, "PausePanel", "Paused");
    // The back key opens the pause menu from anywhere in the city, so it draws above every other panel
    // (a building's, the king's, the offline payout) rather than behind whichever is open.
    UiCanvas& pauseLayer = *pause.Get<UiCanvas>();
    pauseLayer.overrideSorting = true;
    pauseLayer.sortOrder = kPauseMenuOrder;
    GameObject& pauseSheet = *pause.Find("Sheet");
    PauseMenu& menu = pause.Add<PauseMenu>();
    Ref<PauseMenu> settings(menu);
    struct Entry {
        const char* name;
        const char* caption;
        const char* label;
        std::function<void()> operation;
        PauseSlot slot;
    };
    const Entry entries[] = {
        {"Resume", "Resume", "CityBuilder.HidePausePanel", Call(city, &CityBuilder::HidePausePanel),
         PauseSlot::Resume},
        {"Mute", "Sound: on", "PauseMenu.ToggleMute", Call(settings, &PauseMenu::ToggleMute),
         PauseSlot::Mute},
        {"Site", "Our site", "CityBuilder.OpenSite", Call(city, &CityBuilder::OpenSite), PauseSlot::Site},
        {"Discord", "Community", "CityBuilder.OpenDiscord", Call(city, &CityBuilder::OpenDiscord),
         PauseSlot::Community},
        {"Exit", "Quit game", "CityBuilder.ExitGame", Call(city, &CityBuilder::ExitGame), PauseSlot::Quit},
        {"MainMenu", "Main menu", "PauseMenu.MainMenu", Call(settings, &PauseMenu::MainMenu),
         PauseSlot::MainMenu},
    };
    for (const Entry& entry : entries) {
        Button& b = AddButton(pauseSheet, entry.name, entry.caption, PauseBox(entry.slot, false), entry.label,
                              entry.operation);
        InPortrait(b, PauseBox(entry.slot, true));
        if (entry.slot == PauseSlot::Mute) menu.muteText = Ref<Text>(b.gameObject().Get<Text>());
    }
    // The privacy entry's place, filled by the economy.
    InPortrait(AddUi(pauseSheet, "PrivacyPlace", PauseBox(PauseSlot::Privacy, false)),
               PauseBox(PauseSlot::Privacy, true));
    // The master volume: a caption and a slider whose grip is a fingertip tall though its bar is slim.
    InPortrait(AddText(pauseSheet, "VolumeCaption", "Volume", PauseBox(PauseSlot::VolumeCaption, false), 40,
                       Palette::Ink, TextAlign::MiddleLeft),
               PauseBox(PauseSlot::VolumeCaption, true));
    Slider& volume = AddBar(pauseSheet, "MasterVolume", PauseBox(PauseSlot::Volume, false));
    InPortrait(volume.gameObject(), PauseBox(PauseSlot::Volume, true));
    volume.interactable = true;
    volume.fillColor = Palette::Wood;
    volume.value = 1;
    volume.onValueChanged = [settings](float v) {
        if (settings) settings->SetMasterVolume(v);
    };
    GameObject& grip = AddUi(volume.gameObject(), "Grip", {});
    RectPlace{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kVolumeGripOverhang * 2, kFingertip}}.ApplyTo(
        *grip.Get<UiRect>());
    grip.Add<Image>().color = {0, 0, 0, 0};  // unseen; it only widens what a finger may press
    menu.masterVolumeSlider = Ref<Slider>(volume);

    InPortrait(AddButton(pauseSheet, "SaveEntry", "Your save", kSaveEntryBox, "PauseMenu.OpenSavePanel",
                         Call(settings, &PauseMenu::OpenSavePanel)),
               kPortraitSaveEntryBox);
    GameObject& savePanel = AddPanel(pause, "SavePanel", "Your save");
    UiCanvas& saveLayer = *savePanel.Get<UiCanvas>();
    saveLayer.overrideSorting = true;
    saveLayer.sortOrder = kPauseMenuOrder + 1;
    AddCloseButton(savePanel, "PauseMenu.CloseSavePanel", Call(settings, &PauseMenu::CloseSavePanel));
    GameObject& saveSheet = *savePanel.Find("Sheet");
    const Entry saveEntries[] = {
        {"ExportSave", "Export save", "PauseMenu.ExportSave", Call(settings, &PauseMenu::ExportSave),
         PauseSlot::Resume},
        {"ImportSave", "Import save", "PauseMenu.ImportSave", Call(settings, &PauseMenu::ImportSave),
         PauseSlot::Resume},
        {"ReportProblem", "Report a problem", "PauseMenu.ReportProblem",
         Call(settings, &PauseMenu::ReportProblem), PauseSlot::Resume},
        {"RecordPlay", "Recording: off", "PauseMenu.ToggleRecording",
         Call(settings, &PauseMenu::ToggleRecording), PauseSlot::Resume},
    };
    static_assert(std::size(saveEntries) == std::size(kSaveRows));
    for (size_t i = 0; i < std::size(saveEntries); ++i) {
        const Entry& entry = saveEntries[i];
        Button& b = AddButton(saveSheet, entry.name, entry.caption,
                              {{0.5f, 0.5f}, {0, kSaveRows[i]}, kPauseEntry}, entry.label, entry.operation);
        InPortrait(b, {{0.5f, 0.5f}, {0, kPortraitSaveRows[i]}, kPortraitPauseEntry});
        if (std::string_view(entry.name) == "RecordPlay") {
            menu.recordingSwitch = Ref<GameObject>(b.gameObject());
            menu.recordingText = Ref<Text>(b.gameObject().Get<Text>());
            b.gameObject().SetActive(false);  // shown by the panel where the front end has the switch
        }
    }
    menu.saveLine =
        Ref<Text>(InPortrait(AddText(saveSheet, "SaveLine", "", kSaveLineBox, 36), kPortraitSaveLineBox));
    menu.savePanel = Ref<GameObject>(savePanel);
    savePanel.SetActive(false);
    pause.SetActive(false);
    overlay.pausePanel = Ref<GameObject>(pause);
    overlay.privacyPlace = Ref<GameObject>(pauseSheet.Find("PrivacyPlace"));
    builder.pausePanel = overlay.pausePanel;

    GameObject& kingPanel = AddPanel(canvas, "KingCanvas", "King");
    AddCloseButton(kingPanel, "CityBuilder.CloseHeroPanel", Call(city, &CityBuilder::CloseHeroPanel));
    kingPanel.SetActive(false);
    overlay.kingCanvas = Ref<GameObject>(kingPanel);
    builder.kingCanvas = overlay.kingCanvas;

    GameObject& missions = AddPanel(canvas, "MissionCanvas", "Missions");
    AddCloseButton(missions, "CityBuilder.CloseMissionCanvas", Call(city, &CityBuilder::CloseMissionCanvas));
    missions.SetActive(false);
    overlay.missionCanvas = Ref<GameObject>(missions);
    builder.missionCanvas = overlay.missionCanvas;

    GameObject& reward = AddPanel(canvas, "AdRewardCanvas", "Reward");
    LeadWithIcon(AddText(*reward.Find("Sheet"), "RewardText", "You received 10 gems!",
                         {{0.5f, 0.5f}, {0, 0}, {1000, 80}}, 48),
                 Keys::Gems);
    AddCloseButton(reward, "CityBuilder.CloseAdRewardCanvas", Call(city, &CityBuilder::CloseAdRewardCanvas));
    reward.SetActive(false);
    overlay.adReward = Ref<GameObject>(reward);
    builder.adRewardCanvas = overlay.adReward;
}

// ---- step 5: the building panels and what other rooms add
// ---------------------------------------------------

void BuildPanels(Scene& scene, CityParts& parts) {
    CityParts& overlay = parts;
    CityBuilder& builder = *parts.builder;
    std::vector<Button*> shortcuts;
    for (auto& s : overlay.shortcuts) shortcuts.push_back(s.get());
    CityContext context{scene,
                        builder,
                        *parts.cameraController,
                        *parts.sound,
                        *overlay.canvas,
                        *overlay.gameplayPanel,
                        *overlay.pausePanel,
                        *overlay.kingCanvas,
                        *overlay.missionCanvas,
                        *overlay.videoOffer,
                        *overlay.adReward,
                        *overlay.privacyPlace,
                        shortcuts,
                        builder.buildingNames,
                        CityFreeSlots(),
                        CityPortraitFreeSlots()};

    auto builders = CityPanelBuilders();
    for (int plot = 0; plot < Buildings::kPlots; ++plot) {
        GameObject& panel = *builder.buildingCanvas[static_cast<size_t>(plot)];
        if (builders[static_cast<size_t>(plot)])
            builders[static_cast<size_t>(plot)](panel, context);
        else
            BuildPlaceholderPanel(panel, context, plot);
    }
    for (auto& addition : CityAdditions()) addition(context);

    // The king's level rising, where it shows: his panel's "Level: N" when it is open, the bar's king.
    auto& moment = scene.Create("LevelUpMoment").Add<LevelUpMoment>();
    moment.flight = Ref<RewardFlight>(AddRewardFlight(scene));
    moment.figures.push_back(builder.heroLevelText);
}

}  // namespace

std::vector<SceneStep> CitySceneSteps() {
    auto parts = std::make_shared<CityParts>();
    return {
        [parts](Scene& scene) {
            *parts = {};
            BuildWorld(scene, *parts);
        },
        [parts](Scene& scene) { BuildPlots(scene, *parts); },
        [parts](Scene& scene) { BuildCitizens(scene, *parts); },
        [parts](Scene& scene) { BuildOverlay(scene, *parts); },
        [parts](Scene& scene) { BuildPanels(scene, *parts); },
    };
}

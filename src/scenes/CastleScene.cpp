// scenes/CastleScene.cpp — the castle mode's home: the town (ten buildings, sixteen houses and the
// chest) around x 2, and east of it the wall with its gate at x 62 and the field the waves cross to
// reach it (the fight is watched from x 75 to 115). Silver pays for everything here.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/AllySpawner.h"
#include "battle/BuildManager.h"
#include "battle/CompanionScript2.h"
#include "battle/GameManager.h"
#include "battle/ObjectHealth.h"
#include "battle/Outpost.h"
#include "battle/Spawner.h"
#include "battle/SpearTrap.h"
#include "city/Building.h"
#include "city/Chest.h"
#include "city/HouseScript.h"
#include "core/Vocabulary.h"
#include "military/FightCamera.h"
#include "military/HeroScript.h"
#include "military/ResearchManager.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "scenes/BattleScreens.h"
#include "scenes/CastleRoster.h"
#include "scenes/Effects.h"
#include "scenes/Common.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"

using namespace BattleScreens;

namespace {
namespace castle {

// ---- tables -------------------------------------------------------------------------------------------

// The castle buildings and their silver prices. The three that sell a soldier kind cost a little less
// than researching that kind (footman 150, archer 550, cavalry 1800), so the building is the cheaper way
// in and a house (800) stays the first thing worth saving for; the six that are not for sale and the
// headquarters have no price.
struct CastleBuilding {
    const char* name;  // the `buildingName` and its tap area's name
    const char* caption;
    int cost;
    Vec3 position;
    const char* trains = nullptr;  // the soldiers a building for sale trains, in its offer
};
constexpr CastleBuilding kBuildings[] = {
    {"barracks", "Barracks", 120, {-18, 0, 30}, "footmen"},
    {"archery", "Archery range", 450, {-10, 0, 30}, "archers"},
    {"stable", "Stable", 1500, {-2, 0, 30}, "cavalry"},
    {"blacksmith", "Blacksmith", 0, {6, 0, 30}},
    {"library", "Library", 0, {-18, 0, 20}},
    {"market", "Market", 0, {-10, 0, 20}},
    {"magetower", "Mage tower", 0, {-2, 0, 20}},
    {"workshop", "Workshop", 0, {6, 0, 20}},
    {"temple", "Temple", 0, {-18, 0, 10}},
    {"headquarters", "Headquarters", 0, {-6, 0, 9}},
};
constexpr float kBuildingSize = 6;

// Sixteen houses in four rows east of the buildings, each 800 silver.
constexpr int kHouses = 16;
constexpr int kHouseCost = 800;
constexpr float kHouseX0 = 14, kHouseZ0 = 8, kHouseStep = 5;
constexpr float kHouseSize = 3.6f;

// The chest stands in the square; it is ready 36 s after it was last taken (10 min would be a long
// wait for the 15 silver a wave it pays in the early waves; a minute of play is a fair rhythm).
constexpr float kChestWaitMs = 36000;
constexpr Vec3 kChestPosition{4, 0, 8};

// The wall and the field.
constexpr float kWallX = 62;
constexpr Vec3 kGatePosition{kWallX, 0, 20};
constexpr Vec3 kFieldCentre{94, 0, 20};
constexpr Vec2 kFieldSize{64, 44};
constexpr Vec3 kTownCentre{4, 0, 20};
constexpr Vec2 kTownSize{56, 44};
// The three targets the attackers strike stand just outside the gate, across its width.
constexpr Vec3 kAttackPoints[3] = {
    {kWallX + 1.6f, 0, 17.6f}, {kWallX + 1.6f, 0, 20}, {kWallX + 1.6f, 0, 22.4f}};
constexpr Vec3 kSquadSpawns[3] = {{kWallX + 3, 0, 18}, {kWallX + 3.5f, 0, 20}, {kWallX + 3, 0, 22}};
constexpr Vec3 kHeroSpawn{kWallX + 4, 0, 20};
constexpr Vec3 kRallyPoint{kWallX + 14, 0, 20};
constexpr Vec3 kEnemySpawns[3] = {{120, 0, 14}, {122, 0, 20}, {120, 0, 26}};
// The wave's squads: the gate defence's spearmen, its first waves' soldier, so a castle with its first
// house and a hero holds the first waves with peasants.
constexpr int kEnemyKind = 0;

// Outposts: the near one sends a footman every 12 s, the far one an archer every 15 s (the first after
// half that), about a squad's worth of points a minute each, as dear as they are.
struct OutpostRow {
    Vec3 position;
    int kind;  // castle kind index of the soldier it sends
    float spawnTime;
};
constexpr OutpostRow kOutposts[2] = {{{kWallX + 8, 0, 6}, 1, 12}, {{kWallX + 8, 0, 34}, 2, 15}};

// Spike traps on the road to the gate: the spikes rise 1 m in half a second (2 m/s) and hurt the enemy
// that sets them off by 15, a quarter of an infantryman, so a trap helps without holding a wave alone.
constexpr Vec3 kTraps[2] = {{100, 0, 20}, {86, 0, 20}};
constexpr float kTrapSpeed = 2, kTrapTime = 0.5f, kTrapDamage = 15;

// Wall archers on the wall walk, nearest the gate first; two watchtowers flank the gate.
constexpr float kWallArcherZs[8] = {16, 24, 12, 28, 8, 32, 4, 36};
constexpr Vec3 kTowers[2] = {{kWallX, 0, 10}, {kWallX, 0, 30}};
// The wall archers shoot as the gate defence's do: 5 a shot, 0.8 shots a second, at the last 35 m of the
// road. Each stage a watchtower is raised shoots harder and further from its higher platform: with both
// towers at the top the gate has a squad's worth of bows behind it; the bare foundation shoots nothing.
constexpr float kWallArcherDamage = 5, kWallArcherFireRate = 0.8f, kWallArcherRange = 35;
constexpr float kTowerDamage[4] = {0, 6, 9, 12};
constexpr float kTowerRange[4] = {0, 38, 42, 46};
constexpr float kTowerFireRate = 1;

// The cameras: the town from the south; the field from the south, low and close over the road in front
// of the gate, so a soldier there stands a twentieth of the screen's shorter side tall or more in either
// orientation, the gate and its towers at the left and the road running off to the right.
struct ViewPlace {
    Vec3 position;
    float pitch;
    float yaw = 0;  // turned to the left (negative) to look along the wall at the gate's face
};
// Upright the town is seen closer than it is wide, so neighbouring buildings' names stand apart; the pan
// brings either end into view.
constexpr ViewPlace kTownCamera{{4, 28, -6}, 52}, kTownCameraPortrait{{-3, 50, -14}, 56};
constexpr ViewPlace kFieldCamera{{78, 15, 0}, 43}, kFieldCameraPortrait{{72, 28, -5}, 54, -10};
// A side-on pan (a drag across the ground, A and D) moves each view's camera along x. The town's from
// x -8 to 14: on a tall phone the temple and the barracks row (x -21) and the last houses (x 31) each
// come into full view.
constexpr float kTownPanMinX = -8, kTownPanMaxX = 14;
// The field's from x 66, the gate in the middle of an upright screen, to 115, over the enemy's spawn
// points.
constexpr float kFieldPanMinX = 66, kFieldPanMaxX = 115;

namespace CastleColors {
constexpr Color Grass{0.36f, 0.52f, 0.27f, 1}, Road{0.55f, 0.47f, 0.35f, 1}, Stone{0.6f, 0.58f, 0.55f, 1},
    DarkStone{0.42f, 0.4f, 0.38f, 1}, Roof{0.6f, 0.24f, 0.18f, 1}, Timber{0.45f, 0.3f, 0.18f, 1},
    Plaster{0.86f, 0.8f, 0.66f, 1}, Spike{0.72f, 0.72f, 0.75f, 1},
    GoldTrim{0.95f, 0.78f, 0.25f, 1}, Flag{0.2f, 0.35f, 0.75f, 1}, Paving{0.62f, 0.56f, 0.46f, 1},
    Earth{0.42f, 0.33f, 0.22f, 1}, Cord{0.85f, 0.8f, 0.62f, 1}, White{0.92f, 0.9f, 0.85f, 1},
    Brick{0.62f, 0.36f, 0.26f, 1}, Thatch{0.78f, 0.66f, 0.36f, 1}, Purple{0.45f, 0.3f, 0.6f, 1},
    RoofBlue{0.25f, 0.35f, 0.65f, 1}, Teal{0.2f, 0.6f, 0.6f, 1}, Ember{1.0f, 0.5f, 0.12f, 1},
    Soot{0.14f, 0.13f, 0.13f, 1}, Leaf{0.22f, 0.44f, 0.2f, 1}, Window{0.22f, 0.2f, 0.2f, 1},
    Plank = Colors::Plank, Iron = Colors::Iron, Gold = Colors::Gold;
}  // namespace CastleColors

struct KindRow {
    const char* operation;
    const char* caption;
    void (GameManager::*spawn)();
    Ref<Button> GameManager::*button;
};
constexpr KindRow kKindRows[GameManager::kKinds] = {
    {"SpawnPeasant", "Peasants", &GameManager::SpawnPeasant, &GameManager::purchasePeasantButton},
    {"SpawnFootMan", "Footmen", &GameManager::SpawnFootMan, &GameManager::purchaseFootmanButton},
    {"SpawnArcher", "Archers", &GameManager::SpawnArcher, &GameManager::purchaseArcherButton},
    {"SpawnSpearman", "Spearmen", &GameManager::SpawnSpearman, &GameManager::purchaseSpearmanButton},
    {"SpawnHalebardier", "Halberds", &GameManager::SpawnHalebardier, &GameManager::purchaseHalebardierButton},
    {"SpawnCavalery", "Cavalry", &GameManager::SpawnCavalery, &GameManager::purchaseCavalaryButton},
    {"SpawnHeavyInfantry", "Heavy inf.", &GameManager::SpawnHeavyInfantry,
     &GameManager::purchaseHeavyInfantryButton},
    {"SpawnTwoHandedSwordsman", "Greatswords", &GameManager::SpawnTwoHandedSwordsman,
     &GameManager::purchaseTwohandedSwordsmanButton},
    {"SpawnKnight", "Knights", &GameManager::SpawnKnight, &GameManager::purchaseKnightButton},
};

// ---- components of this scene -----------------------------------------------------------------------

// Which part of the castle the camera shows: the field while a fight runs or the defences are open,
// the town otherwise; the player switches between them in the preparation. Height and distance are the
// view's; x is the pan's (`keys` and the drag), held to the view's limits and reset to the view's own
// place whenever the view changes.
class CastleView : public Component {
public:
    bool field = false;
    Ref<GameObject> defencesPanel;
    Ref<FightCamera> keys;
    void ShowTown() { field = false; }
    void ShowField() { field = true; }
    void LateUpdate() override {
        GameManager* manager = GameManager::instance.get();
        bool fighting = manager && (manager->canLose || manager->gameWon || manager->gameLost);
        bool onField = field || fighting || (defencesPanel && defencesPanel->activeInHierarchy());
        bool portrait = PortraitScreen();
        const ViewPlace place = onField ? (portrait ? kFieldCameraPortrait : kFieldCamera)
                                        : (portrait ? kTownCameraPortrait : kTownCamera);
        Vec3 at = place.position;
        const float minX = onField ? kFieldPanMinX : kTownPanMinX,
                    maxX = onField ? kFieldPanMaxX : kTownPanMaxX;
        if (placed_ && shownField_ == onField) at.x = std::clamp(gameObject().localPosition.x, minX, maxX);
        placed_ = true, shownField_ = onField;
        if (FightCamera* k = keys.get()) k->minX = minX, k->maxX = maxX;
        gameObject().localPosition = at;
        gameObject().localRotation = Quat::Euler(place.pitch, place.yaw, 0);
    }

private:
    bool placed_ = false, shownField_ = false;
};

// The gate's health bar over the gate, while a fight runs.
class CastleGateBar : public Component {
public:
    Ref<Look> gate;
    void LateUpdate() override {
        GameManager* manager = GameManager::instance.get();
        Look* look = gate.get();
        if (!manager || !look) return;
        float fill = manager->maxGateHealth > 0 ? static_cast<float>(manager->currentGateHealth) /
                                                      static_cast<float>(manager->maxGateHealth)
                                                : 0;
        look->barFill = manager->canLose ? std::max(fill, 0.f) : -1.f;
    }
};

// The castle's two panels that open over its controls (defences, research), one at a time with the
// buildings' and houses' panels.
class CastlePanels : public Component {
public:
    Ref<GameObject> defences, research;
    void OpenDefences() { Open(defences); }
    void CloseDefences() { Close(defences); }
    void OpenResearch() { Open(research); }
    void CloseResearch() { Close(research); }

private:
    static void Open(const Ref<GameObject>& panel) {
        GameManager* manager = GameManager::instance.get();
        if (manager && !manager->canBuildingsBeClicked) return;
        if (manager) manager->PlayButtonAudio();
        Show(panel, true);
    }
    static void Close(const Ref<GameObject>& panel) {
        if (GameManager* manager = GameManager::instance.get()) manager->PlayButtonAudio();
        Show(panel, false);
    }
};

// ---- looks --------------------------------------------------------------------------------------------

const Quat kFacingSouth = Quat::Euler(90, 0, 0);  // a disc facing the town's camera

// A gable roof over walls `width` × `depth` whose top is at `eaves`: a box on its edge, its ridge
// running east to west, so the town's camera sees its southern slope.
LookPart Gable(Vec3 centre, float width, float depth, float eaves, Color color) {
    const float side = depth * 0.74f;
    return P(Shape::Box, {centre.x, eaves, centre.z}, {width + 0.3f, side, side}, color, Quat::Euler(45, 0, 0));
}

// A plot marked out for a building not yet raised: bare earth, a stake at each corner with a cord
// between them, a stack of dressed stone and timber waiting, and a signboard in the building's colour.
Parts PlotParts(float size, Color sign) {
    using namespace CastleColors;
    const float h = size / 2 - 0.3f;
    Parts p{P(Shape::Box, {0, 0.03f, 0}, {size, 0.06f, size}, Earth)};
    for (float x : {-h, h})
        for (float z : {-h, h}) p.push_back(P(Shape::Box, {x, 0.5f, z}, {0.2f, 1, 0.2f}, Timber));
    for (float side : {-h, h}) {
        p.push_back(P(Shape::Box, {0, 0.85f, side}, {2 * h, 0.06f, 0.06f}, Cord));
        p.push_back(P(Shape::Box, {side, 0.85f, 0}, {0.06f, 0.06f, 2 * h}, Cord));
    }
    const float pile = size * 0.18f;
    p.push_back(P(Shape::Box, {-pile, 0.3f, pile}, {1.2f, 0.6f, 0.9f}, Stone));
    p.push_back(P(Shape::Box, {-pile + 0.3f, 0.8f, pile}, {0.8f, 0.4f, 0.7f}, Stone));
    for (float y : {0.15f, 0.4f})
        p.push_back(P(Shape::Box, {pile, y, pile * 0.5f}, {1.8f, 0.2f, 0.3f}, Plank, Quat::Euler(0, 20, 0)));
    p.push_back(P(Shape::Box, {0, 0.7f, -h - 0.2f}, {0.15f, 1.4f, 0.15f}, Timber));
    p.push_back(P(Shape::Box, {0, 1.35f, -h - 0.28f}, {1.2f, 0.6f, 0.08f}, sign));
    return p;
}

// Battlements along the top of a wall of `length` along z centred on `centre`: a merlon every 1.6 m.
void AddMerlons(Parts& p, Vec3 centre, float length, float top, Color color) {
    for (float z = -length / 2 + 0.5f; z <= length / 2 - 0.4f; z += 1.6f)
        p.push_back(P(Shape::Box, {centre.x, top + 0.35f, centre.z + z}, {0.5f, 0.7f, 0.8f}, color));
}

// Each castle building raised: a shape and colours of its own, seen from the town's camera in the south.
// The sign colour of its plot before it is raised is the building's own colour.
struct BuildingLook {
    Color sign;
    Parts built;
};
BuildingLook CastleBuildingLook(const std::string& name) {
    using namespace CastleColors;
    if (name == "barracks")  // a long brick hall under a red roof, a door and a rack of spears
        return {Brick,
                {P(Shape::Box, {0, 1.5f, 0.4f}, {5.6f, 3, 4}, Brick),
                 Gable({0, 0, 0.4f}, 5.6f, 4, 3, Roof),
                 P(Shape::Box, {0, 1, -1.65f}, {1.2f, 2, 0.1f}, Timber),
                 P(Shape::Box, {-2, 0.9f, -2.1f}, {1.6f, 0.12f, 0.12f}, Timber),
                 P(Shape::Cylinder, {-2.5f, 1.1f, -2.15f}, {0.08f, 2.2f, 0.08f}, Spike),
                 P(Shape::Cylinder, {-2, 1.1f, -2.15f}, {0.08f, 2.2f, 0.08f}, Spike),
                 P(Shape::Cylinder, {-1.5f, 1.1f, -2.15f}, {0.08f, 2.2f, 0.08f}, Spike)}};
    if (name == "archery")  // a low lodge and two straw targets facing the street
        return {Leaf,
                {P(Shape::Box, {0, 1.2f, 1.3f}, {5.6f, 2.4f, 3}, Timber),
                 P(Shape::Box, {0, 2.6f, 1.3f}, {6, 0.5f, 3.4f}, Leaf),
                 P(Shape::Cylinder, {-1.6f, 1.3f, -2}, {1.6f, 0.25f, 1.6f}, Thatch, kFacingSouth),
                 P(Shape::Cylinder, {-1.6f, 1.3f, -2.15f}, {0.7f, 0.1f, 0.7f}, Roof, kFacingSouth),
                 P(Shape::Cylinder, {1.6f, 1.3f, -2}, {1.6f, 0.25f, 1.6f}, Thatch, kFacingSouth),
                 P(Shape::Cylinder, {1.6f, 1.3f, -2.15f}, {0.7f, 0.1f, 0.7f}, Roof, kFacingSouth)}};
    if (name == "stable")  // a timber barn under thatch, a rail fence and a haystack
        return {Thatch,
                {P(Shape::Box, {0.4f, 1.3f, 0.8f}, {5, 2.6f, 3.6f}, Timber),
                 Gable({0.4f, 0, 0.8f}, 5, 3.6f, 2.6f, Thatch),
                 P(Shape::Box, {0.4f, 1, -1.05f}, {1.8f, 2, 0.1f}, Plank),
                 P(Shape::Sphere, {-2.2f, 0.8f, -1.8f}, {1.5f, 1.5f, 1.5f}, Thatch),
                 P(Shape::Box, {1, 0.5f, -2.6f}, {4, 0.15f, 0.12f}, Plank),
                 P(Shape::Box, {1, 0.9f, -2.6f}, {4, 0.15f, 0.12f}, Plank)}};
    if (name == "blacksmith")  // a dark forge with a chimney and a glowing hearth
        return {Soot,
                {P(Shape::Box, {0, 1.4f, 0.5f}, {5, 2.8f, 4}, DarkStone),
                 P(Shape::Box, {0, 3, 0.5f}, {5.4f, 0.5f, 4.4f}, Timber),
                 P(Shape::Cylinder, {1.6f, 3.8f, 1.6f}, {0.9f, 4.4f, 0.9f}, Soot),
                 P(Shape::Sphere, {-1.2f, 0.8f, -1.6f}, {1.3f, 1.3f, 1.3f}, Ember),
                 P(Shape::Box, {1.2f, 0.5f, -1.9f}, {1.1f, 0.6f, 0.5f}, Iron)}};
    if (name == "library")  // a blue-grey hall under a teal dome
        return {Teal,
                {P(Shape::Box, {0, 1.6f, 0}, {5.2f, 3.2f, 4.4f}, {0.55f, 0.6f, 0.68f, 1}),
                 P(Shape::Sphere, {0, 3.4f, 0}, {3.4f, 3.4f, 3.4f}, Teal),
                 P(Shape::Box, {0, 1, -2.25f}, {1.1f, 2, 0.1f}, Timber),
                 P(Shape::Cylinder, {-1.8f, 1.6f, -2.4f}, {0.45f, 3.2f, 0.45f}, White),
                 P(Shape::Cylinder, {1.8f, 1.6f, -2.4f}, {0.45f, 3.2f, 0.45f}, White)}};
    if (name == "market")  // three stalls under striped awnings
        return {Gold,
                {P(Shape::Box, {-1.9f, 0.5f, -0.8f}, {1.8f, 1, 1.4f}, Plank),
                 P(Shape::Box, {-1.9f, 2, -0.8f}, {2.2f, 0.25f, 1.9f}, Roof),
                 P(Shape::Box, {0.4f, 0.5f, 1.2f}, {1.8f, 1, 1.4f}, Plank),
                 P(Shape::Box, {0.4f, 2, 1.2f}, {2.2f, 0.25f, 1.9f}, RoofBlue),
                 P(Shape::Box, {2.1f, 0.5f, -1.3f}, {1.8f, 1, 1.4f}, Plank),
                 P(Shape::Box, {2.1f, 2, -1.3f}, {2.2f, 0.25f, 1.9f}, Gold)}};
    if (name == "magetower")  // a tall purple tower with a blue spire and a golden orb
        return {Purple,
                {P(Shape::Box, {0, 0.4f, 0}, {4, 0.8f, 4}, Stone),
                 P(Shape::Cylinder, {0, 4.2f, 0}, {2.6f, 7.6f, 2.6f}, Purple),
                 P(Shape::Cone, {0, 9.2f, 0}, {3.4f, 2.6f, 3.4f}, RoofBlue),
                 P(Shape::Sphere, {0, 10.8f, 0}, {0.6f, 0.6f, 0.6f}, Gold),
                 P(Shape::Box, {0, 1.4f, -1.3f}, {0.9f, 1.8f, 0.1f}, Timber)}};
    if (name == "workshop")  // a tan shed with a big cart wheel and a crate
        return {RoofBlue,
                {P(Shape::Box, {0, 1.4f, 0.5f}, {4.6f, 2.8f, 4}, Plank),
                 Gable({0, 0, 0.5f}, 4.6f, 4, 2.8f, RoofBlue),
                 P(Shape::Cylinder, {2.3f, 1, -1.8f}, {1.9f, 0.3f, 1.9f}, Timber, kFacingSouth),
                 P(Shape::Box, {-2.2f, 0.45f, -2}, {0.9f, 0.9f, 0.9f}, Timber)}};
    if (name == "temple")  // a white hall under a golden roof, with a row of columns
        return {White,
                {P(Shape::Box, {0, 1.5f, 0.4f}, {5.4f, 3, 4}, White),
                 Gable({0, 0, 0.4f}, 5.4f, 4, 3, {0.8f, 0.66f, 0.32f, 1}),
                 P(Shape::Box, {0, 0.15f, -0.2f}, {5.8f, 0.3f, 5}, Stone),
                 P(Shape::Cylinder, {-2.2f, 1.5f, -2}, {0.5f, 3, 0.5f}, White),
                 P(Shape::Cylinder, {-0.75f, 1.5f, -2}, {0.5f, 3, 0.5f}, White),
                 P(Shape::Cylinder, {0.75f, 1.5f, -2}, {0.5f, 3, 0.5f}, White),
                 P(Shape::Cylinder, {2.2f, 1.5f, -2}, {0.5f, 3, 0.5f}, White)}};
    return {Stone, {}};
}

// The headquarters: a keep with battlements, a tower at each corner under a blue roof, a gate on the
// square and the castle's banner over it. Its command point upgrades show on it: a banner on one corner
// tower more for each of the first four, a gilded finial on the banner pole from the fifth on (parts
// kept in the Look and drawn as the levels are reached, by HeadquartersLevels).
constexpr int kHeadquartersMarks = 5;
Parts KeepParts() {
    using namespace CastleColors;
    Parts p{P(Shape::Box, {0, 0.2f, 0}, {7, 0.4f, 7}, DarkStone),
            P(Shape::Box, {0, 2.5f, 0}, {5, 5, 5}, Stone),
            P(Shape::Box, {0, 1.2f, -2.55f}, {1.6f, 2.4f, 0.15f}, Timber),
            P(Shape::Box, {0, 0.8f, -2.64f}, {1.6f, 0.16f, 0.05f}, Iron),
            P(Shape::Box, {0, 1.8f, -2.64f}, {1.6f, 0.16f, 0.05f}, Iron),
            P(Shape::Box, {-1.4f, 3.6f, -2.55f}, {0.45f, 0.8f, 0.1f}, Window),
            P(Shape::Box, {1.4f, 3.6f, -2.55f}, {0.45f, 0.8f, 0.1f}, Window)};
    // Merlons round the keep's roof.
    for (float i = -1.5f; i <= 1.6f; i += 1)
        for (float side : {-2.3f, 2.3f}) {
            p.push_back(P(Shape::Box, {i, 5.3f, side}, {0.5f, 0.6f, 0.4f}, Stone));
            p.push_back(P(Shape::Box, {side, 5.3f, i}, {0.4f, 0.6f, 0.5f}, Stone));
        }
    const Vec3 corners[4] = {{-2.6f, 0, -2.6f}, {2.6f, 0, -2.6f}, {-2.6f, 0, 2.6f}, {2.6f, 0, 2.6f}};
    for (Vec3 c : corners) {
        p.push_back(P(Shape::Cylinder, {c.x, 3.25f, c.z}, {1.6f, 6.5f, 1.6f}, Stone));
        p.push_back(P(Shape::Cone, {c.x, 7.3f, c.z}, {2, 1.6f, 2}, RoofBlue));
    }
    p.push_back(P(Shape::Cylinder, {0, 6.2f, 0}, {0.14f, 2.4f, 0.14f}, Timber));
    p.push_back(P(Shape::Box, {0.65f, 6.95f, 0}, {1.2f, 0.8f, 0.06f}, Flag));
    // The level marks, last: four tower banners, then the finial.
    for (Vec3 c : corners) {
        p.push_back(P(Shape::Cylinder, {c.x, 8.5f, c.z}, {0.1f, 1.4f, 0.1f}, Timber));
        p.push_back(P(Shape::Box, {c.x + 0.4f, 8.9f, c.z}, {0.7f, 0.45f, 0.05f}, Colors::Player));
    }
    p.push_back(P(Shape::Sphere, {0, 7.55f, 0}, {0.4f, 0.4f, 0.4f}, GoldTrim));
    return p;
}

// Shows the headquarters' level marks: its upgrades so far (starting points and regeneration, both
// levels from the store), one tower banner (pole and flag) for each of the first four, the finial from
// the fifth.
class HeadquartersLevels : public Component {
public:
    void LateUpdate() override {
        Look* look = gameObject().Get<Look>();
        constexpr size_t kMarkParts = 2 * 4 + 1;
        if (!look || look->parts.size() < kMarkParts) return;
        // Held to the marks there are, so no stored level, however absurd, overflows the sum.
        const int starting = std::clamp(SaveStore::GetInt(Keys::BonusCommandPointsLevel), 0, kHeadquartersMarks);
        const int regeneration = std::clamp(SaveStore::GetInt(Building::kRegenerationLevel, 1), 1, kHeadquartersMarks + 1);
        const int upgrades = starting + regeneration - 1;
        if (upgrades == shown_) return;
        shown_ = upgrades;
        const size_t first = look->parts.size() - kMarkParts;
        for (size_t i = 0; i < kMarkParts; ++i) {
            const int from = i < 8 ? static_cast<int>(i / 2) + 1 : kHeadquartersMarks;
            look->parts[first + i].color.a = upgrades >= from ? 1.f : 0.f;
        }
    }

private:
    int shown_ = -1;
};

// A family's cottage, raised: plaster walls in a timber frame under a gable roof (three roof colours by
// the house's number, so the rows do not look stamped out), a door, a window and a chimney.
Parts CottageParts(float size, int id) {
    using namespace CastleColors;
    static constexpr Color kRoofs[3] = {Roof, Thatch, {0.42f, 0.28f, 0.22f, 1}};
    const Color roof = kRoofs[id % 3];
    const float w = size * 0.85f, d = size * 0.7f, h = 2.1f;
    return {P(Shape::Box, {0, h / 2, 0}, {w, h, d}, Plaster),
            Gable({}, w, d, h, roof),
            P(Shape::Box, {-w / 2 + 0.08f, h / 2, -d / 2 - 0.02f}, {0.16f, h, 0.06f}, Timber),
            P(Shape::Box, {w / 2 - 0.08f, h / 2, -d / 2 - 0.02f}, {0.16f, h, 0.06f}, Timber),
            P(Shape::Box, {0, h - 0.1f, -d / 2 - 0.02f}, {w, 0.16f, 0.06f}, Timber),
            P(Shape::Box, {-0.5f, 0.75f, -d / 2 - 0.04f}, {0.7f, 1.5f, 0.06f}, Timber),
            P(Shape::Box, {0.7f, 1.2f, -d / 2 - 0.04f}, {0.55f, 0.5f, 0.06f}, Window),
            P(Shape::Box, {w * 0.3f, h + 1.2f, d * 0.2f}, {0.4f, 1.2f, 0.4f}, DarkStone)};
}

// A watchtower's first stage, a stone foundation waiting for its timbers.
Parts TowerFoundation(float size) {
    using namespace CastleColors;
    return {P(Shape::Box, {0, 0.3f, 0}, {size, 0.6f, size}, DarkStone),
            P(Shape::Box, {-size * 0.35f, 1.1f, -size * 0.35f}, {0.3f, 1.6f, 0.3f}, Timber),
            P(Shape::Box, {size * 0.35f, 1.1f, size * 0.35f}, {0.3f, 1.6f, 0.3f}, Timber),
            P(Shape::Box, {0, 0.8f, 0}, {size * 0.8f, 0.2f, 0.3f}, Plank)};
}

// A watchtower raised: a round stone tower with battlements round its platform and a red roof.
Parts Tower(float radius, float height, Color color) {
    Parts p{P(Shape::Cylinder, {0, height / 2, 0}, {radius * 2, height, radius * 2}, color),
            P(Shape::Cylinder, {0, height - 0.2f, 0}, {radius * 2.3f, 0.4f, radius * 2.3f}, CastleColors::DarkStone)};
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        p.push_back(P(Shape::Box, {std::cos(a) * radius * 1.05f, height + 0.3f, std::sin(a) * radius * 1.05f},
                      {0.5f, 0.6f, 0.5f}, color));
    }
    p.push_back(P(Shape::Cone, {0, height + 1.6f, 0}, {radius * 2.4f, 2, radius * 2.4f}, CastleColors::Roof));
    return p;
}

GameObject& TapObject(Scene& scene, const std::string& name, Vec3 position, Vec3 size) {
    GameObject& o = scene.Create(name);
    o.localPosition = position;
    auto& area = o.Add<BoxCollider>();
    area.tapArea = true;
    area.size = size;
    area.center = {0, size.y / 2, 0};
    return o;
}

// ---- the world ------------------------------------------------------------------------------------------

struct CastleParts {
    GameManager* manager = nullptr;
    BuildManager* build = nullptr;
    CastleView* view = nullptr;
    std::vector<Template> roster;
    Ref<UiCanvas> primaryCanvas;
    GameObject* panels = nullptr;  // the canvas the purchase panels open on
};

void BuildWorld(Scene& scene, CastleParts& parts) {
    GameManager& manager = *parts.manager;
    BuildManager& build = *parts.build;
    GameObject& world = scene.Create("World");
    AddScenery(world, "Meadow", {50, -0.1f, 20}, {P(Shape::Box, {}, {260, 0.1f, 180}, CastleColors::Grass)});
    AddField(scene, kFieldCentre, kFieldSize, CastleColors::Grass);
    AddScenery(world, "FieldPatches", {},
               LayeredGroundPatches(CastleColors::Grass, kFieldCentre + Vec3{4, 0, 4}, {80, 60}, 34, 11));
    AddScenery(world, "Square", kTownCentre,
               {P(Shape::Box, {0, 0.01f, 0}, {kTownSize.x, 0.02f, kTownSize.y}, CastleColors::Paving)});
    AddScenery(world, "SquarePatches", {0, 0.02f, 0},
               LayeredGroundPatches(CastleColors::Paving, kTownCentre, kTownSize - Vec2{8, 8}, 10, 5));
    // The road from the gate to the far edge, trodden darker down its middle, with stones at its sides.
    // It lies over the field's patches of grass.
    Parts road{P(Shape::Box, {90, 0.08f, 20}, {56, 0.02f, 5}, CastleColors::Road),
               P(Shape::Box, {90, 0.085f, 20}, {56, 0.02f, 1.6f}, {0.5f, 0.42f, 0.31f, 1})};
    for (int i = 0; i < 14; ++i) {
        const float x = 65 + static_cast<float>(i) * 4 + static_cast<float>((i * 7) % 3);
        const float z = i % 2 ? 22.9f : 17.1f;
        road.push_back(P(Shape::Sphere, {x, 0.12f, z}, {0.6f, 0.3f, 0.45f}, CastleColors::Stone));
    }
    AddScenery(world, "Road", {}, std::move(road));
    // Woods along the field's far side and beyond the enemy's spawn points.
    int tree = 0;
    for (float x = 66; x <= 134; x += 6)
        for (float z : {48.f, 55.f}) {
            const float jitter = static_cast<float>((tree * 7) % 5) - 2;
            AddScenery(world, "Tree" + std::to_string(tree++), {x + jitter, 0, z + jitter},
                       TreeParts(CastleColors::Timber, CastleColors::Leaf));
        }
    for (float z = 2; z <= 40; z += 7) {
        const float jitter = static_cast<float>((tree * 7) % 5) - 2;
        AddScenery(world, "Tree" + std::to_string(tree++), {132 + jitter, 0, z},
                   TreeParts(CastleColors::Timber, CastleColors::Leaf));
    }

    // The wall in three stages (a palisade, stone, a higher stone wall with a walk over the gate), the
    // gate's opening 4 m wide in each, battlements or sharpened log ends along the field's side.
    struct WallStage {
        float height, thickness;
        Color color;
        bool logs;
    };
    constexpr WallStage kStages[3] = {{3.6f, 1.2f, CastleColors::Timber, true},
                                      {4.8f, 1.8f, CastleColors::Stone, false},
                                      {6, 2.4f, CastleColors::DarkStone, false}};
    std::vector<LookPart> stages[3];
    for (int i = 0; i < 3; ++i) {
        const WallStage& w = kStages[i];
        Parts p;
        for (float side : {-11.f, 11.f}) {
            p.push_back(P(Shape::Box, {0, w.height / 2, side}, {w.thickness, w.height, 18}, w.color));
            if (w.logs) {
                for (float z = -8.6f; z <= 8.7f; z += 0.9f)
                    p.push_back(P(Shape::Box, {0.1f, w.height + 0.15f, side + z}, {0.5f, 0.5f, 0.5f},
                                  CastleColors::Timber, Quat::Euler(45, 0, 0)));
            } else {
                AddMerlons(p, {w.thickness / 2 - 0.25f, 0, side}, 18, w.height, w.color);
            }
            // A buttress of the gate's jamb on each side, a little taller than the wall.
            p.push_back(P(i == 0 ? Shape::Cylinder : Shape::Box, {0, w.height / 2 + 0.4f, side > 0 ? 2.4f : -2.4f},
                          {w.thickness + 0.6f, w.height + 0.8f, 1.2f}, i == 0 ? CastleColors::Timber : CastleColors::Stone));
        }
        if (i == 2) {
            p.push_back(P(Shape::Box, {0, 6.4f, 0}, {2.6f, 0.8f, 40}, CastleColors::Stone));
            AddMerlons(p, {1.05f, 0, 0}, 40, 6.8f, CastleColors::Stone);
        }
        stages[i] = std::move(p);
    }
    for (int i = 0; i < 3; ++i)
        build.wallStage.push_back(Ref<GameObject>(
            AddScenery(world, "WallStage" + std::to_string(i + 1), kGatePosition, stages[i])));
    // The gate: two oak leaves meeting in the middle, iron bands across them high and low and a strap
    // down the seam on both faces, studs along the bands, and a stone lintel over them.
    Parts leaves{P(Shape::Box, {0, 2, -1}, {0.6f, 4, 2}, Colors::Plank),
                 P(Shape::Box, {0, 2, 1}, {0.6f, 4, 2}, Colors::Plank)};
    for (float face : {-0.33f, 0.33f}) {
        for (float y : {0.9f, 2.9f}) {
            leaves.push_back(P(Shape::Box, {face, y, 0}, {0.08f, 0.3f, 4}, Colors::Iron));
            for (float z = -1.6f; z <= 1.7f; z += 0.8f)
                leaves.push_back(P(Shape::Sphere, {face * 1.2f, y, z}, {0.12f, 0.12f, 0.12f}, Colors::Iron));
        }
        leaves.push_back(P(Shape::Box, {face, 1.9f, 0}, {0.08f, 3.8f, 0.22f}, Colors::Iron));
    }
    leaves.push_back(P(Shape::Box, {0, 4.3f, 0}, {1, 0.6f, 4.6f}, CastleColors::DarkStone));
    GameObject& gate = AddScenery(world, "CastleGate", kGatePosition, std::move(leaves));
    Look& gateLook = *gate.Get<Look>();
    gateLook.barHeight = 6.5f;
    gateLook.barWidth = 4;
    gate.Add<CastleGateBar>().gate = Ref<Look>(gateLook);
    GameObject& effect =
        AddScenery(world, "GateDestroyedEffect", kGatePosition + Vec3{1, 0, 0},
                   {P(Shape::Sphere, {0, 1, 0}, {4, 2, 5}, {0.3f, 0.28f, 0.26f, 0.9f}),
                    P(Shape::Sphere, {0, 2.4f, 0}, {2, 1.6f, 2.6f}, {0.9f, 0.45f, 0.1f, 0.8f})});
    manager.gateDestroyedEffect = Ref<GameObject>(effect);

    // Watchtowers, four stages each.
    const BattleCommon::Effects effects = BattleCommon::MakeEffects();
    Ref<GameObject>* towers[2][4] = {
        {&build.watchTower1_1, &build.watchTower1_2, &build.watchTower1_3, &build.watchTower1_4},
        {&build.watchTower2_1, &build.watchTower2_2, &build.watchTower2_3, &build.watchTower2_4}};
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 4; ++s) {
            Parts look = s == 0 ? TowerFoundation(3) : Tower(1.2f + 0.2f * s, 4.f + 2.f * s, CastleColors::Stone);
            GameObject& stage = AddScenery(
                world, "WatchTower" + std::to_string(t + 1) + "_" + std::to_string(s + 1), kTowers[t], look);
            *towers[t][s] = Ref<GameObject>(stage);
            if (s == 0) continue;
            // A bowman's platform on top: the stage shoots at the nearest enemy while it is shown.
            GameObject& firePoint = stage.CreateChild("FirePoint");
            firePoint.localPosition = {0, 4.f + 2.f * s, 0};
            auto& shooter = stage.Add<CompanionScript2>();
            shooter.firePoint = Ref<GameObject>(firePoint);
            shooter.bulletPrefab = effects.arrow;
            shooter.damage = kTowerDamage[s];
            shooter.range = kTowerRange[s];
            shooter.fireRate = kTowerFireRate;
            shooter.keepBonus = false;
            shooter.objectName = stage.name;
        }
    // Wall archers on the wall walk.
    for (int i = 0; i < 8; ++i) {
        GameObject& archer = world.CreateChild("WallArcher" + std::to_string(i + 1));
        archer.localPosition = {kWallX - 0.4f, 4.2f, kWallArcherZs[i]};
        archer.localRotation = Quat::Euler(0, 90, 0);
        BattleCommon::AddSoldierLook(archer, BattleCommon::Kind::Archer, {0.25f, 0.45f, 0.85f, 1},
                                     CastleColors::GoldTrim, 0.9f)
            .pose = Pose::Still;
        auto& anim = archer.Add<Animator>();
        archer.Add<AudioSource>();
        GameObject& firePoint = archer.CreateChild("FirePoint");
        firePoint.localPosition = {0, 1.5f, 0.6f};
        auto& shooter = archer.Add<CompanionScript2>();
        shooter.firePoint = Ref<GameObject>(firePoint);
        shooter.bulletPrefab = effects.arrow;
        shooter.damage = kWallArcherDamage;
        shooter.fireRate = kWallArcherFireRate;
        shooter.range = kWallArcherRange;
        shooter.keepBonus = false;
        shooter.objectName = archer.name;
        shooter.anim = Ref<Animator>(anim);
        shooter.shootSound = "bowAudio";
        archer.SetActive(false);
        build.wallArcher.push_back(Ref<GameObject>(archer));
    }
    // Outposts and traps.
    for (int i = 0; i < 2; ++i) {
        GameObject& post =
            AddScenery(world, "Outpost" + std::to_string(i + 1), kOutposts[i].position,
                       {P(Shape::Box, {0, 1.5f, 0}, {3, 3, 3}, CastleColors::Timber),
                        P(Shape::Cone, {0, 3.8f, 0}, {3.6f, 1.6f, 3.6f}, CastleColors::Roof),
                        P(Shape::Box, {0, 5, 0}, {0.1f, 1.6f, 0.1f}, CastleColors::Timber),
                        P(Shape::Box, {0.4f, 5.4f, 0}, {0.8f, 0.5f, 0.05f}, CastleColors::Flag)});
        auto& outpost = post.Add<Outpost>();
        outpost.spawnTime = kOutposts[i].spawnTime;
        outpost.soldierToSpawn = parts.roster[static_cast<size_t>(kOutposts[i].kind)];
        GameObject& door = post.CreateChild("SpawnPosition");
        door.localPosition = {2.5f, 0, 0};
        door.localRotation = Quat::Euler(0, 90, 0);
        outpost.spawnPosition = Ref<GameObject>(door);
        outpost.gameManager = Ref<GameManager>(manager);
        post.SetActive(false);
        (i == 0 ? build.outpost1 : build.outpost2) = Ref<GameObject>(post);

        GameObject& trap = world.CreateChild("SpikeTrap" + std::to_string(i + 1));
        trap.localPosition = kTraps[i];
        AddLook(trap, {P(Shape::Box, {0, 0.03f, 0}, {3.6f, 0.06f, 3.6f}, CastleColors::DarkStone)});
        auto& volume = trap.Add<BoxCollider>();
        volume.isTrigger = true;
        volume.size = {3.6f, 2, 3.6f};
        volume.center = {0, 1, 0};
        GameObject& spikes = trap.CreateChild("Spikes");
        std::vector<LookPart> points;
        for (float x : {-1.2f, 0.f, 1.2f})
            for (float z : {-1.2f, 0.f, 1.2f})
                points.push_back(P(Shape::Cone, {x, 0.4f, z}, {0.3f, 0.8f, 0.3f}, CastleColors::Spike));
        AddLook(spikes, points);
        auto& spear = trap.Add<SpearTrap>();
        spear.spikes = Ref<GameObject>(spikes);
        spear.speed = kTrapSpeed;
        spear.time = kTrapTime;
        spear.startingPosition = {0, -0.9f, 0};
        spear.damage = kTrapDamage;
        trap.SetActive(false);
        (i == 0 ? build.trap1 : build.trap2) = Ref<GameObject>(trap);
    }

    // The wave's spawner, on the field's far edge.
    GameObject& spawnerObject = scene.Create("Spawner");
    auto& spawner = spawnerObject.Add<Spawner>();
    for (int i = 0; i < 6; ++i) spawner.spawns.push_back(BattleCommon::Attacker(i, Template{}));
    spawner.spawnIndex = kEnemyKind;
    for (int i = 0; i < 3; ++i) {
        GameObject& point = spawnerObject.CreateChild("EnemySpawnPoint" + std::to_string(i));
        point.localPosition = kEnemySpawns[i];
        point.localRotation = Quat::Euler(0, -90, 0);
        spawner.spawnpoints.push_back(Ref<GameObject>(point));
    }
    manager.spawner = Ref<Spawner>(spawner);

    // Where the fight's pieces appear.
    GameObject& rally = scene.Create("RallyPoint");
    rally.tag = Tags::RallyPoint;
    rally.localPosition = kRallyPoint;
    for (int i = 0; i < 3; ++i) {
        GameObject& point = manager.gameObject().CreateChild("SpawnPoint" + std::to_string(i));
        point.localPosition = kSquadSpawns[i];
        point.localRotation = Quat::Euler(0, 90, 0);
        manager.spawnPoints.push_back(Ref<GameObject>(point));
        GameObject& target = manager.gameObject().CreateChild("AttackTrans" + std::to_string(i));
        target.localPosition = kAttackPoints[i];
        manager.attackTrans.push_back(Ref<GameObject>(target));
    }
    GameObject& hero = manager.gameObject().CreateChild("KingLocation");
    hero.localPosition = kHeroSpawn;
    hero.localRotation = Quat::Euler(0, 90, 0);
    manager.kingLocation = Ref<GameObject>(hero);
    manager.soldierPrefab = parts.roster;
    manager.king = BattleCommon::CastleHeroTemplate(BattleCommon::MakeEffects());
    manager.attackableParts = Template("AttackablePart", [](GameObject& o) {
        o.tag = Tags::Player;
        o.Add<ObjectHealth>();
    });
}

// ---- the town -------------------------------------------------------------------------------------------

// A purchase panel on the panels' canvas, with its close control bound to `close`.
GameObject& PurchasePanel(CastleParts& parts, const std::string& name, const std::string& title,
                          const std::string& closeLabel, std::function<void()> close) {
    GameObject& panel = AddPanel(*parts.panels, name, title);
    AddCloseButton(panel, closeLabel, std::move(close));
    panel.SetActive(false);
    return panel;
}

void BuildTown(Scene& scene, CastleParts& parts) {
    GameManager& manager = *parts.manager;
    Ref<GameManager> m(manager);
    for (const CastleBuilding& row : kBuildings) {
        std::string name = row.name;
        bool headquarters = name == "headquarters";
        GameObject& object = TapObject(scene, name, row.position, {kBuildingSize, 6, kBuildingSize});
        auto& building = object.Add<Building>();
        building.buildingName = name;
        building.cost = row.cost;
        building.gameManager = m;
        building.primaryCanvas = parts.primaryCanvas;
        Ref<Building> b(building);
        if (!headquarters) {
            BuildingLook looks = CastleBuildingLook(name);
            GameObject& before = object.CreateChild("Stage1");
            AddLook(before, PlotParts(kBuildingSize, looks.sign));
            GameObject& after = object.CreateChild("Stage2");
            AddLook(after, std::move(looks.built));
            after.SetActive(false);
            building.stage1 = Ref<GameObject>(before);
            building.stage2 = Ref<GameObject>(after);
        } else {
            AddLook(object, KeepParts());
            object.Add<HeadquartersLevels>();
        }

        GameObject& panel = PurchasePanel(parts, name + "Panel", row.caption, "Building.ClosePurchasePanel",
                                          Call(b, &Building::ClosePurchasePanel));
        GameObject& sheet = SheetOf(panel);
        building.buyPanel = Ref<GameObject>(panel);
        if (row.trains) {
            InPortrait(AddText(sheet, "Offer", std::string("Trains ") + row.trains + " for the castle's battles.",
                               {{0.5f, 0.5f}, {0, 120}, {1200, 120}}, 44),
                       {{0.5f, 0.5f}, {0, 200}, {940, 260}});
            Button& buy = AddButton(sheet, "BuyButton", "Build", {{0.5f, 0}, {0, 80}, {520, kFingertip}},
                                    "Building.Build", Call(b, &Building::Build));
            InPortrait(buy.gameObject(), {{0.5f, 0}, {0, 120}, {720, kFingertip}});
            building.buyButton = Ref<Button>(buy);
            building.buyButtonText = Ref<Text>(buy.gameObject().Get<Text>());
        } else if (headquarters) {
            // Its two upgrades, one line each: the figure, the price and the control.
            struct Upgrade {
                const char* name;
                float y;
                Ref<Text> Building::*figure;
                Ref<Text> Building::*price;
                const char* label;
                void (Building::*operation)();
                Ref<Button> Building::*control;
            };
            const Upgrade upgrades[] = {
                {"StartingPoints", 120, &Building::startingCommandpointsText,
                 &Building::upgradeCommandPointsTextCost, "Building.UpgradeStartingCommandPoints",
                 &Building::UpgradeStartingCommandPoints, &Building::upgradeStartingCommandPointsButton},
                {"Regeneration", -100, &Building::commandPointsRegeneration,
                 &Building::upgradeCommandPointsRegenerationCost, "Building.UpgradeCommandPointsRegeneration",
                 &Building::UpgradeCommandPointsRegeneration, &Building::upgradeCommandPointsRegenerationButton},
            };
            for (const Upgrade& u : upgrades) {
                GameObject& line = AddUi(sheet, u.name, {{0.5f, 0.5f}, {0, u.y}, {1300, 160}});
                InPortrait(line, {{0.5f, 0.5f}, {0, u.y * 2}, {960, 300}});
                building.*u.figure = Ref<Text>(InPortrait(AddText(line, "Figure", "", {{0, 0.5f}, {40, 0}, {700, 80}},
                                                                  44, Palette::Ink, TextAlign::MiddleLeft),
                                                          {{0.5f, 1}, {0, -30}, {900, 70}}));
                building.*u.price = Ref<Text>(InPortrait(
                    LeadWithIcon(
                        AddText(line, "Price", "", {{1, 0.5f}, {-380, 0}, {200, 80}}, 40, Palette::Wood),
                        Keys::Silver),
                    {{0.5f, 1}, {0, -100}, {900, 60}}));
                Button& up = AddButton(line, "Upgrade", "Upgrade", {{1, 0.5f}, {-140, 0}, {260, kFingertip}},
                                       u.label, Call(b, u.operation));
                InPortrait(up.gameObject(), {{0.5f, 0}, {0, 10}, {720, kFingertip}});
                building.*u.control = Ref<Button>(up);
            }
        } else {
            InPortrait(AddText(sheet, "Note",
                               std::string(row.caption) +
                                   ": its masters have not come to the castle yet. Nothing here is for sale.",
                               {{0.5f, 0.5f}, {0, 60}, {1200, 200}}, 44),
                       {{0.5f, 0.5f}, {0, 100}, {940, 400}});
        }
    }

    for (int id = 1; id <= kHouses; ++id) {
        int i = id - 1;
        Vec3 at{kHouseX0 + static_cast<float>(i % 4) * kHouseStep, 0,
                kHouseZ0 + static_cast<float>(i / 4) * kHouseStep};
        std::string name = "House" + std::to_string(id);
        GameObject& object = TapObject(scene, name, at, {kHouseSize + 0.8f, 4, kHouseSize + 0.8f});
        auto& house = object.Add<HouseScript>();
        house.houseID = id;
        house.cost = kHouseCost;
        house.gameManager = m;
        house.primaryCanvas = parts.primaryCanvas;
        Ref<HouseScript> h(house);
        GameObject& before = object.CreateChild("Stage1");
        AddLook(before, PlotParts(kHouseSize, CastleColors::Plaster));
        GameObject& after = object.CreateChild("Stage2");
        AddLook(after, CottageParts(kHouseSize, id));
        after.SetActive(false);
        house.stage1 = Ref<GameObject>(before);
        house.stage2 = Ref<GameObject>(after);
        GameObject& panel =
            PurchasePanel(parts, name + "Panel", "House " + std::to_string(id), "HouseScript.CloseHousePanel",
                          Call(h, &HouseScript::CloseHousePanel));
        GameObject& sheet = SheetOf(panel);
        InPortrait(AddText(sheet, "Offer", "A family here pays the castle 3 more silver every 30 seconds.",
                           {{0.5f, 0.5f}, {0, 120}, {1200, 120}}, 44),
                   {{0.5f, 0.5f}, {0, 200}, {940, 260}});
        Button& buy = AddButton(sheet, "BuyButton", "Build", {{0.5f, 0}, {0, 80}, {520, kFingertip}},
                                "HouseScript.UpgradeHouse", Call(h, &HouseScript::UpgradeHouse));
        InPortrait(buy.gameObject(), {{0.5f, 0}, {0, 120}, {720, kFingertip}});
        house.buyButton = Ref<Button>(buy);
        house.buyButtonText = Ref<Text>(buy.gameObject().Get<Text>());
        house.buyPanel = Ref<GameObject>(panel);
    }

    // The chest in the square; its control and timer are on the castle's overlay.
    AddScenery(scene.Create("ChestStand"), "Chest", kChestPosition,
               {P(Shape::Box, {0, 0.5f, 0}, {1.6f, 1, 1.1f}, CastleColors::Timber),
                P(Shape::Box, {0, 1.05f, 0}, {1.7f, 0.2f, 1.2f}, CastleColors::GoldTrim)});
}

// ---- the screens --------------------------------------------------------------------------------------

Box KindBox(int slot, bool portrait) {
    if (!portrait) return {{0.5f, 0}, {static_cast<float>(slot - 4) * 206, 24}, {196, 170}};
    int row = slot / 5, col = slot % 5;
    return {
        {0.5f, 0}, {static_cast<float>(col - 2) * 208, 24 + static_cast<float>(1 - row) * 200}, {198, 190}};
}

void BuildScreens(Scene& scene, CastleParts& parts) {
    GameManager& manager = *parts.manager;
    BuildManager& build = *parts.build;
    Ref<GameManager> m(manager);
    Ref<CastleView> view(*parts.view);
    GameObject& canvas = AddCanvas(scene, "CastleCanvas");
    parts.primaryCanvas = Ref<UiCanvas>(*canvas.Get<UiCanvas>());
    GameObject& panels = AddCanvas(scene, "CastlePanels", 10);
    parts.panels = &panels;

    // Always on top: silver and the wave, and the pause control.
    Text& silver = AddCounter(canvas, "Silver", "Silver", {{0, 1}, {24, -24}, {380, 140}},
                              {{0, 1}, {24, -24}, {380, 140}});
    manager.silverText = Ref<Text>(LeadWithIcon(silver, Keys::Silver));
    silver.fontSize = 44;
    Text& wave = AddCounter(canvas, "Wave", "Castle", {{0, 1}, {424, -24}, {280, 140}},
                            {{0, 1}, {424, -24}, {260, 140}});
    manager.levelText = Ref<Text>(wave);
    wave.fontSize = 48;
    AddButton(canvas, "PauseButton", "II", {{1, 1}, {-24, -24}, {kFingertip, kFingertip}},
              "GameManager.PauseGame", Call(m, &GameManager::PauseGame));

    // The preparation: what to do between fights.
    GameObject& neutral = AddGroup(canvas, "NeutralPanel");
    manager.neutralPanel = Ref<GameObject>(neutral);
    // The buildings' names over them, with the preparation.
    GameObject& labels = AddGroup(neutral, "BuildingNames");
    for (const CastleBuilding& row : kBuildings) {
        Text& label = AddText(labels, std::string("NameOf") + row.name, row.caption,
                              {{0, 0}, {0, 0}, {260, 46}}, 30, Palette::Light);
        label.bold = true;
        // At the plot's near edge, so the names of one row stand clear of the row behind.
        label.gameObject().Add<WorldAnchoredLabel>().worldPoint =
            row.position + Vec3{0, 0.5f, -kBuildingSize / 2 - 0.6f};
    }

    struct Entry {
        const char* name;
        const char* caption;
        const char* label;
        std::function<void()> operation;
    };
    GameObject& defences = AddPanel(panels, "DefencesPanel", "Defences");
    GameObject& research = AddPanel(panels, "ResearchPanel", "Research");
    GameObject& king = AddPanel(panels, "KingPanel", "King");
    auto& castlePanels = panels.Add<CastlePanels>();
    castlePanels.defences = Ref<GameObject>(defences);
    castlePanels.research = Ref<GameObject>(research);
    parts.view->defencesPanel = Ref<GameObject>(defences);
    Ref<CastlePanels> cp(castlePanels);
    HeroScript& hero = king.Add<HeroScript>();
    hero.gameManager = m;
    hero.kingPanel = Ref<GameObject>(king);
    hero.neutralPanel = Ref<GameObject>(neutral);
    Ref<HeroScript> heroRef(hero);
    const Entry entries[] = {
        {"AttackButton", "Attack!", "GameManager.StartAttack", Call(m, &GameManager::StartAttack)},
        {"DefencesButton", "Defences", "CastlePanels.OpenDefences", Call(cp, &CastlePanels::OpenDefences)},
        {"ResearchButton", "Research", "CastlePanels.OpenResearch", Call(cp, &CastlePanels::OpenResearch)},
        {"KingButton", "King", "HeroScript.OpenKingPanel", Call(heroRef, &HeroScript::OpenKingPanel)},
        {"WorldMapButton", "World map", "GameManager.ToWorldMap", Call(m, &GameManager::ToWorldMap)},
    };
    float x = 24;
    for (const Entry& e : entries) {
        Button& b =
            AddButton(neutral, e.name, e.caption, {{0, 0}, {x, 24}, {300, kFingertip}}, e.label, e.operation);
        int i = static_cast<int>((x - 24) / 320);
        InPortrait(b.gameObject(),
                   {{0, 0},
                    {24 + static_cast<float>(i % 3) * 345, 24 + static_cast<float>(1 - i / 3) * 170},
                    {330, kFingertip}});
        x += 320;
    }
    neutral.Find("AttackButton")->Get<Image>()->color = Palette::Danger;
    AddButton(neutral, "TownView", "Town", {{1, 1}, {-24 - 180, -24}, {160, kFingertip}},
              "CastleView.ShowTown", Call(view, &CastleView::ShowTown));
    AddButton(neutral, "FieldView", "Walls", {{1, 1}, {-24 - 360, -24}, {160, kFingertip}},
              "CastleView.ShowField", Call(view, &CastleView::ShowField));
    InPortrait(*neutral.Find("TownView"), {{1, 1}, {-24, -190}, {200, kFingertip}});
    InPortrait(*neutral.Find("FieldView"), {{1, 1}, {-244, -190}, {200, kFingertip}});
    // The chest control with its timer, right of the bottom row.
    GameObject& chestObject = AddUi(neutral, "ChestControl", {{0, 1}, {724, -24}, {300, 200}});
    InPortrait(chestObject, {{0, 1}, {24, -190}, {300, 200}});
    auto& chest = chestObject.Add<Chest>();
    chest.msToWait = kChestWaitMs;
    chest.gameManager = m;
    Ref<Chest> chestRef(chest);
    Button& chestButton =
        AddButton(chestObject, "ChestButton", "Chest", {{0.5f, 1}, {0, 0}, {300, kFingertip}},
                  "Chest.ChestClick", Call(chestRef, &Chest::ChestClick));
    chest.chestButton = Ref<Button>(chestButton);
    chest.chestTimer = Ref<Text>(LeadWithIcon(
        AddText(chestObject, "ChestTimer", "", {{0.5f, 0}, {0, 0}, {300, 56}}, 34, Palette::Light), Keys::ChestCount));

    // The fight: the gate, the pool and the purchase bar.
    GameObject& fight = AddGroup(canvas, "FightingPanel");
    manager.fightingPanel = Ref<GameObject>(fight);
    manager.gateHealthText = Ref<Text>(AddCounter(
        fight, "GateHealth", "Gate", {{0, 1}, {724, -24}, {240, 140}}, {{0, 1}, {24, -190}, {240, 140}}));
    if (GameObject* box = manager.gateHealthText->gameObject().parent()) {
        auto& alarm = box->Add<GateAlarm>();
        alarm.box = Ref<Image>(*box->Get<Image>());
        alarm.calm = box->Get<Image>()->color;
        alarm.health = [m] {
            const GameManager* g = m.get();
            if (!g || !g->canLose || g->maxGateHealth <= 0) return -1.f;
            return static_cast<float>(g->currentGateHealth) / static_cast<float>(g->maxGateHealth);
        };
    }
    manager.commandPointsText = Ref<Text>(AddCounter(
        fight, "CommandPoints", "Command", {{0, 0}, {24, 210}, {250, 150}}, {{0, 0}, {24, 430}, {300, 150}}));
    for (int k = 0; k < GameManager::kKinds; ++k) {
        const KindRow& row = kKindRows[k];
        Button& b = AddButton(fight, row.operation, row.caption, KindBox(k, false),
                              Ui::Label("GameManager", row.operation), Call(m, row.spawn));
        InPortrait(b.gameObject(), KindBox(k, true));
        b.gameObject().Get<Text>()->alignment = TextAlign::UpperCenter;
        b.gameObject().Get<Text>()->fontSize = 32;
        AddText(b.gameObject(), "Price", std::to_string(GameManager::kPrice[k]),
                {{0.5f, 0}, {0, 14}, {180, 60}}, 44, Palette::Gold);
        AddIcon(b.gameObject(), "Figure", UnitKinds::CastleRoster[k], {{0.5f, 0}, {0, 74}, {52, 52}});
        b.interactable = false;
        manager.*row.button = Ref<Button>(b);
        manager.purchaseButtons.push_back(Ref<GameObject>(b.gameObject()));
    }
    fight.SetActive(false);

    // The defences: one row per upgrade, its price and its control; a marker when it is complete.
    struct Upgrade {
        const char* name;
        const char* caption;
        const char* operation;
        void (BuildManager::*upgrade)();
        Ref<Button> BuildManager::*button;
        Ref<Text> BuildManager::*price;
        Ref<GameObject> BuildManager::*maxed;
        Ref<GameObject> BuildManager::*notMaxed;
    };
    using B = BuildManager;
    const Upgrade upgrades[] = {
        {"Wall", "Wall (stronger gate)", "UpgradeWall", &B::UpgradeWall, &B::upgradeWallButton, &B::wallText,
         &B::gateMaxed, &B::gateNotMaxed},
        {"WallArchers", "Wall archers", "UpgradeWallArchers", &B::UpgradeWallArchers,
         &B::upgradeWallarchersButton, &B::archerText, &B::wallArchersMaxed, &B::wallArchersNotMaxed},
        {"Watchtowers", "Watchtowers", "UpgradeWatchTower", &B::UpgradeWatchTower,
         &B::upgradeWatchtowerButton, &B::watchtowerText, &B::watchtowerMaxed, &B::watchtowerNotMaxed},
        {"Outposts", "Outposts", "UpgradeOutpost", &B::UpgradeOutpost, &B::upgradeOutpostButton,
         &B::outpostText, &B::outpostMaxed, &B::outpostNotMaxed},
        {"SpikeTraps", "Spike traps", "UpgradeSpikeTrap", &B::UpgradeSpikeTrap, &B::upgradeSpikeTrapsButton,
         &B::spikeTrapText, &B::trapMaxed, &B::trapNotMaxed},
    };
    Ref<BuildManager> bm(build);
    GameObject& defencesSheet = SheetOf(defences);
    AddCloseButton(defences, "CastlePanels.CloseDefences", Call(cp, &CastlePanels::CloseDefences));
    float y = 250;
    for (const Upgrade& u : upgrades) {
        GameObject& line = AddUi(defencesSheet, u.name, {{0.5f, 0.5f}, {0, y}, {1380, 150}});
        InPortrait(line, {{0.5f, 0.5f}, {0, y * 1.9f}, {980, 260}});
        InPortrait(AddText(line, "Caption", u.caption, {{0, 0.5f}, {30, 0}, {560, 80}}, 44, Palette::Ink,
                           TextAlign::MiddleLeft),
                   {{0, 1}, {20, -20}, {560, 70}});
        GameObject& notMaxed = line.CreateChild("NotMaxed");
        notMaxed.Add<UiRect>().Stretch();
        build.*u.price = Ref<Text>(InPortrait(
            LeadWithIcon(AddText(notMaxed, "Price", "", {{1, 0.5f}, {-420, 0}, {260, 80}}, 44, Palette::Wood),
                         Keys::Silver),
            {{0, 1}, {620, -20}, {300, 70}}));
        Button& b = AddButton(notMaxed, "Upgrade", "Upgrade", {{1, 0.5f}, {-150, 0}, {280, kFingertip}},
                              Ui::Label("BuildManager", u.operation), Call(bm, u.upgrade));
        SayWhatItLacks(b, {{Keys::Silver, build.*u.price}});
        InPortrait(b.gameObject(), {{0.5f, 0}, {0, 0}, {720, kFingertip}});
        build.*u.button = Ref<Button>(b);
        build.*u.notMaxed = Ref<GameObject>(notMaxed);
        GameObject& maxed = line.CreateChild("Maxed");
        maxed.Add<UiRect>().Stretch();
        InPortrait(AddText(maxed, "Done", "Complete", {{1, 0.5f}, {-200, 0}, {360, 80}}, 44, Palette::Wood),
                   {{0.5f, 0}, {0, 30}, {720, 80}});
        build.*u.maxed = Ref<GameObject>(maxed);
        maxed.SetActive(false);
        y -= 150;
    }
    defences.SetActive(false);

    // The research: one control per kind, each from its price while it is still to be researched.
    GameObject& researchSheet = SheetOf(research);
    AddCloseButton(research, "CastlePanels.CloseResearch", Call(cp, &CastlePanels::CloseResearch));
    ResearchManager& lab = research.Add<ResearchManager>();
    lab.gameManager = m;
    Ref<ResearchManager> labRef(lab);
    struct Study {
        const char* operation;
        const char* caption;
        void (ResearchManager::*research)();
        Ref<Button> ResearchManager::*button;
        int price;
    };
    using R = ResearchManager;
    const Study studies[] = {
        {"ResearchFootman", "Footmen", &R::ResearchFootman, &R::researchFootmanButton, R::kFootman.silver},
        {"ResearchArcher", "Archers", &R::ResearchArcher, &R::researchArcherButton, R::kArcher.silver},
        {"ResearchSpearman", "Spearmen", &R::ResearchSpearman, &R::researchSpearmanButton,
         R::kSpearman.silver},
        {"ResearchHalebardier", "Halberds", &R::ResearchHalebardier, &R::researchHalebardierButton,
         R::kHalebardier.silver},
        {"ResearchCavalery", "Cavalry", &R::ResearchCavalery, &R::researchCavaleryButton,
         R::kCavalery.silver},
        {"ResearchHeavyinfantry", "Heavy inf.", &R::ResearchHeavyinfantry, &R::researchHeavyInfantryButton,
         R::kHeavyInfantry.silver},
        {"ResearchTwohandedswordsman", "Greatswords", &R::ResearchTwohandedswordsman,
         &R::researchTwohandedswordsmanButton, R::kTwohandedSwordsman.silver},
        {"ResearchKnight", "Knights", &R::ResearchKnight, &R::researchKnightButton, R::kKnight.silver},
    };
    for (int i = 0; i < 8; ++i) {
        const Study& s = studies[i];
        Box landscape{
            {0.5f, 0.5f}, {static_cast<float>(i % 4 - 1.5f) * 350, i < 4 ? 110.f : -150.f}, {330, 220}};
        Box portrait{{0.5f, 0.5f},
                     {static_cast<float>(i % 2 - 0.5f) * 480, 450 - static_cast<float>(i / 2) * 270},
                     {460, 240}};
        Button& b = AddButton(researchSheet, s.operation, s.caption, landscape,
                              Ui::Label("ResearchManager", s.operation), Call(labRef, s.research));
        InPortrait(b.gameObject(), portrait);
        b.gameObject().Get<Text>()->alignment = TextAlign::UpperCenter;
        Text& price = LeadWithIcon(AddText(b.gameObject(), "Price", std::to_string(s.price) + " silver",
                                           {{0.5f, 0}, {0, 20}, {300, 60}}, 40, Palette::Gold),
                                   Keys::Silver);
        SayWhatItLacks(b, {{Keys::Silver, Ref<Text>(price)}}, "Already researched");
        lab.*s.button = Ref<Button>(b);
        lab.researchButton.push_back(Ref<Button>(b));
    }
    research.SetActive(false);

    // The king: the castle hero's figures and the four ways to spend a hero point.
    GameObject& kingSheet = SheetOf(king);
    AddCloseButton(king, "HeroScript.CloseKingPanel", Call(heroRef, &HeroScript::CloseKingPanel));
    Ref<Text>* figures[] = {
        &hero.heroLevelText, &hero.expBarText,    &hero.heroPointsText,        &hero.healthText,
        &hero.damageText,    &hero.heroRegenText, &hero.bonusCommandPointsText};
    for (int i = 0; i < 7; ++i) {
        Box landscape{
            {0, 1}, {80 + static_cast<float>(i / 4) * 700, -170 - static_cast<float>(i % 4) * 90}, {640, 80}};
        Box portrait{{0, 1}, {60, -170 - static_cast<float>(i) * 80}, {900, 70}};
        *figures[i] = Ref<Text>(InPortrait(AddText(kingSheet, "Figure" + std::to_string(i), "", landscape, 42,
                                                   Palette::Ink, TextAlign::MiddleLeft),
                                           portrait));
    }
    struct Spend {
        const char* operation;
        const char* caption;
        void (HeroScript::*spend)();
    };
    const Spend spends[] = {
        {"UpgradeDamage", "+1 damage", &HeroScript::UpgradeDamage},
        {"UpgradeHealth", "+4 health", &HeroScript::UpgradeHealth},
        {"UpgradeHealthRegen", "+1 regen", &HeroScript::UpgradeHealthRegen},
        {"UpgradeStartingCommandPoints", "+4 command", &HeroScript::UpgradeStartingCommandPoints}};
    for (int i = 0; i < 4; ++i) {
        Button& b = AddButton(kingSheet, spends[i].operation, spends[i].caption,
                              {{0.5f, 0}, {static_cast<float>(i - 1.5f) * 340, 70}, {320, kFingertip}},
                              Ui::Label("HeroScript", spends[i].operation), Call(heroRef, spends[i].spend));
        InPortrait(b.gameObject(),
                   {{0.5f, 0},
                    {static_cast<float>(i % 2 - 0.5f) * 470, 70 + static_cast<float>(1 - i / 2) * 170},
                    {450, kFingertip}});
    }
    king.SetActive(false);

    // Results, pause and chest.
    GameObject& won = AddPanel(panels, "LevelWonPanel", "Wave won!");
    AddSheetLine(won, "Note", "The castle holds. The next wave will be stronger.", 200);
    AddSheetButton(won, 0, "ContinueButton", "Continue", "GameManager.Continue",
                   Call(m, &GameManager::Continue));
    AddSheetButton(won, 2, "WorldMapButton", "World map", "GameManager.ToWorldMap",
                   Call(m, &GameManager::ToWorldMap));
    manager.levelWonPanel = Ref<GameObject>(won);
    GameObject& lost = AddPanel(panels, "LevelLostPanel", "The gate has fallen");
    AddSheetLine(lost, "Note", "Strengthen the wall and try the wave again.", 200);
    AddSheetButton(lost, 0, "ContinueButton", "Continue", "GameManager.Continue",
                   Call(m, &GameManager::Continue));
    AddSheetButton(lost, 2, "WorldMapButton", "World map", "GameManager.ToWorldMap",
                   Call(m, &GameManager::ToWorldMap));
    manager.levelLostPanel = Ref<GameObject>(lost);
    GameObject& pause = AddPanel(panels, "PausePanel", "Paused");
    AddSheetButton(pause, 0, "MainMenuButton", "Main menu", "GameManager.MainMenu",
                   Call(m, &GameManager::MainMenu));
    AddSheetButton(pause, 1, "ResumeButton", "Resume", "GameManager.ResumeGame",
                   Call(m, &GameManager::ResumeGame));
    AddSheetButton(pause, 2, "QuitButton", "Quit game", "GameManager.QuitGame",
                   Call(m, &GameManager::QuitGame));
    manager.pausePanel = Ref<GameObject>(pause);
    GameObject& chestPanel = AddPanel(panels, "ChestPanel", "The chest");
    manager.chestPanelText = Ref<Text>(AddSheetLine(chestPanel, "Reward", "", 260));
    manager.chestPanelText->fontSize = 96;
    LeadWithIcon(*manager.chestPanelText, Keys::Silver);
    AddSheetLine(chestPanel, "Caption", "silver", 380);
    AddSheetButton(chestPanel, 1, "CloseButton", "Take it", "GameManager.CloseChestPanel",
                   Call(m, &GameManager::CloseChestPanel));
    manager.chestPanel = Ref<GameObject>(chestPanel);
    for (GameObject* p : {&won, &lost, &pause, &chestPanel}) p->SetActive(false);
}

void Build(Scene& scene) {
    AddSoundManager(scene);
    CastleParts parts;
    parts.roster = CastleRoster();

    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>().farClip = 400;
    parts.view = &camera.Add<CastleView>();
    AddFieldPan(camera, kTownPanMinX, kTownPanMaxX);
    AddMarchDust(scene);  // dust at the marching soldiers' feet
    parts.view->keys = Ref<FightCamera>(*camera.Get<FightCamera>());
    parts.view->LateUpdate();

    GameObject& managerObject = scene.Create("GameManager");
    managerObject.Add<AudioSource>();
    parts.manager = &managerObject.Add<GameManager>();
    parts.manager->startFightAudio = Cues::StartFight;
    parts.manager->spawnSoldierAudio = "spawnAudio";
    parts.manager->buttonAudio = Cues::Click;
    GameObject& buildObject = scene.Create("BuildManager");
    parts.build = &buildObject.Add<BuildManager>();
    parts.build->gameManager = Ref<GameManager>(*parts.manager);

    BuildScreens(scene, parts);
    BuildWorld(scene, parts);
    BuildTown(scene, parts);
}

}  // namespace castle
}  // namespace

// The castle roster's soldiers by kind index, built from the army's templates: the peasant is the
// recruit, the footman the trained swordsman, the heavier kinds the veterans of their arm.
std::vector<Template> CastleRoster() {
    Scene scratch("CastleRoster");
    AllySpawner& kit = scratch.Create("Kit").Add<AllySpawner>();
    BattleCommon::FillDeployment(kit, BattleCommon::MakeEffects());
    return {kit.infantryPrefab[0], kit.infantryPrefab[1], kit.archerPrefab[0],
            kit.spearmanPrefab[0], kit.spearmanPrefab[1], kit.cavaleryPrefab[1],
            kit.infantryPrefab[2], kit.spearmanPrefab[2], kit.cavaleryPrefab[2]};
}

void BuildCastleScene(Scene& scene) { castle::Build(scene); }

// scenes/FightScene.cpp — the castle gate, the field in front of it, and the waves that cross it.
//
// Layout, seen from behind the castle (the camera stands over the keep and looks north, up the screen):
// the wall runs east–west along z = 0 with the gate in its middle; the field reaches north to the
// enemy's spawn points at z ≈ 62. The player's squads come out of the gate, the hero with them, and
// gather at the rally point a little way out; the wall archers stand on the wall, the two towers at its
// ends send the arrow volley.
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/AllySpawner.h"
#include "battle/ArrowBarrage.h"
#include "battle/CompanionScript2.h"
#include "battle/FightManager.h"
#include "battle/FightSceneTutorial.h"
#include "battle/GameSpeed.h"
#include "battle/GateOpenScript.h"
#include "battle/Spawner.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Look.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "scenes/BattleScreens.h"
#include "scenes/Common.h"
#include "scenes/Effects.h"
#include "scenes/FightTutorial.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"
#include "scenes/RewardFlight.h"

// What is the gate defence's own: its field, wall, gate and towers, its preparation screen with the deck,
// and its result panels. The soldiers come from BattleCommon, the shared screens from BattleScreens.
namespace GateDefence {
namespace {

using namespace BattleScreens;

// ---- tables -------------------------------------------------------------------------------------------

// Wall archers shoot 0.8 arrows a second at 5 damage (the keep's levels above 8 add to it).
constexpr float kWallArcherFireRate = 0.8f;

// The field: 64 m wide, from just in front of the wall to 70 m out.
constexpr Vec2 kFieldSize{64, 70};
constexpr Vec3 kFieldCentre{0, 0, 35.5f};
constexpr float kWallZ = -0.6f;
constexpr float kWallHalfLength = 32;
constexpr float kGateHalfWidth = 3;
// Where the gate's attack points stand: just in front of the gate leaves.
constexpr Vec3 kGatePosition{0, 0, 2.2f};
constexpr Vec3 kHeroSpawn{0, 0, 5};
constexpr Vec3 kFriendlySpawns[3] = {{-2, 0, 4}, {0, 0, 4.5f}, {2, 0, 4}};
constexpr Vec3 kRallyPoint{0, 0, 13};
constexpr Vec3 kEnemySpawns[3] = {{-6, 0, 62}, {0, 0, 64}, {6, 0, 62}};
// Eight places on the wall walk for the wall archers, inner ones first (the first shown are by the gate).
constexpr float kWallArcherXs[8] = {-5.5f, 5.5f, -9, 9, -12.5f, 12.5f, -16, 16};
constexpr float kWallWalkHeight = 4.2f;
constexpr float kTowerX = 21;

// The camera: over the keep, looking north over the wall, close enough that a soldier at the gate
// stands a twentieth of the screen's shorter side tall (a phone's thumb-width), while the view still
// reaches most of the way to the enemy's spawn; upright, higher and further back, so the narrower view
// still holds the gate's whole width.
constexpr CameraPlace kLandscapeCamera{{0, 17, -13}, 38};
constexpr CameraPlace kPortraitCamera{{0, 36, -17}, 54};
// The camera pans sideways (a drag across the field, A and D; BattleScreens::AddFieldPan) up to 12 m
// either way: the field is 64 m wide and an upright screen holds about 40 m of it at the fight's middle,
// so either flank can be brought into view; landscape holds it all and can centre a flank.
constexpr float kPanMinX = -12, kPanMaxX = 12;

// ---- looks --------------------------------------------------------------------------------------------

namespace GateColors {
constexpr Color Grass{0.42f, 0.6f, 0.3f, 1};
constexpr Color Trodden{0.58f, 0.52f, 0.34f, 1};
constexpr Color DarkStone{0.42f, 0.41f, 0.4f, 1};
constexpr Color RoofRed{0.66f, 0.22f, 0.16f, 1};
constexpr Color Leaf{0.22f, 0.45f, 0.22f, 1};
}  // namespace GateColors

// ---- components of this scene -------------------------------------------------------------------------

// The gate's cracks: dark splits on the leaves' outer faces, one more showing at each quarter of its
// health lost. They are the last parts of each gate's Look.
constexpr int kGateCracks = 6;
constexpr float kCrackShownAt[kGateCracks] = {0.8f, 0.8f, 0.55f, 0.55f, 0.3f, 0.3f};
constexpr Color kCrack{0.1f, 0.07f, 0.05f, 1};

// The bar over the gate: the manager's gate health on the shown gate's Look, and its cracks.
class GateBar : public Component {
public:
    std::array<Ref<Look>, 2> gates;  // wood, stone
    void LateUpdate() override {
        FightManager* manager = FightManager::instance.get();
        if (!manager) return;
        float fill = manager->maxGateHealth > 0 ? manager->gateHealth / manager->maxGateHealth : 0;
        bool fighting = manager->fightPanel && manager->fightPanel->activeInHierarchy();
        for (auto& gate : gates)
            if (Look* look = gate.get()) {
                look->barFill = fighting ? std::max(fill, 0.f) : -1.f;
                const size_t first = look->parts.size() - kGateCracks;
                for (size_t i = 0; i < kGateCracks; ++i)
                    look->parts[first + i].color.a = fighting && fill < kCrackShownAt[i] ? 1.f : 0.f;
            }
    }
};

// A picture of a unit kind and tier: the sprite names the picture ("infantry2", "enemy_cavalry",
// "none"); this gives the image its colour and the caption its name.
class UnitPicture : public Component {
public:
    Ref<Image> image;
    Ref<Text> caption;
    Ref<Image> figure;  // the kind's icon on the card, none on an empty one
    void LateUpdate() override {
        Image* img = image.get();
        if (!img) return;
        const std::string& sprite = img->sprite;
        if (sprite == shown_) return;
        shown_ = sprite;
        const Picture& picture = Lookup(sprite);
        img->color = picture.color;
        if (Text* text = caption.get()) text->text = picture.caption;
        if (Image* f = figure.get()) {
            std::string icon = IconOf(picture.sprite);
            f->sprite = IconSprite(icon);
            f->gameObject().SetActive(!icon.empty());
        }
    }
    // "infantry2" shows the infantry's icon, "enemy_spearman" the enemy's spearman, "none" nothing.
    static std::string IconOf(std::string_view sprite) {
        constexpr std::string_view kEnemy = "enemy_";
        if (sprite == "none") return "";
        if (sprite.starts_with(kEnemy)) return "enemy:" + std::string(sprite.substr(kEnemy.size()));
        while (!sprite.empty() && std::isdigit(static_cast<unsigned char>(sprite.back())))
            sprite.remove_suffix(1);
        return std::string(sprite);
    }

private:
    struct Picture {
        const char* sprite;
        Color color;
        const char* caption;
    };
    static const Picture& Lookup(const std::string& sprite) {
        static const Picture kPictures[] = {
            {"none", {0.45f, 0.42f, 0.38f, 1}, "Empty"},
            {"infantry1", {0.3f, 0.45f, 0.85f, 1}, "Infantry I"},
            {"infantry2", {0.25f, 0.4f, 0.8f, 1}, "Infantry II"},
            {"infantry3", {0.2f, 0.35f, 0.75f, 1}, "Infantry III"},
            {"spearman1", {0.3f, 0.6f, 0.8f, 1}, "Spearman I"},
            {"spearman2", {0.25f, 0.55f, 0.75f, 1}, "Spearman II"},
            {"spearman3", {0.2f, 0.5f, 0.7f, 1}, "Spearman III"},
            {"archer1", {0.3f, 0.65f, 0.4f, 1}, "Archer I"},
            {"archer2", {0.25f, 0.6f, 0.35f, 1}, "Archer II"},
            {"archer3", {0.2f, 0.55f, 0.3f, 1}, "Archer III"},
            {"mage1", {0.55f, 0.4f, 0.8f, 1}, "Mage I"},
            {"mage2", {0.5f, 0.35f, 0.75f, 1}, "Mage II"},
            {"mage3", {0.45f, 0.3f, 0.7f, 1}, "Mage III"},
            {"cavalry1", {0.7f, 0.5f, 0.3f, 1}, "Cavalry I"},
            {"cavalry2", {0.65f, 0.45f, 0.25f, 1}, "Cavalry II"},
            {"cavalry3", {0.6f, 0.4f, 0.2f, 1}, "Cavalry III"},
            {"enemy_spearman", {0.78f, 0.3f, 0.22f, 1}, "Spearmen"},
            {"enemy_infantry", {0.7f, 0.2f, 0.16f, 1}, "Infantry"},
            {"enemy_cavalry", {0.6f, 0.14f, 0.12f, 1}, "Cavalry"},
        };
        for (const Picture& p : kPictures)
            if (sprite == p.sprite) return p;
        return kPictures[0];
    }
    std::string shown_ = "\x01";  // nothing shown yet
};

// The fourfold reward's control: usable only while a rewarded video is ready; otherwise it says so.
class X4RewardControl : public Component {
public:
    Ref<Button> button;
    Ref<Text> note;
    void LateUpdate() override {
        bool available = FightManager::X4RewardAvailable();
        if (Button* b = button.get()) b->interactable = available;
        if (Text* t = note.get())
            t->text = available ? "Watch a video for four times the coins" : "No video available right now";
    }
};

// ---- layout -------------------------------------------------------------------------------------------

// The preparation screen: ways out top left, the fight's start top right with the announcement under
// it, the deck along the bottom; the road's far end, where the enemy comes into sight, stays clear.
// Upright: ways out in the top corners, the announcement below the top middle, the start above the deck.
constexpr float kPortraitWayOutWidth = 260;
constexpr Place kPrepCity{{{0, 1}, {24, -24}, {300, kFingertip}},
                          {{0, 1}, {24, -24}, {kPortraitWayOutWidth, kFingertip}}};
constexpr Place kPrepCampaign{{{0, 1}, {24, -188}, {300, kFingertip}},
                              {{1, 1}, {-24, -24}, {kPortraitWayOutWidth, kFingertip}}};
constexpr Place kPrepStart{{{1, 1}, {-24, -24}, {380, 180}}, {{0.5f, 0}, {0, 760}, {640, 180}}};
// Upright it keeps to the left column the first defence's advisor panel takes, so the panel hides it
// whole rather than leaving a strip of it showing beside.
constexpr Place kComing{{{1, 1}, {-24, -230}, {760, 330}}, {{0, 1}, {24, -270}, {872, 360}}};
constexpr Place kDeck{{{0.5f, 0}, {0, 24}, {1400, 250}}, {{0.5f, 0}, {0, 24}, {1040, 540}}};

// The deck's five slots in a row (landscape) or three over two (upright); each menu's four choices in
// a row, with the close control beside it (landscape) or above it (upright).
Box SlotBox(int i, bool portrait) {
    if (!portrait) return {{0, 0.5f}, {static_cast<float>(i) * 284, 0}, {260, 230}};
    int row = i < 3 ? 1 : 0, col = i < 3 ? i : i - 3;
    float x = row == 1 ? static_cast<float>(col) * 350 : 175 + static_cast<float>(col) * 350;
    return {{0, 0}, {x, static_cast<float>(row) * 270}, {330, 250}};
}
Box ChoiceBox(int i, bool portrait) {
    if (!portrait) return {{0, 0.5f}, {static_cast<float>(i) * 284, 0}, {260, 230}};
    return {{0, 0}, {static_cast<float>(i % 2) * 530, static_cast<float>(1 - i / 2) * 270}, {510, 250}};
}
constexpr Place kCloseMenus{{{1, 0.5f}, {0, 0}, {260, 230}}, {{1, 1}, {0, 170}, {300, kFingertip}}};

// The fight: gate health top left with the wave beside it (the road's far end, where the enemy comes
// into sight, stays clear), speeds and pause top right; the deployment
// along the bottom with the command points to its left and the volley to its right. Upright, the
// enemy comes into sight at the top middle of the screen: the gate and the wave stand one over the other
// in the top-left corner, the speeds in a column under the pause at the right edge, and the points
// and the volley above the deployment.
// An upright corner box, clear of the enemy's way in on the tallest phone (1080×2340: the road's far end
// starts 300 px from either side with the camera that shows a soldier whole).
constexpr float kPortraitCornerWidth = 260;
constexpr Place kGatePanel{{{0, 1}, {24, -24}, {440, 130}}, {{0, 1}, {24, -24}, {kPortraitCornerWidth, 130}}};
constexpr float kWaveWidth = 310;  // beside the gate's box, clear of the road's far end
constexpr Place kWavePanel{{{0, 1}, {488, -24}, {kWaveWidth, 130}},
                           {{0, 1}, {24, -170}, {kPortraitCornerWidth, 120}}};
constexpr std::array<Place, 3> kSpeed = {
    {{{{1, 1}, {-504, -24}, {kFingertip, kFingertip}}, {{1, 1}, {-24, -504}, {kFingertip, kFingertip}}},
     {{{1, 1}, {-344, -24}, {kFingertip, kFingertip}}, {{1, 1}, {-24, -344}, {kFingertip, kFingertip}}},
     {{{1, 1}, {-184, -24}, {kFingertip, kFingertip}}, {{1, 1}, {-24, -184}, {kFingertip, kFingertip}}}}};
constexpr Place kPause{{{1, 1}, {-24, -24}, {kFingertip, kFingertip}},
                       {{1, 1}, {-24, -24}, {kFingertip, kFingertip}}};
constexpr Place kPoints{{{0, 0}, {24, 24}, {250, 170}}, {{0, 0}, {24, 230}, {300, 150}}};
constexpr Place kVolley{{{1, 0}, {-24, 24}, {220, 220}}, {{1, 0}, {-24, 230}, {220, 220}}};

// The result and pause panels' controls, on their sheet.
constexpr Vec2 kResultButton{420, kFingertip};
constexpr Place kResultContinue{{{0.5f, 0}, {-450, 60}, kResultButton},
                                {{0.5f, 0}, {0, 400}, {720, kFingertip}}};
constexpr Place kResultCity{{{0.5f, 0}, {0, 60}, kResultButton}, {{0.5f, 0}, {0, 230}, {720, kFingertip}}};
constexpr Place kResultCampaign{{{0.5f, 0}, {450, 60}, kResultButton},
                                {{0.5f, 0}, {0, 60}, {720, kFingertip}}};
constexpr Place kResultCoins{{{0.5f, 1}, {-200, -200}, {360, 160}}, {{0.5f, 1}, {0, -200}, {720, 140}}};
constexpr Place kResultExp{{{0.5f, 1}, {200, -200}, {360, 160}}, {{0.5f, 1}, {0, -360}, {720, 140}}};
constexpr Place kX4Button{{{0.5f, 0.5f}, {0, -80}, {700, 170}}, {{0.5f, 0.5f}, {0, -80}, {800, 180}}};
constexpr Place kX4Note{{{0.5f, 0.5f}, {0, -205}, {900, 60}}, {{0.5f, 0.5f}, {0, -220}, {900, 60}}};

// ---- what the build steps share -----------------------------------------------------------------------

struct FightParts {
    Ref<FightManager> manager;
    Ref<Spawner> spawner;
    Ref<AllySpawner> ally;
    Ref<DeckSelector> deck;
    Ref<GameSpeed> speed;
    Ref<ArrowBarrage> volley;
    Ref<FightSceneTutorial> tutorial;
    Ref<GameObject> canvas;
    LoadingBar loading;
    BattleCommon::Effects effects;
};

// ---- step 1: the field, the castle, the camera -------------------------------------------------------

void BuildWorld(Scene& scene, FightParts& parts) {
    AddSoundManager(scene);

    AddFieldPan(AddCamera(scene, kLandscapeCamera, kPortraitCamera), kPanMinX, kPanMaxX);
    AddMarchDust(scene);  // dust at the marching soldiers' feet

    GameObject& world = scene.Create("World");
    AddScenery(world, "Meadow", {0, -0.05f, 20},
               {P(Shape::Box, {0, 0, 0}, {220, 0.1f, 160}, GateColors::Grass)});
    AddScenery(world, "MeadowPatches", {}, GroundPatches(GateColors::Grass, {0, 0, 36}, {90, 76}, 30, 7));
    AddScenery(world, "Road", {0, 0, 0},
               {P(Shape::Box, {0, 0.01f, 33}, {10, 0.02f, 66}, GateColors::Trodden),
                P(Shape::Box, {0, 0.01f, -10}, {8, 0.02f, 18}, GateColors::Trodden)});
    // The keep and the town behind the wall, seen at the screen's bottom edge.
    AddScenery(world, "Keep", {0, 0, -14},
               {P(Shape::Box, {0, 5, 0}, {10, 10, 8}, Colors::Stone),
                P(Shape::Cone, {0, 12, 0}, {11, 4, 9}, GateColors::RoofRed)});
    int tree = 0;
    for (float x = -60; x <= 60; x += 8)
        for (float z : {72.f, 80.f}) {
            float jitter = static_cast<float>((tree * 7) % 5) - 2;
            AddScenery(world, "Tree" + std::to_string(tree++), {x + jitter, 0, z + jitter},
                       TreeParts(Colors::Timber, GateColors::Leaf));
        }
    for (float side : {-1.f, 1.f})
        for (float z = 8; z <= 64; z += 9) {
            AddScenery(world, "Edge" + std::to_string(tree++), {side * 36, 0, z},
                       TreeParts(Colors::Timber, GateColors::Leaf));
        }

    GameObject& field = scene.Create("Field");
    field.localPosition = kFieldCentre;
    field.Add<NavSurface>().size = kFieldSize;

    // The walls: a palisade of logs, or stone with battlements; each leaves the gate's width open.
    Parts wood, stone;
    for (float side : {-1.f, 1.f}) {
        float centre = side * (kGateHalfWidth + (kWallHalfLength - kGateHalfWidth) / 2);
        float length = kWallHalfLength - kGateHalfWidth;
        wood.push_back(P(Shape::Box, {centre, 2, kWallZ}, {length, 4, 0.8f}, Colors::Timber));
        wood.push_back(P(Shape::Box, {centre, 3.9f, kWallZ - 0.9f}, {length, 0.2f, 1.4f}, Colors::Plank));
        // The palisade's sharpened log ends, a point every 1.6 m.
        for (float x = kGateHalfWidth + 0.8f; x < kWallHalfLength; x += 1.6f)
            wood.push_back(P(Shape::Box, {side * x, 4.1f, kWallZ + 0.1f}, {0.6f, 0.6f, 0.6f}, Colors::Timber,
                             Quat::Euler(0, 0, 45)));
        stone.push_back(P(Shape::Box, {centre, 2, kWallZ}, {length, 4, 1.4f}, Colors::Stone));
        for (float x = kGateHalfWidth + 0.8f; x < kWallHalfLength; x += 1.6f)
            stone.push_back(
                P(Shape::Box, {side * x, 4.35f, kWallZ + 0.45f}, {0.8f, 0.7f, 0.5f}, GateColors::DarkStone));
    }
    for (float side : {-1.f, 1.f}) {
        wood.push_back(P(Shape::Cylinder, {side * (kGateHalfWidth + 0.4f), 2.6f, kWallZ}, {1.1f, 5.2f, 1.1f},
                         Colors::Timber));
        stone.push_back(
            P(Shape::Cylinder, {side * (kGateHalfWidth + 0.8f), 3, kWallZ}, {2.2f, 6, 2.2f}, Colors::Stone));
    }
    GameObject& woodWall = AddScenery(world, "WoodWall", {}, std::move(wood));
    GameObject& stoneWall = AddScenery(world, "StoneWall", {}, std::move(stone));

    // The gate: two leaves that swing inwards about their posts when the player's soldiers come through.
    auto gate = [&](const std::string& name, Color leaf, Color band) -> GameObject& {
        GameObject& g = world.CreateChild(name);
        g.localPosition = {0, 0, kWallZ};
        float w = kGateHalfWidth;
        Parts leaves;
        leaves.push_back(Swung{P(Shape::Box, {-w / 2, 2, 0}, {w, 4, 0.5f}, leaf), -85, {-w, 0, 0}});
        leaves.push_back(Swung{P(Shape::Box, {w / 2, 2, 0}, {w, 4, 0.5f}, leaf), 85, {w, 0, 0}});
        // Iron bands across each leaf, high and low, and a strap down the edge where the leaves meet, on
        // both faces: the field sees the outer, the camera over the keep the inner.
        for (float side : {-1.f, 1.f})
            for (float face : {-0.3f, 0.3f}) {
                const float turn = side * 85;
                for (float y : {0.9f, 2.8f})
                    leaves.push_back(Swung{P(Shape::Box, {side * w / 2, y, face}, {w, 0.3f, 0.1f}, band), turn,
                                           {side * w, 0, 0}});
                leaves.push_back(Swung{P(Shape::Box, {side * 0.2f, 1.9f, face}, {0.2f, 3.6f, 0.1f}, band),
                                       turn, {side * w, 0, 0}});
            }
        leaves.push_back(P(Shape::Box, {0, 4.4f, 0}, {2 * w + 1, 0.8f, 0.9f}, band));  // lintel
        // The cracks last (GateBar shows them by the gate's health), hidden until then, on the inner face
        // the player looks at.
        for (int i = 0; i < kGateCracks; ++i) {
            const float side = i % 2 ? 1.f : -1.f;
            const float y = 3.2f - static_cast<float>(i / 2) * 1.1f;
            Color crack = kCrack;
            crack.a = 0;
            leaves.push_back(Swung{P(Shape::Box, {side * (0.7f + 0.3f * static_cast<float>(i / 2)), y, -0.28f},
                                     {0.12f, 1.3f, 0.06f}, crack, Quat::Euler(0, 0, side * (25.f + 10.f * static_cast<float>(i)))),
                                   side * 85, {side * w, 0, 0}});
        }
        Look& look = AddLook(g, std::move(leaves), Pose::Gate);
        look.barHeight = 6.2f;
        look.barWidth = 5;
        look.barColor = {0.95f, 0.75f, 0.2f, 1};
        auto& anim = g.Add<Animator>();
        auto& opener = g.Add<GateOpenScript>();
        opener.anim = Ref<Animator>(anim);
        // The player's soldiers carry "Player"; the volume reaches out over the squads' spawn points.
        opener.gatOpenTag = Tags::Player;
        auto& volume = g.Add<BoxCollider>();
        volume.isTrigger = true;
        volume.size = {2 * w, 4, 5};
        volume.center = {0, 2, 3};
        return g;
    };
    GameObject& woodGate = gate("WoodGate", Colors::Plank, Colors::Iron);
    GameObject& stoneGate = gate("StoneGate", Colors::Iron, Colors::Gold);

    // The gate's fall: fire and smoke where it stood.
    GameObject& fall = AddScenery(world, "DestroyGateEffect", {0, 0, kWallZ + 1},
                                  {P(Shape::Sphere, {0, 1.5f, 0}, {5, 3, 3}, Colors::Fire),
                                   P(Shape::Sphere, {-1, 3.5f, 0}, {4, 3, 3}, Colors::Smoke),
                                   P(Shape::Sphere, {1.5f, 4.5f, 0.5f}, {3, 2.5f, 2.5f}, Colors::Smoke)});
    fall.SetActive(false);

    // Two towers at the wall's ends: a timber one at first, stone with a roof once the keep has towers.
    std::array<Ref<GameObject>, 2> towers[2];
    Ref<GameObject> shootPositions[2];
    for (int i = 0; i < 2; ++i) {
        float x = (i == 0 ? -1.f : 1.f) * kTowerX;
        GameObject& plain = AddScenery(world, "Tower" + std::to_string(i + 1) + "Wood", {x, 0, kWallZ},
                                       {P(Shape::Box, {0, 3.5f, 0}, {3.4f, 7, 3.4f}, Colors::Timber),
                                        P(Shape::Box, {0, 7.2f, 0}, {4, 0.4f, 4}, Colors::Plank)});
        GameObject& strong =
            AddScenery(world, "Tower" + std::to_string(i + 1) + "Stone", {x, 0, kWallZ},
                       {P(Shape::Cylinder, {0, 4.5f, 0}, {4.4f, 9, 4.4f}, Colors::Stone),
                        P(Shape::Cone, {0, 10.4f, 0}, {5.2f, 2.8f, 5.2f}, GateColors::RoofRed)});
        towers[i] = {Ref<GameObject>(plain), Ref<GameObject>(strong)};
        GameObject& shoot = world.CreateChild("TowerShootPosition" + std::to_string(i + 1));
        shoot.localPosition = {x, 9, kWallZ + 1};
        shootPositions[i] = Ref<GameObject>(shoot);
    }

    // The wall archers: stationary shooters on the wall walk, shown by the keep's archer level.
    std::vector<Ref<GameObject>> archers;
    for (int i = 0; i < 8; ++i) {
        GameObject& a = world.CreateChild("WallArcher" + std::to_string(i));
        a.localPosition = {kWallArcherXs[i], kWallWalkHeight - 0.2f, kWallZ - 0.3f};
        BattleCommon::AddSoldierLook(a, BattleCommon::Kind::Archer, Colors::Player, BattleCommon::TierTrim(1),
                                     0.9f);
        auto& anim = a.Add<Animator>();
        a.Add<AudioSource>();
        GameObject& firePoint = a.CreateChild("FirePoint");
        firePoint.localPosition = {0, 1.5f, 0.6f};
        auto& shooter = a.Add<CompanionScript2>();
        shooter.firePoint = Ref<GameObject>(firePoint);
        shooter.bulletPrefab = parts.effects.arrow;
        shooter.fireRate = kWallArcherFireRate;
        shooter.objectName = a.name;
        shooter.anim = Ref<Animator>(anim);
        shooter.shootSound = "bowAudio";
        a.SetActive(false);
        archers.push_back(Ref<GameObject>(a));
    }

    GameObject& rally = scene.Create("RallyPoint");
    rally.tag = Tags::RallyPoint;
    rally.localPosition = kRallyPoint;
    AddLook(rally, {P(Shape::Cylinder, {0, 1.5f, 0}, {0.12f, 3, 0.12f}, Colors::Timber),
                    P(Shape::Box, {0.45f, 2.6f, 0}, {0.9f, 0.6f, 0.05f}, Colors::Player)});  // a banner

    auto& bar = scene.Create("GateBar").Add<GateBar>();
    bar.gates = {Ref<Look>(woodGate.Get<Look>()), Ref<Look>(stoneGate.Get<Look>())};

    // The manager and its world.
    GameObject& managerObject = scene.Create("FightManager");
    managerObject.Add<AudioSource>();
    auto& manager = managerObject.Add<FightManager>();
    parts.manager = Ref<FightManager>(manager);
    manager.woodWall = Ref<GameObject>(woodWall);
    manager.stoneWall = Ref<GameObject>(stoneWall);
    manager.woodGate = Ref<GameObject>(woodGate);
    manager.stoneGate = Ref<GameObject>(stoneGate);
    manager.destroyGateEffect = Ref<GameObject>(fall);
    manager.archer = archers;
    manager.tower1 = towers[0];
    manager.tower2 = towers[1];
    manager.gateAttackPoints = BattleCommon::GateTargets();
    manager.gatePosition = kGatePosition;
    manager.friendlySpawnPosition = kHeroSpawn;
    manager.king = BattleCommon::Hero(parts.effects);
    manager.startfight = "startFightAudio";
    manager.winAudio = "winAudio";
    manager.loseAudio = "loseAudio";
    manager.destroyGateAudio = "gateDestroyedAudio";
    manager.shootArrowAudio = "arrowVolleyAudio";
    manager.infantrySprite = "enemy_infantry";
    manager.spearmanSprite = "enemy_spearman";
    manager.cavalrySprite = "enemy_cavalry";

    // The enemy's waves.
    GameObject& spawnerObject = scene.Create("Spawner");
    auto& spawner = spawnerObject.Add<Spawner>();
    parts.spawner = Ref<Spawner>(spawner);
    Template coins = BattleCommon::CoinsText();
    for (int i = 0; i < 8; ++i) spawner.spawns.push_back(BattleCommon::Attacker(i, coins));
    spawner.spawnpoints = AddEnemySpawnPoints(spawnerObject, kEnemySpawns);  // facing the gate
    spawner.spawnIndex = 0;  // the tutorial's first wave: spearmen
    manager.spawner = parts.spawner;

    // The deployment.
    auto& ally = AddAllySpawner(scene, kFriendlySpawns, parts.effects);
    parts.ally = Ref<AllySpawner>(ally);
    ally.itsActive = false;
    manager.allySpawner = parts.ally;

    // The arrow volley from the two towers.
    auto& volley = scene.Create("ArrowBarrage").Add<ArrowBarrage>();
    volley.arrowPrefab = parts.effects.arrow;
    volley.towerShootPosition1 = shootPositions[0];
    volley.towerShootPosition2 = shootPositions[1];
    parts.volley = Ref<ArrowBarrage>(volley);

    auto& deck = scene.Create("DeckSelector").Add<DeckSelector>();
    deck.allySpawner = parts.ally;
    parts.deck = Ref<DeckSelector>(deck);
    manager.deckSelector = parts.deck;

    auto& speed = scene.Create("GameSpeed").Add<GameSpeed>();
    parts.speed = Ref<GameSpeed>(speed);
    manager.gameSpeed = parts.speed;

    auto& tutorial = scene.Create("FightSceneTutorial").Add<FightSceneTutorial>();
    parts.tutorial = Ref<FightSceneTutorial>(tutorial);
    manager.fightSceneTutorial = parts.tutorial;
}

// ---- step 2: the screens ----------------------------------------------------------------------------

void BuildPreparation(GameObject& canvas, FightParts& parts) {
    FightManager& manager = *parts.manager;
    DeckSelector& deck = *parts.deck;
    Ref<FightManager> fight = parts.manager;
    Ref<DeckSelector> deckRef = parts.deck;

    GameObject& panel = AddGroup(canvas, "NeutralPanel");
    manager.neutralPanel = Ref<GameObject>(panel);
    PlacedButton(panel, "ToCityButton", "Back to the city", kPrepCity, "FightManager.GoToCity",
                 Call(fight, &FightManager::GoToCity));
    PlacedButton(panel, "ToCampaignButton", "Campaign map", kPrepCampaign, "FightManager.ToCampaign",
                 Call(fight, &FightManager::ToCampaign));
    AddStartButton(panel, "StartFightButton", "Defend!", kPrepStart, "FightManager.StartFight",
                   Call(fight, &FightManager::StartFight));

    // The announcement: which two kinds the next wave brings.
    Image& coming = PlacedImage(panel, "ComingUnits", kComing, Palette::Bar, "panel");
    Text& heading = AddText(coming.gameObject(), "ComingTitle",
                            "The enemy is coming with:", {{0.5f, 1}, {0, -12}, {720, 60}}, 40, Palette::Gold);
    heading.bold = true;
    for (int i = 0; i < 2; ++i) {
        Box box{{0.5f, 0}, {(i == 0 ? -1.f : 1.f) * 170, 16}, {300, 230}};
        Image& picture = AddImage(coming.gameObject(), "ComingUnitImage" + std::to_string(i + 1), box,
                                  Palette::Wood, "enemy_spearman");
        picture.raycastTarget = false;
        Text& caption =
            AddText(picture.gameObject(), "Caption", "", {{0.5f, 0}, {0, 8}, {290, 64}}, 40, Palette::Light);
        caption.bold = true;
        auto& pic = picture.gameObject().Add<UnitPicture>();
        pic.image = Ref<Image>(picture);
        pic.caption = Ref<Text>(caption);
        pic.figure =
            Ref<Image>(AddIcon(picture.gameObject(), "Figure", "", {{0.5f, 1}, {0, -10}, {140, 140}}));
        (i == 0 ? manager.comingUnitImage1 : manager.comingUnitImage2) = Ref<Image>(picture);
    }

    // The deck: five slots, each opening its kind's menu of none and three tiers.
    GameObject& container = AddUi(panel, "UnitSelectionContainer", kDeck.landscape);
    Placed(container, kDeck);
    deck.unitSelectionContainer = Ref<GameObject>(container);
    GameObject& slots = AddGroup(container, "UnitSelectionButtons");
    deck.unitSelectionButtonContainer = Ref<GameObject>(slots);

    struct KindUi {
        const char* name;
        const char* picture;  // sprite prefix
        void (DeckSelector::*open)();
        void (DeckSelector::*equip)(int);
        Ref<GameObject> DeckSelector::*menu;
        Ref<Image> DeckSelector::*icon;
        Ref<Text> DeckSelector::*costText;
        std::array<Ref<Button> DeckSelector::*, 3> buttons;
        std::array<Ref<GameObject> DeckSelector::*, 3> locks;
        std::array<std::string DeckSelector::*, 3> sprites;
        const std::array<float, 4>* cost;
    };
    const KindUi kinds[5] = {
        {"Infantry",
         "infantry",
         &DeckSelector::OpenInfantrySelectionMenu,
         &DeckSelector::EquipInfantry,
         &DeckSelector::infantrySelectionMenu,
         &DeckSelector::infantryIcon,
         &DeckSelector::infantryCostText,
         {&DeckSelector::infantry1Button, &DeckSelector::infantry2Button, &DeckSelector::infantry3Button},
         {&DeckSelector::lockTier1InfantryImage, &DeckSelector::lockTier2InfantryImage,
          &DeckSelector::lockTier3InfantryImage},
         {&DeckSelector::infantrySprite1, &DeckSelector::infantrySprite2, &DeckSelector::infantrySprite3},
         &DeckSelector::kInfantryCost},
        {"Spearman",
         "spearman",
         &DeckSelector::OpenSpearmanSelectionMenu,
         &DeckSelector::EquipSpearman,
         &DeckSelector::spearmanSelectionMenu,
         &DeckSelector::spearmanIcon,
         &DeckSelector::spearmanCostText,
         {&DeckSelector::spearman1Button, &DeckSelector::spearman2Button, &DeckSelector::spearman3Button},
         {&DeckSelector::lockTier1SpearmanImage, &DeckSelector::lockTier2SpearmanImage,
          &DeckSelector::lockTier3SpearmanImage},
         {&DeckSelector::spearmanSprite1, &DeckSelector::spearmanSprite2, &DeckSelector::spearmanSprite3},
         &DeckSelector::kSpearmanCost},
        {"Archer",
         "archer",
         &DeckSelector::OpenArcherSelectionMenu,
         &DeckSelector::EquipArcher,
         &DeckSelector::archerSelectionMenu,
         &DeckSelector::archerIcon,
         &DeckSelector::archerCostText,
         {&DeckSelector::archer1Button, &DeckSelector::archer2Button, &DeckSelector::archer3Button},
         {&DeckSelector::lockTier1ArcherImage, &DeckSelector::lockTier2ArcherImage,
          &DeckSelector::lockTier3ArcherImage},
         {&DeckSelector::archerSprite1, &DeckSelector::archerSprite2, &DeckSelector::archerSprite3},
         &DeckSelector::kArcherCost},
        {"Mage",
         "mage",
         &DeckSelector::OpenMageSelectionMenu,
         &DeckSelector::EquipMage,
         &DeckSelector::mageSelectionMenu,
         &DeckSelector::mageIcon,
         &DeckSelector::mageCostText,
         {&DeckSelector::mage1button, &DeckSelector::mage2button, &DeckSelector::mage3button},
         {&DeckSelector::lockTier1MageImage, &DeckSelector::lockTier2MageImage,
          &DeckSelector::lockTier3MageImage},
         {&DeckSelector::mageSprite1, &DeckSelector::mageSprite2, &DeckSelector::mageSprite3},
         &DeckSelector::kMageCost},
        {"Cavalry",
         "cavalry",
         &DeckSelector::OpenCavalrySelectionMenu,
         &DeckSelector::EquipCavalry,
         &DeckSelector::cavalrySelectionMenu,
         &DeckSelector::cavalryIcon,
         &DeckSelector::cavalryCostText,
         {&DeckSelector::cavalry1Button, &DeckSelector::cavalry2Button, &DeckSelector::cavalry3Button},
         {&DeckSelector::lockTier1CavalryImage, &DeckSelector::lockTier2CavalryImage,
          &DeckSelector::lockTier3CavalryImage},
         {&DeckSelector::cavalrySprite1, &DeckSelector::cavalrySprite2, &DeckSelector::cavalrySprite3},
         &DeckSelector::kCavalryCost},
    };
    static const char* const kTierCaptions[3] = {"I", "II", "III"};
    deck.noUnitSprite = "none";
    for (int k = 0; k < 5; ++k) {
        const KindUi& kind = kinds[k];
        // The slot: the equipped tier's picture, the kind's name and the price.
        Button& slot = AddButton(slots, std::string(kind.name) + "Slot", "", SlotBox(k, false),
                                 Ui::Label("DeckSelector", std::string("Open") + kind.name + "SelectionMenu"),
                                 Call(deckRef, kind.open), false);  // opening plays the click itself
        InPortrait(slot.gameObject(), SlotBox(k, true));
        Image& icon =
            AddImage(slot.gameObject(), "Icon", {{0.5f, 1}, {0, -12}, {230, 130}}, Palette::Wood, "none");
        icon.raycastTarget = false;
        Text& iconCaption =
            AddText(icon.gameObject(), "Caption", "", {{0.5f, 0}, {0, 4}, {220, 44}}, 30, Palette::Light);
        iconCaption.bold = true;
        auto& pic = icon.gameObject().Add<UnitPicture>();
        pic.image = Ref<Image>(icon);
        pic.caption = Ref<Text>(iconCaption);
        pic.figure = Ref<Image>(AddIcon(icon.gameObject(), "Figure", "", {{0.5f, 1}, {0, -6}, {76, 76}}));
        deck.*kind.icon = Ref<Image>(icon);
        AddText(slot.gameObject(), "KindName", kind.name, {{0, 0}, {14, 10}, {150, 60}}, 32, Palette::Light,
                TextAlign::MiddleLeft);
        deck.*kind.costText = Ref<Text>(AddText(slot.gameObject(), "Cost", "", {{1, 0}, {-14, 10}, {90, 60}},
                                                40, Palette::Gold, TextAlign::MiddleRight));

        // The menu: none, then the three tiers, each locked until the city has it.
        GameObject& menu = AddGroup(container, std::string(kind.name) + "SelectionMenu");
        deck.*kind.menu = Ref<GameObject>(menu);
        for (int t = 0; t <= 3; ++t) {
            std::string caption = t == 0 ? "None" : std::string(kind.name) + " " + kTierCaptions[t - 1];
            Button& choice =
                AddButton(menu, std::string(kind.name) + "Tier" + std::to_string(t), "", ChoiceBox(t, false),
                          Ui::Label("DeckSelector", std::string("Equip") + kind.name, t),
                          [deckRef, equip = kind.equip, t] {
                              if (DeckSelector* d = deckRef.get()) (d->*equip)(t);
                          });
            InPortrait(choice.gameObject(), ChoiceBox(t, true));
            Image& picture =
                AddImage(choice.gameObject(), "Picture", {{0.5f, 1}, {0, -12}, {230, 130}}, Palette::Wood,
                         t == 0 ? "none" : std::string(kind.picture) + std::to_string(t));
            picture.raycastTarget = false;
            auto& tierPic = picture.gameObject().Add<UnitPicture>();
            tierPic.image = Ref<Image>(picture);
            tierPic.figure =
                Ref<Image>(AddIcon(picture.gameObject(), "Figure", "", {{0.5f, 0.5f}, {0, 0}, {110, 110}}));
            AddText(choice.gameObject(), "Caption", caption, {{0.5f, 0}, {0, 10}, {240, 60}}, 32,
                    Palette::Light);
            if (t == 0) continue;
            AddText(choice.gameObject(), "Price", Ui::FormatFloat((*kind.cost)[static_cast<size_t>(t)]),
                    {{1, 1}, {-12, -8}, {90, 50}}, 38, Palette::Gold, TextAlign::MiddleRight);
            deck.*kind.sprites[static_cast<size_t>(t - 1)] = std::string(kind.picture) + std::to_string(t);
            deck.*kind.buttons[static_cast<size_t>(t - 1)] = Ref<Button>(choice);
            choice.interactable = false;  // locked until the city has researched it
            Image& lock = AddImage(choice.gameObject(), "Lock", {{0.5f, 0.5f}, {0, 0}, {260, 230}},
                                   {0.08f, 0.07f, 0.06f, 0.72f}, "button");
            lock.raycastTarget = false;
            AddText(lock.gameObject(), "LockText", "Locked", {{0.5f, 0.5f}, {0, 0}, {240, 60}}, 36,
                    Palette::Light)
                .bold = true;
            deck.*kind.locks[static_cast<size_t>(t - 1)] = Ref<GameObject>(lock.gameObject());
        }
        menu.SetActive(false);
    }
    Button& close = AddButton(container, "CloseUnitMenus", "Done", kCloseMenus.landscape,
                              "DeckSelector.CloseUnitMenus", Call(deckRef, &DeckSelector::CloseUnitMenus));
    Placed(close.gameObject(), kCloseMenus);
    deck.closeUnitMenusButton = Ref<GameObject>(close.gameObject());
    close.gameObject().SetActive(false);

    // The tutorial's return control stands in the preparation screen's top-left corner too; the stand-in
    // keeps the real one.
    parts.tutorial->realReturnToCityButton = Ref<GameObject>(panel.Find("ToCityButton"));
}

void BuildFightPanel(GameObject& canvas, FightParts& parts) {
    FightManager& manager = *parts.manager;
    AllySpawner& ally = *parts.ally;
    Ref<FightManager> fight = parts.manager;
    Ref<ArrowBarrage> volleyRef = parts.volley;

    GameObject& panel = AddGroup(canvas, "FightPanel");
    manager.fightPanel = Ref<GameObject>(panel);

    // The gate's health.
    Image& gate = PlacedImage(panel, "GatePanel", kGatePanel, Palette::Bar, "panel");
    AddText(gate.gameObject(), "GateCaption", "Gate", {{0, 1}, {20, -10}, {160, 50}}, 36, Palette::Gold,
            TextAlign::MiddleLeft);
    manager.gateHealthText =
        Ref<Text>(AddText(gate.gameObject(), "GateHealthText", "200", {{1, 1}, {-20, -10}, {220, 50}}, 40,
                          Palette::Light, TextAlign::MiddleRight));
    const Box gateBar{{0.5f, 0}, {0, 18}, {kPortraitCornerWidth - 40, 40}};
    InPortrait(
        AddImage(gate.gameObject(), "GateHpBack", {{0.5f, 0}, {0, 18}, {340, 40}}, {0.1f, 0.08f, 0.06f, 1}),
        gateBar);
    Image& hp = InPortrait(
        AddImage(gate.gameObject(), "GateHpBar", {{0.5f, 0}, {0, 18}, {340, 40}}, {0.9f, 0.72f, 0.2f, 1}),
        gateBar);
    hp.fillMethod = FillMethod::Horizontal;
    manager.gateHpBar = Ref<Image>(hp);
    auto& alarm = gate.gameObject().Add<GateAlarm>();
    alarm.box = Ref<Image>(gate);
    alarm.calm = gate.color;
    alarm.health = [fight] {
        const FightManager* m = fight.get();
        return m && m->maxGateHealth > 0 ? m->gateHealth / m->maxGateHealth : -1.f;
    };

    // The wave and its progress.
    Image& wave = PlacedImage(panel, "WavePanel", kWavePanel, Palette::Bar, "panel");
    manager.waveText = Ref<Text>(InPortrait(AddText(wave.gameObject(), "WaveText", "Wave: 1",
                                                    {{0.5f, 1}, {0, -8}, {kWaveWidth - 40, 56}}, 44, Palette::Light),
                                            {{0.5f, 1}, {0, -8}, {kPortraitCornerWidth - 40, 56}}));
    const Box waveBar{{0.5f, 0}, {0, 16}, {kPortraitCornerWidth - 40, 36}};
    InPortrait(AddImage(wave.gameObject(), "WaveProgressBack", {{0.5f, 0}, {0, 16}, {kWaveWidth - 40, 36}},
                        {0.1f, 0.08f, 0.06f, 1}),
               waveBar);
    Image& progress = InPortrait(
        AddImage(wave.gameObject(), "WaveProgressBar", {{0.5f, 0}, {0, 16}, {kWaveWidth - 40, 36}}, Palette::Danger),
        waveBar);
    progress.fillMethod = FillMethod::Horizontal;
    progress.fillAmount = 0;
    parts.spawner->waveProgressBar = Ref<Image>(progress);

    // Speeds and pause.
    AddSpeedControls(panel, *parts.speed, kSpeed);
    PlacedButton(panel, "PauseButton", "II", kPause, "FightManager.PauseGame",
                 Call(fight, &FightManager::PauseGame));

    // The command points.
    Image& points = PlacedImage(panel, "CommandPoints", kPoints, Palette::Bar, "panel");
    AddText(points.gameObject(), "PointsCaption", "Command", {{0.5f, 1}, {0, -8}, {230, 44}}, 32,
            Palette::Gold);
    manager.commandPointText = Ref<Text>(AddText(points.gameObject(), "CommandPointText", "18",
                                                 {{0.5f, 0}, {0, 10}, {230, 90}}, 72, Palette::Light));

    // The deployment: one control per kind, with its price.
    AddDeployBar(panel, ally);

    // The arrow volley: its cooldown drains over the icon; locked until the keep has towers.
    Button& volleyButton =
        PlacedButton(panel, "ArrowVolley", "Volley", kVolley, "ArrowBarrage.ShootArrowBarrage",
                     Call(volleyRef, &ArrowBarrage::ShootArrowBarrage));
    volleyButton.gameObject().Get<Text>()->alignment = TextAlign::LowerCenter;
    AddIcon(volleyButton.gameObject(), "Icon", "volley", {{0.5f, 1}, {0, -18}, {130, 130}});
    Image& cooldown = AddImage(volleyButton.gameObject(), "Cooldown", {{0.5f, 0.5f}, {0, 0}, {220, 220}},
                               {0.05f, 0.04f, 0.03f, 0.6f}, "button");
    cooldown.fillMethod = FillMethod::Radial360;
    cooldown.fillOrigin = 2;
    cooldown.fillAmount = 0;
    cooldown.raycastTarget = false;
    parts.volley->skillButton = Ref<Button>(volleyButton);
    parts.volley->skillIcon = Ref<Image>(cooldown);
    manager.arrowVolleyButton = Ref<GameObject>(volleyButton.gameObject());
    Image& lock = PlacedImage(panel, "ArrowVolleyLock", kVolley, {0.18f, 0.16f, 0.14f, 0.95f}, "button");
    AddText(lock.gameObject(), "LockText", "Volley\nneeds towers", {{0.5f, 0.5f}, {0, 0}, {210, 120}}, 30,
            Palette::Light);
    manager.arrowVolleyLockImage = Ref<GameObject>(lock.gameObject());
    panel.SetActive(false);
}

void BuildResultPanels(GameObject& canvas, FightParts& parts) {
    FightManager& manager = *parts.manager;
    Ref<FightManager> fight = parts.manager;
    auto ways = [&](GameObject& panel, const char* prefix) {
        GameObject& sheet = *panel.Find("Sheet");
        PlacedButton(sheet, std::string(prefix) + "Continue", "Continue", kResultContinue,
                     "FightManager.GoNeutral", Call(fight, &FightManager::GoNeutral));
        PlacedButton(sheet, std::string(prefix) + "ToCity", "Back to the city", kResultCity,
                     "FightManager.GoToCity", Call(fight, &FightManager::GoToCity));
        PlacedButton(sheet, std::string(prefix) + "ToCampaign", "Campaign map", kResultCampaign,
                     "FightManager.ToCampaign", Call(fight, &FightManager::ToCampaign));
    };
    auto rewards = [&](GameObject& sheet, Ref<Text>& coins, Ref<Text>& exp) {
        Image& c = PlacedImage(sheet, "CoinsReward", kResultCoins, Palette::Bar, "panel");
        LeadWithIcon(
            AddText(c.gameObject(), "Caption", "Coins", {{0.5f, 1}, {0, -10}, {300, 50}}, 36, Palette::Gold),
            Keys::Coins);
        coins = Ref<Text>(
            AddText(c.gameObject(), "Value", "+0", {{0.5f, 0}, {0, 14}, {300, 80}}, 64, Palette::Light));
        Image& e = PlacedImage(sheet, "ExpReward", kResultExp, Palette::Bar, "panel");
        LeadWithIcon(AddText(e.gameObject(), "Caption", "Experience", {{0.5f, 1}, {0, -10}, {300, 50}}, 36,
                             Palette::Gold),
                     "experience");
        exp = Ref<Text>(
            AddText(e.gameObject(), "Value", "+0", {{0.5f, 0}, {0, 14}, {300, 80}}, 64, Palette::Light));
        FlyIntoWhenShown(*coins, Keys::Coins);
        FlyIntoWhenShown(*exp, "experience");
    };

    GameObject& win = AddPanel(canvas, "WinPanel", "Victory! The gate holds");
    manager.winPanel = Ref<GameObject>(win);
    GameObject& winSheet = *win.Find("Sheet");
    rewards(winSheet, manager.coinEarnedToDisplayTextWin, manager.expEarnedToDisplayTextWin);
    Button& x4 =
        PlacedButton(winSheet, "RewardX4Button", "Video: +0 coins", kX4Button,
                     "FightManager.WatchAdForX4Reward", Call(fight, &FightManager::WatchAdForX4Reward));
    x4.gameObject().Get<Image>()->color = Palette::Gold;
    x4.gameObject().Get<Text>()->color = Palette::Ink;
    manager.rewardX4Button = Ref<GameObject>(x4.gameObject());
    manager.x4rewardText = Ref<Text>(x4.gameObject().Get<Text>());
    Text& note = PlacedText(winSheet, "RewardX4Note", "", kX4Note, 34, Palette::Ink);
    auto& control = x4.gameObject().Add<X4RewardControl>();
    control.button = Ref<Button>(x4);
    control.note = Ref<Text>(note);
    ways(win, "Win");
    win.SetActive(false);

    GameObject& lose = AddPanel(canvas, "LosePanel", "The gate has fallen");
    manager.losePanel = Ref<GameObject>(lose);
    rewards(*lose.Find("Sheet"), manager.coinEarnedToDisplayTextLose, manager.expEarnedToDisplayTextLose);
    PlacedText(*lose.Find("Sheet"), "LoseNote", "What your soldiers earned is yours to keep.", kX4Note, 36,
               Palette::Ink);
    ways(lose, "Lose");
    lose.SetActive(false);

    manager.pausePanel = Ref<GameObject>(AddPauseSheet(
        canvas,
        {Way{"Resume", "Resume", "FightManager.ResumeGame", Call(fight, &FightManager::ResumeGame)},
         Way{"PauseToCity", "Back to the city", "FightManager.GoToCity",
             Call(fight, &FightManager::GoToCity)},
         Way{"PauseToCampaign", "Campaign map", "FightManager.ToCampaign",
             Call(fight, &FightManager::ToCampaign)}},
        {kResultContinue, kResultCity, kResultCampaign}));

    manager.loadingScreenPanel = parts.loading.loadingScreen;
    manager.slider = parts.loading.slider;
}

}  // namespace
}  // namespace GateDefence

std::vector<SceneStep> FightSceneSteps() {
    using namespace GateDefence;
    auto parts = std::make_shared<FightParts>();
    return {
        [parts](Scene& scene) {
            parts->effects = BattleCommon::MakeEffects();
            BuildWorld(scene, *parts);
        },
        [parts](Scene& scene) {
            GameObject& canvas = AddCanvas(scene, "FightCanvas");
            parts->canvas = Ref<GameObject>(canvas);
            parts->loading = AddLoadingScreen(scene);
            BuildPreparation(canvas, *parts);
            BuildFightPanel(canvas, *parts);
            BuildResultPanels(canvas, *parts);
            AddFightSceneTutorial(scene, canvas);
        },
    };
}

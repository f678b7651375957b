// scenes/VillageScene.cpp — the hero's raid: a clearing before the raided village (or the dungeon's
// halls), the defenders gathering at its north end one by one, the player's squads coming up the road
// from the south with the strength bought on the map.
#include <string>

#include "campaign/DungeonInvazion.h"
#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "scenes/BattleScreens.h"
#include "scenes/CastleRoster.h"
#include "scenes/Common.h"
#include "scenes/Effects.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"

using namespace BattleScreens;

namespace {
namespace village {

// The defenders, by template index: a village's militia, about a settlement's defenders. Difficulty 1
// is spearmen only (two peasants' squads beat three of them with the hero's bonus), the top draws are the
// veterans; the ram's row is never drawn.
constexpr BattleCommon::UnitStats kDefenders[6] = {
    {.maxHealth = 55, .damage = 7, .rate = 0.8f, .reach = 2.4f, .speed = 3.0f, .exp = 0},
    {.maxHealth = 148, .damage = 13, .rate = 0.9f, .reach = 1.8f, .speed = 3.0f, .exp = 0},
    {.maxHealth = 240, .damage = 18, .rate = 0.8f, .reach = 2.2f, .speed = 5.2f, .exp = 0},
    {.maxHealth = 160, .damage = 13, .rate = 0.9f, .reach = 2.4f, .speed = 3.1f, .exp = 0},
    {.maxHealth = 210, .damage = 16, .rate = 1.0f, .reach = 1.8f, .speed = 3.1f, .exp = 0},
    {.maxHealth = 280, .damage = 19, .rate = 0.9f, .reach = 2.2f, .speed = 5.4f, .exp = 0},
};

constexpr Vec3 kFieldCentre{0, 0, 20};
constexpr Vec2 kFieldSize{34, 44};
constexpr Vec3 kDefenderSpawns[4] = {{-6, 0, 36}, {-2, 0, 38}, {2, 0, 38}, {6, 0, 36}};
constexpr Vec3 kFriendlySpawns[3] = {{-2, 0, 2}, {0, 0, 2.5f}, {2, 0, 2}};
constexpr Vec3 kRallyPoint{0, 0, 16};
// The hero stands behind the middle squad, where the road comes out of the wood.
constexpr Vec3 kHeroSpawn{0, 0, 0.5f};
// Low and close over the clearing's middle, where the two sides meet, so a soldier there stands a
// twentieth of the screen's shorter side tall or more: the squads walk in from the bottom edge, the
// defenders gather before the village's fence near the top.
constexpr CameraPlace kCameraLandscape{{0, 16, -4}, 44};
constexpr CameraPlace kCameraPortrait{{0, 28, -10}, 52};

namespace VillageColors {
constexpr Color Field{0.42f, 0.55f, 0.28f, 1}, Wall{0.86f, 0.8f, 0.66f, 1}, Roof{0.62f, 0.3f, 0.2f, 1},
    Fence{0.45f, 0.3f, 0.18f, 1}, Thatch{0.78f, 0.66f, 0.36f, 1}, Timber{0.4f, 0.27f, 0.16f, 1},
    Window{0.22f, 0.2f, 0.2f, 1}, Stone{0.55f, 0.53f, 0.5f, 1}, Path{0.55f, 0.47f, 0.35f, 1};
}  // namespace VillageColors

// The village behind its fence: cottages of different sizes and roofs along its lane, each with a door
// and a window on the field's side.
struct Cottage {
    Vec3 at;
    Vec2 size;  // x, z
    float height;
    Color roof;
};
constexpr Cottage kCottages[] = {
    // Behind the fence, either side of the lane.
    {{-12, 0, 46.5f}, {5, 4}, 2.6f, VillageColors::Roof},
    {{-5.6f, 0, 46}, {4, 3.6f}, 2.2f, VillageColors::Thatch},
    {{5.8f, 0, 46}, {4.4f, 3.8f}, 2.5f, VillageColors::Roof},
    {{12.5f, 0, 47}, {4.6f, 3.6f}, 2.3f, VillageColors::Thatch},
    // Along the clearing's sides, where the village's fields meet the wood.
    {{-21, 0, 30}, {4.4f, 3.8f}, 2.4f, VillageColors::Thatch},
    {{-22, 0, 38}, {5, 4}, 2.6f, VillageColors::Roof},
    {{21, 0, 33}, {4.6f, 3.8f}, 2.5f, VillageColors::Roof},
    {{22.5f, 0, 41}, {4.2f, 3.6f}, 2.3f, VillageColors::Thatch},
};
// The fence runs across the clearing's north end, open where the lane goes through.
constexpr float kFenceZ = 42.5f, kFenceHalfLength = 17, kLaneHalfWidth = 2.5f;

Parts VillageParts() {
    using namespace VillageColors;
    Parts p;
    for (const Cottage& c : kCottages) {
        const float w = c.size.x, d = c.size.y, h = c.height;
        p.push_back(P(Shape::Box, {c.at.x, h / 2, c.at.z}, {w, h, d}, Wall));
        p.push_back(P(Shape::Box, {c.at.x, h, c.at.z}, {w + 0.4f, d * 0.74f, d * 0.74f}, c.roof,
                      Quat::Euler(45, 0, 0)));  // a gable roof, its ridge east to west
        p.push_back(P(Shape::Box, {c.at.x - w * 0.2f, 0.8f, c.at.z - d / 2 - 0.03f}, {0.8f, 1.6f, 0.06f}, Timber));
        p.push_back(P(Shape::Box, {c.at.x + w * 0.22f, h * 0.55f, c.at.z - d / 2 - 0.03f}, {0.6f, 0.55f, 0.06f},
                      Window));
        p.push_back(P(Shape::Box, {c.at.x + w * 0.3f, h + 1.1f, c.at.z + d * 0.15f}, {0.45f, 1.2f, 0.45f}, Stone));
    }
    // The lane from the fence's opening between the cottages.
    p.push_back(P(Shape::Box, {0, 0.05f, 48}, {2 * kLaneHalfWidth, 0.02f, 11}, Path));
    // The fence: posts every 1.4 m with two rails, the gap for the lane, a post either side of it.
    for (float side : {-1.f, 1.f}) {
        const float from = kLaneHalfWidth, to = kFenceHalfLength, mid = side * (from + to) / 2;
        for (float x = from; x <= to + 0.01f; x += 1.4f)
            p.push_back(P(Shape::Box, {side * x, 0.8f, kFenceZ}, {0.22f, 1.6f, 0.22f}, Fence));
        for (float y : {0.55f, 1.2f})
            p.push_back(P(Shape::Box, {mid, y, kFenceZ - 0.12f}, {to - from, 0.14f, 0.08f}, Fence));
        p.push_back(P(Shape::Cylinder, {side * from, 1.1f, kFenceZ}, {0.4f, 2.2f, 0.4f}, Timber));
    }
    return p;
}

// The deploy controls by castle kind index, in the holders' order.
struct DeployRow {
    const char* operation;
    const char* caption;
    void (DungeonInvazion::*spawn)();
    Ref<Button> DungeonInvazion::*button;
};
const DeployRow kDeploys[DungeonInvazion::kKinds] = {
    {"SpawnPeasant", "Peasants", &DungeonInvazion::SpawnPeasant, &DungeonInvazion::purchasePeasantButton},
    {"SpawnFootman", "Footmen", &DungeonInvazion::SpawnFootman, &DungeonInvazion::purchaseFootmanButton},
    {"SpawnArcher", "Archers", &DungeonInvazion::SpawnArcher, &DungeonInvazion::purchaseArcherButton},
    {"SpawnSpearman", "Spearmen", &DungeonInvazion::SpawnSpearman, &DungeonInvazion::purchaseSpearmanButton},
    {"SpawnHalebardier", "Halberds", &DungeonInvazion::SpawnHalebardier,
     &DungeonInvazion::purchaseHalebardierButton},
    {"SpawnCavalery", "Cavalry", &DungeonInvazion::SpawnCavalery, &DungeonInvazion::purchaseCavalaryButton},
    {nullptr, "Heavy inf.", nullptr, &DungeonInvazion::purchaseHeavyInfantryButton},
    {"SpawnTwohandedSwordsman", "Greatswords", &DungeonInvazion::SpawnTwohandedSwordsman,
     &DungeonInvazion::purchaseTwohandedSwordsmanButton},
    {nullptr, "Knights", nullptr, &DungeonInvazion::purchaseKnightButton},
};

Box DeployBox(int slot, bool portrait) {
    if (!portrait) return {{0.5f, 0}, {static_cast<float>(slot - 3) * 250, 24}, {234, 170}};
    int row = slot / 4, col = slot % 4;
    return {
        {0.5f, 0}, {static_cast<float>(col) * 250 - 375, 24 + static_cast<float>(1 - row) * 200}, {234, 190}};
}

void Build(Scene& scene) {
    AddSoundManager(scene);
    AddField(scene, kFieldCentre, kFieldSize, VillageColors::Field);
    GameObject& world = scene.Create("World");
    AddScenery(world, "Meadow", {0, -0.1f, 30}, {P(Shape::Box, {}, {200, 0.1f, 160}, VillageColors::Field)});
    AddScenery(world, "MeadowPatches", {}, LayeredGroundPatches(VillageColors::Field, {0, 0, 24}, {40, 50}, 18, 3));
    AddScenery(world, "Village", {}, VillageParts());
    for (int i = 0; i < 8; ++i) {  // the wood the road comes out of, and on either side of the clearing
        const float side = i % 2 ? 1.f : -1.f;
        AddScenery(world, "Tree" + std::to_string(i), {side * (21 + static_cast<float>(i % 3)), 0, 6.f + 6 * (i / 2)},
                   TreeParts({0.42f, 0.28f, 0.16f, 1}, {0.2f, 0.42f, 0.2f, 1}));
    }
    AddCamera(scene, kCameraLandscape, kCameraPortrait);
    AddMarchDust(scene);  // dust at the marching soldiers' feet

    GameObject& rally = scene.Create("RallyPoint");
    rally.tag = Tags::RallyPoint;
    rally.localPosition = kRallyPoint;

    GameObject& managerObject = scene.Create("DungeonInvazion");
    managerObject.Add<AudioSource>();
    DungeonInvazion& raid = managerObject.Add<DungeonInvazion>();
    std::vector<Template> roster = CastleRoster();
    // The kinds that join a raid, by their castle kind index.
    const std::pair<Template DungeonInvazion::*, size_t> kinds[] = {
        {&DungeonInvazion::peasant, 0},  {&DungeonInvazion::footman, 1},     {&DungeonInvazion::archer, 2},
        {&DungeonInvazion::spearman, 3}, {&DungeonInvazion::halebardier, 4}, {&DungeonInvazion::cavalery, 5},
        {&DungeonInvazion::twohandedSwordsman, 7}};
    for (const auto& [holder, kind] : kinds) raid.*holder = roster[kind];
    // The eight defender kinds, weakest first: spearmen, infantry, cavalry, their veterans, and at the
    // top of the hardest draws the veterans again.
    for (int i : {0, 1, 2, 3, 4, 5, 4, 5})
        raid.enemySpawns.push_back(BattleCommon::EnemySoldier(i, Template{}, kDefenders[i]));
    for (int i = 0; i < 4; ++i) {
        GameObject& point = managerObject.CreateChild("EnemySpawnPoint" + std::to_string(i));
        point.localPosition = kDefenderSpawns[i];
        point.localRotation = Quat::Euler(0, 180, 0);
        raid.enemySpawnpoint.push_back(Ref<GameObject>(point));
    }
    GameObject& heroAt = managerObject.CreateChild("KingLocation");
    heroAt.localPosition = kHeroSpawn;
    raid.kingLocation = Ref<GameObject>(heroAt);
    raid.kingPrefab = BattleCommon::CastleHeroTemplate(BattleCommon::MakeEffects());
    for (int i = 0; i < 3; ++i) {
        GameObject& point = managerObject.CreateChild("FriendlySpawnPoint" + std::to_string(i));
        point.localPosition = kFriendlySpawns[i];
        raid.friendlySpawnpoint.push_back(Ref<GameObject>(point));
    }

    Ref<DungeonInvazion> r(raid);
    GameObject& canvas = AddCanvas(scene, "VillageCanvas");
    GameObject& fight = AddGroup(canvas, "FightPanel");
    raid.fightPanel = Ref<GameObject>(fight);
    Image& pointsBox =
        AddImage(fight, "CommandPoints", {{0, 1}, {24, -24}, {560, 110}}, Palette::Bar, "panel");
    pointsBox.raycastTarget = false;
    raid.commandPointsText = Ref<Text>(
        AddText(pointsBox.gameObject(), "Value", "", {{0.5f, 0.5f}, {0, 0}, {540, 90}}, 48, Palette::Light));
    AddButton(fight, "PauseButton", "II", {{1, 1}, {-24, -24}, {kFingertip, kFingertip}},
              "DungeonInvazion.OpenPausePanel", Call(r, &DungeonInvazion::OpenPausePanel));
    // Nine holders; those research has not opened stay hidden, the rest answer from their points. The
    // heavy infantry and the knight never join a raid: they get no control at all.
    int slot = 0;
    for (int k = 0; k < DungeonInvazion::kKinds; ++k) {
        const DeployRow& row = kDeploys[k];
        if (!row.spawn) {
            raid.purchaseButtons.emplace_back();
            continue;
        }
        Button& b = AddButton(fight, row.operation, row.caption, DeployBox(slot, false),
                              Ui::Label("DungeonInvazion", row.operation), Call(r, row.spawn));
        InPortrait(b.gameObject(), DeployBox(slot, true));
        b.gameObject().Get<Text>()->alignment = TextAlign::UpperCenter;
        b.gameObject().Get<Text>()->fontSize = 32;
        AddText(b.gameObject(), "Price", std::to_string(DungeonInvazion::kCost[k]),
                {{0.5f, 0}, {0, 14}, {200, 60}}, 44, Palette::Gold);
        AddIcon(b.gameObject(), "Figure", UnitKinds::CastleRoster[k], {{0.5f, 0}, {0, 74}, {52, 52}});
        b.interactable = false;
        raid.*row.button = Ref<Button>(b);
        raid.purchaseButtons.push_back(Ref<GameObject>(b.gameObject()));
        ++slot;
    }

    GameObject& won = AddPanel(canvas, "InvasionWonPanel", "The raid is won!");
    raid.rewardText = Ref<Text>(AddSheetLine(won, "RewardText", "", 200));
    const std::pair<const char*, Color> items[3] = {{"HpImg", {0.85f, 0.2f, 0.25f, 1}},
                                                    {"DamageImg", {0.75f, 0.75f, 0.8f, 1}},
                                                    {"RegenImg", {0.3f, 0.8f, 0.4f, 1}}};
    Ref<GameObject>* pictures[3] = {&raid.hpImg, &raid.damageImg, &raid.regenImg};
    for (int i = 0; i < 3; ++i) {
        Image& picture =
            AddImage(SheetOf(won), items[i].first, {{0.5f, 0.5f}, {0, 20}, {200, 200}}, items[i].second);
        picture.gameObject().SetActive(false);
        *pictures[i] = Ref<GameObject>(picture.gameObject());
    }
    AddSheetButton(won, 1, "ContinueButton", "Continue", "DungeonInvazion.Continue",
                   Call(r, &DungeonInvazion::Continue));
    won.SetActive(false);
    raid.invasionWonPanel = Ref<GameObject>(won);

    GameObject& lost = AddPanel(canvas, "InvasionLostPanel", "The raid has failed");
    AddSheetLine(lost, "Note", "Your soldiers have fallen. A stronger force may win it.", 200);
    AddSheetButton(lost, 1, "ContinueButton", "Continue", "DungeonInvazion.Continue",
                   Call(r, &DungeonInvazion::Continue));
    lost.SetActive(false);
    raid.invasionLostPanel = Ref<GameObject>(lost);

    GameObject& pause = AddPanel(canvas, "PausePanel", "Paused");
    AddSheetLine(pause, "Note", "Leaving now ends the raid: the silver paid for it is spent.", 200);
    AddSheetButton(pause, 0, "MainMenuButton", "Main menu", "DungeonInvazion.MainMenu",
                   Call(r, &DungeonInvazion::MainMenu));
    AddSheetButton(pause, 1, "ResumeButton", "Resume", "DungeonInvazion.ClosePausePanel",
                   Call(r, &DungeonInvazion::ClosePausePanel));
    AddSheetButton(pause, 2, "LeaveButton", "World map", "DungeonInvazion.Continue",
                   Call(r, &DungeonInvazion::Continue));
    pause.SetActive(false);
    raid.pausePanel = Ref<GameObject>(pause);
}

}  // namespace village
}  // namespace

void BuildVillageScene(Scene& scene) { village::Build(scene); }

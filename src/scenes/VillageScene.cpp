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
constexpr Vec3 kCameraLandscape{0, 30, -8};
constexpr Vec3 kCameraPortrait{0, 50, -20};
constexpr float kCameraPitch = 52;

namespace VillageColors {
constexpr Color Field{0.42f, 0.55f, 0.28f, 1}, Wall{0.86f, 0.8f, 0.66f, 1}, Roof{0.62f, 0.3f, 0.2f, 1},
    Fence{0.45f, 0.3f, 0.18f, 1};
}  // namespace VillageColors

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
    std::vector<LookPart> village;
    for (float x : {-12.f, -4.f, 4.f, 12.f}) {
        village.push_back(P(Shape::Box, {x, 1.2f, 46}, {5, 2.4f, 4}, VillageColors::Wall));
        village.push_back(P(Shape::Cone, {x, 3.2f, 46}, {6, 1.8f, 5}, VillageColors::Roof));
    }
    village.push_back(P(Shape::Box, {-10, 0.6f, 42}, {14, 1.2f, 0.3f}, VillageColors::Fence));
    village.push_back(P(Shape::Box, {10, 0.6f, 42}, {14, 1.2f, 0.3f}, VillageColors::Fence));
    AddScenery(world, "Village", {}, std::move(village));
    AddCamera(scene, {kCameraLandscape, kCameraPitch}, {kCameraPortrait, kCameraPitch});
    AddMarchDust(scene);  // dust at the marching soldiers' feet

    GameObject& rally = scene.Create("RallyPoint");
    rally.tag = Tags::RallyPoint;
    rally.localPosition = kRallyPoint;

    GameObject& managerObject = scene.Create("DungeonInvazion");
    managerObject.Add<AudioSource>();
    DungeonInvazion& raid = managerObject.Add<DungeonInvazion>();
    std::vector<Template> roster = CastleRoster();
    raid.peasant = roster[0];
    raid.footman = roster[1];
    raid.archer = roster[2];
    raid.spearman = roster[3];
    raid.halebardier = roster[4];
    raid.cavalery = roster[5];
    raid.twohandedSwordsman = roster[7];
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

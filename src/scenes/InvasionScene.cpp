// scenes/InvasionScene.cpp — a settlement's wall and gate at the north end of a field, the defenders'
// gathering place in front of it, and the player's squads coming up from the south.
#include <string>

#include "battle/AllySpawner.h"
#include "battle/GameSpeed.h"
#include "battle/ObjectHealth.h"
#include "campaign/InvasionManager.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Audio.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "scenes/BattleScreens.h"
#include "scenes/Common.h"
#include "scenes/Effects.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"

namespace Invasion {
namespace {

using namespace BattleScreens;
using BattleCommon::UnitStats;

// Two minutes on the clock: the squads walk the field in about 15 s and a first gate of 500 falls to
// one squad in about 15 s more, so the time is spent on the defenders, not on the walk; the last
// settlements' seven waves are all out by 54 s and still leave a minute for their 2800-point gate.
constexpr float kMaxTimer = 120;

// The field runs north from the player's spawn (z ≈ 4) to the settlement's wall at z = 62.
constexpr Vec3 kFieldCentre{0, 0, 33};
constexpr Vec2 kFieldSize{60, 70};
constexpr float kWallZ = 62;
constexpr float kGateHalfWidth = 3;
// The gate's attack points stand in a row just in front of its leaves, so attackers spread along it.
constexpr float kGateTargetZ = 60.5f;
constexpr float kGateTargetXs[] = {-2.4f, -1.2f, 0, 1.2f, 2.4f};
// The defenders come out in front of the gate and gather a third of the way down the field.
constexpr Vec3 kEnemySpawns[3] = {{-5, 0, 57}, {0, 0, 58}, {5, 0, 57}};
constexpr Vec3 kEnemyRallyPoint{0, 0, 46};
// The player's squads start in the south and gather in reach of the gate.
constexpr Vec3 kFriendlySpawns[3] = {{-2, 0, 4}, {0, 0, 4.5f}, {2, 0, 4}};
constexpr Vec3 kRallyPoint{0, 0, 50};
// The camera over the second half of the field, looking north at the defenders' ground and the gate,
// where the fight is, close enough that a soldier there is a thumb's width tall on a phone; the squads
// walk into view from the bottom edge. A drag moves it sideways. Upright it stands higher and further
// back, the gate below the counters.
constexpr CameraPlace kLandscapeCamera{{0, 14, 28}, 35};
constexpr CameraPlace kPortraitCamera{{0, 30, 18}, 45};
constexpr float kCameraMinX = -14, kCameraMaxX = 14;
// The start control, bottom middle over the deploy bar's place.
// The settlement's gate stands at the top middle of a landscape view: the briefing and the time left
// keep to its left, beside the gate's health box (upright, the gate is lower and they stay on top).
constexpr Place kBriefing{{{0.5f, 1}, {-500, -24}, {800, 200}}, kBriefingPlace.portrait};
constexpr Place kTimeLeft{{{0.5f, 1}, {-330, -24}, {260, 140}}, kTimeLeftPlace.portrait};
constexpr Place kStart{{{0.5f, 0}, {0, 240}, {480, 180}}, {{0.5f, 0}, {0, 260}, {640, 180}}};

// A settlement's defenders keep figures of their own: a settlement's gate, timer and strength steps are
// balanced on them, and here the player attacks, so the gate defence's reasons (a line in front of a gate
// of fixed strength) do not apply. By template index, as the gate defence's attackers (6, the ram, is
// never fielded here). Their cavalry (340, the veteran 400) outlasts two infantrymen: at 240 and 280,
// spearmen broke the cavalry settlements (12 and 13) sooner than the infantry ones before them.
constexpr UnitStats kSettlementDefenders[8] = {
    {.maxHealth = 55, .damage = 7, .rate = 0.8f, .reach = 2.4f, .speed = 3.0f, .exp = 3},
    {.maxHealth = 148, .damage = 13, .rate = 0.9f, .reach = 1.8f, .speed = 3.0f, .exp = 5},
    {.maxHealth = 340, .damage = 18, .rate = 0.8f, .reach = 2.2f, .speed = 5.2f, .exp = 8},
    {.maxHealth = 160, .damage = 13, .rate = 0.9f, .reach = 2.4f, .speed = 3.1f, .exp = 8},
    {.maxHealth = 210, .damage = 16, .rate = 1.0f, .reach = 1.8f, .speed = 3.1f, .exp = 10},
    {.maxHealth = 400, .damage = 19, .rate = 0.9f, .reach = 2.2f, .speed = 5.4f, .exp = 14},
    {.maxHealth = 0, .damage = 0, .rate = 0, .reach = 0, .speed = 0, .exp = 0},
    {.maxHealth = 500, .damage = 18, .rate = 0.8f, .reach = 2.4f, .speed = 2.8f, .exp = 30},
};

namespace SettlementColors {
constexpr Color Grass{0.45f, 0.6f, 0.32f, 1}, DarkStone{0.45f, 0.43f, 0.41f, 1}, Gate{0.38f, 0.24f, 0.12f, 1};
}  // namespace SettlementColors

// A defender of template index 0–2; the invasion pays its drawn reward, not coins per defender, so their
// falls show no coins.
Template Defender(int index) {
    return BattleCommon::EnemySoldier(index, Template{}, kSettlementDefenders[index]);
}

// The four wall sets: 0 a low fence (a settlement the map never tiered), 1 a palisade, 2 a stone
// wall, 3 a stone wall with towers. Each leaves the gate's width open.
std::vector<LookPart> WallParts(int tier) {
    std::vector<LookPart> parts;
    float height = tier == 0 ? 1.4f : tier == 1 ? 4 : 5;
    Color color = tier <= 1 ? Colors::Timber : Colors::Stone;
    for (float side : {-1.f, 1.f}) {
        float centre = side * (kGateHalfWidth + 13.5f);
        parts.push_back(
            P(Shape::Box, {centre, height / 2, kWallZ}, {27, height, tier <= 1 ? 0.8f : 1.6f}, color));
        if (tier >= 2)
            for (float x = kGateHalfWidth + 1; x < 30; x += 2)
                parts.push_back(P(Shape::Box, {side * x, height + 0.35f, kWallZ}, {0.9f, 0.7f, 1.6f},
                                  SettlementColors::DarkStone));
        if (tier == 3) {
            parts.push_back(
                P(Shape::Cylinder, {side * 12, 4, kWallZ}, {4, 8, 4}, SettlementColors::DarkStone));
            parts.push_back(P(Shape::Cone, {side * 12, 9, kWallZ}, {4.6f, 2.4f, 4.6f}, Colors::Roof));
        }
    }
    // The gatehouse posts.
    for (float side : {-1.f, 1.f})
        parts.push_back(P(Shape::Box, {side * (kGateHalfWidth + 0.4f), height / 2 + 0.5f, kWallZ},
                          {0.9f, height + 1, 1.8f},
                          tier <= 1 ? Colors::Timber : SettlementColors::DarkStone));
    return parts;
}

}  // namespace
}  // namespace Invasion

void BuildInvasionScene(Scene& scene) {
    using namespace Invasion;
    AddSoundManager(scene);
    AddField(scene, kFieldCentre, kFieldSize, SettlementColors::Grass);
    GameObject& world = scene.Create("World");
    // The settlement behind its wall: a few roofs over the top.
    for (int i = 0; i < 5; ++i) {
        float x = static_cast<float>(i - 2) * 9;
        AddScenery(world, std::string("House").append(std::to_string(i)),
                   {x, 0, kWallZ + 8 + static_cast<float>(i % 2) * 4},
                   {P(Shape::Box, {0, 2, 0}, {6, 4, 5}, Colors::Plaster),
                    P(Shape::Cone, {0, 5, 0}, {7, 2.5f, 6}, Colors::Roof)});
    }
    GameObject& gate =
        AddScenery(world, "EnemyGate", {0, 0, kWallZ},
                   {P(Shape::Box, {0, 2.2f, 0}, {2 * kGateHalfWidth, 4.4f, 0.6f}, SettlementColors::Gate),
                    P(Shape::Box, {0, 4.9f, -0.4f}, {1.2f, 0.9f, 0.1f}, Colors::Enemy)});
    GameObject& broken = AddScenery(world, "GateDestroyEffect", {0, 0, kWallZ},
                                    {P(Shape::Sphere, {0, 2, -1}, {7, 4, 3}, Colors::Smoke),
                                     P(Shape::Sphere, {0, 1.2f, -1}, {4, 2.4f, 2}, Colors::Fire)});
    broken.SetActive(false);
    (void)gate;

    // The gate's attack points: what the player's soldiers look for ("Enemy"); each relays its hits.
    GameObject& targets = scene.Create("EnemyGateTargets");
    int i = 0;
    for (float x : kGateTargetXs) {
        GameObject& point = targets.CreateChild(std::string("GateAttackPoint").append(std::to_string(i++)));
        point.tag = Tags::Enemy;
        point.localPosition = {x, 0, kGateTargetZ};
        point.Add<ObjectHealth>();
    }
    GameObject& enemyRally = scene.Create("EnemyRallyPoint");
    enemyRally.tag = Tags::EnemyRallyPoint;
    enemyRally.localPosition = kEnemyRallyPoint;

    GameObject& camera = AddCamera(scene, kLandscapeCamera, kPortraitCamera, true);
    auto& drag = camera.Add<InvasionCamera>();
    drag.SetFightingSceneCameraConstraints();
    // This field is laid out around x = 0: the drag keeps the wall's width in view.
    drag.minX = kCameraMinX, drag.maxX = kCameraMaxX;
    drag.sceneName = Scenes::InvasionScene;
    // A and D scroll it too, within the drag's limits; the drag is the invasion's own (the plane z = 0 of
    // the side-on drag lies behind this camera).
    AddFieldPan(camera, kCameraMinX, kCameraMaxX, false);
    AddMarchDust(scene);  // dust at the marching soldiers' feet

    AllySpawner& ally = AddDeployment(scene, kFriendlySpawns, kRallyPoint);
    DeckSelector& deck = AddDeck(scene, ally);
    auto& speed = scene.Create("GameSpeed").Add<GameSpeed>();

    GameObject& managerObject = scene.Create("InvasionManager");
    managerObject.Add<AudioSource>();
    auto& manager = managerObject.Add<InvasionManager>();
    manager.maxTimer = kMaxTimer;
    manager.allySpawner = Ref<AllySpawner>(ally);
    manager.deckSelector = Ref<DeckSelector>(deck);
    manager.destroyEffect = Ref<GameObject>(broken);
    for (int t = 0; t < 4; ++t) {
        GameObject& wall =
            AddScenery(world, std::string("WallTier").append(std::to_string(t)), {}, WallParts(t));
        wall.SetActive(false);
        manager.wallTiers.push_back(Ref<GameObject>(wall));
    }

    GameObject& spawnerObject = scene.Create("InvasionEnemySpawner");
    auto& spawner = spawnerObject.Add<InvasionEnemySpawner>();
    spawnerObject.SetActive(false);  // woken by the battle start, so every defender has the strength
    manager.enemySpawner = Ref<GameObject>(spawnerObject);
    spawner.enemySpearman = Defender(0);
    spawner.enemyInfantry = Defender(1);
    spawner.enemyCavalry = Defender(2);
    spawner.enemySpawnPoint = AddEnemySpawnPoints(spawnerObject, kEnemySpawns);  // facing the player

    // ---- screens ----
    Ref<InvasionManager> m(manager);
    GameObject& canvas = AddCanvas(scene, "InvasionCanvas");

    GameObject& before = AddGroup(canvas, "UnstartedGamePanel");
    manager.unstartedGamePanel = Ref<GameObject>(before);
    AddBriefing(before, "Break the gate before the time runs out!", kBriefing);
    AddStartButton(before, "StartInvasionButton", "Attack!", kStart, "InvasionManager.StartInvasion",
                   Call(m, &InvasionManager::StartInvasion));
    AddButton(before, "ToCampaignButton", "Campaign map", {{0, 0}, {24, 24}, {340, kFingertip}},
              "InvasionManager.ToCampaign", Call(m, &InvasionManager::ToCampaign));

    GameObject& play = AddGroup(canvas, "GameplayPanel");
    manager.gameplayPanel = Ref<GameObject>(play);
    play.SetActive(false);
    HealthBox gateHealth = AddHealthBox(play, "GateHealth", "Enemy gate", "GateHp", "GateHealthText");
    manager.gateHpBar = Ref<Image>(gateHealth.bar);
    manager.gateHealthText = Ref<Text>(gateHealth.value);
    manager.timerText = Ref<Text>(AddTimeLeft(play, kTimeLeft));
    manager.commandPointText = Ref<Text>(AddCommandPoints(play));
    manager.speedPanel = Ref<GameObject>(AddSpeedPanel(play, speed));
    AddPauseButton(play, "InvasionManager.PauseGame", Call(m, &InvasionManager::PauseGame));
    AddDeployBar(play, ally);

    GameObject& win = AddPanel(canvas, "WinPanel", "Victory! The gate is broken");
    manager.winPanel = Ref<GameObject>(win);
    manager.chosenResourceRewardTextWin = Ref<Text>(AddRewardLine(win, 0, "ResourceReward", "Spoils"));
    manager.chosenRewardResouceImage = Ref<Image>(*win.Find("Sheet/ResourceReward")->Get<Image>());
    manager.expRewardTextWin = Ref<Text>(AddRewardLine(win, 1, "ExpReward", "Experience"));
    AddSheetButton(win, 0, "ContinueButton", "Continue", "InvasionManager.Continue",
                   Call(m, &InvasionManager::Continue));
    AddSheetButton(win, 2, "ToCampaignButton", "Campaign map", "InvasionManager.ToCampaign",
                   Call(m, &InvasionManager::ToCampaign));
    win.SetActive(false);

    GameObject& lose = AddPanel(canvas, "LosePanel", "Time is up: the gate holds");
    manager.losePanel = Ref<GameObject>(lose);
    manager.expRewardTextLose = Ref<Text>(AddRewardLine(lose, 1, "ExpReward", "Experience"));
    AddSheetButton(lose, 0, "GoToCityButton", "Back to the city", "InvasionManager.GoToCity",
                   Call(m, &InvasionManager::GoToCity));
    AddSheetButton(lose, 2, "ToCampaignButton", "Campaign map", "InvasionManager.ToCampaign",
                   Call(m, &InvasionManager::ToCampaign));
    lose.SetActive(false);

    manager.pausePanel = Ref<GameObject>(AddPauseSheet(canvas, m, "InvasionManager"));

    LoadingBar loading = AddLoadingScreen(scene);
    manager.loadingScreenPanel = loading.loadingScreen;
    manager.slider = loading.slider;
}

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
#include "scenes/Common.h"
#include "scenes/Expedition.h"
#include "scenes/Orientation.h"

using namespace Expedition;

namespace {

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
// The camera over the middle of the field, looking north at the defenders' ground and the gate, where
// the fight is; a drag moves it sideways. Upright it stands higher and further back.
constexpr Vec3 kCameraLandscape{0, 26, 22};
constexpr Vec3 kCameraPortrait{0, 44, 8};
constexpr float kCameraPitch = 50;
constexpr float kCameraMinX = -14, kCameraMaxX = 14;

namespace Colors {
constexpr Color Grass{0.45f, 0.6f, 0.32f, 1}, Timber{0.46f, 0.3f, 0.16f, 1}, Stone{0.66f, 0.64f, 0.6f, 1},
    DarkStone{0.45f, 0.43f, 0.41f, 1}, Roof{0.62f, 0.22f, 0.16f, 1}, Gate{0.38f, 0.24f, 0.12f, 1},
    Banner{0.78f, 0.18f, 0.14f, 1};
}  // namespace Colors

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
                parts.push_back(
                    P(Shape::Box, {side * x, height + 0.35f, kWallZ}, {0.9f, 0.7f, 1.6f}, Colors::DarkStone));
        if (tier == 3) {
            parts.push_back(P(Shape::Cylinder, {side * 12, 4, kWallZ}, {4, 8, 4}, Colors::DarkStone));
            parts.push_back(P(Shape::Cone, {side * 12, 9, kWallZ}, {4.6f, 2.4f, 4.6f}, Colors::Roof));
        }
    }
    // The gatehouse posts.
    for (float side : {-1.f, 1.f})
        parts.push_back(P(Shape::Box, {side * (kGateHalfWidth + 0.4f), height / 2 + 0.5f, kWallZ},
                          {0.9f, height + 1, 1.8f}, tier <= 1 ? Colors::Timber : Colors::DarkStone));
    return parts;
}

}  // namespace

void BuildInvasionScene(Scene& scene) {
    AddSoundManager(scene);
    AddField(scene, kFieldCentre, kFieldSize, Colors::Grass);
    GameObject& world = scene.Create("World");
    // The settlement behind its wall: a few roofs over the top.
    for (int i = 0; i < 5; ++i) {
        float x = static_cast<float>(i - 2) * 9;
        AddScenery(world, std::string("House").append(std::to_string(i)),
                   {x, 0, kWallZ + 8 + static_cast<float>(i % 2) * 4},
                   {P(Shape::Box, {0, 2, 0}, {6, 4, 5}, {0.9f, 0.85f, 0.74f, 1}),
                    P(Shape::Cone, {0, 5, 0}, {7, 2.5f, 6}, Colors::Roof)});
    }
    GameObject& gate =
        AddScenery(world, "EnemyGate", {0, 0, kWallZ},
                   {P(Shape::Box, {0, 2.2f, 0}, {2 * kGateHalfWidth, 4.4f, 0.6f}, Colors::Gate),
                    P(Shape::Box, {0, 4.9f, -0.4f}, {1.2f, 0.9f, 0.1f}, Colors::Banner)});
    GameObject& broken =
        AddScenery(world, "GateDestroyEffect", {0, 0, kWallZ},
                   {P(Shape::Sphere, {0, 2, -1}, {7, 4, 3}, {0.25f, 0.24f, 0.23f, 0.7f}),
                    P(Shape::Sphere, {0, 1.2f, -1}, {4, 2.4f, 2}, {1.0f, 0.55f, 0.12f, 0.9f})});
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

    GameObject& camera = AddCamera(scene, kCameraLandscape, kCameraPortrait, kCameraPitch, true);
    auto& drag = camera.Add<InvasionCamera>();
    drag.SetFightingSceneCameraConstraints();
    // This field is laid out around x = 0: the drag keeps the wall's width in view.
    drag.minX = kCameraMinX, drag.maxX = kCameraMaxX;
    drag.sceneName = Scenes::InvasionScene;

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
    // The invasion pays its drawn reward, not coins per defender: their falls show no coins.
    spawner.enemySpearman = BattleCommon::EnemySoldier(0, false);
    spawner.enemyInfantry = BattleCommon::EnemySoldier(1, false);
    spawner.enemyCavalry = BattleCommon::EnemySoldier(2, false);
    for (int p = 0; p < 3; ++p) {
        GameObject& point =
            spawner.gameObject().CreateChild(std::string("EnemySpawnPoint").append(std::to_string(p)));
        point.localPosition = kEnemySpawns[p];
        point.localRotation = Quat::Euler(0, 180, 0);  // facing the player
        spawner.enemySpawnPoint.push_back(Ref<GameObject>(point));
    }

    // ---- screens ----
    Ref<InvasionManager> m(manager);
    GameObject& canvas = AddCanvas(scene, "InvasionCanvas");

    GameObject& before = AddGroup(canvas, "UnstartedGamePanel");
    manager.unstartedGamePanel = Ref<GameObject>(before);
    Image& brief = AddImage(before, "Briefing", {{0.5f, 1}, {0, -24}, {900, 200}}, Palette::Bar, "panel");
    InPortrait(brief.gameObject(), Box{{0.5f, 1}, {0, -24}, {1000, 220}});
    brief.raycastTarget = false;
    AddText(brief.gameObject(), "BriefingText", "Break the gate before the time runs out!",
            {{0.5f, 0.5f}, {0, 0}, {860, 160}}, 44, Palette::Light);
    Button& start = AddButton(before, "StartInvasionButton", "Attack!", {{0.5f, 0}, {0, 240}, {480, 180}},
                              "InvasionManager.StartInvasion", Call(m, &InvasionManager::StartInvasion));
    InPortrait(start.gameObject(), Box{{0.5f, 0}, {0, 260}, {640, 180}});
    start.gameObject().Get<Image>()->color = Palette::Danger;
    start.gameObject().Get<Text>()->fontSize = 56;
    AddButton(before, "ToCampaignButton", "Campaign map", {{0, 0}, {24, 24}, {340, kFingertip}},
              "InvasionManager.ToCampaign", Call(m, &InvasionManager::ToCampaign));

    GameObject& play = AddGroup(canvas, "GameplayPanel");
    manager.gameplayPanel = Ref<GameObject>(play);
    play.SetActive(false);
    Image& gateBox = AddImage(play, "GateHealth", {{0, 1}, {24, -24}, {440, 130}}, Palette::Bar, "panel");
    gateBox.raycastTarget = false;
    AddText(gateBox.gameObject(), "Caption", "Enemy gate", {{0.5f, 1}, {0, -6}, {400, 44}}, 32,
            Palette::Gold);
    AddImage(gateBox.gameObject(), "GateHpBack", {{0.5f, 0}, {0, 14}, {400, 56}}, {0.1f, 0.08f, 0.06f, 1});
    Image& bar =
        AddImage(gateBox.gameObject(), "GateHpBar", {{0.5f, 0}, {0, 14}, {400, 56}}, Palette::Danger);
    bar.fillMethod = FillMethod::Horizontal;
    manager.gateHpBar = Ref<Image>(bar);
    manager.gateHealthText = Ref<Text>(AddText(gateBox.gameObject(), "GateHealthText", "",
                                               {{0.5f, 0}, {0, 14}, {400, 56}}, 44, Palette::Light));
    manager.timerText = Ref<Text>(AddCounter(play, "Timer", "Time left", {{0.5f, 1}, {0, -24}, {260, 140}},
                                             {{0.5f, 1}, {0, -360}, {260, 140}}));
    manager.commandPointText = Ref<Text>(AddCounter(
        play, "CommandPoints", "Command", {{0, 0}, {24, 210}, {250, 150}}, {{0, 0}, {24, 230}, {300, 150}}));
    manager.speedPanel = Ref<GameObject>(AddSpeedControls(play, speed));
    AddButton(play, "PauseButton", "II", {{1, 1}, {-24, -24}, {kFingertip, kFingertip}},
              "InvasionManager.PauseGame", Call(m, &InvasionManager::PauseGame));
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

    GameObject& pause = AddPanel(canvas, "PausePanel", "Paused");
    manager.pausePanel = Ref<GameObject>(pause);
    AddSheetButton(pause, 0, "GoToCityButton", "Back to the city", "InvasionManager.GoToCity",
                   Call(m, &InvasionManager::GoToCity));
    AddSheetButton(pause, 1, "ResumeButton", "Resume", "InvasionManager.ResumeGame",
                   Call(m, &InvasionManager::ResumeGame));
    AddSheetButton(pause, 2, "ToCampaignButton", "Campaign map", "InvasionManager.ToCampaign",
                   Call(m, &InvasionManager::ToCampaign));
    pause.SetActive(false);

    LoadingBar loading = AddLoadingScreen(scene);
    manager.loadingScreenPanel = loading.loadingScreen;
    manager.slider = loading.slider;
}

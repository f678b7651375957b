// scenes/MonsterHuntScene.cpp — a clearing in the eastern woods: the chosen monster waits at its lair
// at the north end, the player's squads come in from the south.
#include <string>

#include "battle/AllySpawner.h"
#include "battle/AttackDistance.h"
#include "battle/GameSpeed.h"
#include "battle/GateScript.h"
#include "campaign/Monster.h"
#include "campaign/MonsterHuntManager.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "scenes/BattleScreens.h"
#include "scenes/Common.h"
#include "scenes/Effects.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"

namespace Hunt {
namespace {

using namespace BattleScreens;

// Two and a half minutes: the brown mammoth (300 points) falls to the first day's army in about 16 s,
// the tiger at its first level (1455) to the third day's in about a minute; the clock leaves room
// for the squads the monster's blows cost, and ends the hunt once its level outgrows the army.
constexpr float kMaxTimer = 150;
// One blow a second: each monster in the chain takes the growing army longer than the one before
// (about 16 s for the brown mammoth up to a minute for the tiger by the third day), and the tiger's
// rising levels end the run of wins. At one blow in 2 s every monster fell in 15-35 s; at two a
// second the bear took the whole clock and the tiger was never beaten.
constexpr float kMonsterAttackRate = 1.0f;
// The win panel shows the experience the hunt pays; the death pays no more beside it, so the figure
// a player reads is the figure they get.
constexpr int kMonsterExp = 0;
// Monsters are big: they strike from 3.5 m of their centre, and soldiers reach 1.5 m further and stop
// 1 m further off to strike them (as for the ram).
constexpr float kMonsterReach = 3.5f;
// The radius goes into the body built by AddMonster and is the same for all eight monsters.
// MonsterLook's scale changes the drawn parts and the bar height only, so the red golem at 1.2 has
// the same body as the wolf at 0.9.
constexpr float kMonsterRadius = 1.2f;
constexpr float kMonsterSpeed = 3.0f;
constexpr float kBonusReach = 1.5f, kBonusStop = 1.0f;

constexpr Vec3 kFieldCentre{0, 0, 22};
constexpr Vec2 kFieldSize{40, 48};
constexpr Vec3 kLair{0, 0, 38};
constexpr Vec3 kFriendlySpawns[3] = {{-2, 0, 3}, {0, 0, 3.5f}, {2, 0, 3}};
constexpr Vec3 kRallyPoint{0, 0, 26};
// The camera behind the squads' gathering point, the monster's lair in sight beyond, with a longer lens
// than the other battles' (50° for their 60°): it must stay well south of z = 0, the plane a drag pans on,
// and a soldier at the fight is still a thumb's width tall on a phone.
constexpr CameraPlace kLandscapeCamera{{0, 16, -5}, 34};
constexpr CameraPlace kPortraitCamera{{0, 30, -8}, 46};
constexpr float kCameraFieldOfView = 50;
// The camera pans sideways (a drag across the clearing, A and D; BattleScreens::AddFieldPan) up to 8 m
// either way: the clearing is 40 m wide between its tree lines, which an upright screen just holds, so
// the pan brings a flank to the middle, clear of the deploy bar's corners.
constexpr float kPanMinX = -8, kPanMaxX = 8;
// The start control, under the briefing.
constexpr Place kStart{{{0.5f, 1}, {0, -260}, {480, 180}}, {{0.5f, 1}, {0, -280}, {640, 180}}};

namespace WoodsColors {
constexpr Color Grass{0.36f, 0.52f, 0.27f, 1}, Bark{0.4f, 0.27f, 0.15f, 1}, Ivory{0.95f, 0.92f, 0.82f, 1},
    Eye{0.95f, 0.2f, 0.1f, 1};
}  // namespace WoodsColors

// The body plan, shared by several monsters that differ in colour and scale. A new value needs its
// own case in MonsterParts, or the monster has no parts to draw.
enum class Build { Mammoth, Golem, Beast };
struct MonsterLook {
    const char* id;
    const char* object;  // the manager's field and the scene object's name
    Build build;
    Color color;
    float scale;
};
// The order is a contract with the fields array in BuildMonsterHuntScene, which pairs row i with
// the manager's field i. Swapping two rows here alone would put one monster in the other's field.
constexpr MonsterLook kMonsters[8] = {
    {"brownMammoth", "BrownMammoth", Build::Mammoth, {0.45f, 0.3f, 0.18f, 1}, 1.0f},
    {"whiteMammoth", "WhiteMammoth", Build::Mammoth, {0.9f, 0.9f, 0.92f, 1}, 1.1f},
    {"greenGolem", "GreenGolem", Build::Golem, {0.3f, 0.55f, 0.3f, 1}, 1.0f},
    {"greyGolem", "GreyGolem", Build::Golem, {0.55f, 0.55f, 0.57f, 1}, 1.1f},
    {"redGolem", "RedGolem", Build::Golem, {0.7f, 0.22f, 0.15f, 1}, 1.2f},
    {"wolf", "Wolf", Build::Beast, {0.42f, 0.42f, 0.45f, 1}, 0.9f},
    {"bear", "Bear", Build::Beast, {0.35f, 0.22f, 0.12f, 1}, 1.2f},
    {"tiger", "Tiger", Build::Beast, {0.92f, 0.55f, 0.15f, 1}, 1.1f},
};

Parts MonsterParts(const MonsterLook& m) {
    using namespace WoodsColors;
    float s = m.scale;
    Color c = m.color;
    switch (m.build) {
        case Build::Mammoth:
            return {P(Shape::Sphere, {0, 2.4f * s, 0}, {3.2f * s, 3 * s, 4.4f * s}, c),
                    P(Shape::Sphere, {0, 3 * s, 2.2f * s}, {2 * s, 2 * s, 1.8f * s}, c),
                    P(Shape::Cylinder, {0, 1.4f * s, 3.2f * s}, {0.5f * s, 2.4f * s, 0.5f * s}, c),
                    P(Shape::Cone, {-0.7f * s, 1.8f * s, 3.2f * s}, {0.3f * s, 1.8f * s, 0.3f * s}, Ivory),
                    P(Shape::Cone, {0.7f * s, 1.8f * s, 3.2f * s}, {0.3f * s, 1.8f * s, 0.3f * s}, Ivory),
                    P(Shape::Cylinder, {-1 * s, 0.6f * s, 1.2f * s}, {0.9f * s, 1.2f * s, 0.9f * s}, c),
                    P(Shape::Cylinder, {1 * s, 0.6f * s, 1.2f * s}, {0.9f * s, 1.2f * s, 0.9f * s}, c),
                    P(Shape::Cylinder, {-1 * s, 0.6f * s, -1.2f * s}, {0.9f * s, 1.2f * s, 0.9f * s}, c),
                    P(Shape::Cylinder, {1 * s, 0.6f * s, -1.2f * s}, {0.9f * s, 1.2f * s, 0.9f * s}, c)};
        case Build::Golem:
            return {P(Shape::Box, {0, 2.6f * s, 0}, {2.6f * s, 2.4f * s, 1.6f * s}, c),
                    P(Shape::Box, {0, 4.3f * s, 0.1f * s}, {1.2f * s, 1 * s, 1.1f * s}, c),
                    P(Shape::Sphere, {0, 4.4f * s, 0.7f * s}, {0.5f * s, 0.25f * s, 0.2f * s}, Eye),
                    P(Shape::Box, {-1.7f * s, 2.2f * s, 0.2f * s}, {0.8f * s, 2.6f * s, 0.8f * s}, c),
                    P(Shape::Box, {1.7f * s, 2.2f * s, 0.2f * s}, {0.8f * s, 2.6f * s, 0.8f * s}, c),
                    P(Shape::Box, {-0.7f * s, 0.7f * s, 0}, {0.9f * s, 1.4f * s, 0.9f * s}, c),
                    P(Shape::Box, {0.7f * s, 0.7f * s, 0}, {0.9f * s, 1.4f * s, 0.9f * s}, c)};
        case Build::Beast:
            return {P(Shape::Capsule, {0, 1.5f * s, 0}, {1.6f * s, 1.5f * s, 3.4f * s}, c),
                    P(Shape::Sphere, {0, 2 * s, 2 * s}, {1.3f * s, 1.2f * s, 1.4f * s}, c),
                    P(Shape::Sphere, {-0.3f * s, 2.2f * s, 2.6f * s}, {0.2f * s, 0.2f * s, 0.2f * s}, Eye),
                    P(Shape::Sphere, {0.3f * s, 2.2f * s, 2.6f * s}, {0.2f * s, 0.2f * s, 0.2f * s}, Eye),
                    P(Shape::Cylinder, {-0.6f * s, 0.5f * s, 1 * s}, {0.45f * s, 1 * s, 0.45f * s}, c),
                    P(Shape::Cylinder, {0.6f * s, 0.5f * s, 1 * s}, {0.45f * s, 1 * s, 0.45f * s}, c),
                    P(Shape::Cylinder, {-0.6f * s, 0.5f * s, -1 * s}, {0.45f * s, 1 * s, 0.45f * s}, c),
                    P(Shape::Cylinder, {0.6f * s, 0.5f * s, -1 * s}, {0.45f * s, 1 * s, 0.45f * s}, c)};
    }
    return {};
}

GameObject& AddMonster(Scene& scene, const MonsterLook& m) {
    GameObject& o = scene.Create(m.object);
    o.tag = Tags::Enemy;
    o.localPosition = kLair;
    o.localRotation = Quat::Euler(0, 180, 0);  // facing the player's side
    Look& look = AddLook(o, MonsterParts(m), Pose::Unit);
    look.barFill = 1;
    look.barHeight = 5.5f * m.scale;
    look.barWidth = 2.4f;
    look.barColor = Colors::EnemyBar;
    auto& anim = o.Add<Animator>();
    BattleCommon::AddBody(o, kMonsterRadius, kMonsterSpeed, kMonsterReach * 0.8f);
    auto& holder = o.Add<GateScript>();
    auto& monster = o.Add<Monster>();
    holder.monster = Ref<Monster>(monster);
    monster.gateScript = Ref<GateScript>(holder);
    monster.anim = Ref<Animator>(anim);
    monster.meleeAttackRate = kMonsterAttackRate;
    monster.meleeAttackRange = kMonsterReach;
    monster.expValue = kMonsterExp;
    GameObject& rally = scene.Create(std::string(m.object).append("RallyPoint"));
    rally.localPosition = kLair;
    monster.rallyPoint = Ref<GameObject>(rally);
    auto& marker = o.Add<AttackDistance>();
    marker.bonusAttackDistance = kBonusReach;
    marker.bonusNavmeshDistance = kBonusStop;
    o.SetActive(false);  // woken when the hunt starts, if chosen
    return o;
}

}  // namespace
}  // namespace Hunt

void BuildMonsterHuntScene(Scene& scene) {
    using namespace Hunt;
    AddSoundManager(scene);
    AddField(scene, kFieldCentre, kFieldSize, WoodsColors::Grass);
    GameObject& world = scene.Create("World");
    int tree = 0;
    for (float side : {-1.f, 1.f})
        for (float z = 2; z <= 46; z += 7)
            AddScenery(world, std::string("Tree").append(std::to_string(tree++)), {side * 22, 0, z},
                       {P(Shape::Cylinder, {0, 1.2f, 0}, {0.7f, 2.4f, 0.7f}, WoodsColors::Bark),
                        P(Shape::Cone, {0, 4, 0}, {3.6f, 5, 3.6f}, Colors::Leaf)});
    GameObject& camera = AddCamera(scene, kLandscapeCamera, kPortraitCamera);
    camera.Get<Camera>()->fieldOfView = Hunt::kCameraFieldOfView;
    AddFieldPan(camera, Hunt::kPanMinX, Hunt::kPanMaxX);
    AddMarchDust(scene);  // dust at the marching soldiers' feet

    AllySpawner& ally = AddDeployment(scene, kFriendlySpawns, kRallyPoint);
    DeckSelector& deck = AddDeck(scene, ally);
    auto& speed = scene.Create("GameSpeed").Add<GameSpeed>();

    GameObject& managerObject = scene.Create("MonsterHuntManager");
    managerObject.Add<AudioSource>();
    auto& manager = managerObject.Add<MonsterHuntManager>();
    manager.maxTimer = kMaxTimer;
    manager.allySpawner = Ref<AllySpawner>(ally);
    manager.deckSelector = Ref<DeckSelector>(deck);
    Ref<GameObject>* fields[8] = {&manager.brownMammoth, &manager.whiteMammoth, &manager.greenGolem,
                                  &manager.greyGolem,    &manager.redGolem,     &manager.wolf,
                                  &manager.bear,         &manager.tiger};
    for (int i = 0; i < 8; ++i) *fields[i] = Ref<GameObject>(AddMonster(scene, kMonsters[i]));

    Ref<MonsterHuntManager> m(manager);
    GameObject& canvas = AddCanvas(scene, "HuntCanvas");
    GameObject& before = AddGroup(canvas, "UnstartedGamePanel");
    manager.unstartedGamePanel = Ref<GameObject>(before);
    AddBriefing(before, "Slay the beast before the time runs out!");
    AddStartButton(before, "StartHuntButton", "Hunt!", kStart, "MonsterHuntManager.StartMonsterHunt",
                   Call(m, &MonsterHuntManager::StartMonsterHunt));

    GameObject& play = AddGroup(canvas, "GameplayPanel");
    manager.gameplayPanel = Ref<GameObject>(play);
    HealthBox monsterHealth = AddHealthBox(play, "MonsterHealth", "Monster", "MonsterHp", "MonsterHpText");
    manager.monsterHpBar = Ref<Image>(monsterHealth.bar);
    manager.monsterHpText = Ref<Text>(monsterHealth.value);
    manager.timerText = Ref<Text>(AddTimeLeft(play));
    manager.commandPointsText = Ref<Text>(AddCommandPoints(play));
    manager.speedPanel = Ref<GameObject>(AddSpeedPanel(play, speed));
    AddPauseButton(play, "MonsterHuntManager.PauseGame", Call(m, &MonsterHuntManager::PauseGame));
    AddDeployBar(play, ally);

    GameObject& win = AddPanel(canvas, "WinPanel", "The beast is slain!");
    manager.winPanel = Ref<GameObject>(win);
    manager.goldEarnedText = Ref<Text>(AddRewardLine(win, 0, "GoldReward", "Coins"));
    manager.expRewardText = Ref<Text>(AddRewardLine(win, 1, "ExpReward", "Experience"));
    AddSheetLine(win, "ChestLine", "and a chest for the treasury", 520);
    AddSheetButton(win, 0, "GoToCampaignButton", "Campaign map", "MonsterHuntManager.GoToCampaign",
                   Call(m, &MonsterHuntManager::GoToCampaign));
    AddSheetButton(win, 2, "GoToCityButton", "Back to the city", "MonsterHuntManager.GoToCity",
                   Call(m, &MonsterHuntManager::GoToCity));
    win.SetActive(false);

    GameObject& lose = AddPanel(canvas, "LosePanel", "The beast got away");
    manager.losePanel = Ref<GameObject>(lose);
    AddSheetLine(lose, "Note", "Time is up. The hunt pays nothing this time.", 300);
    AddSheetButton(lose, 0, "GoToCampaignButton", "Campaign map", "MonsterHuntManager.GoToCampaign",
                   Call(m, &MonsterHuntManager::GoToCampaign));
    AddSheetButton(lose, 2, "GoToCityButton", "Back to the city", "MonsterHuntManager.GoToCity",
                   Call(m, &MonsterHuntManager::GoToCity));
    lose.SetActive(false);

    manager.pausePanel = Ref<GameObject>(AddPauseSheet(canvas, m, "MonsterHuntManager"));
}

// scenes/DungeonScene.cpp — a long vault under the hills: the skeletons rise at its far (north) end,
// the player's squads come down the stairs at the south end and hold the middle.
#include <string>

#include "battle/AllySpawner.h"
#include "battle/Healthscript.h"
#include "campaign/DungeonManager.h"
#include "campaign/Skeleton.h"
#include "core/Vocabulary.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "scenes/BattleScreens.h"
#include "scenes/Common.h"
#include "scenes/Effects.h"
#include "scenes/Looks.h"
#include "scenes/Orientation.h"

namespace Dungeon {
namespace {

using namespace BattleScreens;

// The skeleton. Wave 0 is one tier-1 squad's match: 60 points against the infantry's 11 a blow, 5 a
// blow back. Each wave adds 8 health and 1 damage, so by wave 10 a skeleton is as tough as the gate
// defence's enemy infantry and the city's upgrades are needed to go further.
constexpr float kSkeletonHealth = 60;
constexpr float kSkeletonDamage = 5;
constexpr float kBonusHealthPerLevel = 8;
constexpr float kBonusDamagePerLevel = 1;
constexpr float kSkeletonAttackRate = 0.8f;  // a blow every 1.25 s, a little slower than a soldier
constexpr float kSkeletonSpeed = 3.2f;
// Each kill gives 3 command points back: a wave of six returns a squad of infantry (18), so a player
// who holds keeps fielding one new squad a wave; the cap of 40 stops points being banked.
constexpr float kCommandPointsPerKill = 3;
// 2 coins and 1 experience a kill: a wave pays 12 coins, and the end pays 3 of each a wave reached.
constexpr int kSkeletonGold = 2;
constexpr int kSkeletonExp = 1;

constexpr Vec3 kFloorCentre{0, 0, 22};
constexpr Vec2 kFloorSize{30, 48};
constexpr Vec3 kSkeletonSpawn{0, 0, 42};
constexpr Vec3 kFriendlySpawns[3] = {{-2, 0, 2}, {0, 0, 2.5f}, {2, 0, 2}};
constexpr Vec3 kRallyPoint{0, 0, 14};
// The camera close behind the squads' gathering point, where the skeletons meet them: a soldier there is a
// thumb's width tall on a phone, the vault's far end with its grave in sight.
constexpr CameraPlace kLandscapeCamera{{0, 15, -4}, 38};
constexpr CameraPlace kPortraitCamera{{0, 30, -10}, 50};
// The camera pans sideways (a drag across the vault, A and D; BattleScreens::AddFieldPan) up to 5 m
// either way: the vault is 30 m wide and both orientations hold it, so the pan only centres a flank.
constexpr float kPanMinX = -5, kPanMaxX = 5;

namespace VaultColors {
constexpr Color Floor{0.3f, 0.29f, 0.3f, 1}, Wall{0.22f, 0.21f, 0.23f, 1}, Bone{0.88f, 0.86f, 0.78f, 1},
    Rust{0.45f, 0.3f, 0.2f, 1}, Torch{1.0f, 0.6f, 0.15f, 1}, Grave{0.15f, 0.4f, 0.25f, 0.8f};
}  // namespace VaultColors

Template SkeletonTemplate() {
    return Template("Skeleton", [](GameObject& o) {
        o.tag = Tags::Enemy;
        Look& look = BattleCommon::AddSoldierLook(o, BattleCommon::Kind::Infantry, VaultColors::Bone,
                                                  VaultColors::Rust, 1.0f);
        look.barFill = 1;
        look.barHeight = 2.7f;
        look.barColor = Colors::EnemyBar;
        auto& anim = o.Add<Animator>();
        BattleCommon::AddBody(o, 0.45f, kSkeletonSpeed, 1.2f);
        auto& health = o.Add<Healthscript>();
        health.maxHealth = kSkeletonHealth;
        health.unitType = UnitKinds::Infantry;
        auto& skeleton = o.Add<Skeleton>();
        skeleton.damage = kSkeletonDamage;
        skeleton.bonusDamagePerLevel = kBonusDamagePerLevel;
        skeleton.bonusHealthPerLevel = kBonusHealthPerLevel;
        skeleton.meleeAttackRate = kSkeletonAttackRate;
        skeleton.goldValue = kSkeletonGold;
        skeleton.expValue = kSkeletonExp;
        skeleton.commandPointsToAdd = kCommandPointsPerKill;
        skeleton.anim = Ref<Animator>(anim);
        health.skeleton = Ref<Skeleton>(skeleton);
    });
}

}  // namespace
}  // namespace Dungeon

void BuildDungeonScene(Scene& scene) {
    using namespace Dungeon;
    AddSoundManager(scene);
    AddField(scene, kFloorCentre, kFloorSize, VaultColors::Floor);
    GameObject& world = scene.Create("World");
    std::vector<LookPart> walls;
    for (float side : {-1.f, 1.f}) {
        walls.push_back(P(Shape::Box, {side * 16, 3, 22}, {2, 6, 52}, VaultColors::Wall));
        for (float z = 4; z <= 44; z += 8) {
            walls.push_back(P(Shape::Cylinder, {side * 14.6f, 3, z}, {1.2f, 6, 1.2f}, VaultColors::Wall));
            walls.push_back(
                P(Shape::Sphere, {side * 14.6f, 4.6f, z - 0.8f}, {0.5f, 0.7f, 0.5f}, VaultColors::Torch));
        }
    }
    walls.push_back(P(Shape::Box, {0, 3, 47}, {34, 6, 2}, VaultColors::Wall));
    AddScenery(world, "Vault", {}, std::move(walls));
    // The rock around the vault, so no daylight shows past its walls on a tall screen.
    AddScenery(world, "Rock", {0, -0.2f, 60},
               {P(Shape::Box, {}, {240, 0.1f, 200}, {0.08f, 0.07f, 0.08f, 1})});
    AddScenery(world, "Crypt", kSkeletonSpawn,
               {P(Shape::Box, {0, 0.05f, 0}, {8, 0.1f, 4}, VaultColors::Grave),
                P(Shape::Box, {-3, 0.6f, 2}, {1.2f, 1.2f, 0.4f}, VaultColors::Wall),
                P(Shape::Box, {3, 0.6f, 2}, {1.2f, 1.2f, 0.4f}, VaultColors::Wall)});
    AddFieldPan(AddCamera(scene, kLandscapeCamera, kPortraitCamera), Dungeon::kPanMinX, Dungeon::kPanMaxX);
    AddMarchDust(scene);  // dust at the marching soldiers' feet

    AllySpawner& ally = AddDeployment(scene, kFriendlySpawns, kRallyPoint);
    AddDeck(scene, ally);

    GameObject& managerObject = scene.Create("DungeonManager");
    managerObject.Add<AudioSource>();
    managerObject.Add<DungeonSpawner>();
    auto& manager = managerObject.Add<DungeonManager>();
    manager.skeleton.push_back(SkeletonTemplate());
    GameObject& spawn = managerObject.CreateChild("EnemySpawnPoint");
    spawn.localPosition = kSkeletonSpawn;
    spawn.localRotation = Quat::Euler(0, 180, 0);  // facing the stairs
    manager.enemySpawnPoint = Ref<GameObject>(spawn);
    manager.allySpawner = Ref<AllySpawner>(ally);

    Ref<DungeonManager> m(manager);
    GameObject& canvas = AddCanvas(scene, "DungeonCanvas");
    GameObject& play = AddGroup(canvas, "GameplayPanel");
    manager.gameplayPanel = Ref<GameObject>(play);
    manager.waveText = Ref<Text>(AddCounter(play, "Wave", "Dungeon", {{0, 1}, {24, -24}, {300, 140}},
                                            {{0, 1}, {24, -24}, {300, 140}}));
    manager.unitCapText = Ref<Text>(AddCounter(play, "UnitCap", "Army", {{0.5f, 1}, {0, -24}, {260, 140}},
                                               {{0.5f, 1}, {0, -190}, {260, 140}}));
    manager.commandPointsText = Ref<Text>(AddCommandPoints(play));
    AddPauseButton(play, "DungeonManager.PauseGame", Call(m, &DungeonManager::PauseGame));
    AddDeployBar(play, ally);

    GameObject& done = AddPanel(canvas, "DungeonFinishedPanel", "Your army has fallen");
    manager.dungeonFinishedPanel = Ref<GameObject>(done);
    manager.maxWaveText = Ref<Text>(AddSheetLine(done, "MaxWaveText", "", 180));
    manager.goldEarnedText = Ref<Text>(AddRewardLine(done, 0, "GoldReward", "Coins"));
    manager.expRewardText = Ref<Text>(AddRewardLine(done, 1, "ExpReward", "Experience"));
    AddSheetButton(done, 0, "ContinueButton", "Continue", "DungeonManager.Continue",
                   Call(m, &DungeonManager::Continue));
    AddSheetButton(done, 2, "GoToCityButton", "Back to the city", "DungeonManager.GoToCity",
                   Call(m, &DungeonManager::GoToCity));
    done.SetActive(false);

    manager.pausePanel = Ref<GameObject>(
        AddPauseSheet(canvas, m, "DungeonManager", "Leaving now pays nothing and keeps your best wave."));
}

// scenes/FightScene.cpp — the castle gate, the field in front of it, and the waves that cross it.
//
// Layout, seen from behind the castle (the camera stands over the keep and looks north, up the screen):
// the wall runs east–west along z = 0 with the gate in its middle; the field reaches north to the
// enemy's spawn points at z ≈ 62. The player's squads come out of the gate, the hero with them, and
// gather at the rally point a little way out; the wall archers stand on the wall, the two towers at its
// ends send the arrow volley.
#include "scenes/FightScene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/AllySpawner.h"
#include "battle/ArcherScript.h"
#include "battle/ArrowBarrage.h"
#include "battle/AttackDistance.h"
#include "battle/BulletScript.h"
#include "battle/CompanionScript2.h"
#include "battle/DestroyTimer.h"
#include "battle/EnemyInfantry.h"
#include "battle/FightManager.h"
#include "battle/FightSceneTutorial.h"
#include "battle/FloatingText.h"
#include "battle/GameSpeed.h"
#include "battle/GateOpenScript.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "battle/PlayerInfantry.h"
#include "battle/Ram.h"
#include "battle/Spawner.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Look.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "scenes/AllScenes.h"
#include "scenes/BattleCommon.h"
#include "scenes/Common.h"
#include "scenes/FightTutorial.h"
#include "scenes/Orientation.h"

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// One unit template's numbers. For melee soldiers and enemies `rate` is strikes per second; for the
// archers and mages it is the seconds between two shots (their behaviour reads it so), and `reach` is
// the path length from which they shoot.
struct UnitStats {
    float maxHealth;
    float damage;
    float rate;
    float reach;
    float speed;
    int exp;
};

// The player's soldiers by tier. Tier 1 of infantry and spearman, the tutorial's deck, beats the first
// waves with the hero's help; each tier adds about a quarter, so research is felt and the blacksmith's
// 10 % a level still matters.
// Infantry: the line's backbone, 18 points for a squad that outlasts one enemy squad of any kind.
constexpr UnitStats kInfantry[3] = {
    {.maxHealth = 70, .damage = 11, .rate = 1.0f, .reach = 1.8f, .speed = 3.6f, .exp = 0},
    {.maxHealth = 88, .damage = 14, .rate = 1.05f, .reach = 1.8f, .speed = 3.6f, .exp = 0},
    {.maxHealth = 110, .damage = 17, .rate = 1.1f, .reach = 1.8f, .speed = 3.7f, .exp = 0},
};
// Spearmen: cheap (12 points) and frail, with a long reach; they earn their keep against cavalry,
// which takes double from them.
constexpr UnitStats kSpearman[3] = {
    {.maxHealth = 46, .damage = 8, .rate = 1.0f, .reach = 2.6f, .speed = 3.6f, .exp = 0},
    {.maxHealth = 57, .damage = 10, .rate = 1.0f, .reach = 2.6f, .speed = 3.6f, .exp = 0},
    {.maxHealth = 70, .damage = 12.5f, .rate = 1.05f, .reach = 2.6f, .speed = 3.7f, .exp = 0},
};
// Cavalry: the dearest squad (30 points), fast and heavy; it reaches the enemy first and breaks
// infantry, but spearmen halve its blows.
constexpr UnitStats kCavalry[3] = {
    {.maxHealth = 130, .damage = 15, .rate = 0.9f, .reach = 2.2f, .speed = 6.5f, .exp = 0},
    {.maxHealth = 160, .damage = 18.5f, .rate = 0.95f, .reach = 2.2f, .speed = 6.5f, .exp = 0},
    {.maxHealth = 200, .damage = 23, .rate = 1.0f, .reach = 2.2f, .speed = 6.8f, .exp = 0},
};
// Archers: shoot from 13 m of path, a shot every 1.2 s; frail in melee, so they want a line in front.
constexpr UnitStats kArcher[3] = {
    {.maxHealth = 36, .damage = 9, .rate = 1.2f, .reach = 13, .speed = 3.4f, .exp = 0},
    {.maxHealth = 45, .damage = 11.5f, .rate = 1.1f, .reach = 13, .speed = 3.4f, .exp = 0},
    {.maxHealth = 56, .damage = 14.5f, .rate = 1.0f, .reach = 14, .speed = 3.5f, .exp = 0},
};
// Mages: slow, heavy bolts (about twice an arrow every 2 s), a little shorter range, the frailest.
constexpr UnitStats kMage[3] = {
    {.maxHealth = 34, .damage = 19, .rate = 2.0f, .reach = 12, .speed = 3.2f, .exp = 0},
    {.maxHealth = 42, .damage = 24, .rate = 1.9f, .reach = 12, .speed = 3.2f, .exp = 0},
    {.maxHealth = 52, .damage = 30, .rate = 1.8f, .reach = 13, .speed = 3.3f, .exp = 0},
};
// The hero: health and damage come from the king's level; a quick striker who walks with the troops.
constexpr UnitStats kKing = {
    .maxHealth = 60, .damage = 21, .rate = 1.2f, .reach = 2, .speed = 3.8f, .exp = 0};

// The enemy by template index: 0 spearman, 1 infantry, 2 cavalry, 3–5 their veterans (from the 50th
// level), 6 the ram of every fifth level, 7 the warlord of every tenth. Enemies are slow hitters with
// deep health: the line meets them first, and a gate reached by the survivors of a broken line is
// battered over many seconds rather than broken in a few, so the squads bought meanwhile (whom the
// attackers at the gate leave alone, its targets being nearer) can still win the fight with a spent
// gate. Experience follows how long each takes to kill.
constexpr UnitStats kEnemy[8] = {
    // Spearman: the first waves' soldier. Nine of them are the tutorial deck's first fights; eighteen
    // and a warlord at the 30th level are not, so the weakest kind still needs the city's upgrades.
    {.maxHealth = 140, .damage = 7, .rate = 0.8f, .reach = 2.4f, .speed = 3.0f, .exp = 3},
    // Infantry: sturdy, the mainstay from the fifth level; a wave of it alone is the tutorial deck's
    // limit from the 12th level, and two of them at a wooden gate take about 15 s to break it.
    {.maxHealth = 240, .damage = 8, .rate = 0.9f, .reach = 1.8f, .speed = 3.0f, .exp = 5},
    // Cavalry: from the 20th level, fast and the toughest soldier; it is why the 20s need researched
    // tiers, the blacksmith and a stronger wall.
    {.maxHealth = 600, .damage = 11, .rate = 0.8f, .reach = 2.2f, .speed = 5.2f, .exp = 8},
    // Veterans (from the 50th level): as much tougher than their kinds as before.
    {.maxHealth = 400, .damage = 13, .rate = 0.9f, .reach = 2.4f, .speed = 3.1f, .exp = 8},
    {.maxHealth = 340, .damage = 10, .rate = 1.0f, .reach = 1.8f, .speed = 3.1f, .exp = 10},
    {.maxHealth = 700, .damage = 12, .rate = 0.9f, .reach = 2.2f, .speed = 5.4f, .exp = 14},
    // The ram (see kRam): its numbers live there.
    {.maxHealth = 0, .damage = 0, .rate = 0, .reach = 0, .speed = 0, .exp = 0},
    // Warlord: a slow champion closing every tenth wave; worth a few squads' attention on its own.
    {.maxHealth = 1250, .damage = 11, .rate = 0.8f, .reach = 2.4f, .speed = 2.8f, .exp = 30},
};

// A settlement's defenders (the invasion) keep figures of their own: a settlement's gate, timer and
// strength steps are balanced on them, and there the player attacks, so the gate defence's reasons
// (a line in front of a gate of fixed strength) do not apply.
constexpr UnitStats kSettlementDefenders[8] = {
    {.maxHealth = 55, .damage = 7, .rate = 0.8f, .reach = 2.4f, .speed = 3.0f, .exp = 3},
    {.maxHealth = 148, .damage = 13, .rate = 0.9f, .reach = 1.8f, .speed = 3.0f, .exp = 5},
    {.maxHealth = 240, .damage = 18, .rate = 0.8f, .reach = 2.2f, .speed = 5.2f, .exp = 8},
    {.maxHealth = 160, .damage = 13, .rate = 0.9f, .reach = 2.4f, .speed = 3.1f, .exp = 8},
    {.maxHealth = 210, .damage = 16, .rate = 1.0f, .reach = 1.8f, .speed = 3.1f, .exp = 10},
    {.maxHealth = 280, .damage = 19, .rate = 0.9f, .reach = 2.2f, .speed = 5.4f, .exp = 14},
    {.maxHealth = 0, .damage = 0, .rate = 0, .reach = 0, .speed = 0, .exp = 0},
    {.maxHealth = 500, .damage = 18, .rate = 0.8f, .reach = 2.4f, .speed = 2.8f, .exp = 30},
};

// The ram: the one attacker that makes for the gate whatever stands in the field, so it is what batters
// the gate in the waves a line wins. It rolls as fast as a soldier walks (3.6 m/s), so it reaches the
// gate while the line is still busy, and its health component's base (five enemy infantry) keeps it
// going under a few squads' blows for some seconds; its own counter only has to be above 0. It strikes every
// second, 5 damage a strike: a wooden gate lasts 40 s against it alone.
constexpr float kRamBaseHealth = 1200;
constexpr int kRamMaxHealth = 1;
constexpr float kRamAttackRate = 1.0f;
constexpr float kRamSpeed = 3.6f;
// Soldiers attacking the ram reach 1.5 m further (it is 4 m long) and stop 1 m further off.
constexpr float kRamBonusReach = 1.5f;
constexpr float kRamBonusStop = 1.0f;

// Wall archers shoot 0.8 arrows a second at 5 damage (the keep's levels above 8 add to it).
constexpr float kWallArcherFireRate = 0.8f;
// Short-lived effects: a melee spark, an arrow's impact, the gate's fall (the gate effect stays).
constexpr float kSparkLifetime = 0.3f;
constexpr float kImpactLifetime = 0.25f;

// The field: 64 m wide, from just in front of the wall to 70 m out.
constexpr Vec2 kFieldSize{64, 70};
constexpr Vec3 kFieldCentre{0, 0, 35.5f};
constexpr float kWallZ = -0.6f;
constexpr float kWallHalfLength = 32;
constexpr float kGateHalfWidth = 3;
// Where the gate's attack points stand: a row just in front of the gate leaves, so a crowd of
// attackers spreads along the gate instead of piling onto one spot.
constexpr Vec3 kGatePosition{0, 0, 2.2f};
constexpr float kAttackPointXs[] = {-2.4f, -1.2f, 0, 1.2f, 2.4f};
constexpr Vec3 kHeroSpawn{0, 0, 5};
constexpr Vec3 kFriendlySpawns[3] = {{-2, 0, 4}, {0, 0, 4.5f}, {2, 0, 4}};
constexpr Vec3 kRallyPoint{0, 0, 13};
constexpr Vec3 kEnemySpawns[3] = {{-6, 0, 62}, {0, 0, 64}, {6, 0, 62}};
// Eight places on the wall walk for the wall archers, inner ones first (the first shown are by the gate).
constexpr float kWallArcherXs[8] = {-5.5f, 5.5f, -9, 9, -12.5f, 12.5f, -16, 16};
constexpr float kWallWalkHeight = 4.2f;
constexpr float kTowerX = 21;

// The camera: over the keep, looking north over the wall; upright, higher and further back, so the
// narrower view still holds the gate's whole width and the field up to the enemy's spawn.
struct CameraPlace {
    Vec3 position;
    float pitch;
};
constexpr CameraPlace kLandscapeCamera{{0, 28, -12}, 54};
constexpr CameraPlace kPortraitCamera{{0, 50, -24}, 56};

// ---- looks --------------------------------------------------------------------------------------------

namespace Colors {
constexpr Color Grass{0.42f, 0.6f, 0.3f, 1};
constexpr Color Trodden{0.58f, 0.52f, 0.34f, 1};
constexpr Color Timber{0.46f, 0.3f, 0.16f, 1};
constexpr Color Plank{0.66f, 0.48f, 0.28f, 1};
constexpr Color Stone{0.66f, 0.64f, 0.6f, 1};
constexpr Color DarkStone{0.42f, 0.41f, 0.4f, 1};
constexpr Color Iron{0.3f, 0.3f, 0.33f, 1};
constexpr Color RoofRed{0.66f, 0.22f, 0.16f, 1};
constexpr Color Leaf{0.22f, 0.45f, 0.22f, 1};
constexpr Color Skin{0.92f, 0.75f, 0.6f, 1};
constexpr Color Steel{0.8f, 0.82f, 0.86f, 1};
constexpr Color Gold{0.95f, 0.78f, 0.25f, 1};
constexpr Color Horse{0.45f, 0.3f, 0.18f, 1};
constexpr Color Fire{1.0f, 0.55f, 0.12f, 0.9f};
constexpr Color Smoke{0.25f, 0.24f, 0.23f, 0.7f};
constexpr Color Spark{1.0f, 0.9f, 0.5f, 1};
constexpr Color Bolt{0.7f, 0.45f, 1.0f, 1};
// The two sides: the player in blue, the enemy in red; the veterans darker, the warlord black.
constexpr Color Player{0.2f, 0.38f, 0.85f, 1};
constexpr Color Enemy{0.78f, 0.18f, 0.14f, 1};
constexpr Color EnemyVeteran{0.45f, 0.08f, 0.08f, 1};
constexpr Color Warlord{0.12f, 0.1f, 0.1f, 1};
}  // namespace Colors

// A tier's trim, on helmet and shield: bronze, silver, gold, so a glance tells tier 3 from tier 1.
constexpr Color kTierTrim[3] = {{0.72f, 0.45f, 0.2f, 1}, {0.85f, 0.87f, 0.92f, 1}, {0.98f, 0.82f, 0.2f, 1}};
// Each tier stands a little taller.
constexpr float kTierScale[3] = {1.0f, 1.08f, 1.16f};

LookPart P(Shape shape, Vec3 offset, Vec3 size, Color color, Quat rotation = {}) {
    return {shape, offset, size, color, rotation};
}
// A part that turns about `hinge` by `degrees` when it moves on its own: a weapon when its bearer
// strikes, a gate leaf when the gate opens.
struct Swung {
    LookPart part;
    float degrees;
    Vec3 hinge;
};
// A Look's parts with their swinging ones.
struct Parts : std::vector<LookPart> {
    std::vector<PartSwing> swings;
    Parts() = default;
    Parts(std::initializer_list<LookPart> list) : std::vector<LookPart>(list) {}
    using std::vector<LookPart>::push_back;
    void push_back(const Swung& s) {
        swings.push_back({size(), s.degrees, s.hinge});
        std::vector<LookPart>::push_back(s.part);
    }
};
// A weapon that swings down about the shoulder when its bearer strikes.
Swung Weapon(Shape shape, Vec3 offset, Vec3 size, Color color, Quat rotation = {}) {
    return {P(shape, offset, size, color, rotation), 70, {0, 1.6f, 0}};
}

Look& AddLook(GameObject& object, Parts parts, Pose pose = Pose::Still) {
    Look& look = object.Add<Look>();
    look.swings = parts.swings;
    look.parts = std::move(parts);
    look.pose = pose;
    return look;
}

GameObject& AddScenery(GameObject& parent, const std::string& name, Vec3 position, Parts parts) {
    GameObject& object = parent.CreateChild(name);
    object.localPosition = position;
    AddLook(object, std::move(parts));
    return object;
}

enum class Kind { Infantry, Spearman, Archer, Mage, Cavalry, King };

// A soldier: a body in its side's colour, a head, and what its kind carries. Cavalry sits on a horse,
// the hero wears a crown and a cape; the tier shows in the trim and the height.
Parts SoldierParts(Kind kind, Color side, Color trim, float s) {
    Parts p;
    float rider = kind == Kind::Cavalry ? 1.0f : 0;  // the rider sits a metre up
    if (kind == Kind::Cavalry) {
        p.push_back(P(Shape::Box, {0, 1.0f * s, 0}, {0.9f * s, 0.9f * s, 2.2f * s}, Colors::Horse));
        p.push_back(P(Shape::Box, {0, 1.5f * s, 1.15f * s}, {0.5f * s, 0.8f * s, 0.6f * s}, Colors::Horse));
        for (float x : {-0.3f, 0.3f})
            for (float z : {-0.8f, 0.8f})
                p.push_back(P(Shape::Cylinder, {x * s, 0.3f * s, z * s}, {0.2f * s, 0.6f * s, 0.2f * s},
                              Colors::Horse));
        p.push_back(P(Shape::Box, {0, 1.0f * s, 0}, {0.95f * s, 0.3f * s, 1.0f * s}, side));  // caparison
    }
    p.push_back(P(Shape::Capsule, {0, (0.8f + rider) * s, 0}, {0.8f * s, 1.5f * s, 0.8f * s}, side));
    p.push_back(
        P(Shape::Sphere, {0, (1.8f + rider) * s, 0}, {0.55f * s, 0.55f * s, 0.55f * s}, Colors::Skin));
    switch (kind) {
        case Kind::Infantry:
            p.push_back(
                P(Shape::Cylinder, {0, 2.05f * s, 0}, {0.6f * s, 0.2f * s, 0.6f * s}, trim));  // helmet
            p.push_back(
                P(Shape::Box, {-0.5f * s, 0.95f * s, 0.15f * s}, {0.12f * s, 0.8f * s, 0.7f * s}, trim));
            p.push_back(Weapon(Shape::Box, {0.5f * s, 1.3f * s, 0.5f * s}, {0.1f * s, 0.1f * s, 1.1f * s},
                               Colors::Steel));
            break;
        case Kind::Spearman:
            p.push_back(P(Shape::Cone, {0, 2.2f * s, 0}, {0.6f * s, 0.45f * s, 0.6f * s}, trim));
            p.push_back(Weapon(Shape::Cylinder, {0.45f * s, 1.4f * s, 0.6f * s},
                               {0.08f * s, 3.2f * s, 0.08f * s}, Colors::Timber, Quat::Euler(75, 0, 0)));
            p.push_back(P(Shape::Cone, {0.45f * s, 1.8f * s, 2.1f * s}, {0.18f * s, 0.4f * s, 0.18f * s},
                          Colors::Steel, Quat::Euler(75, 0, 0)));
            break;
        case Kind::Archer:
            p.push_back(P(Shape::Cone, {0, 2.15f * s, 0}, {0.65f * s, 0.5f * s, 0.65f * s}, trim));  // hood
            p.push_back(Weapon(Shape::Box, {-0.45f * s, 1.3f * s, 0.3f * s}, {0.08f * s, 1.5f * s, 0.12f * s},
                               Colors::Timber, Quat::Euler(0, 0, 12)));
            p.push_back(P(Shape::Cylinder, {0.2f * s, 1.3f * s, -0.42f * s}, {0.3f * s, 0.8f * s, 0.3f * s},
                          Colors::Plank));  // quiver
            break;
        case Kind::Mage:
            p.push_back(P(Shape::Cone, {0, 2.45f * s, 0}, {0.7f * s, 0.9f * s, 0.7f * s}, trim));  // hat
            p.push_back(Weapon(Shape::Cylinder, {0.5f * s, 1.2f * s, 0.25f * s},
                               {0.09f * s, 2.2f * s, 0.09f * s}, Colors::Timber));
            p.push_back(P(Shape::Sphere, {0.5f * s, 2.35f * s, 0.25f * s}, {0.35f * s, 0.35f * s, 0.35f * s},
                          Colors::Bolt));
            break;
        case Kind::Cavalry:
            p.push_back(P(Shape::Cylinder, {0, 3.05f * s, 0}, {0.6f * s, 0.2f * s, 0.6f * s}, trim));
            p.push_back(Weapon(Shape::Cylinder, {0.5f * s, 2.3f * s, 0.9f * s},
                               {0.08f * s, 2.8f * s, 0.08f * s}, Colors::Steel, Quat::Euler(80, 0, 0)));
            break;
        case Kind::King:
            p.push_back(
                P(Shape::Cylinder, {0, 2.15f * s, 0}, {0.55f * s, 0.3f * s, 0.55f * s}, Colors::Gold));
            p.push_back(P(Shape::Box, {0, 1.0f * s, -0.42f * s}, {0.9f * s, 1.5f * s, 0.08f * s},
                          {0.6f, 0.1f, 0.5f, 1}));  // cape
            p.push_back(Weapon(Shape::Box, {0.5f * s, 1.3f * s, 0.55f * s}, {0.12f * s, 0.12f * s, 1.3f * s},
                               Colors::Gold));
            break;
    }
    return p;
}

// The health bar's height over each kind: over the head, the rider's head or the ram's frame.
float BarHeight(Kind kind, float s) { return (kind == Kind::Cavalry ? 3.6f : 2.7f) * s; }

Parts RamParts() {
    return {
        P(Shape::Box, {0, 0.7f, 0}, {1.6f, 0.5f, 3.6f}, Colors::Timber),
        P(Shape::Cylinder, {0, 1.5f, 0.4f}, {0.6f, 4.0f, 0.6f}, Colors::Plank, Quat::Euler(90, 0, 0)),
        P(Shape::Cone, {0, 1.5f, 2.55f}, {0.75f, 0.5f, 0.75f}, Colors::Iron, Quat::Euler(90, 0, 0)),
        P(Shape::Box, {0, 2.3f, 0}, {1.9f, 0.15f, 3.2f}, Colors::Enemy),  // the roof over its crew
        P(Shape::Cylinder, {-0.9f, 0.45f, -1.1f}, {0.9f, 0.2f, 0.9f}, Colors::Iron, Quat::Euler(0, 0, 90)),
        P(Shape::Cylinder, {0.9f, 0.45f, -1.1f}, {0.9f, 0.2f, 0.9f}, Colors::Iron, Quat::Euler(0, 0, 90)),
        P(Shape::Cylinder, {-0.9f, 0.45f, 1.1f}, {0.9f, 0.2f, 0.9f}, Colors::Iron, Quat::Euler(0, 0, 90)),
        P(Shape::Cylinder, {0.9f, 0.45f, 1.1f}, {0.9f, 0.2f, 0.9f}, Colors::Iron, Quat::Euler(0, 0, 90))};
}

// ---- templates ----------------------------------------------------------------------------------------

Template SparkTemplate() {
    return Template("HitSpark", [](GameObject& o) {
        AddLook(o, {P(Shape::Sphere, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Colors::Spark)});
        o.Add<DestroyTimer>().timer = kSparkLifetime;
    });
}

Template ImpactTemplate(Color color) {
    return Template("Impact", [color](GameObject& o) {
        AddLook(o, {P(Shape::Sphere, {0, 0, 0}, {0.7f, 0.7f, 0.7f}, color)});
        o.Add<DestroyTimer>().timer = kImpactLifetime;
    });
}

// An arrow or a bolt: it flies at 70 m/s and hits once; the shooter sets its damage and kind.
Template ProjectileTemplate(const std::string& name, bool bolt) {
    Template impact = ImpactTemplate(bolt ? Colors::Bolt : Colors::Spark);
    return Template(name, [bolt, impact](GameObject& o) {
        if (bolt)
            AddLook(o, {P(Shape::Sphere, {0, 0, 0}, {0.55f, 0.55f, 0.55f}, Colors::Bolt)});
        else
            AddLook(o, {P(Shape::Box, {0, 0, 0}, {0.08f, 0.08f, 1.2f}, Colors::Timber),
                        P(Shape::Cone, {0, 0, 0.65f}, {0.16f, 0.2f, 0.16f}, Colors::Steel,
                          Quat::Euler(90, 0, 0))});
        BulletScript& bullet = o.Add<BulletScript>();
        bullet.hitPrefab = impact;
    });
}

// The rising "+10" over a fallen enemy.
Template CoinsTextTemplate() {
    return Template("CoinsText", [](GameObject& o) {
        WorldText& text = o.Add<WorldText>();
        text.color = Colors::Gold;
        FloatingText& floating = o.Add<FloatingText>();
        floating.goldText = Ref<WorldText>(text);
    });
}

void AddBody(GameObject& o, float radius, float speed, float stopping) {
    auto& agent = o.Add<NavAgent>();
    agent.speed = speed;
    agent.radius = radius;
    agent.stoppingDistance = stopping;
    o.Add<SphereCollider>().radius = radius;
    o.Add<AudioSource>();
}

// A player soldier (melee, or ranged for archers and mages) of one kind and tier.
Template PlayerUnitTemplate(Kind kind, int tier, const UnitStats& stats, const Template& projectile,
                            const Template& spark) {
    static const char* const kNames[] = {"Infantry", "Spearman", "Archer", "Mage", "Cavalry", "King"};
    static const char* const kKinds[] = {UnitKinds::Infantry, UnitKinds::Spearman, UnitKinds::Archer,
                                         UnitKinds::Mage,     UnitKinds::Cavalry,  UnitKinds::King};
    const int k = static_cast<int>(kind);
    std::string name = std::string(kNames[k]) + (kind == Kind::King ? "" : std::to_string(tier));
    return Template(name, [=](GameObject& o) {
        o.tag = Tags::Player;
        float s = kTierScale[tier - 1];
        Look& look = AddLook(o, SoldierParts(kind, Colors::Player, kTierTrim[tier - 1], s), Pose::Unit);
        look.barFill = 1;
        look.barHeight = BarHeight(kind, s);
        look.barColor = {0.25f, 0.6f, 1.0f, 1};
        auto& anim = o.Add<Animator>();
        bool ranged = kind == Kind::Archer || kind == Kind::Mage;
        AddBody(o, kind == Kind::Cavalry ? 0.7f : 0.45f, stats.speed, ranged ? 1.0f : stats.reach * 0.6f);
        auto& health = o.Add<Healthscript>();
        health.maxHealth = stats.maxHealth;
        health.unitType = kKinds[k];
        GameObject& firePoint = o.CreateChild("FirePoint");
        firePoint.localPosition = {0.4f, 1.5f + (kind == Kind::Cavalry ? 1.f : 0.f), 0.6f};
        if (ranged) {
            auto& archer = o.Add<ArcherScript>();
            archer.healthscript = Ref<Healthscript>(health);
            archer.attackRate = stats.rate;
            archer.attackRange = stats.reach;
            archer.damage = stats.damage;
            archer.unitType = kKinds[k];
            archer.bulletPrefab = projectile;
            archer.firePoint = Ref<GameObject>(firePoint);
            archer.anim = Ref<Animator>(anim);
            archer.shoot = kind == Kind::Mage ? "spellAudio" : "bowAudio";
            health.archerScript = Ref<ArcherScript>(archer);
        } else {
            auto& soldier = o.Add<PlayerInfantry>();
            soldier.healthscript = Ref<Healthscript>(health);
            soldier.unitType = kKinds[k];
            soldier.meleeAttackRate = stats.rate;
            soldier.meleeAttackRange = stats.reach;
            soldier.damage = stats.damage;
            soldier.hitParticle = spark;
            soldier.firePoint = Ref<GameObject>(firePoint);
            soldier.anim = Ref<Animator>(anim);
            soldier.shoot = "swordAudio";
            health.playerInfantry = Ref<PlayerInfantry>(soldier);
        }
    });
}

// An enemy soldier of template index 0–5 or 7, with the numbers of `table` (the gate's attackers or a
// settlement's defenders).
Template EnemyTemplate(int index, const Template& coinsText, const UnitStats (&table)[8] = kEnemy) {
    static const char* const kNames[8] = {
        "EnemySpearman",        "EnemyInfantry",       "EnemyCavalry", "EnemySpearmanVeteran",
        "EnemyInfantryVeteran", "EnemyCavalryVeteran", "Ram",          "EnemyWarlord"};
    static const Kind kLooks[8] = {Kind::Spearman, Kind::Infantry, Kind::Cavalry,  Kind::Spearman,
                                   Kind::Infantry, Kind::Cavalry,  Kind::Infantry, Kind::Infantry};
    static const char* const kKinds[8] = {UnitKinds::Spearman, UnitKinds::Infantry, UnitKinds::Cavalry,
                                          UnitKinds::Spearman, UnitKinds::Infantry, UnitKinds::Cavalry,
                                          UnitKinds::Ram,      UnitKinds::Infantry};
    const UnitStats stats = table[index];
    return Template(kNames[index], [=](GameObject& o) {
        o.tag = Tags::Enemy;
        bool veteran = index >= 3 && index <= 5;
        bool warlord = index == 7;
        Color side = warlord ? Colors::Warlord : veteran ? Colors::EnemyVeteran : Colors::Enemy;
        Color trim = warlord ? Colors::Gold : veteran ? kTierTrim[1] : Colors::Iron;
        float s = warlord ? 1.45f : veteran ? 1.1f : 1.0f;
        Kind kind = kLooks[index];
        Look& look = AddLook(o, SoldierParts(kind, side, trim, s), Pose::Unit);
        look.barFill = 1;
        look.barHeight = BarHeight(kind, s);
        look.barColor = {0.9f, 0.2f, 0.15f, 1};
        auto& anim = o.Add<Animator>();
        AddBody(o, kind == Kind::Cavalry ? 0.7f : warlord ? 0.65f : 0.45f, stats.speed, 1.2f);
        auto& health = o.Add<Healthscript>();
        health.maxHealth = stats.maxHealth;
        health.unitType = kKinds[index];
        auto& enemy = o.Add<EnemyInfantry>();
        enemy.meleeAttackRange = stats.reach;
        enemy.meleeAttackRate = stats.rate;
        enemy.damage = stats.damage;
        enemy.expValue = stats.exp;
        enemy.anim = Ref<Animator>(anim);
        enemy.attackAudio = "enemyAttackAudio";
        enemy.unitType = kKinds[index];
        enemy.coinsText = coinsText;
        health.enemyInfantry = Ref<EnemyInfantry>(enemy);
    });
}

Template RamTemplate() {
    return Template("Ram", [](GameObject& o) {
        o.tag = Tags::Enemy;
        Look& look = AddLook(o, RamParts(), Pose::Unit);
        look.barFill = 1;
        look.barHeight = 3.0f;
        look.barWidth = 2.0f;
        look.barColor = {0.9f, 0.2f, 0.15f, 1};
        auto& anim = o.Add<Animator>();
        AddBody(o, 1.0f, kRamSpeed, 1.0f);
        auto& health = o.Add<Healthscript>();
        health.maxHealth = kRamBaseHealth;
        health.unitType = UnitKinds::Ram;
        auto& ram = o.Add<Ram>();
        ram.maxHealth = kRamMaxHealth;
        ram.meleeAttackRate = kRamAttackRate;
        ram.anim = Ref<Animator>(anim);
        health.ram = Ref<Ram>(ram);
        auto& marker = o.Add<AttackDistance>();
        marker.bonusAttackDistance = kRamBonusReach;
        marker.bonusNavmeshDistance = kRamBonusStop;
    });
}

// The targets in front of the gate: a root tagged "Friendly" (so the clearing between fights takes it
// whole) holding a row of attack points tagged "Player" for the enemy's soldiers and one "Rammable"
// point at the gate's middle for rams. Each carries the gate relay.
Template GateTargetsTemplate() {
    return Template("GateTargets", [](GameObject& o) {
        o.tag = Tags::Friendly;
        int i = 0;
        for (float x : kAttackPointXs) {
            GameObject& point = o.CreateChild("GateAttackPoint" + std::to_string(i++));
            point.tag = Tags::Player;
            point.localPosition = {x, 0, 0};
            point.Add<ObjectHealth>();
        }
        GameObject& ramPoint = o.CreateChild("GateRamPoint");
        ramPoint.tag = Tags::Rammable;
        ramPoint.localPosition = {0, 0, 0.5f};
        ramPoint.Add<ObjectHealth>();
    });
}

// ---- components of this scene -------------------------------------------------------------------------

// Places the camera for the screen's orientation before each picture.
class FightCamera : public Component {
public:
    void LateUpdate() override {
        const CameraPlace& place = PortraitScreen() ? kPortraitCamera : kLandscapeCamera;
        gameObject().localPosition = place.position;
        gameObject().localRotation = Quat::Euler(place.pitch, 0, 0);
    }
};

// The bar over the gate: the manager's gate health on the shown gate's Look.
class GateBar : public Component {
public:
    std::array<Ref<Look>, 2> gates;  // wood, stone
    void LateUpdate() override {
        FightManager* manager = FightManager::instance.get();
        if (!manager) return;
        float fill = manager->maxGateHealth > 0 ? manager->gateHealth / manager->maxGateHealth : 0;
        bool fighting = manager->fightPanel && manager->fightPanel->activeInHierarchy();
        for (auto& gate : gates)
            if (Look* look = gate.get()) look->barFill = fighting ? std::max(fill, 0.f) : -1.f;
    }
};

// A picture of a unit kind and tier: the sprite names the picture ("infantry2", "enemy_cavalry",
// "none"); this gives the image its colour and the caption its name.
class UnitPicture : public Component {
public:
    Ref<Image> image;
    Ref<Text> caption;
    void LateUpdate() override {
        Image* img = image.get();
        if (!img) return;
        const std::string& sprite = img->sprite;
        if (sprite == shown_) return;
        shown_ = sprite;
        const Picture& picture = Lookup(sprite);
        img->color = picture.color;
        if (Text* text = caption.get()) text->text = picture.caption;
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

// A place in landscape and one upright.
struct Place {
    Box landscape;
    Box portrait;
};

GameObject& Placed(GameObject& object, const Place& place) { return InPortrait(object, place.portrait); }
Text& PlacedText(GameObject& parent, const std::string& name, const std::string& text, const Place& place,
                 float fontSize, Color color = Palette::Light, TextAlign align = TextAlign::MiddleCenter) {
    Text& t = AddText(parent, name, text, place.landscape, fontSize, color, align);
    Placed(t.gameObject(), place);
    return t;
}
Image& PlacedImage(GameObject& parent, const std::string& name, const Place& place, Color color,
                   const std::string& sprite = "rounded") {
    Image& image = AddImage(parent, name, place.landscape, color, sprite);
    Placed(image.gameObject(), place);
    return image;
}
Button& PlacedButton(GameObject& parent, const std::string& name, const std::string& caption,
                     const Place& place, const std::string& label, std::function<void()> operation) {
    Button& button = AddButton(parent, name, caption, place.landscape, label, std::move(operation));
    Placed(button.gameObject(), place);
    return button;
}

// The preparation screen: ways out top left, the fight's start top right, the announcement top centre,
// the deck along the bottom. Upright: ways out along the top, the announcement below them, the start
// above the deck.
constexpr Place kPrepCity{{{0, 1}, {24, -24}, {300, kFingertip}}, {{0, 1}, {24, -24}, {340, kFingertip}}};
constexpr Place kPrepCampaign{{{0, 1}, {24, -188}, {300, kFingertip}},
                              {{1, 1}, {-24, -24}, {340, kFingertip}}};
constexpr Place kPrepStart{{{1, 1}, {-24, -24}, {380, 180}}, {{0.5f, 0}, {0, 760}, {640, 180}}};
constexpr Place kComing{{{0.5f, 1}, {0, -24}, {760, 330}}, {{0.5f, 1}, {0, -200}, {1000, 360}}};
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

// The fight: gate health top left, the wave in the middle, speeds and pause top right; the deployment
// along the bottom with the command points to its left and the volley to its right. Upright, the
// points and the volley stand above the deployment.
constexpr Place kGatePanel{{{0, 1}, {24, -24}, {440, 130}}, {{0, 1}, {24, -24}, {380, 130}}};
constexpr Place kWavePanel{{{0.5f, 1}, {0, -24}, {560, 130}}, {{0.5f, 1}, {0, -190}, {1000, 110}}};
constexpr Place kSpeed[3] = {
    {{{1, 1}, {-504, -24}, {kFingertip, kFingertip}}, {{1, 1}, {-504, -24}, {kFingertip, kFingertip}}},
    {{{1, 1}, {-344, -24}, {kFingertip, kFingertip}}, {{1, 1}, {-344, -24}, {kFingertip, kFingertip}}},
    {{{1, 1}, {-184, -24}, {kFingertip, kFingertip}}, {{1, 1}, {-184, -24}, {kFingertip, kFingertip}}}};
constexpr Place kPause{{{1, 1}, {-24, -24}, {kFingertip, kFingertip}},
                       {{1, 1}, {-24, -24}, {kFingertip, kFingertip}}};
constexpr Place kPoints{{{0, 0}, {24, 24}, {250, 170}}, {{0, 0}, {24, 230}, {300, 150}}};
constexpr Place kVolley{{{1, 0}, {-24, 24}, {220, 220}}, {{1, 0}, {-24, 230}, {220, 220}}};
Box DeployBox(int i, bool portrait) {
    if (!portrait) return {{0.5f, 0}, {static_cast<float>(i - 2) * 250, 24}, {234, 170}};
    return {{0.5f, 0}, {static_cast<float>(i - 2) * 208, 24}, {198, 190}};
}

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
    Template arrow, bolt, spark;
};

// ---- step 1: the field, the castle, the camera -------------------------------------------------------

void BuildWorld(Scene& scene, FightParts& parts) {
    AddSoundManager(scene);

    GameObject& camera = scene.Create("Main Camera");
    camera.tag = "MainCamera";
    camera.Add<Camera>().farClip = 400;
    camera.Add<FightCamera>().LateUpdate();

    GameObject& world = scene.Create("World");
    AddScenery(world, "Meadow", {0, -0.05f, 20}, {P(Shape::Box, {0, 0, 0}, {220, 0.1f, 160}, Colors::Grass)});
    AddScenery(world, "Road", {0, 0, 0},
               {P(Shape::Box, {0, 0.01f, 33}, {10, 0.02f, 66}, Colors::Trodden),
                P(Shape::Box, {0, 0.01f, -10}, {8, 0.02f, 18}, Colors::Trodden)});
    // The keep and the town behind the wall, seen at the screen's bottom edge.
    AddScenery(world, "Keep", {0, 0, -14},
               {P(Shape::Box, {0, 5, 0}, {10, 10, 8}, Colors::Stone),
                P(Shape::Cone, {0, 12, 0}, {11, 4, 9}, Colors::RoofRed)});
    int tree = 0;
    for (float x = -60; x <= 60; x += 8)
        for (float z : {72.f, 80.f}) {
            float jitter = static_cast<float>((tree * 7) % 5) - 2;
            AddScenery(world, "Tree" + std::to_string(tree++), {x + jitter, 0, z + jitter},
                       {P(Shape::Cylinder, {0, 1, 0}, {0.6f, 2, 0.6f}, Colors::Timber),
                        P(Shape::Sphere, {0, 3, 0}, {3, 3.4f, 3}, Colors::Leaf)});
        }
    for (float side : {-1.f, 1.f})
        for (float z = 8; z <= 64; z += 9) {
            AddScenery(world, "Edge" + std::to_string(tree++), {side * 36, 0, z},
                       {P(Shape::Cylinder, {0, 1, 0}, {0.6f, 2, 0.6f}, Colors::Timber),
                        P(Shape::Sphere, {0, 3, 0}, {3, 3.4f, 3}, Colors::Leaf)});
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
        stone.push_back(P(Shape::Box, {centre, 2, kWallZ}, {length, 4, 1.4f}, Colors::Stone));
        for (float x = kGateHalfWidth + 0.8f; x < kWallHalfLength; x += 1.6f)
            stone.push_back(
                P(Shape::Box, {side * x, 4.35f, kWallZ + 0.45f}, {0.8f, 0.7f, 0.5f}, Colors::DarkStone));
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
        leaves.push_back(Swung{P(Shape::Box, {-w / 2, 2.8f, 0.3f}, {w, 0.3f, 0.1f}, band), -85, {-w, 0, 0}});
        leaves.push_back(Swung{P(Shape::Box, {w / 2, 2.8f, 0.3f}, {w, 0.3f, 0.1f}, band), 85, {w, 0, 0}});
        leaves.push_back(P(Shape::Box, {0, 4.4f, 0}, {2 * w + 1, 0.8f, 0.9f}, band));  // lintel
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
        GameObject& strong = AddScenery(world, "Tower" + std::to_string(i + 1) + "Stone", {x, 0, kWallZ},
                                        {P(Shape::Cylinder, {0, 4.5f, 0}, {4.4f, 9, 4.4f}, Colors::Stone),
                                         P(Shape::Cone, {0, 10.4f, 0}, {5.2f, 2.8f, 5.2f}, Colors::RoofRed)});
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
        AddLook(a, SoldierParts(Kind::Archer, Colors::Player, kTierTrim[0], 0.9f), Pose::Unit);
        auto& anim = a.Add<Animator>();
        a.Add<AudioSource>();
        GameObject& firePoint = a.CreateChild("FirePoint");
        firePoint.localPosition = {0, 1.5f, 0.6f};
        auto& shooter = a.Add<CompanionScript2>();
        shooter.firePoint = Ref<GameObject>(firePoint);
        shooter.bulletPrefab = parts.arrow;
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
    manager.gateAttackPoints = GateTargetsTemplate();
    manager.gatePosition = kGatePosition;
    manager.friendlySpawnPosition = kHeroSpawn;
    manager.king = PlayerUnitTemplate(Kind::King, 1, kKing, parts.arrow, parts.spark);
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
    Template coins = CoinsTextTemplate();
    for (int i = 0; i < 8; ++i) spawner.spawns.push_back(i == 6 ? RamTemplate() : EnemyTemplate(i, coins));
    for (int i = 0; i < 3; ++i) {
        GameObject& point = spawnerObject.CreateChild("EnemySpawnPoint" + std::to_string(i));
        point.localPosition = kEnemySpawns[i];
        point.localRotation = Quat::Euler(0, 180, 0);  // facing the gate
        spawner.spawnpoints.push_back(Ref<GameObject>(point));
    }
    spawner.spawnIndex = 0;  // the tutorial's first wave: spearmen
    manager.spawner = parts.spawner;

    // The deployment.
    GameObject& allyObject = scene.Create("AllySpawner");
    allyObject.Add<AudioSource>();
    auto& ally = allyObject.Add<AllySpawner>();
    parts.ally = Ref<AllySpawner>(ally);
    for (int tier = 1; tier <= 3; ++tier) {
        size_t t = static_cast<size_t>(tier - 1);
        ally.infantryPrefab.push_back(
            PlayerUnitTemplate(Kind::Infantry, tier, kInfantry[t], parts.arrow, parts.spark));
        ally.spearmanPrefab.push_back(
            PlayerUnitTemplate(Kind::Spearman, tier, kSpearman[t], parts.arrow, parts.spark));
        ally.archerPrefab.push_back(
            PlayerUnitTemplate(Kind::Archer, tier, kArcher[t], parts.arrow, parts.spark));
        ally.magePrefab.push_back(PlayerUnitTemplate(Kind::Mage, tier, kMage[t], parts.bolt, parts.spark));
        ally.cavaleryPrefab.push_back(
            PlayerUnitTemplate(Kind::Cavalry, tier, kCavalry[t], parts.arrow, parts.spark));
    }
    for (size_t i = 0; i < 3; ++i) {
        GameObject& point = allyObject.CreateChild("FriendlySpawnPoint" + std::to_string(i));
        point.localPosition = kFriendlySpawns[i];
        ally.friendlySpawnPoint[i] = Ref<GameObject>(point);
    }
    ally.spawn = "spawnAudio";
    ally.itsActive = false;
    manager.allySpawner = parts.ally;

    // The arrow volley from the two towers.
    auto& volley = scene.Create("ArrowBarrage").Add<ArrowBarrage>();
    volley.arrowPrefab = parts.arrow;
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
    Button& start = PlacedButton(panel, "StartFightButton", "Defend!", kPrepStart, "FightManager.StartFight",
                                 Call(fight, &FightManager::StartFight));
    start.gameObject().Get<Image>()->color = Palette::Danger;
    start.gameObject().Get<Text>()->fontSize = 56;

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
        Text& caption = AddText(picture.gameObject(), "Caption", "", {{0.5f, 0.5f}, {0, 0}, {290, 80}}, 40,
                                Palette::Light);
        caption.bold = true;
        auto& pic = picture.gameObject().Add<UnitPicture>();
        pic.image = Ref<Image>(picture);
        pic.caption = Ref<Text>(caption);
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
            AddText(icon.gameObject(), "Caption", "", {{0.5f, 0.5f}, {0, 0}, {220, 60}}, 32, Palette::Light);
        iconCaption.bold = true;
        auto& pic = icon.gameObject().Add<UnitPicture>();
        pic.image = Ref<Image>(icon);
        pic.caption = Ref<Text>(iconCaption);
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
    Ref<AllySpawner> allyRef = parts.ally;
    Ref<GameSpeed> speedRef = parts.speed;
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
    AddImage(gate.gameObject(), "GateHpBack", {{0.5f, 0}, {0, 18}, {340, 40}}, {0.1f, 0.08f, 0.06f, 1});
    Image& hp =
        AddImage(gate.gameObject(), "GateHpBar", {{0.5f, 0}, {0, 18}, {340, 40}}, {0.9f, 0.72f, 0.2f, 1});
    hp.fillMethod = FillMethod::Horizontal;
    manager.gateHpBar = Ref<Image>(hp);

    // The wave and its progress.
    Image& wave = PlacedImage(panel, "WavePanel", kWavePanel, Palette::Bar, "panel");
    manager.waveText = Ref<Text>(AddText(wave.gameObject(), "WaveText", "Wave: 1",
                                         {{0.5f, 1}, {0, -8}, {500, 56}}, 44, Palette::Light));
    AddImage(wave.gameObject(), "WaveProgressBack", {{0.5f, 0}, {0, 16}, {500, 36}}, {0.1f, 0.08f, 0.06f, 1});
    Image& progress =
        AddImage(wave.gameObject(), "WaveProgressBar", {{0.5f, 0}, {0, 16}, {500, 36}}, Palette::Danger);
    progress.fillMethod = FillMethod::Horizontal;
    progress.fillAmount = 0;
    parts.spawner->waveProgressBar = Ref<Image>(progress);

    // Speeds and pause.
    static const char* const kSpeedCaptions[3] = {"1x", "2x", "3x"};
    void (GameSpeed::*setters[3])() = {&GameSpeed::SetSpeed1, &GameSpeed::SetSpeed2, &GameSpeed::SetSpeed3};
    for (int i = 0; i < 3; ++i) {
        Button& b =
            PlacedButton(panel, std::string("Speed") + std::to_string(i + 1), kSpeedCaptions[i], kSpeed[i],
                         Ui::Label("GameSpeed", std::string("SetSpeed") + std::to_string(i + 1)),
                         Call(speedRef, setters[i]));
        parts.speed->speedButton[static_cast<size_t>(i)] = Ref<Button>(b);
    }
    PlacedButton(panel, "PauseButton", "II", kPause, "FightManager.PauseGame",
                 Call(fight, &FightManager::PauseGame));

    // The command points.
    Image& points = PlacedImage(panel, "CommandPoints", kPoints, Palette::Bar, "panel");
    AddText(points.gameObject(), "PointsCaption", "Command", {{0.5f, 1}, {0, -8}, {230, 44}}, 32,
            Palette::Gold);
    manager.commandPointText = Ref<Text>(AddText(points.gameObject(), "CommandPointText", "18",
                                                 {{0.5f, 0}, {0, 10}, {230, 90}}, 72, Palette::Light));

    // The deployment: one control per kind, with its price.
    struct Deploy {
        const char* name;
        const char* caption;
        void (AllySpawner::*spawn)();
        Ref<Button> AllySpawner::*button;
        float AllySpawner::*cost;
    };
    const Deploy deploys[5] = {
        {"SpawnInfantry", "Infantry", &AllySpawner::SpawnInfantry, &AllySpawner::infatryButton,
         &AllySpawner::infantryCost},
        {"SpawnSpearman", "Spearmen", &AllySpawner::SpawnSpearman, &AllySpawner::spearmanButton,
         &AllySpawner::spearmanCost},
        {"SpawnArcher", "Archers", &AllySpawner::SpawnArcher, &AllySpawner::archerButton,
         &AllySpawner::archerCost},
        {"SpawnMage", "Mages", &AllySpawner::SpawnMage, &AllySpawner::mageButton, &AllySpawner::mageCost},
        {"SpawnCavalery", "Cavalry", &AllySpawner::SpawnCavalery, &AllySpawner::cavalryButton,
         &AllySpawner::cavalryCost},
    };
    for (int i = 0; i < 5; ++i) {
        const Deploy& d = deploys[i];
        Button& b = AddButton(panel, d.name, d.caption, DeployBox(i, false), Ui::Label("AllySpawner", d.name),
                              Call(allyRef, d.spawn));
        InPortrait(b.gameObject(), DeployBox(i, true));
        Text& caption = *b.gameObject().Get<Text>();
        caption.alignment = TextAlign::UpperCenter;
        auto& price = b.gameObject().Add<DeployPrice>();
        price.ally = allyRef;
        price.cost = d.cost;
        price.text = Ref<Text>(
            AddText(b.gameObject(), "Price", "", {{0.5f, 0}, {0, 14}, {200, 60}}, 44, Palette::Gold));
        ally.*d.button = Ref<Button>(b);
        b.interactable = false;
    }

    // The arrow volley: its cooldown drains over the icon; locked until the keep has towers.
    Button& volleyButton =
        PlacedButton(panel, "ArrowVolley", "Volley", kVolley, "ArrowBarrage.ShootArrowBarrage",
                     Call(volleyRef, &ArrowBarrage::ShootArrowBarrage));
    volleyButton.gameObject().Get<Text>()->alignment = TextAlign::LowerCenter;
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
        AddText(c.gameObject(), "Caption", "Coins", {{0.5f, 1}, {0, -10}, {300, 50}}, 36, Palette::Gold);
        coins = Ref<Text>(
            AddText(c.gameObject(), "Value", "+0", {{0.5f, 0}, {0, 14}, {300, 80}}, 64, Palette::Light));
        Image& e = PlacedImage(sheet, "ExpReward", kResultExp, Palette::Bar, "panel");
        AddText(e.gameObject(), "Caption", "Experience", {{0.5f, 1}, {0, -10}, {300, 50}}, 36, Palette::Gold);
        exp = Ref<Text>(
            AddText(e.gameObject(), "Value", "+0", {{0.5f, 0}, {0, 14}, {300, 80}}, 64, Palette::Light));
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

    GameObject& pause = AddPanel(canvas, "PausePanel", "Paused");
    manager.pausePanel = Ref<GameObject>(pause);
    GameObject& pauseSheet = *pause.Find("Sheet");
    PlacedButton(pauseSheet, "Resume", "Resume", kResultContinue, "FightManager.ResumeGame",
                 Call(fight, &FightManager::ResumeGame));
    PlacedButton(pauseSheet, "PauseToCity", "Back to the city", kResultCity, "FightManager.GoToCity",
                 Call(fight, &FightManager::GoToCity));
    PlacedButton(pauseSheet, "PauseToCampaign", "Campaign map", kResultCampaign, "FightManager.ToCampaign",
                 Call(fight, &FightManager::ToCampaign));
    pause.SetActive(false);

    manager.loadingScreenPanel = parts.loading.loadingScreen;
    manager.slider = parts.loading.slider;
}

}  // namespace

void DeployPrice::LateUpdate() {
    AllySpawner* spawner = ally.get();
    Text* t = text.get();
    if (!spawner || !t) return;
    float price = spawner->*cost;
    // A kind with nothing equipped costs more than a battle ever holds: no price, just the dark control.
    t->text = price >= 99999 ? "-" : Ui::FormatFloat(price);
}

std::vector<SceneStep> FightSceneSteps() {
    auto parts = std::make_shared<FightParts>();
    return {
        [parts](Scene& scene) {
            parts->arrow = ProjectileTemplate("Arrow", false);
            parts->bolt = ProjectileTemplate("Bolt", true);
            parts->spark = SparkTemplate();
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

// ---- shared with the battles away from the castle ---------------------------------------------------

namespace BattleCommon {
void FillDeployment(AllySpawner& ally) {
    Template arrow = ProjectileTemplate("Arrow", false), bolt = ProjectileTemplate("Bolt", true);
    Template spark = SparkTemplate();
    for (size_t t = 0; t < 3; ++t) {
        int tier = static_cast<int>(t) + 1;
        ally.infantryPrefab.push_back(PlayerUnitTemplate(Kind::Infantry, tier, kInfantry[t], arrow, spark));
        ally.spearmanPrefab.push_back(PlayerUnitTemplate(Kind::Spearman, tier, kSpearman[t], arrow, spark));
        ally.archerPrefab.push_back(PlayerUnitTemplate(Kind::Archer, tier, kArcher[t], arrow, spark));
        ally.magePrefab.push_back(PlayerUnitTemplate(Kind::Mage, tier, kMage[t], bolt, spark));
        ally.cavaleryPrefab.push_back(PlayerUnitTemplate(Kind::Cavalry, tier, kCavalry[t], arrow, spark));
    }
}
Template EnemySoldier(int index, bool showCoins) {
    return EnemyTemplate(index, showCoins ? CoinsTextTemplate() : Template{}, kSettlementDefenders);
}
Template GateTargets() { return GateTargetsTemplate(); }
Look& AddFootSoldierLook(GameObject& object, Color body, Color trim, float s) {
    return AddLook(object, SoldierParts(Kind::Infantry, body, trim, s), Pose::Unit);
}
void AddBody(GameObject& object, float radius, float speed, float stopping) {
    ::AddBody(object, radius, speed, stopping);
}
Template Spark() { return SparkTemplate(); }
}  // namespace BattleCommon

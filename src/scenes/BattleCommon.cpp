// scenes/BattleCommon.cpp — the soldiers every battle fields, their numbers, looks and effects.
#include "scenes/BattleCommon.h"

#include <string>

#include "battle/AllySpawner.h"
#include "battle/ArcherScript.h"
#include "battle/AttackDistance.h"
#include "battle/BulletScript.h"
#include "battle/CastleHero.h"
#include "battle/DestroyTimer.h"
#include "battle/EnemyInfantry.h"
#include "battle/FloatingText.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "battle/PlayerInfantry.h"
#include "battle/Ram.h"
#include "core/Vocabulary.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "scenes/Effects.h"
#include "scenes/Looks.h"

namespace BattleCommon {
namespace {

// ---- tables -------------------------------------------------------------------------------------------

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
// which takes double from them and hits them for half. Against foot soldiers their blow is the weakest
// for its price (about two thirds of an infantry squad's work a point), so a field of nothing but
// spearmen, the cheapest squad and so always the first the pool pays for, loses to a line that answers
// each announced kind with its counter. (At 8 a blow they outdid infantry a point against everything.)
constexpr UnitStats kSpearman[3] = {
    {.maxHealth = 46, .damage = 5, .rate = 1.0f, .reach = 2.6f, .speed = 3.6f, .exp = 0},
    {.maxHealth = 57, .damage = 6.5f, .rate = 1.0f, .reach = 2.6f, .speed = 3.6f, .exp = 0},
    {.maxHealth = 70, .damage = 8, .rate = 1.05f, .reach = 2.6f, .speed = 3.7f, .exp = 0},
};
// Cavalry: the dearest squad (30 points), fast and heavy; it reaches the enemy first and breaks
// infantry (a quarter more from each blow: a point of cavalry then outdoes a point of infantry against
// it), but spearmen halve its blows.
constexpr UnitStats kCavalry[3] = {
    {.maxHealth = 130, .damage = 18, .rate = 0.9f, .reach = 2.2f, .speed = 6.5f, .exp = 0},
    {.maxHealth = 160, .damage = 22, .rate = 0.95f, .reach = 2.2f, .speed = 6.5f, .exp = 0},
    {.maxHealth = 200, .damage = 27, .rate = 1.0f, .reach = 2.2f, .speed = 6.8f, .exp = 0},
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

// The gate defence's enemy by template index: 0 spearman, 1 infantry, 2 cavalry, 3–5 their veterans
// (from the 50th level), 6 the ram of every fifth level, 7 the warlord of every tenth. Enemies are slow
// hitters with deep health: the line meets them first, and a gate reached by the survivors of a broken
// line is battered over many seconds rather than broken in a few, so the squads bought meanwhile (whom
// the attackers at the gate leave alone, its targets being nearer) can still win the fight with a spent
// gate. Experience follows how long each takes to kill.
constexpr UnitStats kEnemy[8] = {
    // Spearman: the first waves' soldier. Nine of them are the tutorial deck's first fights; eighteen
    // and a warlord at the 30th level are not, so the weakest kind still needs the city's upgrades.
    {.maxHealth = 140, .damage = 7, .rate = 0.8f, .reach = 2.4f, .speed = 3.0f, .exp = 3},
    // Infantry: sturdy, the mainstay from the fifth level; a wave of it alone is the tutorial deck's
    // limit from the 12th level. Its blow (7) is a gate's measure: a line lost to a crowd of them leaves
    // the gate standing for 15 s or more, time to see the fall coming and send what the pool holds.
    {.maxHealth = 240, .damage = 7, .rate = 0.9f, .reach = 1.8f, .speed = 3.0f, .exp = 5},
    // Cavalry: from the 20th level, fast and the toughest soldier; it is why the 20s need researched
    // tiers, the blacksmith and a stronger wall. 440 health and a blow of 9: at 600 and 11 the 20th
    // wave held a careful player for four fights on the first day, and its crowd broke a gate in 13 s;
    // at 520 (veterans 700) a wave of cavalry alone was lost nine times in ten by any player, however
    // far the city had grown, so the cavalry waves alone decided how far a player got.
    {.maxHealth = 440, .damage = 9, .rate = 0.8f, .reach = 2.2f, .speed = 5.2f, .exp = 8},
    // Veterans (from the 50th level): tougher than their kinds, with blows no heavier, since the 50th
    // wave brings them in a crowd with the ram and the warlord. A point heavier (8.5 / 7.5 / 8) they broke
    // the gate in 14 s once the blacksmith's levels brought a player there on the second day; at 400 /
    // 340 / 600 health the 50th wave held a careful player for a whole day (one fight in 22 won).
    {.maxHealth = 340, .damage = 7.5f, .rate = 0.9f, .reach = 2.4f, .speed = 3.1f, .exp = 8},
    {.maxHealth = 290, .damage = 6.5f, .rate = 1.0f, .reach = 1.8f, .speed = 3.1f, .exp = 10},
    {.maxHealth = 520, .damage = 7, .rate = 0.9f, .reach = 2.2f, .speed = 5.4f, .exp = 14},
    // The ram (see kRam): its numbers live there.
    {.maxHealth = 0, .damage = 0, .rate = 0, .reach = 0, .speed = 0, .exp = 0},
    // Warlord: a slow champion closing every tenth wave; worth a few squads' attention on its own. A
    // blow of 8.5: at 11, with the tenth wave's infantry, it broke a wooden gate in 14.5 s. 800 health:
    // at 1000 the 10th and 20th waves each held the first day's army for a fight or three.
    {.maxHealth = 800, .damage = 8.5f, .rate = 0.8f, .reach = 2.4f, .speed = 2.8f, .exp = 30},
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

// Short-lived effects: a melee spark, an arrow's impact.
constexpr float kSparkLifetime = 0.3f;
constexpr float kImpactLifetime = 0.25f;

// Where the gate's attack points stand: a row just in front of the gate leaves, so a crowd of
// attackers spreads along the gate instead of piling onto one spot; three across the middle 2.4 m
// rather than five across 4.8 m, so fewer of a crowd reach it at once and a lost gate falls slower.
constexpr float kAttackPointXs[] = {-1.2f, 0, 1.2f};

// ---- looks --------------------------------------------------------------------------------------------

namespace UnitColors {
constexpr Color Steel{0.8f, 0.82f, 0.86f, 1};
constexpr Color Horse{0.45f, 0.3f, 0.18f, 1};
constexpr Color Tail{0.22f, 0.15f, 0.1f, 1};  // mane and tail
constexpr Color Hoof{0.36f, 0.24f, 0.15f, 1};
constexpr Color Legs{0.26f, 0.24f, 0.22f, 1};  // hose and boots, the same for either side
constexpr Color Spark{1.0f, 0.9f, 0.5f, 1};
constexpr Color SparkCore{1.0f, 1.0f, 0.9f, 0.95f};
constexpr Color Dust{0.75f, 0.68f, 0.52f, 0.7f};
constexpr Color Bolt{0.7f, 0.45f, 1.0f, 1};
constexpr Color BoltGlow{0.8f, 0.6f, 1.0f, 0.35f};
constexpr Color BoltTrail{0.7f, 0.5f, 1.0f, 0.3f};
constexpr Color ArrowTrail{1.0f, 1.0f, 0.95f, 0.35f};
constexpr Color Cape{0.6f, 0.1f, 0.5f, 1};
// The enemy's veterans darker, the warlord black.
constexpr Color EnemyVeteran{0.45f, 0.08f, 0.08f, 1};
constexpr Color Warlord{0.12f, 0.1f, 0.1f, 1};
constexpr Color PlayerBar{0.25f, 0.6f, 1.0f, 1};
}  // namespace UnitColors

// A tier's trim, on helmet and shield: bronze, silver, gold, so a glance tells tier 3 from tier 1.
constexpr Color kTierTrim[3] = {{0.72f, 0.45f, 0.2f, 1}, {0.85f, 0.87f, 0.92f, 1}, {0.98f, 0.82f, 0.2f, 1}};
// Each tier stands a little taller.
constexpr float kTierScale[3] = {1.0f, 1.08f, 1.16f};

// A soldier: a low-poly figure (legs, a tunic in its side's colour, arms, a head) with the helmet or hat,
// the weapon and the shield of its kind. The legs and the free arm swing with each step, the weapon arm
// comes down with each strike. Cavalry rides a horse whose legs stride in diagonal pairs, the hero wears
// a crown and a cape; the tier shows in the trim and the height. Every part is a box, a cylinder, a
// cone or a sphere of the shared meshes, ten to fifteen a soldier. Far down the field (a few pixels tall)
// a soldier is four to seven: its arms, shield, trim and gear dropped and its legs one block.
Parts SoldierParts(Kind kind, Color side, Color trim, float s) {
    using namespace UnitColors;
    Parts p;
    auto at = [s](float x, float y, float z) { return Vec3{x * s, y * s, z * s}; };
    const bool mounted = kind == Kind::Cavalry;
    // The rider's hips sit on the horse's back; a walker's hips are 0.8 m up.
    const float up = mounted ? 0.75f : 0;
    if (mounted) {
        p.push_back(P(Shape::Box, at(0, 1.15f, 0), at(0.9f, 0.8f, 2.0f), Horse));
        p.push_back(P(Shape::Box, at(0, 1.75f, 0.95f), at(0.42f, 0.9f, 0.5f), Horse, Quat::Euler(25, 0, 0)));
        p.push_back(P(Shape::Box, at(0, 2.1f, 1.35f), at(0.38f, 0.38f, 0.8f), Horse));
        p.push_back(Near(P(Shape::Box, at(0, 2.0f, 0.8f), at(0.1f, 0.5f, 0.5f), Tail, Quat::Euler(25, 0, 0))));
        p.push_back(Near(P(Shape::Box, at(0, 1.2f, -1.1f), at(0.14f, 0.7f, 0.16f), Tail, Quat::Euler(-25, 0, 0))));
        p.push_back(P(Shape::Box, at(0, 1.2f, 0), at(0.96f, 0.5f, 1.0f), side));  // caparison
        // Front-left with back-right, front-right with back-left.
        for (float x : {-0.3f, 0.3f})
            for (float z : {-0.75f, 0.75f})
                p.push_back(Limb(Near(P(Shape::Box, at(x, 0.4f, z), at(0.2f, 0.8f, 0.22f), Hoof)), at(x, 0.8f, z),
                                 (x < 0) == (z > 0) ? Motion::Stride : Motion::CounterStride, 28));
        for (float z : {-0.75f, 0.75f})  // far off, a pair of legs is one block
            p.push_back(Far(P(Shape::Box, at(0, 0.4f, z), at(0.8f, 0.8f, 0.22f), Hoof)));
        for (float x : {-0.52f, 0.52f})  // the rider's legs down the horse's flanks
            p.push_back(Near(P(Shape::Box, at(x, 1.3f, 0.1f), at(0.2f, 0.7f, 0.28f), Legs)));
    } else {
        p.push_back(Limb(Near(P(Shape::Box, at(-0.17f, 0.4f, 0), at(0.26f, 0.8f, 0.3f), Legs)), at(-0.17f, 0.8f, 0),
                         Motion::Stride));
        p.push_back(Limb(Near(P(Shape::Box, at(0.17f, 0.4f, 0), at(0.26f, 0.8f, 0.3f), Legs)), at(0.17f, 0.8f, 0),
                         Motion::CounterStride));
        p.push_back(Far(P(Shape::Box, at(0, 0.4f, 0), at(0.6f, 0.8f, 0.3f), Legs)));  // both, far off
    }
    // Tunic (a mage's robe reaches the knees) and head.
    if (kind == Kind::Mage)
        p.push_back(P(Shape::Box, at(0, 0.95f, 0), at(0.76f, 1.2f, 0.5f), side));
    else
        p.push_back(P(Shape::Box, at(0, 1.19f + up, 0), at(0.72f, 0.78f, 0.46f), side));
    p.push_back(P(Shape::Sphere, at(0, 1.86f + up, 0), at(0.52f, 0.54f, 0.52f), Colors::Skin));
    // The free (left) arm swings against the left leg; the weapon (right) arm is held forward.
    const Vec3 leftShoulder = at(-0.47f, 1.52f + up, 0), rightShoulder = at(0.47f, 1.52f + up, 0);
    const LookPart leftArm = Near(P(Shape::Box, at(-0.47f, 1.2f + up, 0), at(0.2f, 0.66f, 0.24f), side));
    if (mounted)
        p.push_back(leftArm);
    else
        p.push_back(Limb(leftArm, leftShoulder, Motion::CounterStride, 24));
    const Quat raised = Quat::Euler(-60, 0, 0);
    const Vec3 hand = at(0.47f, 1.17f + up, 0.61f);
    auto strike = [&](LookPart part, float degrees = 70) {
        p.push_back(Swung{part, degrees, rightShoulder});
    };
    strike(Near(P(Shape::Box, at(0.47f, 1.345f + up, 0.3f), at(0.2f, 0.66f, 0.24f), side, raised)));
    // A shield on the left forearm, its face to the front: a rim in the tier's trim round the side's
    // colour, so the enemy's shields show their colour and the player's, seen from behind, the trim.
    auto shield = [&](float width) {
        p.push_back(Near(P(Shape::Cylinder, at(-0.5f, 1.15f + up, 0.3f), at(width, 0.1f, width), trim,
                           Quat::Euler(90, 0, 0))));
        p.push_back(Near(P(Shape::Cylinder, at(-0.5f, 1.15f + up, 0.34f), at(width * 0.72f, 0.1f, width * 0.72f),
                           side, Quat::Euler(90, 0, 0))));
    };
    switch (kind) {
        case Kind::Infantry:
            p.push_back(Near(P(Shape::Cylinder, at(0, 2.0f, 0), at(0.7f, 0.2f, 0.7f), trim)));  // kettle helm
            strike(P(Shape::Box, hand + at(0, 0.43f, 0.25f), at(0.1f, 1.0f, 0.1f), Steel, Quat::Euler(30, 0, 0)));
            shield(0.8f);
            break;
        case Kind::Spearman:
            p.push_back(P(Shape::Cone, at(0, 2.2f, 0), at(0.62f, 0.5f, 0.62f), trim));
            strike(P(Shape::Cylinder, hand + at(0, 0.7f, 0.4f), at(0.08f, 2.8f, 0.08f), Colors::Timber,
                     Quat::Euler(30, 0, 0)),
                   55);
            strike(P(Shape::Cone, hand + at(0, 2.05f, 1.18f), at(0.18f, 0.4f, 0.18f), Steel, Quat::Euler(30, 0, 0)),
                   55);
            shield(0.6f);
            break;
        case Kind::Archer:
            p.push_back(P(Shape::Cone, at(0, 2.15f, 0), at(0.66f, 0.55f, 0.66f), trim));  // hood
            // The bow in the left hand, the quiver on the back; the right arm draws with each shot.
            p.push_back(Near(P(Shape::Box, at(-0.5f, 1.25f, 0.3f), at(0.07f, 1.5f, 0.12f), Colors::Timber)));
            p.push_back(Near(P(Shape::Cylinder, at(0.15f, 1.35f, -0.34f), at(0.26f, 0.8f, 0.26f), Colors::Plank,
                               Quat::Euler(-15, 0, 0))));
            break;
        case Kind::Mage:
            p.push_back(Near(P(Shape::Cylinder, at(0, 2.05f, 0), at(0.84f, 0.06f, 0.84f), trim)));  // brim
            p.push_back(P(Shape::Cone, at(0, 2.5f, 0), at(0.6f, 0.9f, 0.6f), trim));          // hat
            strike(P(Shape::Cylinder, hand + at(0, 0.3f, 0), at(0.09f, 2.2f, 0.09f), Colors::Timber), 45);
            strike(P(Shape::Sphere, hand + at(0, 1.45f, 0), at(0.34f, 0.34f, 0.34f), Bolt), 45);
            break;
        case Kind::Cavalry:
            p.push_back(P(Shape::Sphere, at(0, 2.77f, 0), at(0.58f, 0.42f, 0.58f), trim));
            p.push_back(Near(P(Shape::Box, at(0, 2.98f, -0.05f), at(0.08f, 0.22f, 0.42f), trim)));  // crest
            strike(P(Shape::Cylinder, hand + at(0, 0.3f, 0.9f), at(0.08f, 3.0f, 0.08f), Steel, Quat::Euler(70, 0, 0)),
                   35);
            shield(0.7f);
            break;
        case Kind::King:
            p.push_back(P(Shape::Cylinder, at(0, 2.14f, 0), at(0.56f, 0.22f, 0.56f), Colors::Gold));  // crown
            for (float x : {-0.2f, 0.2f})
                p.push_back(Near(P(Shape::Cone, at(x, 2.32f, 0), at(0.12f, 0.18f, 0.12f), Colors::Gold)));
            p.push_back(P(Shape::Box, at(0, 1.1f, -0.3f), at(0.8f, 1.4f, 0.08f), Cape, Quat::Euler(-8, 0, 0)));
            strike(P(Shape::Box, hand + at(0, 0.5f, 0.29f), at(0.12f, 1.15f, 0.12f), Colors::Gold,
                     Quat::Euler(30, 0, 0)));
            break;
    }
    return p;
}

// The health bar's height over each kind: over the head, the rider's head or the ram's frame.
float BarHeight(Kind kind, float s) { return (kind == Kind::Cavalry ? 3.6f : 2.7f) * s; }

Parts RamParts() {
    using Colors::Iron;
    return {P(Shape::Box, {0, 0.7f, 0}, {1.6f, 0.5f, 3.6f}, Colors::Timber),
            P(Shape::Cylinder, {0, 1.5f, 0.4f}, {0.6f, 4.0f, 0.6f}, Colors::Plank, Quat::Euler(90, 0, 0)),
            P(Shape::Cone, {0, 1.5f, 2.55f}, {0.75f, 0.5f, 0.75f}, Iron, Quat::Euler(90, 0, 0)),
            P(Shape::Box, {0, 2.3f, 0}, {1.9f, 0.15f, 3.2f}, Colors::Enemy),  // the roof over its crew
            P(Shape::Cylinder, {-0.9f, 0.45f, -1.1f}, {0.9f, 0.2f, 0.9f}, Iron, Quat::Euler(0, 0, 90)),
            P(Shape::Cylinder, {0.9f, 0.45f, -1.1f}, {0.9f, 0.2f, 0.9f}, Iron, Quat::Euler(0, 0, 90)),
            P(Shape::Cylinder, {-0.9f, 0.45f, 1.1f}, {0.9f, 0.2f, 0.9f}, Iron, Quat::Euler(0, 0, 90)),
            P(Shape::Cylinder, {0.9f, 0.45f, 1.1f}, {0.9f, 0.2f, 0.9f}, Iron, Quat::Euler(0, 0, 90))};
}

// ---- templates ----------------------------------------------------------------------------------------

// A star of shards round a bright core that flares out and fades: where a blow or a shot lands.
Parts BurstParts(Color core, Color shards, float size) {
    Parts p{P(Shape::Sphere, {}, {size, size, size}, core)};
    const float r = size * 0.55f, len = size * 0.9f, w = size * 0.16f;
    for (int i = 0; i < 6; ++i) {
        const Quat turn = Quat::Euler(static_cast<float>(i % 3) * 60 - 60, static_cast<float>(i) * 60, 0);
        p.push_back(P(Shape::Box, turn * Vec3{0, 0, r}, {w, w, len}, shards, turn));
    }
    return p;
}

Template ImpactTemplate(Color color) {
    return Template("Impact", [color](GameObject& o) {
        AddLook(o, BurstParts(color, UnitColors::Dust, 0.6f));
        Burst& burst = o.Add<Burst>();
        burst.life = kImpactLifetime;
        burst.startScale = 0.4f;
        burst.endScale = 1.6f;
        o.Add<DestroyTimer>().timer = kImpactLifetime;
    });
}

// An arrow or a bolt: it flies at 70 m/s and hits once; the shooter sets its damage and kind.
Template ProjectileTemplate(const std::string& name, bool bolt) {
    Template impact = ImpactTemplate(bolt ? UnitColors::Bolt : UnitColors::Spark);
    return Template(name, [bolt, impact](GameObject& o) {
        // Each drawn with a faint streak behind it, so a shot reads as a line across the field.
        if (bolt)
            AddLook(o, {P(Shape::Sphere, {0, 0, 0}, {0.55f, 0.55f, 0.55f}, UnitColors::Bolt),
                        P(Shape::Sphere, {0, 0, -0.2f}, {0.75f, 0.75f, 0.75f}, UnitColors::BoltGlow),
                        P(Shape::Sphere, {0, 0, -1.3f}, {0.35f, 0.35f, 2.4f}, UnitColors::BoltTrail)});
        else
            AddLook(o, {P(Shape::Box, {0, 0, 0}, {0.08f, 0.08f, 1.2f}, Colors::Timber),
                        P(Shape::Cone, {0, 0, 0.65f}, {0.16f, 0.2f, 0.16f}, UnitColors::Steel,
                          Quat::Euler(90, 0, 0)),
                        P(Shape::Box, {0, 0, -0.5f}, {0.2f, 0.04f, 0.3f}, Colors::Plaster),  // fletching
                        P(Shape::Box, {0, 0, -1.6f}, {0.05f, 0.05f, 2.2f}, UnitColors::ArrowTrail)});
        BulletScript& bullet = o.Add<BulletScript>();
        bullet.hitPrefab = impact;
    });
}

// A player soldier (melee, or ranged for archers and mages) of one kind and tier.
Template PlayerUnitTemplate(Kind kind, int tier, const UnitStats& stats, const Template& projectile,
                            const Template& spark, bool castleHero = false) {
    static const char* const kNames[] = {"Infantry", "Spearman", "Archer", "Mage", "Cavalry", "King"};
    static const char* const kKinds[] = {UnitKinds::Infantry, UnitKinds::Spearman, UnitKinds::Archer,
                                         UnitKinds::Mage,     UnitKinds::Cavalry,  UnitKinds::King};
    const int k = static_cast<int>(kind);
    std::string name = std::string(kNames[k]) + (kind == Kind::King ? "" : std::to_string(tier));
    return Template(name, [=](GameObject& o) {
        o.tag = Tags::Player;
        if (castleHero) o.Add<CastleHero>();
        float s = kTierScale[tier - 1];
        Look& look = AddSoldierLook(o, kind, Colors::Player, kTierTrim[tier - 1], s);
        look.barFill = 1;
        look.barHeight = BarHeight(kind, s);
        look.barColor = UnitColors::PlayerBar;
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

Template RamTemplate() {
    return Template("Ram", [](GameObject& o) {
        o.tag = Tags::Enemy;
        Look& look = AddLook(o, RamParts(), Pose::Unit);
        look.barFill = 1;
        look.barHeight = 3.0f;
        look.barWidth = 2.0f;
        look.barColor = Colors::EnemyBar;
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

}  // namespace

Effects MakeEffects() {
    return {ProjectileTemplate("Arrow", false), ProjectileTemplate("Bolt", true), Spark()};
}

void FillDeployment(AllySpawner& ally, const Effects& effects) {
    const Template &arrow = effects.arrow, &spark = effects.spark;
    for (size_t t = 0; t < 3; ++t) {
        int tier = static_cast<int>(t) + 1;
        ally.infantryPrefab.push_back(PlayerUnitTemplate(Kind::Infantry, tier, kInfantry[t], arrow, spark));
        ally.spearmanPrefab.push_back(PlayerUnitTemplate(Kind::Spearman, tier, kSpearman[t], arrow, spark));
        ally.archerPrefab.push_back(PlayerUnitTemplate(Kind::Archer, tier, kArcher[t], arrow, spark));
        ally.magePrefab.push_back(PlayerUnitTemplate(Kind::Mage, tier, kMage[t], effects.bolt, spark));
        ally.cavaleryPrefab.push_back(PlayerUnitTemplate(Kind::Cavalry, tier, kCavalry[t], arrow, spark));
    }
}

Template Hero(const Effects& effects) {
    return PlayerUnitTemplate(Kind::King, 1, kKing, effects.arrow, effects.spark);
}

Template CastleHeroTemplate(const Effects& effects) {
    return PlayerUnitTemplate(Kind::King, 1, kKing, effects.arrow, effects.spark, true);
}

Template Attacker(int index, const Template& coinsText) {
    return index == 6 ? RamTemplate() : EnemySoldier(index, coinsText, kEnemy[index]);
}

Template EnemySoldier(int index, const Template& coinsText, const UnitStats& stats) {
    static const char* const kNames[8] = {
        "EnemySpearman",        "EnemyInfantry",       "EnemyCavalry", "EnemySpearmanVeteran",
        "EnemyInfantryVeteran", "EnemyCavalryVeteran", "Ram",          "EnemyWarlord"};
    static const Kind kLooks[8] = {Kind::Spearman, Kind::Infantry, Kind::Cavalry,  Kind::Spearman,
                                   Kind::Infantry, Kind::Cavalry,  Kind::Infantry, Kind::Infantry};
    static const char* const kKinds[8] = {UnitKinds::Spearman, UnitKinds::Infantry, UnitKinds::Cavalry,
                                          UnitKinds::Spearman, UnitKinds::Infantry, UnitKinds::Cavalry,
                                          UnitKinds::Ram,      UnitKinds::Infantry};
    return Template(kNames[index], [=](GameObject& o) {
        o.tag = Tags::Enemy;
        bool veteran = index >= 3 && index <= 5;
        bool warlord = index == 7;
        Color side = warlord ? UnitColors::Warlord : veteran ? UnitColors::EnemyVeteran : Colors::Enemy;
        Color trim = warlord ? Colors::Gold : veteran ? kTierTrim[1] : Colors::Iron;
        float s = warlord ? 1.45f : veteran ? 1.1f : 1.0f;
        Kind kind = kLooks[index];
        Look& look = AddSoldierLook(o, kind, side, trim, s);
        look.barFill = 1;
        look.barHeight = BarHeight(kind, s);
        look.barColor = Colors::EnemyBar;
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

Template CoinsText() {
    return Template("CoinsText", [](GameObject& o) {
        WorldText& text = o.Add<WorldText>();
        text.color = Colors::Gold;
        text.icon = Keys::Coins;  // the reward's coin rides up with its number
        FloatingText& floating = o.Add<FloatingText>();
        floating.goldText = Ref<WorldText>(text);
    });
}

Template Spark() {
    return Template("HitSpark", [](GameObject& o) {
        AddLook(o, BurstParts(UnitColors::SparkCore, UnitColors::Spark, 0.6f));
        Burst& burst = o.Add<Burst>();
        burst.life = kSparkLifetime;
        burst.startScale = 0.5f;
        burst.endScale = 1.8f;
        o.Add<DestroyTimer>().timer = kSparkLifetime;
    });
}

Template GateTargets() {
    return Template("GateTargets", [](GameObject& o) {
        // "Friendly" on the root, so the clearing between fights takes it whole.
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

Color TierTrim(int tier) { return kTierTrim[tier - 1]; }

Look& AddSoldierLook(GameObject& object, Kind kind, Color side, Color trim, float s) {
    return AddLook(object, SoldierParts(kind, side, trim, s), Pose::Unit);
}

void AddBody(GameObject& object, float radius, float speed, float stopping) {
    auto& agent = object.Add<NavAgent>();
    agent.speed = speed;
    agent.radius = radius;
    agent.stoppingDistance = stopping;
    object.Add<SphereCollider>().radius = radius;
    object.Add<AudioSource>();
}

}  // namespace BattleCommon

// Melee on the field: soldiers walk to what they found, strike on their countdown, and the blows reach
// health components and, through the gate relay, the gate; scenery soldiers take their poses.
#include <cmath>

#include "battle/BattleFixture.h"
#include "battle/FightingUnit.h"
#include "battle/GateScript.h"
#include "battle/InfantryInFormation.h"

namespace {

class MeleeTest : public BattleFixture {};

TEST_F(MeleeTest, ASoldierWalksToTheEnemyStrikesOnItsCountdownAndCollectsTheKill) {
    SaveStore::SetInt(Keys::Coins, 0);
    FightManager& manager = Manager();
    manager.currentEnemies = 1;
    Template spark("Spark", [](GameObject&) {});
    Template soldierTemplate =
        PlayerTemplate({.kind = UnitKinds::Cavalry, .damage = 8, .rate = 2, .reach = 2});
    PlayerInfantry& rider = Make<PlayerInfantry>(soldierTemplate, {0, 0, 0});
    rider.hitParticle = spark;
    // A standing enemy: it has no one to fight, so it waits for the rider.
    EnemyInfantry& foe =
        Make<EnemyInfantry>(EnemyTemplate({.kind = UnitKinds::Infantry, .maxHealth = 100}), {0, 0, 12});
    foe.enemyTag = "Nobody";
    Healthscript& health = *foe.gameObject().Get<Healthscript>();
    Step(6);
    // 8 × 1.25 (cavalry on infantry) = 10 a blow, two blows a second once there.
    EXPECT_LT(health.currentHealth, 100);
    EXPECT_EQ(static_cast<int>(health.currentHealth) % 10, 0);
    EXPECT_LE(Vec3::Distance(rider.gameObject().position(), foe.gameObject().position()), 2.05f);
    size_t sparks = 0;
    app.runtime().ForEachObject([&](GameObject& o) { sparks += o.name == "Spark"; });
    EXPECT_GT(sparks, 0u);
    Ref<GameObject> body = &foe.gameObject();
    Step(6);
    EXPECT_FALSE(body);  // fallen and removed
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 10);
    EXPECT_EQ(SaveStore::GetInt(Keys::Kills), 1);
    EXPECT_EQ(manager.currentEnemies, 0);
    // With its enemy gone the rider goes back to the rally point.
    Step(3);
    EXPECT_FALSE(rider.target);
    EXPECT_NEAR(rider.agent->destination().z, -40, 0.5f);
}

TEST_F(MeleeTest, EnemySoldiersBreakTheGateThroughItsAttackPointsAndFightTheSoldiersOnTheWay) {
    SaveStore::SetInt(Keys::Level, 20);  // 110 %
    FightManager& manager = Manager();
    manager.maxGateHealth = manager.gateHealth = 500;
    Template gatePoint("Gate point", [](GameObject& o) {
        o.tag = Tags::Player;
        o.Add<ObjectHealth>();
        o.Add<AttackDistance>();
    });
    Make(gatePoint, {0, 0, -20});
    EnemyInfantry& foe =
        Make<EnemyInfantry>(EnemyTemplate({.kind = UnitKinds::Spearman, .rate = 1}), {0, 0, 10});
    // A soldier of the player on the way is nearer than the gate: it takes the blows.
    GameObject& guard = Make(PlayerTemplate({.maxHealth = 1000, .damage = 0}), {0, 0, 0});
    Step(8);
    EXPECT_FLOAT_EQ(foe.damage, 5.5f);
    EXPECT_LT(guard.Get<Healthscript>()->currentHealth, 1000);
    EXPECT_FLOAT_EQ(manager.gateHealth, 500);
    // Without it the soldier goes on to the gate's attack point, and each blow is the gate's.
    Destroy(guard);
    Step(12);
    EXPECT_LT(manager.gateHealth, 500);
    EXPECT_NEAR(std::fmod(500 - manager.gateHealth, 5.5f), 0, 1e-3f);
}

TEST_F(MeleeTest, AStrikeReachesAHealthHolderWithoutAHealthComponent) {
    Template holder("Holder", [](GameObject& o) {
        o.tag = Tags::Enemy;
        o.Add<GateScript>();
    });
    GateScript& gate = Make<GateScript>(holder, {0, 0, 3});
    Make(PlayerTemplate({.damage = 7, .rate = 1, .reach = 3.5f}), {0, 0, 0});
    Step(1.2);
    EXPECT_FLOAT_EQ(gate.currentGateHealth, 100 - 7 * 2);
}

TEST_F(MeleeTest, SceneryTakesItsPoseAfterARandomMomentAndMarchersFaceTheirSight) {
    GameObject& fighter = scene().Create("Scenery fighter");
    Animator& pose = fighter.Add<Animator>();
    FightingUnit& unit = fighter.Add<FightingUnit>();
    GameObject& destination = scene().Create("Destination");
    destination.localPosition = {0, 0, 10};
    GameObject& sight = scene().Create("Sight");
    sight.localPosition = {20, 0, 10};
    GameObject& marcher = scene().Create("Marcher");
    marcher.Add<NavAgent>().stoppingDistance = 0.5f;
    Animator& legs = marcher.Add<Animator>();
    InfantryInFormation& march = marcher.Add<InfantryInFormation>();
    march.destination = &destination;
    march.objectToLookAt = &sight;
    Frame();
    EXPECT_GE(unit.timeUntilAttack, 0);
    EXPECT_LE(unit.timeUntilAttack, 2);
    EXPECT_EQ(legs.GetInteger("Condition"), Condition::Moving);
    Step(unit.timeUntilAttack + 0.05);
    EXPECT_EQ(pose.GetInteger("Condition"), 2);
    Step(5);
    EXPECT_EQ(legs.GetInteger("Condition"), Condition::Idle);
    EXPECT_GT(Vec3::Dot(marcher.forward(), Vec3{1, 0, 0}), 0.99f);
}

}  // namespace

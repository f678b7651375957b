// Rams, the plain health holder and the gate that opens for the player's soldiers.
#include "battle/GateOpenScript.h"
#include "battle/GateScript.h"
#include "battle/Healthscript.h"
#include "battle/Ram.h"
#include "campaign/Monster.h"
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "scenes/FightSceneFixture.h"

namespace {

// Runs rams, health holders and the wood gate inside a loaded fight scene. Objects come from the
// spawner's own ram entry or are built by hand, then app.Frame() and Step() move the game on and
// the tests read the scripts' public fields. Where a level matters it is stored before
// LoadFight(), and fight() and spawner() are used only after it.
class RamAndGatesTest : public FightSceneFixture {};

TEST_F(RamAndGatesTest, ARamWithoutHitPointsOfItsOwnDiesInItsFirstFrame) {
    SaveStore::SetInt(Keys::Level, 5);
    LoadFight();
    StartWithoutHero();
    GameObject& ram = spawner().spawns[6].Instantiate({0, 0, 40});
    ram.Get<Ram>()->maxHealth = 0;
    ram.Get<Ram>()->countedInWave = true;
    // The ram was placed by hand, so the count is raised by hand to match countedInWave. Its death
    // then takes off the one added here.
    fight().currentEnemies += 1;
    int before = fight().currentEnemies;
    app.Frame();
    EXPECT_TRUE(ram.Get<Ram>()->dead);
    EXPECT_EQ(ram.tag, Tags::DeadEnemy);
    EXPECT_EQ(fight().currentEnemies, before - 1);
    EXPECT_EQ(fight().waveCoinReward, 10);
    // Death and removal are separate: the ram is retagged at once, and its object is gone by 2.1
    // s.
    Step(2.1);
    EXPECT_EQ(app.runtime().FindByName("Ram"), nullptr);
}

TEST_F(RamAndGatesTest, ARamDrivesToTheGateAndBattersItFiveAtATime) {
    SaveStore::SetInt(Keys::Level, 30);
    LoadFight();
    StartWithoutHero();
    // With the waves stopped, the ram is the only attacker that can change the gate's health.
    spawner().StopAllRoutines();
    GameObject& ram = spawner().spawns[6].Instantiate({0, 0, 14});
    Step(0.1);
    // At "Level" 30 its health component holds 115 % of its base; its blows stay 5.
    EXPECT_FLOAT_EQ(ram.Get<Healthscript>()->_finalMaxHealth, 1200 * 1.15f);
    float full = fight().gateHealth;
    // Stops on the very frame of the first blow, or after 2400 frames, so that the 1.05 s below
    // hold exactly one more.
    for (int i = 0; i < 40 * 60 && fight().gateHealth == full; ++i) app.Frame();
    EXPECT_FLOAT_EQ(fight().gateHealth, full - 5);
    Step(1.05);  // a strike every second
    EXPECT_FLOAT_EQ(fight().gateHealth, full - 10);
}

TEST_F(RamAndGatesTest, AHolderOfThirtyFallsToThirtyAndKeepsOneAfterTwentyNine) {
    LoadFight();
    for (float hit : {30.f, 29.f}) {
        GameObject& o = app.runtime().activeScene().Create("Holder");
        Monster& monster = o.Add<Monster>();
        GateScript& holder = o.Add<GateScript>();
        holder.monster = Ref<Monster>(monster);
        app.Frame();
        // Empties the log, so the next Take() returns only what SetMaxHealth wrote.
        Logs::Take();
        holder.SetMaxHealth(30);
        EXPECT_EQ(Logs::Take(), std::vector<std::string>{"monster health:30"});
        holder.TakeDamage(hit, "infantry");
        EXPECT_FLOAT_EQ(holder.currentGateHealth, hit == 30 ? 0 : 1);
        EXPECT_EQ(monster.dead, hit == 30);
        Destroy(o);
    }
    // Without a monster the holder keeps 100 points.
    GameObject& plain = app.runtime().activeScene().Create("PlainHolder");
    GateScript& holder = plain.Add<GateScript>();
    app.Frame();
    EXPECT_FLOAT_EQ(holder.currentGateHealth, 100);
}

TEST_F(RamAndGatesTest, OneSoldierLeavingTheGateClosesItThoughAnotherStaysInside) {
    LoadFight();
    GameObject& gate = *fight().woodGate;
    Animator& anim = *gate.Get<Animator>();
    auto soldier = [&](const std::string& name, Vec3 at) -> GameObject& {
        GameObject& o = app.runtime().activeScene().Create(name);
        o.tag = Tags::Player;
        o.localPosition = at;
        o.Add<SphereCollider>().radius = 0.4f;
        return o;
    };
    GameObject& a = soldier("A", {-1, 1, 2});
    // B is never moved. It still stands inside when A leaves, which shows that the gate does not
    // count who remains.
    soldier("B", {1, 1, 2});
    app.Frame();
    app.Frame();
    EXPECT_TRUE(gate.Get<GateOpenScript>()->gateOpened);
    EXPECT_EQ(anim.GetInteger("Condition"), 1);
    a.SetPosition({-1, 1, 20});
    app.Frame();
    app.Frame();
    EXPECT_FALSE(gate.Get<GateOpenScript>()->gateOpened);
    EXPECT_EQ(anim.GetInteger("Condition"), 0);
    // An enemy in the volume opens nothing.
    GameObject& enemy = soldier("C", {0, 1, 3});
    // The helper tags its objects as the player's, so the tag is changed before a frame can run.
    enemy.tag = Tags::Enemy;
    Step(0.1);
    EXPECT_EQ(anim.GetInteger("Condition"), 0);
}

}  // namespace

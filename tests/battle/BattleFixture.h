#pragma once
// A small battlefield for the combatants' tests: a headless runtime, an in-memory store, a flat walkable
// field with a rally point, and unit templates built the way the fight scene builds them (behaviour,
// health component with its link, agent, animator, tag). Units are made from templates so they reach
// the target search as spawned units do.
#include <gtest/gtest.h>

#include <string>

#include "app/headless/Headless.h"
#include "battle/ArcherScript.h"
#include "battle/AttackDistance.h"
#include "battle/BulletScript.h"
#include "battle/EnemyInfantry.h"
#include "battle/FightManager.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "battle/PlayerInfantry.h"
#include "battle/TargetSearch.h"
#include "core/Vocabulary.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Nav.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"

struct UnitStats {
    std::string kind = UnitKinds::Infantry;
    float maxHealth = 40;
    float damage = 10;
    float rate = 1;    // melee: attacks per second; ArcherScript: seconds between shots
    float reach = 2;   // melee reach, or ArcherScript's attackRange
    float range = 15;  // search radius
    float speed = 3.5f;
    float stopping = 1;
};

class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        Random::Seed(1);
        TargetSearch::SetMode(TargetSearch::Mode::Grid);
        Scene& s = scene();
        GameObject& ground = s.Create("Field");
        ground.Add<NavSurface>().size = {120, 120};
        GameObject& rally = s.Create("RallyPoint");
        rally.tag = Tags::RallyPoint;
        rally.localPosition = {0, 0, -40};
        Logs::Take();
        Audio::ClearPlayed();
    }
    void TearDown() override {
        TargetSearch::SetMode(TargetSearch::Mode::Grid);
        SaveStore::Close();
    }

    Scene& scene() { return app.runtime().activeScene(); }
    void Frame() { app.Frame(); }
    void Step(double seconds) { app.Step(seconds); }

    // The gate defence's manager, started (its start clears the field, so make it before the units).
    FightManager& Manager() {
        GameObject& o = scene().Create("FightManager");
        FightManager& m = o.Add<FightManager>();
        Frame();
        return m;
    }

    // What every unit template below has: legs that walk at the unit's speed and stop at its distance,
    // an animator, and (added after the unit's own behaviour) its health.
    static void AddLegs(GameObject& o, const UnitStats& stats) {
        NavAgent& legs = o.Add<NavAgent>();
        legs.speed = stats.speed;
        legs.stoppingDistance = stats.stopping;
        o.Add<Animator>();
    }
    static Healthscript& AddHealth(GameObject& o, const UnitStats& stats) {
        Healthscript& health = o.Add<Healthscript>();
        health.unitType = stats.kind;
        health.maxHealth = stats.maxHealth;
        return health;
    }

    // A soldier of the player (PlayerInfantry; "archer" and "mage" of this behaviour shoot `bullet`).
    Template PlayerTemplate(UnitStats stats, Template bullet = {}) {
        return Template("Player " + stats.kind, [stats, bullet](GameObject& o) {
            o.tag = Tags::Player;
            AddLegs(o, stats);
            PlayerInfantry& unit = o.Add<PlayerInfantry>();
            unit.unitType = stats.kind;
            unit.damage = stats.damage;
            unit.meleeAttackRate = stats.rate;
            unit.meleeAttackRange = stats.reach;
            unit.range = stats.range;
            unit.bulletPrefab = bullet;
            Healthscript& health = AddHealth(o, stats);
            health.playerInfantry = &unit;
            unit.healthscript = &health;
        });
    }
    Template ArcherTemplate(UnitStats stats, Template bullet) {
        return Template("Archer " + stats.kind, [stats, bullet](GameObject& o) {
            o.tag = Tags::Player;
            AddLegs(o, stats);
            ArcherScript& unit = o.Add<ArcherScript>();
            unit.unitType = stats.kind;
            unit.damage = stats.damage;
            unit.attackRate = stats.rate;
            unit.attackRange = stats.reach;
            unit.range = stats.range;
            unit.bulletPrefab = bullet;
            Healthscript& health = AddHealth(o, stats);
            health.archerScript = &unit;
            unit.healthscript = &health;
        });
    }
    Template EnemyTemplate(UnitStats stats) {
        return Template("Enemy " + stats.kind, [stats](GameObject& o) {
            o.tag = Tags::Enemy;
            AddLegs(o, stats);
            EnemyInfantry& unit = o.Add<EnemyInfantry>();
            unit.unitType = stats.kind;
            unit.meleeAttackRate = stats.rate;
            unit.expValue = 4;
            Healthscript& health = AddHealth(o, stats);
            health.enemyInfantry = &unit;
        });
    }
    // Something to shoot at or strike: a tagged object with a health component and no behaviour.
    Template DummyTemplate(const std::string& tag, float maxHealth = 100, const std::string& kind = "") {
        return Template("Dummy", [tag, maxHealth, kind](GameObject& o) {
            o.tag = tag;
            Healthscript& health = o.Add<Healthscript>();
            health.unitType = kind;
            health.maxHealth = maxHealth;
            health.currentHealth = health._finalMaxHealth = maxHealth;
        });
    }
    Template BulletTemplate(float damage = 7) {
        return Template("Bullet", [damage](GameObject& o) { o.Add<BulletScript>().damage = damage; });
    }

    GameObject& Make(const Template& t, Vec3 at) { return t.Instantiate(at); }
    template <class T>
    T& Make(const Template& t, Vec3 at) {
        return *Make(t, at).Get<T>();
    }

    Headless app;
};

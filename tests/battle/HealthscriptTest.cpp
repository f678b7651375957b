// Hit points: the upgrade and enemy-strength rules at start, the counter table, the killing blow and the
// enemy's one-time reward.
#include <algorithm>

#include "battle/BattleFixture.h"
#include "battle/Ram.h"

namespace {

// Checks how a unit's hit points and damage are worked out when it starts and what happens to them
// as blows land. The tests share one pattern: put levels into the save store, make units from the
// fixture's templates, run a frame so that they start, then read the components or strike with
// TakeDamage. The order matters, because the final values are expected right after that first
// frame. Tests that loop over cases destroy their units at the end of each round, so that none is
// left for the next.
class HealthscriptTest : public BattleFixture {};

// The flag tells which component carries the damage: ArcherScript for archers and mages,
// PlayerInfantry for the others. It also picks the template.
struct UpgradeCase {
    const char* kind;
    bool archerBehaviour;
    const char* healthKey;
    const char* damageKey;
};

TEST_F(HealthscriptTest, BlacksmithLevelsScaleHealthAndDamageByATenthALevel) {
    const UpgradeCase cases[] = {
        {"infantry", false, "InfantryHealthUpgradeLevel", "InfantryDamageUpgradeLevel"},
        {"spearman", false, "SpearmanHealthUpgradeLevel", "SpearmanDamageUpgradeLevel"},
        {"cavalry", false, "CavalryHealthUpgradeLevel", "CavalryDamageUpgradeLevel"},
        {"archer", true, "ArcherHealthUpgradeLevel", "ArcherDamageUpgradeLevel"},
        {"mage", true, "MageHealthUpgradeLevel", "MageDamageUpgradeLevel"},
    };
    for (const UpgradeCase& c : cases) {
        for (int level : {0, 5}) {
            SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(level));
            SaveStore::SetInt(c.healthKey, level);
            SaveStore::SetInt(c.damageKey, level);
            UnitStats stats{.kind = c.kind, .maxHealth = 40, .damage = 10};
            GameObject& unit = c.archerBehaviour ? Make(ArcherTemplate(stats, BulletTemplate()), {0, 0, 0})
                                                 : Make(PlayerTemplate(stats), {0, 0, 0});
            Frame();
            const Healthscript& health = *unit.Get<Healthscript>();
            // Each level adds a tenth of the base value: level 5 gives 1 + 5 × 0.1 = 1.5, so 40
            // hit points become 60 and 10 damage becomes 15.
            float factor = level == 0 ? 1.f : 1.5f;
            EXPECT_FLOAT_EQ(health.currentHealth, 40 * factor);
            EXPECT_FLOAT_EQ(health._finalMaxHealth, 40 * factor);
            EXPECT_FLOAT_EQ(health.healthLevel, static_cast<float>(level));
            float damage =
                c.archerBehaviour ? unit.Get<ArcherScript>()->damage : unit.Get<PlayerInfantry>()->damage;
            EXPECT_FLOAT_EQ(damage, 10 * factor);
            if (c.archerBehaviour) {
                auto logs = Logs::Take();
                // The logged bonus is only the part added to the base, 60 - 40 = 20 at level 5,
                // and the line is expected even when it is 0.
                std::string line = std::string(c.kind) + " bonus hp: " + (level == 0 ? "0" : "20");
                EXPECT_NE(std::find(logs.begin(), logs.end(), line), logs.end()) << line;
            }
            Destroy(unit);
            Frame();
        }
    }
}

TEST_F(HealthscriptTest, TheHeroFollowsHeroLevelWithItsOwnDefaults) {
    // Absent key: health reads it as 0 (60 hp), damage as 6 (6 × 2.5 + 6 = 21).
    UnitStats king{.kind = UnitKinds::King, .maxHealth = 500, .damage = 99};
    // Has to come before the first write of the hero's level, since the key stays in the store for
    // the rest of the test. The template's 500 and 99 are far from the expected values, which
    // shows that the hero ignores them.
    GameObject& absent = Make(PlayerTemplate(king), {0, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(absent.Get<Healthscript>()->currentHealth, 60);
    EXPECT_FLOAT_EQ(absent.Get<PlayerInfantry>()->damage, 21);

    SaveStore::SetInt(Keys::HeroLevel, 0);
    GameObject& zero = Make(PlayerTemplate(king), {5, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(zero.Get<Healthscript>()->currentHealth, 60);
    EXPECT_FLOAT_EQ(zero.Get<PlayerInfantry>()->damage, 6);

    SaveStore::SetInt(Keys::HeroLevel, 4);
    GameObject& four = Make(PlayerTemplate(king), {10, 0, 0});
    Frame();
    // Four levels add 36 to the 60 hit points of level 0, while damage follows 4 × 2.5 + 6 = 16.
    EXPECT_FLOAT_EQ(four.Get<Healthscript>()->_finalMaxHealth, 96);
    EXPECT_FLOAT_EQ(four.Get<PlayerInfantry>()->damage, 16);
}

// The percentage applies to the base value from the template, so 100 means unchanged.
struct StrengthCase {
    int level;
    float percent;
};

// Only full tens of levels count: 25 holds two of them and gives 100 + 2 × 5 = 110, while 30 holds
// three and gives 115.
TEST_F(HealthscriptTest, EnemyStrengthGrowsFivePercentPerTenLevelsButNotTheRamsBlow) {
    for (StrengthCase c : {StrengthCase{1, 100}, {25, 110}, {30, 115}}) {
        SCOPED_TRACE("Level " + std::to_string(c.level));
        SaveStore::SetInt(Keys::Level, c.level);
        // Made after the level is stored and destroyed with the units below, so each round has a
        // manager of its own.
        FightManager& manager = Manager();
        GameObject& soldier = Make(EnemyTemplate({.kind = UnitKinds::Spearman, .maxHealth = 40}), {0, 0, 30});
        Template ramTemplate("Ram", [](GameObject& o) {
            o.tag = Tags::Enemy;
            o.Add<NavAgent>();
            Ram& ram = o.Add<Ram>();
            // Differs on purpose from the 200 of the health component, so the check below shows
            // which of the two the final hit points come from.
            ram.maxHealth = 300;
            Healthscript& health = o.Add<Healthscript>();
            health.unitType = UnitKinds::Ram;
            health.maxHealth = 200;
            health.ram = &ram;
        });
        GameObject& ram = Make(ramTemplate, {10, 0, 30});
        Frame();
        EXPECT_FLOAT_EQ(soldier.Get<Healthscript>()->currentHealth, 40 * c.percent / 100);
        EXPECT_FLOAT_EQ(soldier.Get<EnemyInfantry>()->damage, 5 * c.percent / 100);
        EXPECT_FLOAT_EQ(ram.Get<Healthscript>()->_finalMaxHealth, 200 * c.percent / 100);
        // At 110 percent the soldier's 5 damage becomes 5.5, but the ram's stays at 5; only its
        // hit points grow.
        EXPECT_FLOAT_EQ(ram.Get<Ram>()->damage, 5);
        auto logs = Logs::Take();
        // Twice the percentage is the ram's 200 hit points scaled: at 110 percent, 200 × 110 / 100
        // = 220.
        std::string line = "ram max hp:" + std::to_string(static_cast<int>(2 * c.percent));
        EXPECT_NE(std::find(logs.begin(), logs.end(), line), logs.end()) << line;
        Destroy(manager.gameObject());
        Destroy(soldier);
        Destroy(ram);
        Frame();
    }
}

struct CounterCase {
    const char* target;
    const char* attacker;
    float lost;  // of a hit of 10
};

// Cavalry does half to spearmen, 1.25 times to infantry and 1.4 times to archers and mages.
// Spearmen do double to cavalry, archers and mages half. The last rows hold pairs without a rule,
// among them an empty attacker, where the 10 must arrive unchanged.
TEST_F(HealthscriptTest, TheCounterTableMultipliesTheHitByTheTargetsAndAttackersKinds) {
    const CounterCase cases[] = {
        {"spearman", "cavalry", 5}, {"infantry", "cavalry", 12.5f}, {"archer", "cavalry", 14},
        {"mage", "cavalry", 14},    {"cavalry", "spearman", 20},    {"cavalry", "archer", 5},
        {"cavalry", "mage", 5},     {"infantry", "spearman", 10},   {"cavalry", "cavalry", 10},
        {"spearman", "", 10},       {"king", "cavalry", 10},        {"ram", "spearman", 10},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(std::string(c.attacker) + " on " + c.target);
        Healthscript& health = Make<Healthscript>(DummyTemplate(Tags::Enemy, 100, c.target), {0, 0, 0});
        Frame();
        float full = health._finalMaxHealth;  // the hero's is its own (60 at "HeroLevel" 0)
        health.TakeDamage(10, c.attacker);
        EXPECT_FLOAT_EQ(health.currentHealth, full - c.lost);
        // The ratio is taken against the final maximum, not the template's 100: the hero's 60 less
        // 10 gives 50 / 60.
        EXPECT_FLOAT_EQ(health.healthRatio, (full - c.lost) / full);
        Destroy(health.gameObject());
    }
}

TEST_F(HealthscriptTest, AHitThatLeavesExactlyNothingKillsAndTheBarNeverGoesBelowEmpty) {
    GameObject& kept = Make(EnemyTemplate({.maxHealth = 10}), {0, 0, 30});
    GameObject& killed = Make(EnemyTemplate({.maxHealth = 10}), {5, 0, 30});
    Frame();
    // Half a point left is still alive, so health must not be rounded down to a death; exactly 0
    // is dead.
    kept.Get<Healthscript>()->TakeDamage(9.5f, "");
    killed.Get<Healthscript>()->TakeDamage(10, "");
    EXPECT_FALSE(kept.Get<EnemyInfantry>()->dead);
    EXPECT_FLOAT_EQ(kept.Get<Healthscript>()->currentHealth, 0.5f);
    EXPECT_TRUE(killed.Get<EnemyInfantry>()->dead);
    // No frame has run since the blow, so the death and the new tag have to take effect inside
    // TakeDamage itself.
    EXPECT_EQ(killed.tag, Tags::DeadEnemy);
    // Striking the body again must leave health and ratio at 0, not at -50 and below.
    killed.Get<Healthscript>()->TakeDamage(50, "");
    EXPECT_FLOAT_EQ(killed.Get<Healthscript>()->currentHealth, 0);
    EXPECT_FLOAT_EQ(killed.Get<Healthscript>()->healthRatio, 0);
    // Removed 2 s after the blow.
    Ref<GameObject> body = &killed;
    // The two steps end 1.9 s and 2.1 s after the blow. The Ref is needed because it turns false
    // once the object is gone, which a plain reference cannot show.
    Step(1.9);
    EXPECT_TRUE(body);
    Step(0.2);
    EXPECT_FALSE(body);
}

TEST_F(HealthscriptTest, AnEnemyKilledTwiceInOneFramePaysOnce) {
    SaveStore::SetInt(Keys::Coins, 100);
    FightManager& manager = Manager();
    // Starting at 3 keeps a double count visible: it would give 1 here, whereas from 1 a floor at
    // zero could hide it.
    manager.currentEnemies = 3;
    GameObject& enemy = Make(EnemyTemplate({.maxHealth = 10}), {0, 0, 30});
    Frame();
    Healthscript& health = *enemy.Get<Healthscript>();
    // Three deaths are asked for before the next frame, two by hits and one by calling _Die
    // directly, so both ways in have to respect the first one.
    health.TakeDamage(10, "");
    health.TakeDamage(10, UnitKinds::Cavalry);
    enemy.Get<EnemyInfantry>()->_Die();
    Frame();
    EXPECT_EQ(manager.currentEnemies, 2);
    EXPECT_EQ(manager.waveCoinReward, 10);
    EXPECT_EQ(manager.waveExpReward, 4);
    // One reward of 10 on top of the stored 100; paying twice would show as 120.
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 110);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), 4);
    EXPECT_EQ(SaveStore::GetInt(Keys::Kills), 1);
    EXPECT_EQ(SaveStore::GetInt("_DailyKills"), 1);
}

TEST_F(HealthscriptTest, APlayerSoldierDiesOnceAndIsNoLongerATarget) {
    GameObject& soldier = Make(PlayerTemplate({.maxHealth = 10}), {0, 0, 0});
    Frame();
    soldier.Get<Healthscript>()->TakeDamage(12, "");
    soldier.Get<Healthscript>()->TakeDamage(12, "");
    EXPECT_TRUE(soldier.Get<PlayerInfantry>()->dead);
    // A fallen soldier of the player gets the same tag as a fallen enemy. Leaving the Player tag
    // is what takes it out of the search below.
    EXPECT_EQ(soldier.tag, Tags::DeadEnemy);
    EXPECT_EQ(soldier.Get<Animator>()->GetInteger("Condition"), Condition::Dying);
    EXPECT_FALSE(TargetSearch::Nearest(Tags::Player, {0, 0, 0}));
    Ref<GameObject> body = &soldier;
    Step(2.05);
    EXPECT_FALSE(body);
}

}  // namespace

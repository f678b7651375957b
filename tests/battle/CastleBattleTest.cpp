// The castle battle in its own scene: the gate and the pool, the purchase bar by points and research,
// the defences' prices and looks, the wall archers and watchtowers at work, the hero's own figures (in
// the raids too), the tax, the chest's pay, the spike traps, and a fight won, lost and cleared for the
// next one.
#include "battle/BuildManager.h"
#include "battle/CompanionScript2.h"
#include "battle/GameManager.h"
#include "battle/Healthscript.h"
#include "battle/PlayerInfantry.h"
#include "battle/Spawner.h"
#include "battle/SpearTrap.h"
#include "campaign/DungeonInvazion.h"
#include "scenes/CityFixture.h"

namespace {

class CastleBattleTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        SaveStore::SetInt(Keys::StartingCommandPoints, 75);
    }
    void Open() { Load(Scenes::CastleScene); }
    GameManager& Manager() { return *GameManager::instance; }
    BuildManager& Build() { return *app.runtime().FindObjectOfType<BuildManager>(); }
    static bool On(const Ref<Button>& b) { return b && b->interactable; }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
    // Live, active objects of that name.
    size_t Count(const std::string& name) {
        size_t n = 0;
        app.runtime().ForEachObject(
            [&](GameObject& o) { n += o.name == name && o.activeInHierarchy() && !o.IsDestroyed(); });
        return n;
    }
    // Every enemy on the field falls at once.
    void KillEnemies() {
        for (GameObject* e : FindGameObjectsWithTag(Tags::Enemy))
            if (Healthscript* h = e->Get<Healthscript>()) h->TakeDamage(100000, "");
    }
};

TEST_F(CastleBattleTest, TheGateFollowsTheWallAndTheFightStartsFromTheSavedPoints) {
    for (auto [wall, health] : {std::pair{1, 100}, {10, 262}}) {
        SaveStore::SetInt(Keys::CastleWallLevel, wall);
        Open();
        EXPECT_EQ(Manager().maxGateHealth, health) << wall;
    }
    SaveStore::SetInt(Keys::StartingCommandPoints, 100);
    SaveStore::SetInt(Keys::BonusCommandPointsLevel, 2);
    SaveStore::SetInt(Keys::HeroBonusCP, 5);
    Open();
    Manager().StartAttack();
    EXPECT_EQ(Manager().commandPoints, 111);
    EXPECT_EQ(Manager().currentGateHealth, 262);

    // With the default regeneration 70 points become 75 in half a second and the peasants answer.
    Manager().commandPoints = 70;
    app.Frame();
    EXPECT_FALSE(On(Manager().purchasePeasantButton));
    app.Step(29 / 60.0);  // half a second with the frame above
    EXPECT_NEAR(Manager().commandPoints, 75, 1e-3);
    app.Step(2 / 60.0);  // the bar follows the pool of the frame before
    EXPECT_TRUE(On(Manager().purchasePeasantButton));
}

TEST_F(CastleBattleTest, ThePurchaseBarAnswersByPointsAndShowsWhatIsResearched) {
    SaveStore::SetInt(Keys::CommandPointsRegeneration, 0);  // the pool stays where the case puts it
    for (int kind = 1; kind < GameManager::kKinds; ++kind) SaveStore::SetInt(Keys::CastleResearch[kind], 1);
    Open();
    Manager().StartAttack();
    GameManager& m = Manager();
    struct Case {
        float pool;
        bool peasant, archer, footman, cavalry;
        bool spearman, heavy, twoHanded, knight;
    };
    const Case cases[] = {
        {74, false, false, false, false, false, false, false, false},
        {75, true, false, false, false, false, false, false, false},
        {150, true, true, false, false, true, false, false, false},
        {180, true, true, true, false, true, false, false, false},
        {300, true, true, true, false, true, false, true, false},
        {360, true, true, true, false, true, true, true, false},
        {520, true, true, true, false, true, true, true, true},
        {601, true, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        m.commandPoints = c.pool;
        app.Frame();
        EXPECT_EQ(On(m.purchasePeasantButton), c.peasant);
        EXPECT_EQ(On(m.purchaseArcherButton), c.archer);
        EXPECT_EQ(On(m.purchaseFootmanButton), c.footman);
        EXPECT_EQ(On(m.purchaseCavalaryButton), c.cavalry);
        EXPECT_EQ(On(m.purchaseSpearmanButton), c.spearman);
        EXPECT_EQ(On(m.purchaseHeavyInfantryButton), c.heavy);
        EXPECT_EQ(On(m.purchaseTwohandedSwordsmanButton), c.twoHanded);
        EXPECT_EQ(On(m.purchaseKnightButton), c.knight);
    }
    // At exactly 600 the first four keep what they were: on from 601, off from 599.
    m.commandPoints = 600;
    app.Frame();
    EXPECT_TRUE(On(m.purchaseCavalaryButton));
    m.commandPoints = 599;
    app.Frame();
    m.commandPoints = 600;
    app.Frame();
    EXPECT_FALSE(On(m.purchaseCavalaryButton));

    // A researched kind fights at its price: three knights for 520.
    m.commandPoints = 520;
    app.Frame();
    ASSERT_EQ(Pressed("GameManager.SpawnKnight"), "pressed");
    EXPECT_EQ(m.commandPoints, 0);
    EXPECT_EQ(Count("Cavalry3"), 3u);

    // Unresearched kinds are not on the bar at all; the peasants always are.
    for (int kind = 1; kind < GameManager::kKinds; ++kind) SaveStore::SetInt(Keys::CastleResearch[kind], 0);
    app.Frame();
    EXPECT_TRUE(Shown(m.purchaseButtons[0]));
    for (int kind = 1; kind < GameManager::kKinds; ++kind)
        EXPECT_FALSE(Shown(m.purchaseButtons[kind])) << kind;
}

TEST_F(CastleBattleTest, TheDefencesPriceAndShowTheirLevels) {
    Open();
    BuildManager& b = Build();
    // Wall archers: one shown fewer than the level, the control off from 9.
    SaveStore::SetInt("WallArchersLevel", 1);
    app.Frame();
    EXPECT_EQ(b.archerText->text, "100");
    for (auto& archer : b.wallArcher) EXPECT_FALSE(Shown(archer));
    SaveStore::SetInt("WallArchersLevel", 9);
    app.Frame();
    EXPECT_EQ(b.archerText->text, "8100");
    int shown = 0;
    for (auto& archer : b.wallArcher) shown += Shown(archer);
    EXPECT_EQ(shown, 8);
    EXPECT_FALSE(On(b.upgradeWallarchersButton));

    // Watchtowers at 3: tower 1 at its third stage, tower 2 at its second.
    SaveStore::SetInt("WatchtowerLevel", 3);
    app.Frame();
    app.Frame();  // its price follows the level read the frame before
    EXPECT_EQ(b.watchtowerText->text, "5700");
    const Ref<GameObject>* one[] = {&b.watchTower1_1, &b.watchTower1_2, &b.watchTower1_3, &b.watchTower1_4};
    const Ref<GameObject>* two[] = {&b.watchTower2_1, &b.watchTower2_2, &b.watchTower2_3, &b.watchTower2_4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Shown(*one[i]), i == 2) << i;
        EXPECT_EQ(Shown(*two[i]), i == 1) << i;
    }

    SaveStore::SetInt("OutpostLevel", 1);
    SaveStore::SetInt("SpikeTrapLevel", 0);
    app.Frame();
    EXPECT_EQ(b.outpostText->text, "18000");
    EXPECT_EQ(b.spikeTrapText->text, "6500");
    EXPECT_TRUE(Shown(b.outpost1));
    EXPECT_FALSE(Shown(b.outpost2));
    EXPECT_FALSE(Shown(b.trap1));

    // An upgrade takes its price when the silver is there, and nothing otherwise.
    SaveStore::SetInt(Keys::Silver, 6499);
    b.UpgradeSpikeTrap();
    EXPECT_EQ(SaveStore::GetInt("SpikeTrapLevel"), 0);
    SaveStore::SetInt(Keys::Silver, 6500);
    b.UpgradeSpikeTrap();
    EXPECT_EQ(SaveStore::GetInt("SpikeTrapLevel"), 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::Silver), 0);
}

TEST_F(CastleBattleTest, HousesPayTheirTaxEveryThirtySecondsAndTheChestByTheWave) {
    SaveStore::SetInt(Keys::Silver, 250);
    SaveStore::SetInt(Keys::TaxAmount, 10);
    SaveStore::SetInt(Keys::Level, 4);
    Open();
    EXPECT_EQ(Manager().silverText->text, "250+20/min");
    app.Step(29.8);
    EXPECT_EQ(SaveStore::GetInt(Keys::Silver), 250);
    app.Step(0.3);
    EXPECT_EQ(SaveStore::GetInt(Keys::Silver), 260);

    ASSERT_EQ(Pressed("Chest.ChestClick"), "pressed");
    EXPECT_EQ(SaveStore::GetInt(Keys::Silver), 320);
    EXPECT_TRUE(Shown(Manager().chestPanel));
    EXPECT_EQ(Manager().chestPanelText->text, "+60");
    EXPECT_EQ(Pressed("GameManager.CloseChestPanel"), "pressed");
    EXPECT_EQ(Pressed("Chest.ChestClick"), "unresponsive");
}

TEST_F(CastleBattleTest, ATriggeredTrapIgnoresTheNextEnemyUntilItRearms) {
    Scene& scene = app.runtime().activeScene();
    GameObject& trapObject = scene.Create("Trap");
    GameObject& spikes = trapObject.CreateChild("Spikes");
    SpearTrap& trap = trapObject.Add<SpearTrap>();
    trap.spikes = Ref<GameObject>(spikes);
    trap.speed = 2;
    trap.time = 0.5f;
    trap.damage = 15;
    auto enemy = [&](const char* name) -> Healthscript& {
        GameObject& o = scene.Create(name);
        o.tag = Tags::Enemy;
        return o.Add<Healthscript>();
    };
    Healthscript& first = enemy("First");
    Healthscript& second = enemy("Second");
    GameObject& friendObject = scene.Create("Friend");
    friendObject.tag = Tags::Player;
    app.Frame();
    first.SetMaxHealth(100);
    second.SetMaxHealth(100);
    trap.OnTriggerEnter(friendObject);  // only enemies set it off
    EXPECT_FALSE(trap.trapTriggered);
    trap.OnTriggerEnter(first.gameObject());
    EXPECT_TRUE(trap.trapTriggered);
    EXPECT_FLOAT_EQ(first.currentHealth, 85);
    app.Step(0.5);
    EXPECT_GT(spikes.localPosition.y, 0.9f);  // risen about a metre
    app.Step(12.9);                           // 13.4 s after the first
    trap.OnTriggerEnter(second.gameObject());
    EXPECT_FLOAT_EQ(second.currentHealth, 100);
    app.Step(0.2);
    EXPECT_FALSE(trap.trapTriggered);
    trap.OnTriggerEnter(second.gameObject());
    EXPECT_FLOAT_EQ(second.currentHealth, 85);
}

TEST_F(CastleBattleTest, AWonFightIsNotLostByALateBlowAndContinueClearsTheField) {
    SaveStore::SetInt(Keys::TurnsTillDungeonReset, 10);
    Open();
    GameManager& m = Manager();
    // Paused in the preparation, Resume goes back to the preparation.
    ASSERT_EQ(Pressed("GameManager.PauseGame"), "pressed");
    ASSERT_EQ(Pressed("GameManager.ResumeGame"), "pressed");
    EXPECT_TRUE(Shown(m.neutralPanel));
    EXPECT_FALSE(Shown(m.fightingPanel));
    m.StartAttack();
    app.Frame();  // the first wave: one squad at once
    ASSERT_EQ(FindGameObjectsWithTag(Tags::Enemy).size(), 3u);
    KillEnemies();
    app.Step(0.1);
    EXPECT_TRUE(m.gameWon);
    EXPECT_EQ(SaveStore::GetInt(Keys::Level), 2);
    EXPECT_EQ(SaveStore::GetInt(Keys::TurnsTillDungeonReset), 9);
    // A straggler's blow after the win breaks the gate but does not lose the fight.
    m.DamageGate(1000);
    app.Step(2);
    EXPECT_FALSE(m.gameLost);
    EXPECT_TRUE(Shown(m.levelWonPanel));
    EXPECT_FALSE(Shown(m.levelLostPanel));
    EXPECT_EQ(SaveStore::GetInt(Keys::Level), 2);
    EXPECT_EQ(SaveStore::GetInt(Keys::TurnsTillDungeonReset), 9);

    ASSERT_EQ(Pressed("GameManager.Continue"), "pressed");
    app.Frame();
    EXPECT_TRUE(FindGameObjectsWithTag(Tags::Player).empty());
    EXPECT_TRUE(FindGameObjectsWithTag(Tags::Friendly).empty());
    // The next fight: one hero and three targets, and no win before its wave is out.
    ASSERT_EQ(Pressed("GameManager.StartAttack"), "pressed");
    EXPECT_EQ(FindGameObjectsWithTag(Tags::Player).size(), 4u);
    EXPECT_EQ(Count("AttackablePart"), 3u);
    app.Step(2);
    EXPECT_FALSE(m.gameWon);
    EXPECT_EQ(SaveStore::GetInt(Keys::Level), 2);
}

TEST_F(CastleBattleTest, AGateWornDownLosesOnceAndContinueEndsTheWaveStillComing) {
    SaveStore::SetInt(Keys::Level, 5);
    SaveStore::SetInt(Keys::TurnsTillDungeonReset, 3);
    Open();
    GameManager& m = Manager();
    m.StartAttack();
    app.Step(5);  // the first squad is out, more to come
    ASSERT_FALSE(FindGameObjectsWithTag(Tags::Enemy).empty());
    m.DamageGate(0.6f);
    m.DamageGate(0.6f);  // blows below a point add up
    EXPECT_EQ(m.currentGateHealth, m.maxGateHealth - 1);
    m.DamageGate(100000);
    app.Frame();
    EXPECT_TRUE(m.gameLost);
    EXPECT_EQ(Time::timeScale(), 0.3f);
    app.Step(3.4);  // 1 s of game time at 0.3
    EXPECT_TRUE(Shown(m.levelLostPanel));
    // A pause opened before the result came back to the result, not to a preparation on an uncleared field.
    ASSERT_EQ(Pressed("GameManager.PauseGame"), "hidden");  // the result's sheet covers it
    m.PauseGame();
    ASSERT_EQ(Pressed("GameManager.ResumeGame"), "pressed");
    EXPECT_TRUE(Shown(m.levelLostPanel));
    EXPECT_FALSE(Shown(m.neutralPanel));
    EXPECT_EQ(SaveStore::GetInt(Keys::TurnsTillDungeonReset), 2);
    EXPECT_EQ(SaveStore::GetInt(Keys::Level), 5);

    ASSERT_EQ(Pressed("GameManager.Continue"), "pressed");
    EXPECT_EQ(Time::timeScale(), 1);
    app.Step(20);  // the rest of the wave never comes
    EXPECT_TRUE(FindGameObjectsWithTag(Tags::Enemy).empty());
    EXPECT_EQ(SaveStore::GetInt(Keys::TurnsTillDungeonReset), 2);
}

// The wall archers bought and the watchtowers' raised stages shoot at the wave as it nears the gate;
// archers not bought, hidden stages and the towers' bare foundations do not.
TEST_F(CastleBattleTest, TheWallArchersAndRaisedWatchtowersShootTheWave) {
    const struct {
        int archers, towers;
        std::vector<const char*> shooting, idle;  // shooters with a target, and without one
    } cases[] = {
        {1, 0, {}, {"WallArcher1"}},
        {3,
         2,
         {"WallArcher1", "WallArcher2", "WatchTower1_2", "WatchTower2_2"},
         {"WallArcher3", "WatchTower1_3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("archers " + std::to_string(c.archers) + ", towers " + std::to_string(c.towers));
        SaveStore::SetInt("WallArchersLevel", c.archers);
        SaveStore::SetInt("WatchtowerLevel", c.towers);
        Open();
        EXPECT_EQ(Find("WatchTower1_1").Get<CompanionScript2>(), nullptr) << "a foundation has no bowman";
        Manager().StartAttack();
        // Until the first attacker is within 30 m of the wall, then three seconds more.
        auto nearest = [&] {
            float x = 1e9f;
            for (GameObject* e : FindGameObjectsWithTag(Tags::Enemy)) x = std::min(x, e->position().x);
            return x;
        };
        for (int i = 0; i < 600 && nearest() > 92; ++i) app.Step(0.1);
        ASSERT_LE(nearest(), 92) << "the wave never came";
        size_t arrows = 0;
        for (int i = 0; i < 30; ++i) {
            app.Step(0.1);
            arrows = std::max(arrows, Count("Arrow"));
        }
        EXPECT_EQ(arrows > 0, !c.shooting.empty()) << arrows << " arrows in the air at most";
        for (const char* name : c.shooting) EXPECT_TRUE(Find(name).Get<CompanionScript2>()->target) << name;
        for (const char* name : c.idle) {
            const CompanionScript2* shooter = Find(name).Get<CompanionScript2>();
            EXPECT_TRUE(!Find(name).activeInHierarchy() || !shooter->target) << name;
        }
    }
}

// The hero of the castle's fights and raids fights with the castle hero's own figures (not the city
// king's level) and heals by its regeneration every 2 s, never past its full health.
TEST_F(CastleBattleTest, TheHeroFightsWithTheCastleHerosFiguresInTheCastleAndTheRaids) {
    SaveStore::SetInt("kingHealh", 52);
    SaveStore::SetInt("kingDamage", 9);
    SaveStore::SetInt("HeroRegen", 3);
    SaveStore::SetInt(Keys::HeroLevel, 7);
    for (const std::string scene : {Scenes::CastleScene, Scenes::VillageScene}) {
        SCOPED_TRACE(scene);
        if (scene == Scenes::CastleScene) {
            Open();
            Manager().StartAttack();
            Manager().spawner->canSpawn = false;  // the hero alone on the field
        } else {
            SaveStore::SetInt(Keys::InvasionDifficulty, 1);
            SaveStore::SetInt(Keys::DefendersCount, 0);  // the hero alone on the field
            SaveStore::SetInt(Keys::InvasionCommandPoints, 100);
            Load(Scenes::VillageScene);
            ASSERT_TRUE(DungeonInvazion::instance->king) << "the raid has its hero";
        }
        app.Step(0.1);
        GameObject* hero = nullptr;
        for (GameObject* p : FindGameObjectsWithTag(Tags::Player))
            if (p->name == "King") hero = p;
        ASSERT_NE(hero, nullptr);
        Ref<GameObject> alive(*hero);
        Healthscript& health = *hero->Get<Healthscript>();
        EXPECT_EQ(health._finalMaxHealth, 52);
        EXPECT_EQ(health.currentHealth, 52);
        EXPECT_EQ(hero->Get<PlayerInfantry>()->damage, 9);
        health.TakeDamage(20, "");
        ASSERT_EQ(health.currentHealth, 32);
        app.Step(2.0);  // one heal, 2 s after the hero took the field
        ASSERT_TRUE(alive);
        EXPECT_EQ(health.currentHealth, 35);
        app.Step(2.0);
        EXPECT_EQ(health.currentHealth, 38);
        app.Step(12.0);
        ASSERT_TRUE(alive);
        EXPECT_EQ(health.currentHealth, 52);
    }
}

}  // namespace

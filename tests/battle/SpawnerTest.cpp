// The enemy's waves and the player's deployment in the real gate defence: squad times and counts by
// level, the extras, the tier bonus, the progress bar, rams in a wave, and the price of a squad.
#include <map>

#include "battle/Healthscript.h"
#include "battle/Ram.h"
#include "scenes/FightSceneFixture.h"

namespace {

class SpawnerTest : public FightSceneFixture {
protected:
    // How many enemies of each template are on the field.
    std::map<std::string, int> Enemies() {
        std::map<std::string, int> count;
        for (const std::string& name : Tagged(Tags::Enemy)) ++count[name];
        return count;
    }
    int EnemyCount() { return static_cast<int>(Tagged(Tags::Enemy).size()); }
};

TEST_F(SpawnerTest, LevelOneSendsOneSquadAtOnceAndIsFinished) {
    LoadFight();
    StartWithoutHero();
    EXPECT_EQ(fight().currentEnemies, 3);
    EXPECT_TRUE(spawner().finishedSpawning);
    EXPECT_FALSE(spawner().canSpawn);
    EXPECT_EQ(Enemies(), (std::map<std::string, int>{{"EnemySpearman", 3}}));
    EXPECT_EQ(spawner().RunningRoutines(), 0u);
}

TEST_F(SpawnerTest, LevelTwoSendsSquadsAtFourEightAndTwelveSecondsAndTheBarFillsOverSixteen) {
    SaveStore::SetInt(Keys::Level, 2);
    LoadFight();
    fight().StartFight();
    app.Frame();
    for (GameObject* o : FindGameObjectsWithTag(Tags::Player))
        if (o->name == "King") Destroy(*o);
    // The fight began on the frame StartFight ran in; the routine started one frame later.
    struct Mark {
        double at;
        int enemies;
    };
    double elapsed = 1.0 / 60;
    for (Mark m : {Mark{3.9, 0}, Mark{4.1, 3}, Mark{7.9, 3}, Mark{8.1, 6}, Mark{11.9, 6}, Mark{12.1, 9}}) {
        Step(m.at - elapsed);
        elapsed = m.at;
        EXPECT_EQ(EnemyCount(), m.enemies) << "at " << m.at << " s";
    }
    EXPECT_EQ(fight().currentEnemies, 9);
    EXPECT_TRUE(spawner().finishedSpawning);
    // 3.2 squads × (1 + 4 s): the bar is full after 16 s of game time since the scene loaded.
    EXPECT_NEAR(spawner().waveProgressBar->fillAmount, 12.1f / 16.f, 0.02f);
    Step(16.5 - elapsed);
    EXPECT_NEAR(spawner().waveProgressBar->fillAmount, 1.0f, 0.01f);
}

struct WaveCase {
    int level;
    int counted;                         // currentEnemies once the wave is out
    std::map<std::string, int> enemies;  // by template, kinds drawn from the announced pair
    const char* log;                     // the extra's log line, or ""
};

class WaveTable : public SpawnerTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(WaveTable, CountsSquadsExtrasAndTiers) {
    const WaveCase& c = GetParam();
    SaveStore::SetInt(Keys::Level, c.level);
    LoadFight();
    // One kind announced twice, so the squads' templates are known.
    fight().firstUnit = fight().secondUnit = UnitKinds::Infantry;
    StartWithoutHero();
    fight().firstUnit = fight().secondUnit = UnitKinds::Infantry;
    fight().gateHealth = 1e9f;  // a fallen gate would slow the clock behind the loss panel
    Step(4.0 * (3 + c.level / 10) + 0.5);
    EXPECT_TRUE(spawner().finishedSpawning);
    EXPECT_EQ(fight().currentEnemies, c.counted);
    EXPECT_EQ(Enemies(), c.enemies);
    std::vector<std::string> expectedLog;
    if (*c.log) expectedLog.push_back(c.log);
    std::vector<std::string> extras;
    for (const std::string& line : Logs::Take())
        if (line.starts_with("divided by")) extras.push_back(line);
    EXPECT_EQ(extras, expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WaveTable,
    ::testing::Values(WaveCase{10, 13, {{"EnemyInfantry", 12}, {"EnemyWarlord", 1}}, "divided by 10"},
                      WaveCase{15, 13, {{"EnemyInfantry", 12}, {"Ram", 1}}, "divided by 5"},
                      WaveCase{49, 21, {{"EnemyInfantry", 21}}, ""},
                      WaveCase{50, 25, {{"EnemyInfantryVeteran", 24}, {"EnemyWarlord", 1}}, "divided by 10"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(SpawnerTest, ARamOutsideTheWaveNeitherEndsItEarlyNorPaysExperience) {
    SaveStore::SetInt(Keys::Level, 1);
    LoadFight();
    StartWithoutHero();
    ASSERT_EQ(fight().currentEnemies, 3);
    // A ram the wave never counted (placed by hand) joins the three counted spearmen.
    GameObject& ram = spawner().spawns[6].Instantiate({8, 0, 40});
    app.Frame();
    int coins = SaveStore::GetInt(Keys::Coins);
    ram.Get<Healthscript>()->TakeDamage(1e6f, "");
    app.Frame();
    EXPECT_EQ(fight().currentEnemies, 3);
    EXPECT_FALSE(fight().hasWon);
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins + 10);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), 0);
    EXPECT_EQ(SaveStore::GetInt(Keys::Kills), 0);
    EXPECT_EQ(fight().waveExpReward, 0);
    Step(1);
    EXPECT_FALSE(fight().hasWon);
}

TEST_F(SpawnerTest, TheFifthLevelsRamIsCountedAndItsDeathTakesItOffTheCount) {
    SaveStore::SetInt(Keys::Level, 5);
    LoadFight();
    StartWithoutHero();
    Step(12.5);
    ASSERT_EQ(fight().currentEnemies, 10);
    GameObject* ram = nullptr;
    for (GameObject* o : FindGameObjectsWithTag(Tags::Enemy))
        if (o->name == "Ram") ram = o;
    ASSERT_NE(ram, nullptr);
    EXPECT_TRUE(ram->Get<Ram>()->countedInWave);
    ram->Get<Healthscript>()->TakeDamage(1e6f, "");
    ram->Get<Healthscript>()->TakeDamage(1e6f, "");  // twice in a frame: counted and paid once
    app.Frame();
    EXPECT_EQ(fight().currentEnemies, 9);
    EXPECT_EQ(fight().waveCoinReward, 10);
    EXPECT_EQ(fight().waveExpReward, 0);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), 0);
}

TEST_F(SpawnerTest, ThirtyPointsBuyOneSquadOfInfantryTierTwoAndLeaveTen) {
    SaveStore::SetInt("equippedInfantry", 2);
    LoadFight();
    fight().StartFight();
    app.Frame();
    FightManager::commandPoints = 30;
    app.Frame();
    FightManager::commandPoints = 30;  // the frame added its growth; the press sees exactly 30
    ally().commandPoints = 30;
    EXPECT_EQ(Pressed("AllySpawner.SpawnInfantry"), "pressed");
    EXPECT_NEAR(FightManager::commandPoints, 10, 0.05f);
    int infantry = 0;
    for (const std::string& name : Tagged(Tags::Player)) infantry += name == "Infantry2";
    EXPECT_EQ(infantry, 3);
    EXPECT_EQ(Pressed("AllySpawner.SpawnInfantry"), "unresponsive");
}

TEST_F(SpawnerTest, ADeployPressWithNothingEquippedDoesNothing) {
    LoadFight();
    fight().StartFight();
    app.Frame();
    Logs::Take();
    ally().SpawnInfantry();
    ally().SpawnSpearman();
    EXPECT_EQ(Logs::Take(), (std::vector<std::string>{"infantrySpawnIndex = 0", "spearmanSpawnIndex = 0"}));
    EXPECT_NEAR(FightManager::commandPoints, 18, 0.1f);
}

}  // namespace

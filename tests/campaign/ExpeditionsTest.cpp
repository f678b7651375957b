// The expeditions from the campaign map, in their real scenes: the invasion's points, gate, countdown,
// rewards and waves; the dungeon's starting wave, waves of six, run end and rewards, point cap and
// unit cap; the hunt's monsters by power, the win's pay and unlock, and the timeout; and the battle host
// answering for each battle's own manager.
#include <algorithm>

#include "battle/AllySpawner.h"
#include "battle/BattleHost.h"
#include "battle/EnemyInfantry.h"
#include "battle/FightManager.h"
#include "battle/GateScript.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "campaign/DungeonManager.h"
#include "campaign/HuntHex.h"
#include "campaign/InvasionManager.h"
#include "campaign/Monster.h"
#include "campaign/MonsterHuntManager.h"
#include "campaign/Skeleton.h"
#include "scenes/CityFixture.h"

namespace {

// The common ground of the invasion, dungeon and hunt fixtures. The stats flag is saved in SetUp,
// before a test loads its scene, so a scene finds it already set when it starts.
class ExpeditionsTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    }
    // Sounds and log lines left from loading are dropped here, so whatever a test counts
    // afterwards comes from its own actions.
    void Enter(const char* scene) {
        Load(scene);
        Audio::ClearPlayed();
        Logs::Take();
    }
    // Walks every object of the runtime and keeps the component only where the object is active in
    // the hierarchy, so sleeping monsters are left out. The pointers belong to the loaded scene:
    // gather them again after another Enter.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        app.runtime().ForEachObject([&](GameObject& o) {
            if (T* c = o.Get<T>(); c && o.activeInHierarchy()) out.push_back(c);
        });
        return out;
    }
    // Each matching sound adds one, because the comparison's bool counts as 0 or 1.
    int Played(const std::string& clip) {
        int n = 0;
        for (const PlayedSound& s : Audio::TakePlayed()) n += s.clip == clip;
        return n;
    }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
};

// ---- the invasion ---------------------------------------------------------------------------------------

class InvasionTest : public ExpeditionsTest {
protected:
    // All values are saved before Enter, since the scene is set up from them. Settlement 2 is the
    // one invaded, which is why the tests look at "Settlement2Conquered", and wall tier 1 is why
    // wallTiers[1] is the active one. The reward is a resource name with its amount, as if already
    // drawn.
    void Invade(int gate, int waves = 0, const char* reward = "metal", int amount = 3) {
        SaveStore::SetInt("SettlementInvaded", 2);
        SaveStore::SetInt("EnemyGateHealth", gate);
        SaveStore::SetInt("EnemyStrength", 0);
        SaveStore::SetInt("SettlementWallTier", 1);
        SaveStore::SetInt("SettlementEnemyWaves", waves);
        SaveStore::SetString("Defender1", "infantry");
        SaveStore::SetString("Defender2", "infantry");
        SaveStore::SetString("ChosenInvasionRewardResource", reward);
        SaveStore::SetInt("ChosenResourceAmount", amount);
        Enter(Scenes::InvasionScene);
    }
    InvasionManager& manager() { return *InvasionManager::instance; }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
    // still run and may fail in turn. The frame lets the started battle run once before anything
    // is measured.
    void Start() {
        ASSERT_EQ(Pressed("InvasionManager.StartInvasion"), "pressed");
        app.Frame();
    }
    // The blow goes through the attack point's ObjectHealth, as a soldier's would, and not
    // straight to the manager. So the tests also cover the link from the attack point to the gate.
    void HitGate(float amount) {
        Find("GateAttackPoint0").Get<ObjectHealth>()->TakeDamage(amount, "infantry");
    }
};

TEST_F(InvasionTest, BeforeTheStartTimeStandsAndCommandPointsGrowTwoASecondAfterIt) {
    Invade(500);
    // Three seconds of stepping must change nothing while the time scale is 0.
    app.Step(3);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(manager().hasStarted);
    EXPECT_TRUE(manager().wallTiers[1]->activeSelf());
    EXPECT_FALSE(manager().wallTiers[0]->activeSelf());
    Start();
    EXPECT_EQ(Time::timeScale(), 1);
    // Ten seconds at two points each lead from 18 to 38. The tolerance covers the small part of a
    // point gained in the frame that Start runs.
    EXPECT_NEAR(InvasionManager::commandPoints, 18, 0.1);
    app.Step(10);
    EXPECT_NEAR(InvasionManager::commandPoints, 38, 0.1);
    EXPECT_EQ(TextOf(manager().commandPointText), "38");
}

TEST_F(InvasionTest, BreakingTheGateWinsOnceAndRecordsTheConquestAndTheDrawnReward) {
    Invade(500, 0, "metal", 3);
    int metal = SaveStore::GetInt(Keys::UpgradeMaterials);
    int ads = SaveStore::GetInt(Keys::AdCounter);
    Start();
    // The gate goes 500, then 300 after the first blow, and the bar shows 300 / 500 = 0.6. The
    // second blow of 400 is more than what is left, and the text must stop at 0 instead of showing
    // -100.
    EXPECT_EQ(TextOf(manager().gateHealthText), "500");
    HitGate(200);
    EXPECT_EQ(TextOf(manager().gateHealthText), "300");
    EXPECT_FLOAT_EQ(manager().gateHpBar->fillAmount, 0.6f);
    // Cleared so that the single destroy sound counted below can only come from the blows that
    // follow.
    Audio::ClearPlayed();
    HitGate(400);
    HitGate(50);  // a late blow changes nothing but the display
    EXPECT_EQ(TextOf(manager().gateHealthText), "0");
    EXPECT_TRUE(manager().hasWon);
    EXPECT_EQ(Played("destroyGateAudio"), 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::UpgradeMaterials), metal + 3);  // paid at once, once
    // The panel is looked for after 2.5 seconds, while the reward was already there before the
    // wait. Checking the metal again afterwards shows that opening the panel does not pay it a
    // second time.
    app.Step(2.5);
    EXPECT_TRUE(Visible("WinPanel"));
    EXPECT_EQ(SaveStore::GetInt("Settlement2Conquered"), 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::UpgradeMaterials), metal + 3);
    EXPECT_EQ(SaveStore::GetInt(Keys::AdCounter), ads + 1);
    EXPECT_EQ(TextOf(manager().chosenResourceRewardTextWin), "+3");
}

TEST_F(InvasionTest, TheCountdownRunningOutLosesPaysTheResourceAndWritesNoConquest) {
    Invade(500, 0, "wood", 30);
    int wood = SaveStore::GetInt(Keys::Wood);
    Start();
    // Setting the remaining time by hand spares the test the whole countdown; the 7 seconds
    // stepped next are enough to pass the 5 left.
    manager().remainingTimer = 5;  // the last seconds of the countdown
    app.Step(7);
    EXPECT_TRUE(manager().hasLost);
    EXPECT_TRUE(Visible("LosePanel"));
    // A loss still pays the drawn resource in full, here 30 wood; only the conquest is withheld.
    EXPECT_EQ(SaveStore::GetInt(Keys::Wood), wood + 30);
    EXPECT_EQ(SaveStore::GetInt("Settlement2Conquered"), 0);
    EXPECT_EQ(Time::timeScale(), 0);
    // The gate cannot fall after the loss.
    HitGate(1000);
    EXPECT_FALSE(manager().hasWon);
}

TEST_F(InvasionTest, DefendersComeThreeAtATimeEveryNineSecondsFromTheStart) {
    Invade(500, 4);
    app.Step(2);
    EXPECT_TRUE(All<EnemyInfantry>().empty());  // nothing before the battle starts
    Start();
    // Each pair is a wait and the count expected after it, and the waits add up. Checks fall at
    // 0.1, 8.8, 9.2, 17.8, 18.2, 26.8, 27.2 and 36.2 seconds, so they stand just before and just
    // after 9, 18 and 27. The last one shows that the four saved waves give 12 defenders and no
    // fifth group comes at 36.
    const std::pair<double, size_t> checks[] = {{0.1, 3}, {8.7, 3}, {0.4, 6},  {8.6, 6},
                                                {0.4, 9}, {8.6, 9}, {0.4, 12}, {9.0, 12}};
    for (auto [wait, count] : checks) {
        app.Step(wait);
        // The message after the check is the battle time gone by, which tells at once which wave
        // was early or late.
        EXPECT_EQ(All<EnemyInfantry>().size(), count) << manager().maxTimer - manager().remainingTimer;
    }
}

// ---- the dungeon ----------------------------------------------------------------------------------------

class DungeonTest : public ExpeditionsTest {
protected:
    DungeonManager& manager() { return *DungeonManager::instance; }
    // A skeleton that has been killed can still be an active object, so the dead flag has to be
    // checked as well as the active state.
    std::vector<Skeleton*> Living() {
        std::vector<Skeleton*> out;
        for (Skeleton* s : All<Skeleton>())
            if (!s->dead) out.push_back(s);
        return out;
    }
    // Living builds its own list before the first blow, so deaths during the loop cannot disturb
    // it. The damage is far above any health here and goes through Healthscript, so the kills are
    // counted and paid as in play.
    void KillAll() {
        for (Skeleton* s : Living()) s->gameObject().Get<Healthscript>()->TakeDamage(100000, "");
    }
};

TEST_F(DungeonTest, ARunStartsFourWavesBelowTheBest) {
    // The start is the best wave less four, but not below 0: 12 gives 8, 5 gives 1, and both 4 and
    // 0 give 0. The scene is entered again for each pair because the start is worked out from the
    // save on arrival.
    for (auto [best, start] : {std::pair{4, 0}, {5, 1}, {12, 8}, {0, 0}}) {
        SaveStore::SetInt("MaxDungeonWave", best);
        Enter(Scenes::DungeonScene);
        EXPECT_EQ(manager().difficulty, start) << best;
        EXPECT_EQ(manager().commandPoints, 30);
        EXPECT_TRUE(manager().allySpawner->itsActive);
    }
}

TEST_F(DungeonTest, AWaveIsSixSkeletonsAFifthOfASecondApartSharingOneBonus) {
    SaveStore::SetInt("MaxDungeonWave", 7);  // wave 3
    Enter(Scenes::DungeonScene);
    // The first skeleton stands there as soon as the scene is entered, before any step, so six of
    // them need five gaps of 0.2 seconds, one second in all.
    for (size_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(All<Skeleton>().size(), n);
        app.Step(0.2);
    }
    // A further second without a seventh skeleton shows that the wave is complete at six.
    app.Step(1);
    std::vector<Skeleton*> wave = All<Skeleton>();
    ASSERT_EQ(wave.size(), 6u);
    for (Skeleton* s : wave) {
        // The bonus is taken three times, for wave 3 that the run began with, on top of 5 damage
        // and 60 health.
        EXPECT_FLOAT_EQ(s->damage, 5 + s->bonusDamagePerLevel * 3);
        EXPECT_FLOAT_EQ(s->gameObject().Get<Healthscript>()->_finalMaxHealth,
                        60 + s->bonusHealthPerLevel * 3);
    }
    // The counter has already moved on to 4 although the wave on the field was made with bonus 3.
    // Code that reads it after a wave has risen gets the number of waves begun, not the level of
    // the skeletons present.
    EXPECT_EQ(manager().currentDungeonWave, 4);
}

TEST_F(DungeonTest, DyingInTheThirdWaveEndsTheRunWithThreeWavesAndPaysKillsAndWaves) {
    // A best of 1 is less than four, so the run starts at wave 0 and the three waves below are the
    // run's whole count.
    SaveStore::SetInt("MaxDungeonWave", 1);
    int coins = SaveStore::GetInt(Keys::Coins), exp = SaveStore::GetInt(Keys::HeroLevelExp);
    int kills = SaveStore::GetInt(Keys::Kills);
    Enter(Scenes::DungeonScene);
    // The ally count has to be above zero first, since taking the last ally away is what ends the
    // run further down.
    manager().AddAlly(1);  // one soldier holds the vault
    for (int wave = 0; wave < 2; ++wave) {
        // Six skeletons need about a second to rise, so 1.5 seconds shows the full wave. The
        // checks at 3.9 and 4.1 seconds after the kill then close in on the pause from both sides.
        app.Step(1.5);
        ASSERT_EQ(Living().size(), 6u);
        KillAll();
        app.Step(3.9);
        EXPECT_TRUE(Living().empty());
        app.Step(0.2);  // 4 s after the last fell, the next wave rises
    }
    app.Step(1.5);
    EXPECT_EQ(Living().size(), 6u);
    // The third wave is still alive here. It counts as survived, giving 3 waves, but its six
    // skeletons pay nothing, which leaves 12 kills from the first two waves.
    manager().AddAlly(-1);
    EXPECT_TRUE(manager().dungeonFinished);
    EXPECT_TRUE(Visible("DungeonFinishedPanel"));
    EXPECT_EQ(TextOf(manager().maxWaveText), "Waves survived: 3");
    // The saved best rises from 1 to 3, the number of waves of this run.
    EXPECT_EQ(SaveStore::GetInt("MaxDungeonWave"), 3);
    // Twelve kills: 2 coins and 1 experience each, and 3 of each a wave.
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins + 24 + 9);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), exp + 12 + 9);
    EXPECT_EQ(SaveStore::GetInt(Keys::Kills), kills + 12);
    EXPECT_EQ(SaveStore::GetInt("_DailyKills"), 12);
}

TEST_F(DungeonTest, TheEndPaysThreeCoinsAndThreeExperienceAWaveBesideTheKillsGold) {
    Enter(Scenes::DungeonScene);
    int coins = SaveStore::GetInt(Keys::Coins), exp = SaveStore::GetInt(Keys::HeroLevelExp);
    // Wave and gold are set by hand, so the sum can be followed without a fight: 7 waves at 3 are
    // 21, so the coins are 50 + 21 = 71. No kill has brought experience, which leaves 21 for it.
    manager().currentDungeonWave = 7;
    manager().goldReward = 50;
    manager().FinishDungeon();
    EXPECT_EQ(TextOf(manager().goldEarnedText), "+71");
    EXPECT_EQ(TextOf(manager().expRewardText), "+21");
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins + 71);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), exp + 21);
}

TEST_F(DungeonTest, KillsRefillPointsUpToTheCapAndTenAlliesKeepTheDeploymentOff) {
    SaveStore::SetInt("equippedInfantry", 1);
    Enter(Scenes::DungeonScene);
    app.Step(1.5);
    manager().commandPoints = 38;
    Skeleton* s = Living().front();
    // The refund is fixed at 5 for this one skeleton: 38 + 5 would be 43, and the cap holds it at
    // 40.
    s->commandPointsToAdd = 5;
    s->gameObject().Get<Healthscript>()->TakeDamage(100000, "");
    EXPECT_FLOAT_EQ(manager().commandPoints, 40);

    // With this many points the price cannot be what keeps the button off; only the count of
    // allies can.
    manager().commandPoints = 1000;
    for (int i = 0; i < 10; ++i) manager().AddAlly(1);
    // The button and the text follow the count as time runs, so some must pass before they are
    // read. At ten allies the button does not respond, and one loss followed by a single frame
    // opens it again.
    app.Step(0.5);
    EXPECT_EQ(Pressed("AllySpawner.SpawnInfantry"), "unresponsive");
    EXPECT_EQ(TextOf(manager().unitCapText), "10/10");
    manager().AddAlly(-1);
    app.Frame();
    EXPECT_EQ(Pressed("AllySpawner.SpawnInfantry"), "pressed");
}

// ---- the hunt -------------------------------------------------------------------------------------------

class HuntTest : public ExpeditionsTest {
protected:
    // Chooses on the map, as a player does, then goes hunting.
    void Hunt(const char* id) {
        // The choice is made in one scene and used in another, so it has to outlast the change of
        // scene. This helper therefore covers the handing over as well as the hunt.
        Enter(Scenes::Campaign);
        FindObjectOfType<HuntHex>()->SelectMonster(id);
        Enter(Scenes::MonsterHuntScene);
        ASSERT_EQ(Pressed("MonsterHuntManager.StartMonsterHunt"), "pressed");
        app.Frame();
        app.Frame();
    }
    MonsterHuntManager& manager() { return *MonsterHuntManager::instance; }
    // Relies on the chosen monster being the only active one. If none is active, at() throws
    // instead of reading past the end.
    Monster& monster() { return *All<Monster>().at(0); }
};

TEST_F(HuntTest, AFreshGameHuntsTheBrownMammothAndItsWinPaysAndUnlocksTheWhiteOne) {
    int coins = SaveStore::GetInt(Keys::Coins), exp = SaveStore::GetInt(Keys::HeroLevelExp);
    int chests = SaveStore::GetInt(Keys::ChestCount), ads = SaveStore::GetInt(Keys::AdCounter);
    Hunt("brownMammoth");
    ASSERT_EQ(All<Monster>().size(), 1u);  // only the chosen one is woken
    EXPECT_EQ(monster().gameObject().name, "BrownMammoth");
    // At power 100 health is three times the power, damage an eighth of it, gold one and a half
    // times and experience the power itself. The tiger's test holds health, damage and experience
    // to the same ratios at 655.
    EXPECT_FLOAT_EQ(monster().powerLevel, 100);
    EXPECT_FLOAT_EQ(monster().gateScript->maxGateHealth, 300);
    EXPECT_FLOAT_EQ(monster().damage, 12.5f);
    EXPECT_EQ(TextOf(manager().monsterHpText), "300");
    // The blow equals the health exactly, so reaching zero must be enough to win.
    monster().gateScript->TakeDamage(300, "infantry");
    app.Step(3.5);
    EXPECT_TRUE(manager().won);
    EXPECT_TRUE(Visible("WinPanel"));
    EXPECT_EQ(TextOf(manager().goldEarnedText), "150");
    EXPECT_EQ(TextOf(manager().expRewardText), "100");
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins + 150);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), exp + 100);
    EXPECT_EQ(SaveStore::GetInt(Keys::ChestCount), chests + 1);
    EXPECT_EQ(SaveStore::GetInt("BrownMammothLevel"), 1);
    EXPECT_EQ(SaveStore::GetInt("_DailyMonstersHunted"), 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::AdCounter), ads + 1);

    // The map is loaded again so that it reads the level just saved. One win opens the next
    // monster's button and no more than that.
    Enter(Scenes::Campaign);
    HuntHex& hex = *FindObjectOfType<HuntHex>();
    hex.OpenMonsterHuntPanel();
    EXPECT_TRUE(hex.monsterButton[1]->interactable);
    EXPECT_FALSE(hex.monsterButton[2]->interactable);
}

TEST_F(HuntTest, TheTigerAtLevelTwoHasPowerSixHundredFiftyFive) {
    SaveStore::SetInt("BearLevel", 1);
    SaveStore::SetInt("TigerLevel", 2);
    int coins = SaveStore::GetInt(Keys::Coins), exp = SaveStore::GetInt(Keys::HeroLevelExp);
    Hunt("tiger");
    EXPECT_EQ(monster().gameObject().name, "Tiger");
    EXPECT_FLOAT_EQ(monster().powerLevel, 655);
    EXPECT_FLOAT_EQ(monster().gateScript->maxGateHealth, 1965);
    EXPECT_FLOAT_EQ(monster().damage, 81.875f);
    monster().gateScript->TakeDamage(5000, "infantry");
    app.Step(3.5);
    // One and a half times 655 would be 982.5. The expected 981 is 327 times 3, the half cut to a
    // whole number before it is tripled, so the order of the rounding matters here.
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins + 981);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), exp + 655);
    EXPECT_EQ(SaveStore::GetInt("TigerLevel"), 3);
}

TEST_F(HuntTest, RunningOutOfTimePaysNothingAndKeepsTheLevel) {
    int coins = SaveStore::GetInt(Keys::Coins), chests = SaveStore::GetInt(Keys::ChestCount);
    Hunt("brownMammoth");
    // As in the invasion, only the end of the countdown is played. The monster is untouched, so
    // the clock alone decides, and coins, chests and level must all stay as they were.
    manager().remainingTimer = 5;  // the last seconds of the countdown
    app.Step(7);
    EXPECT_TRUE(manager().lost);
    EXPECT_TRUE(Visible("LosePanel"));
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins);
    EXPECT_EQ(SaveStore::GetInt(Keys::ChestCount), chests);
    EXPECT_EQ(SaveStore::GetInt("BrownMammothLevel"), 0);
}

// ---- the battle host ------------------------------------------------------------------------------------
// Each battle scene answers for its own manager (the pool the deploy bar reads and spends, the enemy
// strength, what a fallen enemy pays), and outside a battle a unit gets the plain answers.

using BattleHost::Battle;

class BattleHostTest : public CityFixture {
protected:
    // The strength is saved for every test of this fixture, not only for the invasion. The other
    // battles and the city must still answer 100, which shows that they do not pick it up.
    void SetUp() override {
        CityFixture::SetUp();
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        SaveStore::SetInt(Keys::EnemyStrength, 4);  // the invasion's strength: 120 %
        SaveStore::SetInt(Keys::EnemyGateHealth, 500);
    }
};

// Where each battle keeps the pool the deploy bar spends.
float PoolOf(Battle battle) {
    // The gate defence and the invasion keep their pool in a static member, the dungeon and the
    // hunt in their manager object. For the last two the scene must be loaded before this is
    // called. Outside a battle the answer is -1.
    switch (battle) {
        case Battle::GateDefence:
            return FightManager::commandPoints;
        case Battle::Invasion:
            return InvasionManager::commandPoints;
        case Battle::Dungeon:
            return DungeonManager::instance->commandPoints;
        case Battle::Hunt:
            return MonsterHuntManager::instance->commandPoints;
        case Battle::None:
            break;
    }
    return -1;
}

TEST_F(BattleHostTest, EachBattleSceneAnswersForItsOwnManager) {
    struct Case {
        const char* scene;
        Battle battle;
        int strength;
        bool enemyDefends;
    };
    // Only in the invasion does the enemy defend, and only there does the saved strength count.
    for (const Case& c : {Case{Scenes::FightScene, Battle::GateDefence, 100, false},
                          Case{Scenes::InvasionScene, Battle::Invasion, 120, true},
                          Case{Scenes::DungeonScene, Battle::Dungeon, 100, false},
                          Case{Scenes::MonsterHuntScene, Battle::Hunt, 100, false}}) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        if (c.battle == Battle::Invasion) InvasionManager::instance->StartInvasion();  // reads the strength
        EXPECT_EQ(BattleHost::Current(), c.battle);
        EXPECT_EQ(BattleHost::StrengthPercent(), c.strength);
        EXPECT_EQ(BattleHost::EnemyDefends(), c.enemyDefends);
        float pool = -1;
        ASSERT_TRUE(BattleHost::ReadPool(pool));
        EXPECT_EQ(pool, PoolOf(c.battle));
        // No frame passes between reading the pool and spending from it, so points that grow with
        // time cannot blur the exact comparison.
        BattleHost::SpendPool(3);
        EXPECT_EQ(PoolOf(c.battle), pool - 3);
    }
}

TEST_F(BattleHostTest, OutsideABattleAUnitGetsThePlainAnswersAndNothingIsPaid) {
    LoadCity();
    EXPECT_EQ(BattleHost::Current(), Battle::None);
    float pool = 7;
    EXPECT_FALSE(BattleHost::ReadPool(pool));
    EXPECT_EQ(pool, 7);  // left as it was
    EXPECT_EQ(BattleHost::StrengthPercent(), 100);
    EXPECT_EQ(BattleHost::EnemyWave(), 0);
    EXPECT_TRUE(BattleHost::DeploymentOpen());
    EXPECT_FALSE(BattleHost::EnemyDefends());
    int coins = SaveStore::GetInt(Keys::Coins);
    // With no battle loaded, these three calls must pass without a manager to receive them and
    // leave the coins alone.
    BattleHost::EnemyFell({.coins = 10, .exp = 5});
    BattleHost::DamageGate(50, UnitKinds::Infantry);
    BattleHost::SpendPool(3);
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins);
}

TEST_F(BattleHostTest, AFallenEnemyPaysTheBattleItFellIn) {
    // The gate defence pays its coins at once and takes it off the wave's count when the wave counted it.
    Load(Scenes::FightScene);
    FightManager& fight = *FightManager::instance;
    // The count is set by hand. Both enemies pay, 10 + 7 = 17 coins, but the second is marked as
    // not counted, so the count goes from 2 only to 1. The first leaves the mark out and is
    // counted.
    fight.currentEnemies = 2;
    int coins = SaveStore::GetInt(Keys::Coins);
    BattleHost::EnemyFell({.coins = 10, .exp = 5});
    BattleHost::EnemyFell({.coins = 7, .exp = 0, .counted = false});
    EXPECT_EQ(fight.currentEnemies, 1);
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins + 17);
    EXPECT_EQ(fight.waveCoinReward, 17);
    EXPECT_EQ(fight.waveExpReward, 5);

    // The invasion keeps only the experience: it pays its drawn reward alone.
    Load(Scenes::InvasionScene);
    InvasionManager& invasion = *InvasionManager::instance;
    coins = SaveStore::GetInt(Keys::Coins);
    // Compared with the value before the fall, so the check does not depend on what the manager
    // starts with.
    int exp = invasion.expReward;
    BattleHost::EnemyFell({.coins = 10, .exp = 5});
    EXPECT_EQ(invasion.expReward, exp + 5);
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), coins);

    // The dungeon counts it off its wave, adds to its run's rewards and gives points back up to the cap.
    Load(Scenes::DungeonScene);
    DungeonManager& dungeon = *DungeonManager::instance;
    dungeon.enemies = 2;
    // One point below the cap, so a refund of 5 can only add 1.
    dungeon.commandPoints = dungeon.commandPointsCap - 1;
    int gold = dungeon.goldReward;
    BattleHost::EnemyFell({.coins = 4, .exp = 3, .commandPoints = 5});
    EXPECT_EQ(dungeon.enemies, 1);
    EXPECT_EQ(dungeon.goldReward, gold + 4);
    EXPECT_EQ(dungeon.commandPoints, dungeon.commandPointsCap);
}

}  // namespace

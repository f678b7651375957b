// Balance runs of the gate defence, not part of the suite: one scripted fight per level from 1 to 30
// for each stated deck and set of city upgrades, printing who won, with how much of the gate left, in
// how long. Run with
//   build/release/tests/merlon_tests --gtest_also_run_disabled_tests --gtest_filter='*FightBalance*'
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "battle/ArrowBarrage.h"
#include "scenes/FightSceneFixture.h"

namespace {

struct Profile {
    const char* name;
    int infantry, spearman, archer, mage, cavalry;  // equipped tiers
    int blacksmith;                                 // every kind's damage and health level
    int wallLevel, archerLevel, towerLevel, heroLevel;
};

// The tutorial's deck in a fresh city; a city a few weeks in; a city far along.
constexpr Profile kProfiles[] = {
    {"tutorial deck (infantry 1, spearman 1), no upgrades", 1, 1, 0, 0, 0, 0, 0, 0, 0, 1},
    {"tier 2 infantry, spearman and archers, blacksmith 3, wall 4, 4 archers, towers 1, hero 5", 2, 2, 2, 0,
     0, 3, 4, 4, 1, 5},
    {"tier 3 of all five kinds, blacksmith 8, wall 10, 8 archers, towers 3, hero 12", 3, 3, 3, 3, 3, 8, 10, 8,
     3, 12},
};

// MERLON_BALANCE_LEVELS="1 5 10" picks levels for a quick look; all thirty otherwise.
std::vector<int> Levels() {
    std::vector<int> levels;
    if (const char* list = std::getenv("MERLON_BALANCE_LEVELS")) {
        std::istringstream in(list);
        for (int l; in >> l;) levels.push_back(l);
    }
    if (levels.empty())
        for (int l = 1; l <= 30; ++l) levels.push_back(l);
    return levels;
}

class FightBalance : public FightSceneFixture {
protected:
    struct Result {
        bool won;
        float gate, maxGate;
        double seconds;
    };

    // One fight: deploy the deck's kinds in turn whenever the next one is affordable, and fire the
    // volley whenever it is ready.
    Result Fight(const Profile& p, int level) {
        // Each fight draws its announced kinds from a seed of its own, so a level's result does not
        // depend on which levels ran before it.
        Random::Seed(1000 + static_cast<uint64_t>(level));
        SaveStore::SetInt(Keys::Level, level);
        SaveStore::SetInt("equippedInfantry", p.infantry);
        SaveStore::SetInt("equippedSpearman", p.spearman);
        SaveStore::SetInt("equippedArcher", p.archer);
        SaveStore::SetInt("equippedMage", p.mage);
        SaveStore::SetInt("equippedCavalry", p.cavalry);
        for (const char* kind : {"Infantry", "Spearman", "Archer", "Mage", "Cavalry"}) {
            SaveStore::SetInt(std::string(kind) + "DamageUpgradeLevel", p.blacksmith);
            SaveStore::SetInt(std::string(kind) + "HealthUpgradeLevel", p.blacksmith);
        }
        SaveStore::SetInt("wallLevel", p.wallLevel);
        SaveStore::SetInt("archerLevel", p.archerLevel);
        SaveStore::SetInt("towerLevel", p.towerLevel);
        SaveStore::SetInt(Keys::HeroLevel, p.heroLevel);
        LoadFight();
        fight().StartFight();
        app.Frame();
        ArrowBarrage* volley = FindObjectOfType<ArrowBarrage>();
        struct Kind {
            int tier;
            void (AllySpawner::*spawn)();
            float AllySpawner::*cost;
        };
        const Kind kinds[] = {{p.infantry, &AllySpawner::SpawnInfantry, &AllySpawner::infantryCost},
                              {p.spearman, &AllySpawner::SpawnSpearman, &AllySpawner::spearmanCost},
                              {p.archer, &AllySpawner::SpawnArcher, &AllySpawner::archerCost},
                              {p.cavalry, &AllySpawner::SpawnCavalery, &AllySpawner::cavalryCost},
                              {p.mage, &AllySpawner::SpawnMage, &AllySpawner::mageCost}};
        size_t next = 0;
        int frames = 0;
        const int limit = 300 * 60;
        while (!fight().hasWon && !fight().hasLost && frames < limit) {
            for (size_t tries = 0; tries < 5 && kinds[next].tier == 0; ++tries) next = (next + 1) % 5;
            if (kinds[next].tier > 0 && FightManager::commandPoints >= ally().*kinds[next].cost) {
                (ally().*kinds[next].spawn)();
                next = (next + 1) % 5;
            }
            if (volley && p.towerLevel > 0 && volley->canShoot && !Tagged(Tags::Enemy).empty())
                volley->ShootArrowBarrage();
            app.Frame();
            ++frames;
        }
        return {fight().hasWon, fight().gateHealth, fight().maxGateHealth, frames / 60.0};
    }
};

TEST_F(FightBalance, DISABLED_OneFightPerLevel) {
    for (const Profile& p : kProfiles) {
        std::printf("\n%s\n level  result  gate        time\n", p.name);
        for (int level : Levels()) {
            Result r = Fight(p, level);
            std::printf(" %5d  %-6s  %4.0f/%-5.0f  %5.1f s\n", level, r.won ? "won" : "lost", r.gate,
                        r.maxGate, r.seconds);
            std::fflush(stdout);
        }
    }
}

}  // namespace

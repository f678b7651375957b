#include "battle/Spawner.h"

#include "battle/FightManager.h"
#include "battle/Ram.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"

void Spawner::Update() {
    if (canSpawn) {
        waveIndex = SaveStore::GetInt(Keys::Level, 1);
        if (waveIndex == 1) {
            // The first wave is the tutorial's: one squad at once, of the kind set on the scene.
            if (FightManager* manager = FightManager::instance.get()) manager->currentEnemies += 3;
            SpawnSquad();
            canSpawn = false;
            finishedSpawning = true;
        } else {
            StartRoutine(SpawnWave());
            canSpawn = false;
        }
    }

    // The bar counts scaled time against the wave's length, squads and their delays together; it is
    // never reset, so a later wave in the same visit starts from what was already counted.
    float scale = spawnAmount + spawnAmount * spawnDelay;
    if (currentTime <= scale) {
        currentTime += Time::deltaTime();
        ratio = currentTime / scale;
        if (Image* bar = waveProgressBar.get()) bar->fillAmount = ratio;
    }
}

Routine Spawner::SpawnWave() {
    int level = SaveStore::GetInt(Keys::Level, 1);
    waveIndex = level;
    if (level >= 50) spawnTierBonus = 3;
    spawnAmount = static_cast<float>(level) * 0.1f + 3;
    // Whole squads only: 3 + level ÷ 10, taken from the level itself so that float rounding of the
    // product never drops a squad.
    int squads = 3 + level / 10;
    for (int i = 0; i < squads; ++i) {
        co_await Wait(spawnDelay);
        choseEnemy();
        if (FightManager* manager = FightManager::instance.get()) manager->currentEnemies += 3;
        SpawnSquad();
    }
    size_t extra = 0;
    if (level % 10 == 0) {
        extra = 7;
        Log("divided by 10");
    } else if (level % 5 == 0) {
        extra = 6;
        Log("divided by 5");
    }
    if (extra) {
        FightManager* manager = FightManager::instance.get();
        if (manager) manager->currentEnemies += 1;
        SpawnOne(extra, 0, manager != nullptr);
    }
    finishedSpawning = true;
}

void Spawner::choseEnemy() {
    FightManager* manager = FightManager::instance.get();
    if (!manager) return;  // the castle battle keeps the kind set on the scene
    const std::string& kind = Random::Range(0, 2) == 0 ? manager->firstUnit : manager->secondUnit;
    if (kind == UnitKinds::Spearman)
        spawnIndex = 0;
    else if (kind == UnitKinds::Infantry)
        spawnIndex = 1;
    else if (kind == UnitKinds::Cavalry)
        spawnIndex = 2;
}

void Spawner::SpawnSquad() {
    bool counted = FightManager::instance.get() != nullptr;
    for (size_t point = 0; point < 3; ++point)
        SpawnOne(static_cast<size_t>(spawnTierBonus + spawnIndex), point, counted);
}

void Spawner::SpawnOne(size_t index, size_t point, bool counted) {
    if (index >= spawns.size() || !spawns[index] || point >= spawnpoints.size()) return;
    GameObject* at = spawnpoints[point].get();
    if (!at) return;
    GameObject& enemy = spawns[index].Instantiate(at->position(), at->rotation());
    if (Ram* ram = enemy.Get<Ram>()) ram->countedInWave = counted;
}

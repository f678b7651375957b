/*
 * Spawns the invasion's defenders: Start loads the two unit kinds and the wave count from the
 * save, then Waves calls ChoseEnemy once per wave.
 */
#include "campaign/InvasionEnemySpawner.h"

#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"

void InvasionEnemySpawner::Start() {
    enemy1 = SaveStore::GetString(Keys::Defender1);
    enemy2 = SaveStore::GetString(Keys::Defender2);
    settlementIndex = SaveStore::GetInt(Keys::SettlementInvaded);
    waveCount = SaveStore::GetInt(Keys::SettlementEnemyWaves);
    Log("wave count: ", waveCount);
    StartRoutine(Waves());
}

Routine InvasionEnemySpawner::Waves() {
    for (int i = 0; i < waveCount; ++i) {
        // The wait follows the spawn, so the first wave needs no delay; four waves come at 0, 9,
        // 18 and 27 seconds.
        ChoseEnemy();
        co_await Wait(kWaveInterval);
    }
}

void InvasionEnemySpawner::ChoseEnemy() {
    // Drawn once per call, so the units of a wave share one kind.
    const std::string& kind = Random::Range(0, 2) == 0 ? enemy1 : enemy2;
    const Template* chosen = kind == UnitKinds::Infantry   ? &enemyInfantry
                             : kind == UnitKinds::Spearman ? &enemySpearman
                             : kind == UnitKinds::Cavalry  ? &enemyCavalry
                                                           : nullptr;
    // An unknown kind or an unset template places nothing, yet the wave still uses up its
    // interval.
    if (!chosen || !*chosen) return;
    for (size_t i = 0; i < 3 && i < enemySpawnPoint.size(); ++i)
        if (GameObject* point = enemySpawnPoint[i].get())
            chosen->Instantiate(point->position(), point->rotation());
}

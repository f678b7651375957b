#pragma once
// The enemy's waves in the gate defence: squads of three whose kind is drawn from the two announced
// kinds, more of them every tenth level, stronger ones from the fiftieth, and one extra enemy every
// fifth level. The castle battle starts the same spawner.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class Spawner : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    std::vector<Template> spawns;  // 0 spearman, 1 infantry, 2 cavalry, 3-5 stronger, 6 fifth, 7 tenth
    std::vector<Template> boss;    // not used by the logic
    std::vector<Ref<GameObject>> spawnpoints;
    int currentSpawnCount = 0, maxSpawnCount = 0;
    int waveIndex = 0;
    int spawnIndex = 0;
    bool canSpawn = false;
    bool finishedSpawning = false;
    float spawnDelay = 4;
    float spawnAmount = 0;
    Ref<Image> waveProgressBar;
    float ratio = 0;
    float currentTime = 0;
    int spawnTierBonus = 0;

    void Update() override;

private:
    Routine SpawnWave();
    void choseEnemy();
    void SpawnSquad();
    // One enemy of spawns[index] at spawn point `point`; a ram made by a counted wave knows it is counted.
    void SpawnOne(size_t index, size_t point, bool counted);
};

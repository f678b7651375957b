#pragma once
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

// The defenders' waves: one kind of the two the map drew per wave, three units at a time, 9 game
// seconds apart.
class InvasionEnemySpawner : public Component {
public:
    Template enemyInfantry, enemySpearman, enemyCavalry;
    int waveCount = 0, settlementIndex = 0, enemyStrenght = 0;
    std::vector<Ref<GameObject>> enemySpawnPoint;  // at least three
    std::string enemy1, enemy2;

    static constexpr double kWaveInterval = 9;

    void Start() override;
    void ChoseEnemy();

private:
    Routine Waves();
};

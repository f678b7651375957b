#pragma once
// An outpost before the castle wall: while a fight runs it sends one soldier every `spawnTime` seconds,
// the first after half that.
#include "platform/GameObject.h"
#include "platform/Scene.h"

class GameManager;

class Outpost : public Component {
public:
    float spawnTime = 0;
    float remainingTime = 0;
    Template soldierToSpawn;
    Ref<GameObject> spawnPosition;
    bool fightStarted = false;  // not used by the logic
    Ref<GameManager> gameManager;

    void Start() override;
    void Update() override;
    void Reset();

private:
    void Spawn();
};

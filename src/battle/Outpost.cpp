/*
 * Runs a countdown that spawns a soldier at zero and starts over, held at half its length while
 * the manager's canLose is off. With spawnTime 10 the first soldier comes after 5 seconds, the
 * next 10 later.
 */
#include "battle/Outpost.h"

#include "battle/GameManager.h"
#include "platform/Time.h"

void Outpost::Start() { remainingTime = spawnTime * 0.5f; }

void Outpost::Update() {
    GameManager* manager = gameManager ? gameManager.get() : GameManager::instance.get();
    if (!manager) return;
    if (!manager->canLose) {
        remainingTime = spawnTime * 0.5f;
        return;
    }
    remainingTime -= Time::deltaTime();
    // After a win or loss the timer runs on below zero without spawning.
    if (remainingTime <= 0 && !manager->gameWon && !manager->gameLost) {
        Spawn();
        remainingTime = spawnTime;
    }
}

void Outpost::Reset() { remainingTime = spawnTime * 0.5f; }

void Outpost::Spawn() {
    if (!soldierToSpawn) return;
    GameObject* at = spawnPosition.get();
    GameObject& self = gameObject();
    soldierToSpawn.Instantiate(at ? at->position() : self.position(), at ? at->rotation() : self.rotation());
}

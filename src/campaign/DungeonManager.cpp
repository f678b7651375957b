#include "campaign/DungeonManager.h"

#include <algorithm>

#include "battle/AllySpawner.h"
#include "core/Registry.h"

void DungeonManager::Awake() { RegisterInstance(instance, *this); }

void DungeonManager::AddCommandPoints(float amount) {
    commandPoints = std::min(commandPoints + amount, commandPointsCap);
}

void DungeonManager::AddAlly(int amount) {
    allies += amount;
    if (AllySpawner* spawner = allySpawner.get()) spawner->SetButtonsInteractable(allies < 10);
}

#include "campaign/MonsterHuntManager.h"

#include "core/Registry.h"

void MonsterHuntManager::Awake() { RegisterInstance(instance, *this); }

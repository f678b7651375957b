/*
 * Registers itself on waking so other trailer components can read its flags, then activates the
 * allies still present after a wait.
 */
#include "trailer/TrailerSceneManager.h"

#include "core/Registry.h"

void TrailerSceneManager::Awake() { RegisterInstance(instance, *this); }

void TrailerSceneManager::Start() { StartRoutine(ShowAllies()); }

Routine TrailerSceneManager::ShowAllies() {
    co_await Wait(0.5);
    for (auto& ally : allies)
        if (GameObject* a = ally.get()) a->SetActive(true);
}

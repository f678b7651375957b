/*
 * Registers itself as the shared instance, then passes silver changes to the accounts and clicks
 * to the sound manager, if present.
 */
#include "battle/GameManager.h"

#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "services/SoundManager.h"

void GameManager::Awake() { RegisterInstance(instance, *this); }

void GameManager::AddSilver(int amount) { Accounts::Add(Keys::Silver, amount); }

void GameManager::PlayButtonAudio() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

/*
 * Plays one of two sounds for a control; a missing source or a missing SoundManager leaves it
 * silent.
 */
#include "services/PlaySound.h"

#include "services/SoundManager.h"

void PlaySound::Play_Sound() {
    if (!audioSource) audioSource = gameObject().Get<AudioSource>();
    if (audioSource) audioSource->PlayOneShot(buttonAudio, 1);
}

void PlaySound::PlaySoundFromGameManager() {
    if (name != "click") return;
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

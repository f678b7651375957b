/*
 * Routes the cues into Play, which checks the clip and the source before a one-shot, while the
 * static Click goes through the instance registered in Awake and does nothing when there is none.
 */
#include "services/SoundManager.h"

#include "core/Registry.h"
#include "platform/Log.h"
#include "platform/Time.h"

void SoundManager::Awake() { RegisterInstance(instance, *this); }

void SoundManager::Start() {
    audioSource = gameObject().Get<AudioSource>();
    timeTillPlayUnitSound = standardtimeTillPlayUnitSound;
}

void SoundManager::Update() {
    timeTillPlayUnitSound -= Time::deltaTime();
    // The overshoot is dropped at the reset: with 0.3 s and frames of 0.2 s the countdown runs
    // 0.1, -0.1 and starts over, so a round lasts 0.4 s.
    if (timeTillPlayUnitSound <= 0) timeTillPlayUnitSound = standardtimeTillPlayUnitSound;
}

void SoundManager::Play(const AudioClip& clip, float volume) {
    // Checked first, so a cue without a clip does not look for a source.
    if (clip.empty()) return;
    // A cue asked for on the very first frame, before Start, still finds the scene's source.
    if (!audioSource) audioSource = gameObject().Get<AudioSource>();
    if (audioSource) audioSource->PlayOneShot(clip, volume);
}

void SoundManager::Click() {
    if (SoundManager* sound = instance.get()) sound->PlayClickAudio();
}

void SoundManager::PlayClickAudio() { Play(clickButtonAudio, kClickVolume); }
void SoundManager::PlayCityAmbiance() { Play(cityAmbianceAudio, kCityAmbianceVolume); }
void SoundManager::PlayGateDestroyedAudio() { Play(gateDestroyedAudio, kGateDestroyedVolume); }
void SoundManager::PlayGateOpenAudio() { Play(gateOpenAudio, kGateOpenVolume); }
void SoundManager::PlayWinAudio() { Play(winAudio, kWinVolume); }
void SoundManager::PlayFinishBuildingAudio() {
    Play(finishBuildingAudio, kFinishBuildingVolume);
    Log("finished building audio");
}
void SoundManager::PlayBuyChestAudio() { Play(buyChestAudio, kBuyChestVolume); }
void SoundManager::PlayOpenChestSound() { Play(openChestAudio, kOpenChestVolume); }
void SoundManager::PlayStartFightAudio() { Play(startFightAudio, kStartFightVolume); }

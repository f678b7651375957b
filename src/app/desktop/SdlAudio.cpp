/*
 * Plays named clips through an SDL audio device, with the mixer shared between the calling thread
 * and SDL's audio thread. Opening routes the game's cues into Play, which hands the clip to the
 * mixer; the device callback then pulls mixed samples from it. Outside the callback, the mixer is
 * touched only under the device lock.
 */
#include "app/desktop/SdlAudio.h"

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

void ApplySavedSoundSettings() {
    Audio::SetMasterVolume(SaveStore::GetFloat(kMasterVolumeKey, 1.f));
    Audio::SetMuted(SaveStore::GetInt(kMutedKey, 0) != 0);
}

SoundOutput::~SoundOutput() { Close(); }

bool SoundOutput::Open(std::string& error) {
    SDL_AudioSpec want{}, have{};
    want.freq = render::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: a click lands with its tap
    want.callback = &SoundOutput::Callback;
    want.userdata = this;
    // The final 0 permits no format changes, so SDL converts if needed and Callback can count on
    // mono floats. The device starts paused, so no callback runs before the unpause below.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = SDL_GetError();
        return false;
    }
    // Every clip now, at the window's start: a desktop's start has the few milliseconds, and no cue then
    // waits for its synthesis in the middle of play.
    bank_.clips();
    Audio::SetSink([this](const std::string& clip, float volume) { Play(clip, volume); });
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SoundOutput::Close() {
    if (!device_) return;
    // The sink captures this, so it must go before the device and the object do.
    Audio::SetSink({});
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SoundOutput::SetPaused(bool paused) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.SetPaused(paused);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SoundOutput::Play(const std::string& clip, float volume) {
    const render::Clip* c = bank_.Find(clip);
    if (!c) {
        Log("no sound for clip ", clip);
        return;
    }
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.Play(*c, volume);
    SDL_UnlockAudioDevice(device_);
}

size_t SoundOutput::playing() {
    if (!device_) return 0;
    SDL_LockAudioDevice(device_);
    size_t n = mixer_.playing();
    SDL_UnlockAudioDevice(device_);
    return n;
}

bool SoundOutput::paused() {
    if (!device_) return false;
    SDL_LockAudioDevice(device_);
    bool p = mixer_.paused();
    SDL_UnlockAudioDevice(device_);
    return p;
}

void SoundOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<SoundOutput*>(self);
    // SDL gives the length in bytes: 512 mono samples arrive as 2048, which becomes 512 floats.
    out->mixer_.Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

#pragma once
// The speaker: the synthesised cue clips mixed on SDL's audio thread. Opening it installs the game's
// audio sink, so every cue the game plays is heard at its factor × the master volume (the platform
// applies master volume and mute before the sink). Pausing holds the mix while the window is away.
#include <SDL2/SDL.h>

#include <string>

#include "core/Vocabulary.h"
#include "render/Sound.h"

// Save keys for the sound settings of the pause menu, beside the game's own keys.
inline constexpr const char* kMasterVolumeKey = Keys::SettingsMasterVolume;
inline constexpr const char* kMutedKey = Keys::SettingsMuted;

// Sets the platform's master volume and mute from the save.
void ApplySavedSoundSettings();

class SoundOutput {
public:
    SoundOutput() = default;
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Opens the default device (SDL audio must be initialised). False, with a reason, when there is no
    // device: the game then runs silent.
    bool Open(std::string& error);
    void Close();
    bool isOpen() const { return device_ != 0; }
    // Paused while the window has lost focus.
    void SetPaused(bool paused);
    // Plays a clip by name at a final volume (what the sink receives).
    void Play(const std::string& clip, float volume);

    const render::ClipBank& clips() const { return bank_; }
    size_t playing();  // clips still sounding
    bool paused();

private:
    static void Callback(void* self, Uint8* stream, int bytes);
    render::ClipBank bank_;
    render::Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
};

#pragma once
// The speaker in a browser: the synthesised cue clips (the desktop's very clips) handed to Web Audio
// as buffers the first time each is heard, each cue a buffer source through its own gain. Browsers keep an
// audio context silent until the player touches the page, so the context is made and started on the first
// touch, click or key; cues played before that are dropped rather than heard late in a burst.
#include <string>

#include "render/Sound.h"

class WebAudio {
public:
    // Readies the context to be made at the first touch and installs the game's audio sink. False when the
    // browser has no Web Audio: the game then runs silent.
    bool Open();
    void Close();
    // Held while the page is hidden; a paused context plays nothing and uses no battery.
    void SetPaused(bool paused);
    void Play(const std::string& clip, float volume);

private:
    render::ClipBank bank_;
    bool open_ = false;
};

// Sets the platform's master volume and mute from the save (the pause menu's settings).
void ApplySavedSoundSettings();

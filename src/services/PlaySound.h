#pragma once
// A control's own sound: either its own clip at full volume, or (named "click") the scene's click cue.
#include "platform/Audio.h"
#include "platform/GameObject.h"

class PlaySound : public Component {
public:
    Ref<AudioSource> audioSource;  // empty: the source on its own object
    AudioClip buttonAudio;
    std::string name;  // "click" plays the scene's click cue; other names play nothing from the cue player

    void Play_Sound();
    void PlaySoundFromGameManager();
};

#pragma once
// The scene's sound-cue player: every screen that clicks, buys, opens a chest or finishes a building
// asks the one SoundManager of its scene. Each cue plays its clip once over whatever is playing, at the
// cue's own volume factor; a cue whose clip is missing plays nothing.
#include "platform/Audio.h"
#include "platform/GameObject.h"

class SoundManager : public Component {
public:
    // One per scene; a copy that wakes while the slot holds a live one removes itself.
    inline static Ref<SoundManager> instance;

    Ref<AudioSource> audioSource;  // taken from its own object at start

    AudioClip cityAmbianceAudio;
    AudioClip gateDestroyedAudio;
    AudioClip gateOpenAudio;
    AudioClip winAudio;
    AudioClip deathAudio;
    AudioClip clickButtonAudio;
    AudioClip finishBuildingAudio;
    AudioClip buyChestAudio;
    AudioClip openChestAudio;
    AudioClip startFightAudio;

    // A countdown kept for the units' own sounds; no cue waits for it.
    float timeTillPlayUnitSound = 0.3f;
    float standardtimeTillPlayUnitSound = 0.3f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void PlayClickAudio();  // 1.2
    // A control's click, when the scene has a sound player (a panel on its own may not).
    static void Click();
    void PlayCityAmbiance();         // 0.8
    void PlayGateDestroyedAudio();   // 1.0
    void PlayGateOpenAudio();        // 0.7
    void PlayWinAudio();             // 0.7
    void PlayFinishBuildingAudio();  // 1.1, and logs "finished building audio"
    void PlayBuyChestAudio();        // 1.0
    void PlayOpenChestSound();       // 0.7
    void PlayStartFightAudio();      // 0.7

    // The volume factor of every cue, for the scene files and tests.
    static constexpr float kClickVolume = 1.2f;
    static constexpr float kCityAmbianceVolume = 0.8f;
    static constexpr float kGateDestroyedVolume = 1.0f;
    static constexpr float kGateOpenVolume = 0.7f;
    static constexpr float kWinVolume = 0.7f;
    static constexpr float kFinishBuildingVolume = 1.1f;
    static constexpr float kBuyChestVolume = 1.0f;
    static constexpr float kOpenChestVolume = 0.7f;
    static constexpr float kStartFightVolume = 0.7f;

private:
    void Play(const AudioClip& clip, float volume);
};

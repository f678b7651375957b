#pragma once
// The castle mode's scene manager. The castle battle itself comes later; until then this holds what
// the city's castle research and the castle hero already call: the silver account and the button cue.
#include "platform/GameObject.h"

class GameManager : public Component {
public:
    inline static Ref<GameManager> instance;

    void Awake() override;

    // Adds amount (negative to charge) to the stored "Silver".
    void AddSilver(int amount);
    // The click cue of the scene's sound manager.
    void PlayButtonAudio();
};

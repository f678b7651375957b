#pragma once
// A gate that swings open while a unit of the player's side stands in its trigger volume. A single
// leaver closes it, even if others are still inside: the gate follows the last contact event.
#include <string>

#include "platform/Animator.h"
#include "platform/GameObject.h"

class SoundManager;

class GateOpenScript : public Component {
public:
    Ref<Animator> anim;
    Ref<SoundManager> soundManager;  // not used by the logic
    bool gateOpened = false;
    std::string gatOpenTag = "Friendly";

    void Update() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

private:
    void OpenGate();
    void CloseGate();
};

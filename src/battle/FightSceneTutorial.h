#pragma once
// The first gate defence's tutorial, as far as the fight reaches it today: the return-to-city prompt
// after the first win, the reset after a lost first fight, and the command points its recruit prompt
// adds. Its advisor and overlays come with the tutorial.
#include "platform/GameObject.h"

class FightSceneTutorial : public Component {
public:
    int tutorialProgress = 0;
    Ref<GameObject> returnToCityButton;      // the overlay shown after the first win
    Ref<GameObject> realReturnToCityButton;  // the fight's own return control

    void Start() override;
    void ShowReturnToCityButton();
    void Reset();
    void AddCommandPoints(int amount);

private:
    void SetProgress(int value);
};

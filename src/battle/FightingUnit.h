#pragma once
// A scenery soldier: after a random moment of up to 2 s it takes up its pose (fighting by default), so
// a crowd of them does not move in step.
#include "platform/Animator.h"
#include "platform/GameObject.h"

class FightingUnit : public Component {
public:
    Ref<Animator> anim;
    int condition = 2;
    float timeUntilAttack = 0;

    void Start() override;

private:
    Routine TakePose();
};

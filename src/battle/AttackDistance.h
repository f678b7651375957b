#pragma once
// A reach marker on a large target (the gate's attack points): a player soldier whose nearest
// candidate carries it strikes from further off and stops further away, instead of pressing into it.
#include "platform/GameObject.h"

class AttackDistance : public Component {
public:
    float bonusAttackDistance = 1;
    float bonusNavmeshDistance = 4;
};

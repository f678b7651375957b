#pragma once
// The dungeon's skeleton, as far as the battle's shared components reach it today: the health it gains
// per dungeon wave and its death routine, started by its health component. The dungeon itself comes
// with the campaign.
#include "platform/GameObject.h"

class Skeleton : public Component {
public:
    float bonusHealthPerLevel = 0;
    bool dead = false;
    void _Die() { dead = true; }
};

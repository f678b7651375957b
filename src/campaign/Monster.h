#pragma once
// The hunted monster, as far as the battle's shared components reach it today: its death routine,
// started by its health holder or health component. The hunt itself comes with the campaign.
#include "platform/GameObject.h"

class Monster : public Component {
public:
    bool dead = false;
    void _Die() { dead = true; }
};

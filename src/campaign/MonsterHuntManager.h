#pragma once
// The monster hunt's manager, as far as the battle's shared components reach it today: the command
// point pool and the monster's health display. The hunt itself comes with the campaign.
#include "platform/GameObject.h"

class MonsterHuntManager : public Component {
public:
    inline static Ref<MonsterHuntManager> instance;
    float commandPoints = 18;
    float monsterHp = 0;

    void Awake() override;
    void SubstractCommandPoints(float amount) { commandPoints -= amount; }
    void SetMonsterHp(float value) { monsterHp = value; }
};

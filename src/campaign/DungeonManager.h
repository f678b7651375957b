#pragma once
// The dungeon's manager, as far as the battle's shared components reach it today: the command point
// pool, the living allies that cap the deployment, and the wave counter the skeletons scale by. Its
// waves come with the campaign.
#include "platform/GameObject.h"

class AllySpawner;

class DungeonManager : public Component {
public:
    inline static Ref<DungeonManager> instance;
    int currentDungeonWave = 0;
    float commandPoints = 30;
    float commandPointsCap = 40;
    int allies = 0;
    Ref<AllySpawner> allySpawner;

    void Awake() override;
    void SubstractCommandPoints(float amount) { commandPoints -= amount; }
    void AddCommandPoints(float amount);
    // +1 when a player unit starts here, −1 when it is removed; the deployment is usable below ten.
    void AddAlly(int amount);
};

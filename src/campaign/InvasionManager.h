#pragma once
// The settlement invasion's manager, as far as the battle's shared components reach it today: the
// command point pool the deployment spends, the enemy strength that scales the defenders, and the
// rewards and gate damage the combatants report. Its battle flow comes with the campaign.
#include <string>

#include "platform/GameObject.h"

class InvasionManager : public Component {
public:
    inline static Ref<InvasionManager> instance;
    inline static float commandPoints = 0;
    int enemyStrength = 0;
    int coinReward = 0, expReward = 0;  // what the kills earned in this battle
    float gateHealth = 0;

    void Awake() override;
    void SubstractCommandPoints(float amount) { commandPoints -= amount; }
    void AddCoins(int amount);
    void AddExp(int amount) { expReward += amount; }
    void DamageGate(float amount, const std::string& damageType);
};

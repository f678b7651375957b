#pragma once
// A plain health holder for a large target without a health component. The hunted monster keeps its
// hit points here; without a monster link the holder keeps 100 points and its fall has no further effect.
#include <string>

#include "platform/GameObject.h"

class Monster;

class GateScript : public Component {
public:
    float maxGateHealth = 0;
    float currentGateHealth = 0;
    Ref<Monster> monster;  // the monster behaviour on the same object; may be empty
    bool monsterHpSet = false;

    void Start() override;
    void Update() override;

    void TakeDamage(float damage, const std::string& damageType);
    void SetMaxHealth(float amount);

private:
    void Die();
};

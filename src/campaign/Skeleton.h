#pragma once
// The dungeon's skeleton: it seeks the nearest of the player's units, strikes on a countdown, and
// grows stronger with the wave it was raised in. Its death pays experience at once, gives the player
// command points, and counts as a kill when its body goes.
#include <string>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"
#include "platform/Routine.h"

class Skeleton : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<NavAgent> agent;
    Ref<GameObject> target;
    float turnSpeed = 10;
    float range = 200;
    float meleeAttackRange = 2;
    float damage = 5;
    float bonusDamagePerLevel = 0, bonusHealthPerLevel = 0;
    float meleeAttackRate = 1;
    float meleeAttackCountdown = 0;
    std::string enemyTag = "Player";
    std::string unitType = "infantry";
    Ref<Component> objectHealth, playerInfantry;
    int goldValue = 0, expValue = 0;
    float commandPointsToAdd = 0;
    Ref<Animator> anim;
    bool dead = false;
    float stoppingDistance = 0, remainingDistance = 0;
    Ref<Component> rb, m_Collider;
    int wave = 0;  // the wave it was raised in

    void Start() override;
    void Update() override;
    void UpdateTarget();
    void _Die();

private:
    void Attack();
    Routine AttackAnimation();
    Routine Die();
};

#pragma once
// The hunted monster: its power, read from the choice on the map, sets its health and its blows. It
// seeks the nearest of the player's units, goes back to its rally point when none is left, and its
// death raises its level and ends the hunt as a win two seconds later.
#include <string>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"
#include "platform/Routine.h"

class GateScript;

class Monster : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<NavAgent> agent;
    Ref<GameObject> target;
    float turnSpeed = 10;
    float range = 200;
    float meleeAttackRange = 2;
    float damage = 5;
    float meleeAttackRate = 1, meleeAttackCountdown = 0;
    std::string enemyTag = "Player";
    std::string unitType = "cavalry";
    Ref<Component> objectHealth, playerInfantry;
    int coinsValue = 10;
    int expValue = 0;
    Ref<Animator> anim;
    bool dead = false;
    float stoppingDistance = 0, remainingDistance = 0;
    Ref<Component> rb, m_Collider;
    std::string monsterName;
    int level = 0;
    float powerLevel = 0;
    Ref<GateScript> gateScript;
    Ref<GameObject> rallyPoint;

    void Start() override;
    void Update() override;
    void UpdateTarget();
    void _Die();

private:
    void Attack();
    Routine AttackAnimation();
    Routine Die();
    void SetDefeatedMonester();
};

#pragma once
// The enemy's siege ram: it seeks the nearest "Rammable" target, drives there and strikes it on a
// countdown; each strike reaches the scene's gate through the target's gate relay. Its hit points live in
// its health component, which scales them with the enemy strength; `currentHealth` is its own counter.
#include <string>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"

class ObjectHealth;

class Ram : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<NavAgent> agent;
    Ref<GameObject> target;
    int currentHealth = 0;
    int maxHealth = 0;
    float turnSpeed = 10;
    float range = 200;
    float meleeAttackRange = 2;
    float damage = 5;
    float meleeAttackRate = 1;
    float meleeAttackCountdown = 0;
    std::string enemyTag = "Rammable";
    Ref<ObjectHealth> objectHealth;
    int coinsValue = 10;
    Ref<Animator> anim;
    bool dead = false;
    float stoppingDistance = 0, remainingDistance = 0;
    Ref<Component> rb, m_Collider;
    std::string unitType = "ram";

    // Whether the wave that made this ram counted it in the gate defence's `currentEnemies`. Only a
    // counted ram takes itself off the count when it dies: an uncounted one would end a wave while
    // counted enemies still stand.
    bool countedInWave = false;

    void Start() override;
    void Update() override;

    void _Die();
    void TakeDamage(int amount) { currentHealth -= amount; }
    void TakeBulletDamage(int amount) { currentHealth -= amount; }

private:
    void ScanForTarget();
    void Strike();
    Routine AttackAnimation();
    Routine DeathRoutine();
};

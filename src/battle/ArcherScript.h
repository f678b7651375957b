#pragma once
// A deployed archer or mage of the player: gathers at the rally point, walks toward the nearest enemy
// until its path there is within shooting range, then stands and shoots on a fixed interval.
#include <string>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"
#include "platform/Scene.h"

class Healthscript;
class EnemyInfantry;

class ArcherScript : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<NavAgent> agent;
    Ref<GameObject> target;
    Ref<Healthscript> healthscript;
    float turnSpeed = 10;
    float range = 15;
    std::string enemyTag = "Enemy";
    float attackRate = 1;  // seconds between two shots
    float meleeAttackCountdown = 0;
    float attackRange = 10;  // compared with the remaining path length
    float damage = 0;
    int damageLevel = 0;
    std::string unitType;  // "archer" or "mage": its projectiles' damage type
    Template bulletPrefab;
    Ref<GameObject> firePoint;  // a child; empty: the archer's own position, 1.5 m up
    Ref<Animator> anim;
    Ref<Component> m_Collider, rb;
    Ref<EnemyInfantry> enemyInfantry;
    Ref<GameObject> rallyPoint;
    float stoppingDistance = 0, remainingDistance = 0;
    Ref<AudioSource> m_MyAudioSource;
    AudioClip shoot;
    bool dead = false;

    void Start() override;
    void Update() override;

    void _Die();

private:
    void ScanForTarget();
    void Shoot();
    Routine ShotAnimation();
    Routine DeathRoutine();
};

#pragma once
// A soldier of the player, or the hero (kind "king"). It gathers at the rally point, finds the nearest
// enemy by tag every 0.5 s, walks there, turns to it and strikes on a countdown; archers and mages of
// this behaviour shoot instead and stop 14 m short. A target with a reach marker lengthens its reach.
#include <string>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"
#include "platform/Scene.h"

class Healthscript;
class EnemyInfantry;

class PlayerInfantry : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<NavAgent> agent;
    Ref<GameObject> target;
    Ref<Healthscript> healthscript;
    float turnSpeed = 10;
    float range = 15;
    std::string unitType;
    std::string enemyTag = "Enemy";
    float meleeAttackRate = 1;
    float meleeAttackCountdown = 0;
    float meleeAttackRange = 2;
    float startingAttackRange = 0;
    float bonusAttackRange = 0;
    float damage = 0;
    int damageLevel = 0;
    Template bulletPrefab;
    Template hitParticle;       // may be empty
    Ref<GameObject> firePoint;  // a child; empty: the soldier's own position, 1 m up
    Ref<Animator> anim;
    bool dead = false;
    Ref<Component> m_Collider, rb;
    Ref<EnemyInfantry> enemyInfantry;
    Ref<GameObject> rallyPoint;
    float stoppingDistance = 0, remainingDistance = 0;
    float navmeshStopDist = 0;
    float bonusNavmeshStopDist = 0;
    bool canArcherAttack = false;
    Ref<AudioSource> m_MyAudioSource;
    AudioClip shoot;

    // The stopping distance of a ranged soldier of this behaviour once it has a target in range.
    static constexpr float kRangedStoppingDistance = 14;
    static constexpr float kScanInterval = 0.5f;

    void Start() override;
    void Update() override;

    void _Die();

private:
    void ScanForTarget();
    void MeleeAttack();
    void RangedAttack();
    void ApplyDamageBonus();
    Routine MeleeAnimation();
    Routine RangedAnimation();
    Routine HitEffect();
    Routine DeathRoutine();
};

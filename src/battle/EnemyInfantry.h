#pragma once
// An enemy foot soldier of the gate defence and the invasion: it finds the nearest object tagged
// "Player" (the gate's attack points and the player's soldiers) every 0.5 s, walks there and strikes on
// a countdown. Its health and damage grow with the enemy strength; its death pays coins, experience
// and a kill once.
//
// Tags on a battlefield, one per object:
//   "Enemy"     the enemy's soldiers, cavalry and rams: what the player's soldiers, archers, wall archers
//               and the volley look for;
//   "Player"    the player's soldiers, archers, mages and hero, and the gate's attack points: what enemy
//               soldiers look for, so they go for the gate and fight whoever stands in the way;
//   "Rammable"  the gate's ram point, under the same root as the attack points;
//   "Friendly"  the root of the gate targets made at every fight start. The clearing between fights
//               takes "Enemy", "Friendly" and "Player", so neither soldiers nor gate targets pile up;
//   "DeadEnemy" / "DeadAlly"  a unit that is falling: out of every search from the blow on.
#include <string>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"
#include "platform/Scene.h"

class ObjectHealth;
class PlayerInfantry;

class EnemyInfantry : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<NavAgent> agent;
    Ref<GameObject> target;
    float turnSpeed = 10;
    float range = 200;
    float meleeAttackRange = 2;
    float damage = 5;
    float meleeAttackRate = 1;
    float meleeAttackCountdown = 0;
    std::string enemyTag = "Player";
    Ref<ObjectHealth> objectHealth;
    Ref<PlayerInfantry> playerInfantry;
    int coinsValue = 10;
    int expValue = 0;
    Ref<GameObject> silverAmountText;
    Ref<Animator> anim;
    bool dead = false;
    Ref<Component> gameManager;
    float stoppingDistance = 0, remainingDistance = 0;
    AudioClip attackAudio;
    Ref<AudioSource> audioSource;
    Ref<Component> rb, m_Collider;
    Ref<GameObject> rallyPoint;
    std::string unitType;

    // The rising reward text shown where it falls ("+" and its coins); may be empty.
    Template coinsText;

    // How far it looks for a foe where the enemy defends its own ground (the invasion).
    static constexpr float kInvasionRange = 15;

    void Start() override;
    void Update() override;

    void _Die();

private:
    void ScanForTarget();
    void MeleeAttack();
    Routine AttackAnimation();
    Routine DeathRoutine();
};

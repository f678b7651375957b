#pragma once
// A stationary shooter on the wall: turns toward the nearest enemy within 35 m and shoots at a fixed
// rate. The keep's archer research above level 8 adds to its damage.
#include <string>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

class CompanionScript2 : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<GameObject> target, firePoint;
    Template bulletPrefab;
    float range = 35;
    float turnSpeed = 10;
    float fireRate = 1;  // shots per second
    float fireCountdown = 0;
    std::string enemyTag = "Enemy";
    std::string objectName;
    Ref<Animator> anim;  // may be empty
    AudioClip shootSound;
    Ref<AudioSource> audioSource;
    float damage = 5;
    float archerDamageBonus = 0;
    // Whether the keep's archer research sharpens this shooter's arrows: the gate defence's wall
    // archers; the castle mode's shooters have their own upgrades.
    bool keepBonus = true;

    void Start() override;
    void Update() override;

private:
    void ScanForTarget();
    void Shoot();
    Routine ShotAnimation();
};

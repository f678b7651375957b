#pragma once
// A homing projectile (arrow, bolt, spell): flies a fixed step a frame at a point 1 m above its target
// and lands one hit in the frame it reaches it. Without a target it removes itself.
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"

class BulletScript : public Component {
public:
    Ref<GameObject> target;
    float speed = 70;
    float damage = 0;
    Template hitPrefab;      // may be empty
    std::string damageType;  // the attacker's kind; empty: no counter applies

    static constexpr float kAimHeight = 1;

    void Update() override;

    void Seek(GameObject* newTarget) { target = newTarget; }
    void SetBulletDamage(float amount) { damage = amount; }
    void SetDamageType(const std::string& type) { damageType = type; }

private:
    void HitTarget();
};

#pragma once
// The gate relay: a hit on one of the gate's attack points is damage to the scene's gate.
#include <string>

#include "platform/GameObject.h"

class ObjectHealth : public Component {
public:
    void TakeDamage(float damageAmount, const std::string& damageType);
};

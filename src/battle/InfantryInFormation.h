#pragma once
// A marching scenery soldier: walks to its destination and, once there, faces the object it looks at.
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"

class InfantryInFormation : public Component {
public:
    Ref<GameObject> destination;
    Ref<NavAgent> agent;
    Ref<Animator> anim;
    Ref<GameObject> objectToLookAt;

    void Start() override;
    void Update() override;
};

#pragma once
// An enemy soldier of the trailer: it stands (Condition 0) until the director's march cue, then walks
// to its `destination` (Condition 1).
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"

class TrailerEnemy : public Component {
public:
    Ref<GameObject> destination;
    Ref<NavAgent> agent;
    Ref<Animator> anim;

    void Start() override;
    void Update() override;
};

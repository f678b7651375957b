#pragma once
// A camera that holds still for the first 3 s of its scene, then glides along its own right axis at
// `cameraMoveSpeed` for as long as the scene runs: a slow pan across a battle line.
#include "platform/GameObject.h"
#include "platform/Routine.h"

class FightingCamera : public Component {
public:
    float cameraMoveSpeed = 0;  // units a second
    bool canStartMoving = false;

    void Start() override;
    void Update() override;
    Routine MoveCamera();
};

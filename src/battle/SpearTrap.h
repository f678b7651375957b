#pragma once
// A spike trap in the castle's field: the first enemy to step on it raises its spikes, which hurt that
// enemy a little; 1.5 s later the spikes go down, and 12 s after that the trap is armed again.
#include "platform/GameObject.h"

class SpearTrap : public Component {
public:
    Ref<GameObject> spikes;  // moved up and down
    float speed = 0;         // metres per second
    float time = 0;          // seconds of rise
    float movingTime = 0;
    Vec3 startingPosition;  // of the retracted spikes, in the trap's space
    bool trapArmed = false, trapTriggered = false;
    // What the spikes take from the enemy that set them off (0: harmless).
    float damage = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;

private:
    void ActivateTrap();
    Routine ResetTrap();
};

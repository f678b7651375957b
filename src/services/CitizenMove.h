#pragma once
// A citizen wandering the city: it walks toward its waypoint, and each waypoint it reaches picks the
// next one among its successors, so the streets stay busy without end.
#include "platform/GameObject.h"
#include "platform/Nav.h"

class CitizenMove : public Component {
public:
    Ref<GameObject> waypoint;  // where it walks now
    Ref<NavAgent> navAgent;    // taken from its own object at start

    void Start() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;
};

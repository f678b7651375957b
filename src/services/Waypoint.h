#pragma once
// A place on the city's streets that wandering citizens walk to; it names the places that may follow it.
// Its object is a trigger volume tagged "Waypoint".
#include <vector>

#include "platform/GameObject.h"

class Waypoint : public Component {
public:
    // Every waypoint needs at least one successor, or a citizen arriving here has nowhere to go.
    std::vector<Ref<GameObject>> nextWaypoint;
};

#include "services/CitizenMove.h"

#include "core/Vocabulary.h"
#include "platform/Random.h"
#include "services/Waypoint.h"

void CitizenMove::Start() { navAgent = gameObject().Get<NavAgent>(); }

void CitizenMove::Update() {
    if (!navAgent || !waypoint) return;
    // Waypoints stand still, so after the first frame this asks for the same point and changes nothing.
    navAgent->SetDestination(waypoint->position());
}

void CitizenMove::OnTriggerEnter(GameObject& other) {
    if (other.tag != Tags::Waypoint) return;
    const Waypoint* point = other.Get<Waypoint>();
    if (!point || point->nextWaypoint.empty()) return;
    waypoint = point->nextWaypoint[static_cast<size_t>(
        Random::Range(0, static_cast<int>(point->nextWaypoint.size())))];
}

/*
 * Picks and faces targets for the fighting units: a search over a whole tag is cut off at a range,
 * and its result becomes both the unit's target and its legs' destination.
 */
#include "battle/Combat.h"

namespace Combat {

TargetSearch::Found NearestWithin(const std::string& tag, Vec3 from, float range) {
    TargetSearch::Found best = TargetSearch::Nearest(tag, from);
    if (best && best.distance <= range) return best;
    return {};
}

void ChaseNearest(GameObject& self, const std::string& tag, float range, Ref<GameObject>& target,
                  const Ref<NavAgent>& agent, bool dead) {
    if (TargetSearch::Found best = NearestWithin(tag, self.position(), range)) {
        target = best.object;
        // The destination is where the foe stands at this scan; a moving foe is followed by
        // scanning again.
        if (NavAgent* legs = agent.get(); legs && !dead) legs->SetDestination(best.object->position());
    } else {
        target.reset();
    }
}

void Face(GameObject& self, const GameObject& foe, float turnSpeed) {
    Vec3 to = foe.position() - self.position();
    self.SetRotation(Quat::YawBlendTowards(self.rotation(), to, Time::deltaTime() * turnSpeed));
}

}  // namespace Combat

#pragma once
// What the fighting units do alike: take the nearest foe of a tag within range, face it, and strike
// when the strike countdown has run out. Units differ in when that countdown runs; each call names its
// rule, so a reader sees the difference is meant.
#include <string>

#include "battle/TargetSearch.h"
#include "platform/GameObject.h"
#include "platform/Nav.h"
#include "platform/Time.h"

namespace Combat {

// The nearest live object tagged `tag` within `range` of `from`; empty when the nearest one is farther
// or there is none.
TargetSearch::Found NearestWithin(const std::string& tag, Vec3 from, float range);

// A unit's target scan: the nearest object tagged `tag` within `range` becomes its target and its legs
// head there (a falling unit's legs stay still); with none that near it has no target.
void ChaseNearest(GameObject& self, const std::string& tag, float range, Ref<GameObject>& target,
                  const Ref<NavAgent>& agent, bool dead);

// Turns the unit about its upright axis toward `foe`, `turnSpeed` × the frame's time of the way.
void Face(GameObject& self, const GameObject& foe, float turnSpeed);

// When a melee unit's strike countdown runs down. Either way it runs after the frame's strike check.
enum class Countdown {
    // Only on frames with a target: a unit that loses its foe keeps what was left for the next one.
    WhileTargeted,
    // On every frame the unit stands: time without a foe counts, so a new foe may be struck at once.
    EveryFrame,
};

// The frame's time off a countdown.
inline void RunCountdown(float& countdown) { countdown -= Time::deltaTime(); }

// Strikes when `inReach` and the countdown has run out, and sets the countdown to `interval`; true
// when it struck.
template <class Strike>
bool StrikeWhenReady(float& countdown, bool inReach, float interval, Strike&& strike) {
    if (!(inReach && countdown <= 0)) return false;
    strike();
    countdown = interval;
    return true;
}

// A melee unit's frame against `foe` (may be empty): faces it, strikes when it stands within `reach`
// and the countdown has run out (the next strike 1 / `rate` s later), and runs the countdown by `rule`.
template <class Strike>
void FaceAndStrike(GameObject& self, GameObject* foe, float turnSpeed, float reach, float rate,
                   float& countdown, Countdown rule, Strike&& strike) {
    if (foe) {
        Face(self, *foe, turnSpeed);
        StrikeWhenReady(countdown, Vec3::Distance(self.position(), foe->position()) <= reach, 1 / rate,
                        strike);
    }
    if (foe || rule == Countdown::EveryFrame) RunCountdown(countdown);
}

// The same, for a unit with the fields every fighting unit names alike: `enemyTag`, `range`, `target`,
// `agent` and `dead` for the scan; `turnSpeed`, `meleeAttackRange`, `meleeAttackRate` and
// `meleeAttackCountdown` for the strike.
template <class Unit>
void ChaseNearest(Unit& unit) {
    ChaseNearest(unit.gameObject(), unit.enemyTag, unit.range, unit.target, unit.agent, unit.dead);
}
template <class Unit, class Strike>
void FaceAndStrike(Unit& unit, GameObject* foe, Countdown rule, Strike&& strike) {
    FaceAndStrike(unit.gameObject(), foe, unit.turnSpeed, unit.meleeAttackRange, unit.meleeAttackRate,
                  unit.meleeAttackCountdown, rule, strike);
}

}  // namespace Combat

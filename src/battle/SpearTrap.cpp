/*
 * An enemy entering the trigger starts the rise, which Update carries out frame by frame, and
 * ResetTrap lowers the spikes and later clears trapTriggered. Until then further enemies pass
 * unharmed, 13.5 seconds in all.
 */
#include "battle/SpearTrap.h"

#include "battle/Healthscript.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace {
constexpr double kSpikesDown = 1.5;  // after the rise starts
constexpr double kRearm = 12;        // after the spikes are down
}  // namespace

void SpearTrap::Start() {
    trapArmed = true;
    trapTriggered = false;
    movingTime = time;
    if (GameObject* s = spikes.get()) s->localPosition = startingPosition;
}

void SpearTrap::Update() {
    if (!trapTriggered || movingTime < 0) return;
    movingTime -= Time::deltaTime();
    if (GameObject* s = spikes.get()) s->SetPosition(s->position() + Vec3{0, Time::deltaTime() * speed, 0});
}

void SpearTrap::OnTriggerEnter(GameObject& other) {
    Log("the trap has been triggered");
    if (other.tag != Tags::Enemy || trapTriggered) return;
    ActivateTrap();
    // The empty type skips the counter table, so every kind loses the same amount.
    if (damage > 0)
        if (Healthscript* health = other.Get<Healthscript>()) health->TakeDamage(damage, "");
    StartRoutine(ResetTrap());
}

void SpearTrap::ActivateTrap() {
    trapTriggered = true;
    movingTime = time;
    Log("Trap activated");
}

Routine SpearTrap::ResetTrap() {
    co_await Wait(kSpikesDown);
    // Update lifts the spikes until movingTime falls below zero, so time should stay under 1.5
    // seconds; a longer rise would continue after this reset.
    if (GameObject* s = spikes.get()) s->localPosition = startingPosition;
    co_await Wait(kRearm);
    trapArmed = true;
    trapTriggered = false;
}

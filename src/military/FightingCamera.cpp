/*
 * Start launches a timed routine, whose flag then switches on the movement in Update.
 */
#include "military/FightingCamera.h"

#include "platform/Time.h"

void FightingCamera::Start() { StartRoutine(MoveCamera()); }

Routine FightingCamera::MoveCamera() {
    // Only this routine waits; Update keeps returning early.
    co_await Wait(3);
    canStartMoving = true;
}

void FightingCamera::Update() {
    if (!canStartMoving) return;
    GameObject& self = gameObject();
    self.SetPosition(self.position() + self.rotation().Right() * (cameraMoveSpeed * Time::deltaTime()));
}

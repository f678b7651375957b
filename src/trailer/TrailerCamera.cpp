/*
 * Splits the shot in two: a routine changes the target and raises the director's flags on a
 * schedule, while Update turns toward the current target by a capped step each frame.
 */
#include "trailer/TrailerCamera.h"

#include "platform/Time.h"
#include "trailer/TrailerSceneManager.h"

void TrailerCamera::Start() {
    // These assignments replace values set beforehand and come before the routine, which reads
    // both.
    targetToChangeTo = 0;
    waitTargetChangeTime = 4.5f;
    StartRoutine(Timetable());
}

void TrailerCamera::Update() {
    GameObject* target = currentTarget.get();
    if (!target) return;
    GameObject& self = gameObject();
    Vec3 toward = target->position() - self.position();
    // Closer than 0.0001 units there is no usable direction to look along.
    if (toward.SqrLength() < 1e-8f) return;
    Quat wanted = Quat::LookRotation(toward);
    self.SetRotation(Quat::RotateTowards(self.rotation(), wanted, cameraRotateSpeed * Time::deltaTime()));
}

void TrailerCamera::LookAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= targets.size()) return;
    // An emptied slot keeps the previous target.
    if (GameObject* target = targets[static_cast<size_t>(index)].get()) currentTarget = *target;
}

Routine TrailerCamera::Timetable() {
    co_await Wait(waitTargetChangeTime);
    LookAt(targetToChangeTo);
    if (TrailerSceneManager* director = TrailerSceneManager::instance.get())
        director->enemyStartMoving = true;
    co_await Wait(3.5);
    LookAt(1);
    co_await Wait(1.2);
    if (TrailerSceneManager* director = TrailerSceneManager::instance.get())
        director->peasantsStartRunning = true;
}

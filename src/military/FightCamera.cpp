/*
 * Polls two keys every frame and shifts its own object by a step scaled to the frame time.
 */
#include "military/FightCamera.h"

#include "platform/Input.h"
#include "platform/Time.h"

void FightCamera::Update() {
    GameObject& camera = gameObject();
    const float step = speed * Time::deltaTime();
    if (camera.position().x < maxX && Input::GetKey(Key::D))
        camera.SetPosition(camera.position() + Vec3{step, 0, 0});
    // The position is read afresh, after any D step.
    if (camera.position().x > minX && Input::GetKey(Key::A))
        camera.SetPosition(camera.position() - Vec3{step, 0, 0});
}

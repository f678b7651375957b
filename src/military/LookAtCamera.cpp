#include "military/LookAtCamera.h"

void LookAtCamera::Start() {
    if (Camera* main = Camera::main()) m_MainCamera = Ref<Camera>(*main);
}

void LookAtCamera::Update() {
    // A piece made before its scene's camera (or after it was replaced) finds the one there is now.
    if (!m_MainCamera) Start();
    Camera* camera = m_MainCamera.get();
    if (!camera) return;
    GameObject& self = gameObject();
    const Quat view = camera->gameObject().rotation();
    const Vec3 position = self.position();
    const Vec3 target = position + view * Vec3{0, 0, -1};
    self.SetRotation(Quat::LookRotation(target - position, view * Vec3{0, 1, 0}));
}

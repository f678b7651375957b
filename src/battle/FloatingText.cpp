/*
 * Lifts a number label and rewrites its text every frame, so a goldValue set after Start still
 * shows: 10 gives "+10".
 */
#include "battle/FloatingText.h"

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/Time.h"

void FloatingText::Start() {
    if (Camera* main = Camera::main()) camera = &main->gameObject();
    if (!goldText) goldText = gameObject().Get<WorldText>();
    y = kStartHeight;
}

void FloatingText::Update() {
    GameObject& self = gameObject();
    // Tilted toward the battle camera, so the number reads upright over the field.
    self.SetRotation(Quat::Euler(35, -25, 0));
    y += Time::deltaTime() * kRiseSpeed;
    // Only x and z are taken from the object; its height always comes from y.
    Vec3 p = self.position();
    self.SetPosition({p.x, y, p.z});
    if (!removalRequested_) {
        removalRequested_ = true;
        Destroy(self, kLifetime);
    }
    if (WorldText* text = goldText.get()) text->text = prefix + std::to_string(goldValue);
}

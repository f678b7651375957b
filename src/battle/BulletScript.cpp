/*
 * Moves a projectile toward its target's current position each frame, then delivers its damage and
 * removes it. Whoever creates it must set the target before its first Update, or it destroys
 * itself.
 */
#include "battle/BulletScript.h"

#include "battle/GateScript.h"
#include "battle/Healthscript.h"
#include "battle/ObjectHealth.h"
#include "platform/Time.h"

void BulletScript::Update() {
    GameObject& self = gameObject();
    GameObject* aimed = target.get();
    if (!aimed) {
        Destroy(self);
        return;
    }
    Vec3 aim = aimed->position() + Vec3{0, kAimHeight, 0};
    Vec3 v = aim - self.position();
    float step = speed * Time::deltaTime();
    // At speed 70 a frame of 0.02 s covers 1.4 m. A target nearer than that counts as hit, as a
    // full step would overshoot it.
    if (v.Length() <= step) {
        HitTarget();
        return;
    }
    self.SetPosition(self.position() + v.Normalized() * step);
    Vec3 ahead = aim - self.position();
    // A direction of almost zero length gives no usable rotation.
    if (ahead.SqrLength() > 1e-12f) self.SetRotation(Quat::LookRotation(ahead));
}

void BulletScript::HitTarget() {
    GameObject& self = gameObject();
    if (hitPrefab) hitPrefab.Instantiate(self.position(), self.rotation());
    if (GameObject* aimed = target.get()) {
        if (Healthscript* health = aimed->Get<Healthscript>())
            health->TakeDamage(damage, damageType);
        else if (ObjectHealth* relay = aimed->Get<ObjectHealth>())
            relay->TakeDamage(damage, damageType);
        else if (GateScript* holder = aimed->Get<GateScript>())
            holder->TakeDamage(damage, damageType);
    }
    Destroy(self);
}

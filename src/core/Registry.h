#pragma once
// Single-instance slots of scene controllers (CityBuilder::instance, FightManager::instance, ...).
#include "platform/Scene.h"

// Call from the controller's Awake. While the slot holds another live controller, the newcomer's
// whole object is removed and false is returned (the caller stops there); otherwise the newcomer
// takes the slot. A slot whose holder is gone reads empty, so the next controller takes it.
template <class T>
bool RegisterInstance(Ref<T>& slot, T& self) {
    if (T* holder = slot.get(); holder && holder != &self) {
        Destroy(self.gameObject());
        return false;
    }
    slot = Ref<T>(self);
    return true;
}

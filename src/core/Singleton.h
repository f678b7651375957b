#pragma once
// A component of which one copy lives for the whole program, kept across scene changes.
//
//   class AdsController : public Singleton<AdsController> {
//   public:
//       static constexpr const char* kTypeName = "AdsController";
//       ...
//   };
//
// AdsController::instance() finds the live copy, or an existing object in the loaded scenes, or
// creates one object named kTypeName carrying a new AdsController. A subclass that overrides Awake
// calls RegisterSingleton() first and stops there when it returns false (it was a duplicate).
#include "platform/Scene.h"

template <class T>
class Singleton : public Component {
public:
    static T* instance() {
        if (T* live = instanceSlot().get()) return live;
        if (T* existing = FindObjectOfType<T>(true)) {
            instanceSlot() = Ref<T>(*existing);
            return existing;
        }
        GameObject& object = Runtime::Get().activeScene().Create(T::kTypeName);
        T& created = object.Add<T>();
        instanceSlot() = Ref<T>(created);
        Runtime::Get().WakePending();
        return instanceSlot().get() ? instanceSlot().get() : &created;
    }

    void Awake() override { RegisterSingleton(); }

protected:
    // Takes the slot and keeps the object across scene changes, or removes this duplicate.
    bool RegisterSingleton() {
        T* self = static_cast<T*>(this);
        if (T* holder = instanceSlot().get(); holder && holder != self) {
            Destroy(gameObject());
            return false;
        }
        instanceSlot() = Ref<T>(*self);
        DontDestroyOnLoad(gameObject());
        return true;
    }

private:
    static Ref<T>& instanceSlot() {
        static Ref<T> s;
        return s;
    }
};

#pragma once
// Weak, generation-checked references to scene objects and components.
//
// Every Object owns one slot in a process-wide table. A Ref remembers {slot, generation}; it reads
// empty as soon as its target is marked for removal, and stays empty after the slot is reused,
// because the generation moves on. Nothing may keep a raw pointer to an object past the call that
// handed it out: keep a Ref.
#include <cstddef>
#include <cstdint>
#include <type_traits>

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // The order of making: each object's number is above every earlier object's and never repeats, so
    // what is ordered by it (the physics' contacts) keeps its order whatever else is made or freed.
    uint64_t serial() const { return serial_; }
    // True once the object has been marked for removal (it may still be in memory until the frame ends).
    // Kept in the object itself as well as in its slot: the runtime asks it of every component several
    // times a frame, and the object's own memory is already at hand.
    bool IsDestroyed() const { return destroyed_; }

protected:
    // Called by the runtime when the object is marked for removal: Refs read empty from now on.
    void MarkDestroyed();
    friend class Runtime;

private:
    uint32_t slot_;
    uint32_t generation_;
    uint64_t serial_;
    bool destroyed_ = false;
};

namespace ObjectTable {
// One slot of the table: its current object, the generation it is at, whether that object is marked.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
    bool destroyed = false;
};
// The table's slots as they stand (kept by platform/Ref.cpp); read here so that a look-up, asked
// millions of times a battle, is a few instructions in its caller.
struct Slots {
    const Slot* data = nullptr;
    size_t size = 0;
};
inline constinit Slots gSlots;

// The live, not-destroyed object in {slot, generation}, or null.
inline Object* Lookup(uint32_t slot, uint32_t generation) {
    const Slots t = gSlots;
    if (slot >= t.size) return nullptr;
    const Slot& s = t.data[slot];
    if (s.generation != generation || s.destroyed) return nullptr;
    return s.object;
}
// Number of objects alive in memory (for leak checks in tests).
size_t LiveCount();
}  // namespace ObjectTable

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            slot_ = target->slot();
            generation_ = target->generation();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(ObjectTable::Lookup(slot_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { slot_ = generation_ = 0; }

    // Same target (both empty counts as the same).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 is never a live generation
};

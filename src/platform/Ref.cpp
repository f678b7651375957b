#include "platform/Ref.h"

#include <vector>

namespace {
using ObjectTable::Slot;
struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    size_t live = 0;
    uint64_t made = 0;  // objects made so far: the next one's serial
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        ObjectTable::gSlots = {t.slots.data(), t.slots.size()};
    }
    Slot& s = t.slots[slot_];
    // Generations only grow, so a Ref from any earlier owner of this slot never matches again.
    generation_ = ++s.generation;
    if (generation_ == 0) generation_ = ++s.generation;
    s.object = this;
    s.destroyed = false;
    ++t.live;
    serial_ = ++t.made;
}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    s.destroyed = true;
    t.free.push_back(slot_);
    --t.live;
}

void Object::MarkDestroyed() {
    destroyed_ = true;
    table().slots[slot_].destroyed = true;
}

namespace ObjectTable {
size_t LiveCount() { return table().live; }
}  // namespace ObjectTable

/*
 * Keeps the tree of scene objects and the timed work of their components. Parents own their
 * children, and changes to the tree or to activeness first move the epoch counters that searches
 * and frame walks compare, then let the runtime activate or deactivate what changed. Components
 * hold routines and delayed calls in vectors that user code may alter while they are being
 * stepped. Entries stopped or cancelled during a pass are therefore only marked, and erased once
 * it ends.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <ostream>

#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"

// ---- tag epoch ----------------------------------------------------------------------------------------

namespace {
uint64_t tagEpoch = 1;
}

uint64_t TagEpoch::Current() { return tagEpoch; }
void TagEpoch::Note() { ++tagEpoch; }

namespace {
uint64_t orderEpoch = 1;
uint64_t reshapeEpoch = 1;
uint64_t moveEpoch = 1;
uint64_t objectSerial = 1;
}  // namespace

uint64_t OrderEpoch::Current() { return orderEpoch; }
void OrderEpoch::Note() {
    ++orderEpoch;
    ++reshapeEpoch;
}
uint64_t OrderEpoch::Reshaped() { return reshapeEpoch; }
void OrderEpoch::NoteRemoval() { ++orderEpoch; }
uint64_t OrderEpoch::Moved() { return moveEpoch; }
void OrderEpoch::NoteMove() {
    Note();
    ++moveEpoch;
}

// Gives the number the next object will get, without using it up. An object whose serial is at or
// above a value read earlier was made after that reading.
uint64_t Runtime::NextObjectSerial() { return objectSerial; }

// ---- Component --------------------------------------------------------------------------------------

Component::~Component() = default;

// The flag is stored in every case, but hooks fire only for an awoken component in a live scene.
// enableFired_ keeps them in pairs: a component enabled on an inactive object gets no OnEnable, so
// disabling it again brings no OnDisable.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (IsDestroyed() || !owner_->scene().live() || !awoken_) return;
    SaveStore::Operation op;
    if (enabled && owner_->activeInHierarchy() && !enableFired_) {
        // Set before the hook, so that an OnEnable which disables its own component still gets the
        // matching OnDisable.
        enableFired_ = true;
        OnEnable();
    } else if (!enabled && enableFired_) {
        enableFired_ = false;
        OnDisable();
    }
}

Component::RoutineId Component::StartRoutine(Routine routine) {
    // Ids count from 1, so 0 tells the caller that nothing was started.
    if (routine.Done()) return 0;
    // A routine only runs on an active object; asking an inactive one does nothing.
    if (IsDestroyed() || !owner_->activeInHierarchy()) return 0;
    RoutineId id = nextRoutine_++;
    // The runtime is told only when the component goes from no timed work to some; Invoke and
    // Repeat make the same test.
    if (routines_.empty() && invokes_.empty() && Runtime::Exists()) Runtime::Get().NoteRoutineJoin(*this);
    routines_.push_back({id, std::move(routine)});
    // Runs up to its first wait now. Index, not reference: the routine may start others.
    size_t index = routines_.size() - 1;
    // With the handle released, the entry no longer owns the frame, so clearing routines_ from
    // inside the routine cannot destroy it while it runs.
    Routine::Handle h = routines_[index].routine.release();
    h.resume();
    // Searched by id because the first stretch may have erased entries and shifted the index.
    for (auto& entry : routines_)
        if (entry.id == id) {
            entry.routine = Routine(h);
            if (h.done()) entry.stopped = true;
            return id;
        }
    h.destroy();  // the routine stopped its own component's routines before its first wait
    return id;
}

void Component::StopRoutine(RoutineId id) {
    for (auto& entry : routines_)
        if (entry.id == id) entry.stopped = true;
    // Erasing during a pass would shift the indexes StepRoutines is using, so there the mark alone
    // must do.
    if (!stepping_) std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped; });
}

void Component::StopAllRoutines() {
    for (auto& entry : routines_) entry.stopped = true;
    // A routine may stop its own component's routines while it runs: its frame is freed after it
    // suspends, never under its feet.
    if (!stepping_) routines_.clear();
}

size_t Component::RunningRoutines() const {
    return std::count_if(routines_.begin(), routines_.end(),
                         [](const RoutineEntry& e) { return !e.stopped; });
}

void Component::StepRoutines() {
    if (routines_.empty()) return;
    stepping_ = true;
    // Routines started during this pass wait for the next frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped || IsDestroyed()) continue;
        Routine::Handle h = routines_[i].routine.release();
        // A local owner holds the frame during the step, since the vector may reallocate
        // meanwhile. Only the routine is put back afterwards, so a stop requested during the step
        // survives in the entry's flag.
        Routine stepping(h);
        bool ended;
        {
            SaveStore::Operation op;  // one step of a routine, up to its next wait, is saved whole
            ended = stepping.Step();
        }
        // routines_ may have grown (and moved) during the step, but never shrinks while stepping.
        auto& entry = routines_[i];
        entry.routine = std::move(stepping);
        if (ended) entry.stopped = true;
    }
    stepping_ = false;
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped; });
}

void Component::Invoke(double delay, std::function<void()> call) {
    if (routines_.empty() && invokes_.empty() && Runtime::Exists()) Runtime::Get().NoteRoutineJoin(*this);
    // An interval of 0 marks a single call. Invoke(2, f) at time 10 is due at 12.
    invokes_.push_back({Time::time() + delay, 0, std::move(call)});
    invokesDue_ = std::min(invokesDue_, invokes_.back().due);
}

void Component::Repeat(double interval, std::function<void()> call, double firstDelay) {
    if (routines_.empty() && invokes_.empty() && Runtime::Exists()) Runtime::Get().NoteRoutineJoin(*this);
    invokes_.push_back({Time::time() + firstDelay, interval > 0 ? interval : 0, std::move(call)});
    // A zero interval would be read as a single call, so a tiny positive one keeps the entry
    // repeating.
    if (interval <= 0) invokes_.back().interval = 1e-9;  // every frame, never a busy loop
    invokesDue_ = std::min(invokesDue_, invokes_.back().due);
}

void Component::CancelInvokes() {
    for (auto& entry : invokes_) entry.cancelled = true;
    if (!invokes_.empty()) invokesDue_ = -std::numeric_limits<double>::infinity();
}

bool Component::IsInvoking() const {
    return std::any_of(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return !e.cancelled; });
}

void Component::StepInvokes() {
    if (invokes_.empty() || Time::time() + RoutineClock::kTolerance < invokesDue_) return;
    // Calls added during the pass lie beyond this count and wait for the next one. Nothing is
    // erased before the loop ends, so the indexes hold.
    size_t count = invokes_.size();
    for (size_t i = 0; i < count && !IsDestroyed(); ++i) {
        // A call may add invokes (reallocating the vector): copy what is needed first.
        if (invokes_[i].cancelled) continue;
        if (Time::time() + RoutineClock::kTolerance < invokes_[i].due) continue;
        auto call = invokes_[i].call;
        if (invokes_[i].interval > 0) {
            // One call per frame at most, even after a long frame; the schedule keeps its phase.
            invokes_[i].due += invokes_[i].interval;
            // With an interval of 5 and a due time of 10, a call made at 10.1 is next due at 15.
            // Made at 22, it finds 15 already past and becomes due at 22, so the next pass calls
            // it again.
            if (invokes_[i].due + RoutineClock::kTolerance <= Time::time()) invokes_[i].due = Time::time();
        } else {
            // Marked before the call runs, so IsInvoking no longer counts it from inside its own
            // function.
            invokes_[i].cancelled = true;
        }
        SaveStore::Operation op;
        call();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    // The earliest due time is worked out afresh from the entries left; with none it stays at
    // infinity.
    invokesDue_ = std::numeric_limits<double>::infinity();
    for (const InvokeEntry& e : invokes_) invokesDue_ = std::min(invokesDue_, e.due);
}

// ---- GameObject ---------------------------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name)
    : name(std::move(name)), scene_(&scene), serial_(objectSerial++) {}

GameObject::~GameObject() {
    // Children and components go first, while their owner is still whole.
    children_.clear();
    components_.clear();
    Runtime::DropTagged(*this);
}

ObjectTag& ObjectTag::operator=(std::string value) {
    if (value == value_) return *this;
    value_ = std::move(value);
    // The object leaves the list of its old tag before it is entered under the new one.
    Runtime::DropTagged(*owner_);
    if (Runtime::Exists()) Runtime::Get().NoteTagged(*owner_);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectTag& tag) { return out << tag.str(); }

GameObject& GameObject::CreateChild(std::string childName) {
    // The constructor is private, which std::make_unique could not reach.
    auto child = std::unique_ptr<GameObject>(new GameObject(*scene_, std::move(childName)));
    child->parent_ = this;
    child->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return *children_.back();
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never under one's own child
    // Both values are computed through the parent chain, so they must be read before parent_
    // changes.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    TagEpoch::Note();
    OrderEpoch::NoteMove();
    // Holds ownership between the two lists; without it, erasing the old slot would destroy the
    // object.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = scene_->Detach(*this);
    }
    parent_ = newParent;
    if (newParent) {
        // The whole subtree takes on the new scene, as each object keeps its own scene pointer.
        if (newParent->scene_ != scene_) SetScene(*newParent->scene_);
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->Adopt(std::move(self));
    }
    // Must follow the change of parent, because the setters convert into the current parent's
    // space. Scale is not carried over: localScale stays, so the world size may change.
    if (keepWorldPlacement) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool was = activeInHierarchy_;
    RefreshActive(parentActive);
    if (scene_->live() && Runtime::Exists() && was != activeInHierarchy_) {
        if (activeInHierarchy_)
            Runtime::Get().Activate(*this);
        else
            Runtime::Get().Deactivate(*this);
    }
}

void GameObject::SetScene(Scene& scene) {
    scene_ = &scene;
    for (auto& child : children_) child->SetScene(scene);
}

// For "Panel/Close" the head is "Panel" and the rest is searched below it. If several children
// share the head's name, the next is tried when one lacks the rest. Inactive objects are found
// too.
GameObject* GameObject::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& child : children_) {
        if (child->IsDestroyed() || child->name != head) continue;
        if (slash == std::string_view::npos) return child.get();
        if (GameObject* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Recomputes flags only and calls no hooks; SetParent and SetActive compare the value before and
// after to decide on those.
void GameObject::RefreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& child : children_) child->RefreshActive(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    TagEpoch::Note();
    OrderEpoch::Note();
    bool was = activeInHierarchy_;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    // Under a hidden parent only activeSelf_ changes, so nothing is activated until the parent is
    // shown.
    if (was == activeInHierarchy_ || !scene_->live() || !Runtime::Exists()) return;
    if (activeInHierarchy_)
        Runtime::Get().Activate(*this);
    else
        Runtime::Get().Deactivate(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before the runtime hears of the component, as gameObject() dereferences it.
    component->owner_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    if (Runtime::Exists()) Runtime::Get().NoteAttached(*this);
    if (scene_->live() && Runtime::Exists()) Runtime::Get().Queue(c);
}

void GameObject::SetPositionUnderParent(Vec3 world) { localPosition = parent_->InverseTransformPoint(world); }

void GameObject::SetRotationUnderParent(Quat world) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    localRotation = (parent_->rotation().Inverse() * world).Normalized();
}

// Undoes TransformPoint from the root inwards: offset, then rotation, then scale. Unrotated, with
// local position 10 and scale 2, a world x of 14 gives (14 - 10) / 2 = 2. An axis scaled to 0
// gives 0 instead of dividing by it.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation.Inverse() * (p - localPosition);
    auto div = [](float v, float s) { return s != 0 ? v / s : 0.f; };
    return {div(unrotated.x, localScale.x), div(unrotated.y, localScale.y), div(unrotated.z, localScale.z)};
}

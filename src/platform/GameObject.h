#pragma once
// Scene objects and their components.
//
// A GameObject has a name, a tag, an active flag, a local position/rotation/scale relative to its
// parent, children and components. Activeness is hierarchical: an object is active in the hierarchy
// only when it and all its ancestors are active. Components receive the hooks below from the
// runtime; the frame order is written above Runtime::Frame (platform/Scene.h).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class GameObject;
class Scene;
struct TaggedList;

// An object's tag. It reads and compares as a string; assigning it also tells the runtime's index of
// tagged objects, which answers the tag searches without walking the scene.
class ObjectTag {
public:
    ObjectTag(const ObjectTag&) = delete;
    ObjectTag& operator=(const ObjectTag& other) { return *this = other.value_; }
    ObjectTag& operator=(std::string value);
    ObjectTag& operator=(const char* value) { return *this = std::string(value); }

    operator const std::string&() const { return value_; }
    const std::string& str() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    bool empty() const { return value_.empty(); }
    friend bool operator==(const ObjectTag& a, std::string_view b) { return a.value_ == b; }
    friend bool operator==(const ObjectTag& a, const ObjectTag& b) { return a.value_ == b.value_; }

private:
    friend class GameObject;
    explicit ObjectTag(GameObject& owner) : owner_(&owner) {}
    GameObject* owner_;
    std::string value_;
};
std::ostream& operator<<(std::ostream& out, const ObjectTag& tag);

// Moves whenever the answer of a tag search may have grown: an object shown, or moved under another
// parent, an object with a tag made from a template, a scene switched in. A search that keeps its own
// list of tagged objects (the units' target scans) rebuilds it when this moves; an object that loses
// its tag, is hidden or removed can be dropped from such a list without it.
namespace TagEpoch {
uint64_t Current();
void Note();
}  // namespace TagEpoch

// Moves whenever objects already in a scene may have changed their place in the runtime's walk, or
// whether it reaches them: an object moved under another parent or into another scene, shown or
// hidden, removed, a scene switched in. New objects and components, which join at the end of their
// lists, leave it alone: what the frame's passes call in order stays in order.
namespace OrderEpoch {
uint64_t Current();
void Note();
// A removal moves Current() but not Reshaped(): the objects left keep their order, and a list that
// drops what was removed stays in order. Everything else that Note()s moves both.
uint64_t Reshaped();
void NoteRemoval();
// Moves only when an object is moved under another parent or into another scene, or a scene is
// switched in (NoteMove, which Note()s as well): the order of the objects in the tree, shown or
// hidden, is then no longer what it was.
uint64_t Moved();
void NoteMove();
}  // namespace OrderEpoch

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }

    // Hooks. Awake: when the object is first active (single-instance slots register here). OnEnable /
    // OnDisable: whenever "object active in hierarchy and component enabled" changes. Start: once,
    // before the first Update. OnDestroy: when the component is removed (also with its scene).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base Update and LateUpdate note that the component has none of its own, so that the
    // runtime's per-frame passes stop calling it (most components of a big battle override neither).
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    virtual void OnTap() {}  // a press released over this object's tap area
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Timed routines, stopped when the object becomes inactive or the component is removed.
    using RoutineId = uint64_t;
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    size_t RunningRoutines() const;

    // Delayed and repeated calls in game time; they keep running while the object is inactive and end
    // when the component is removed. Repeat(5, f) calls f at once (this frame's routines phase) and
    // then every 5 s; Repeat(5, f, 55) first after 55 s.
    void Invoke(double delay, std::function<void()> call);
    void Repeat(double interval, std::function<void()> call, double firstDelay = 0);
    void CancelInvokes();
    bool IsInvoking() const;

private:
    friend class GameObject;
    friend class Scene;
    friend class Runtime;

    struct RoutineEntry {
        RoutineId id;
        Routine routine;
        bool stopped = false;
    };
    struct InvokeEntry {
        double due;
        double interval;  // 0: once
        std::function<void()> call;
        bool cancelled = false;
    };

    void StepRoutines();
    void StepInvokes();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableFired_ = false;
    bool started_ = false;
    bool queued_ = false;  // waiting for the runtime's next wake-up pass
    bool stepping_ = false;
    bool noUpdate_ = false;      // set by the base Update: nothing to call each frame
    bool noLateUpdate_ = false;  // set by the base LateUpdate
    // Where the component stands in the runtime's two kept walks (SIZE_MAX: not in it), so that its
    // removal leaves a hole there at once instead of a search through the lists.
    size_t walkSlot_[2] = {SIZE_MAX, SIZE_MAX};
    RoutineId nextRoutine_ = 1;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    // No invoke is due before this game time (minus infinity while a cancelled one waits to be
    // dropped): the routines pass goes by a component whose calls are all still ahead without
    // looking at each of them.
    double invokesDue_ = std::numeric_limits<double>::infinity();
};

class GameObject : public Object {
public:
    ~GameObject() override;

    std::string name;
    ObjectTag tag{*this};
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Scene& scene() const { return *scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject& CreateChild(std::string childName);
    // Moves this object under newParent (null: a root of its scene), keeping its world placement.
    void SetParent(GameObject* newParent, bool keepWorldPlacement = true);
    // Child by name, or by a path of names "Panel/Close"; null when there is none.
    GameObject* Find(std::string_view path) const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyed()) out.push_back(t);
        return out;
    }
    // This object's or its descendants', depth first; inactive ones only when asked.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = Get<T>()) return t;
        for (auto& child : children_)
            if (T* t = child->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // World placement through the parent chain.
    // (Inline: asked of thousands of objects a frame, most of them roots.)
    Vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }
    void SetPosition(Vec3 world) {
        if (parent_)
            SetPositionUnderParent(world);
        else
            localPosition = world;
    }
    Quat rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }
    void SetRotation(Quat world) {
        if (parent_)
            SetRotationUnderParent(world);
        else
            localRotation = world;
    }
    Vec3 lossyScale() const {
        if (!parent_) return {localScale.x, localScale.y, localScale.z};
        Vec3 s = parent_->lossyScale();
        return {s.x * localScale.x, s.y * localScale.y, s.z * localScale.z};
    }
    // (Inline: every collider's world shape, every frame.)
    Vec3 TransformPoint(Vec3 local) const {
        Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
        Vec3 p = localRotation * scaled + localPosition;
        return parent_ ? parent_->TransformPoint(p) : p;
    }
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 forward() const { return rotation().Forward(); }

private:
    friend class Scene;
    friend class Runtime;
    friend class Component;
    friend class ObjectTag;

    GameObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void SetPositionUnderParent(Vec3 world);
    void SetRotationUnderParent(Quat world);
    void SetScene(Scene& scene);

    Scene* scene_;
    GameObject* parent_ = nullptr;
    uint64_t serial_;  // objects are numbered as they are made: the runtime tells new ones by it
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // The runtime's list of objects with this object's tag that holds it, and its place there (see
    // Runtime::FindGameObjectsWithTag).
    TaggedList* tagList_ = nullptr;
    size_t tagSlot_ = 0;
};

// (Inline: the frame's passes ask it of every component they call.)
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && owner_->activeInHierarchy() && !owner_->IsDestroyed();
}

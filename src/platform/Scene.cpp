#include "platform/Scene.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "platform/InputRecord.h"
#include "platform/Log.h"
#include "platform/SaveNotice.h"
#include "platform/SaveStore.h"
#include "platform/Services.h"
#include "platform/Time.h"

namespace {
Runtime* gRuntime = nullptr;
// Tests may pin every background load at one progress value (see HoldBackgroundLoadsAt).
std::optional<float> gHold;
const std::string kNoScene;

// The walk itself, for any visitor; the runtime's own per-frame passes call it directly, without the
// indirect call per object that a std::function costs (it was a tenth of a big battle's frame).
template <class Visit>
void Walk(const std::vector<std::unique_ptr<GameObject>>& list, bool includeInactive, Visit& visit,
          size_t from = 0) {
    // Indices, not iterators: a visit may append objects.
    for (size_t i = from; i < list.size(); ++i) {
        GameObject& o = *list[i];
        if (!includeInactive && !o.activeInHierarchy()) continue;
        visit(o);
        Walk(o.children(), includeInactive, visit);
    }
}

void VisitDepthFirst(const std::vector<std::unique_ptr<GameObject>>& list, bool includeInactive,
                     const std::function<void(GameObject&)>& visit) {
    Walk(list, includeInactive, visit);
}
}  // namespace

// ---- Scene --------------------------------------------------------------------------------------------

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() { roots_.clear(); }

GameObject& Scene::Create(std::string objectName) {
    roots_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(objectName))));
    return *roots_.back();
}

void Scene::ForEach(const std::function<void(GameObject&)>& visit) const {
    VisitDepthFirst(roots_, true, visit);
}

std::unique_ptr<GameObject> Scene::Detach(GameObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
    if (it == roots_.end()) return nullptr;
    OrderEpoch::NoteMove();
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> root) {
    OrderEpoch::NoteMove();
    root->parent_ = nullptr;
    root->SetScene(*this);
    roots_.push_back(std::move(root));
}

// ---- Template -----------------------------------------------------------------------------------------

namespace {
// A new object with a tag anywhere in its tree may be what a tag search looks for; effects and
// projectiles come without one and leave the searches' lists alone.
bool HasTag(const GameObject& o) {
    if (!o.tag.empty()) return true;
    for (auto& child : o.children())
        if (HasTag(*child)) return true;
    return false;
}
void NoteIfTagged(const GameObject& o) {
    if (HasTag(o)) TagEpoch::Note();
}
}  // namespace

Template::Template(std::string name, std::function<void(GameObject&)> build)
    : blueprint_(std::make_shared<Blueprint>(Blueprint{std::move(name), std::move(build)})) {}

const std::string& Template::name() const { return blueprint_ ? blueprint_->name : kNoScene; }

GameObject& Template::Instantiate(Vec3 position, Quat rotation, GameObject* parent) const {
    GameObject& o = parent ? parent->CreateChild(name()) : Runtime::Get().activeScene().Create(name());
    if (blueprint_ && blueprint_->build) blueprint_->build(o);
    o.SetPosition(position);
    o.SetRotation(rotation);
    if (o.scene().live()) Runtime::Get().WakePending();
    NoteIfTagged(o);
    return o;
}

GameObject& Template::InstantiateIn(Scene& scene, Vec3 position, Quat rotation) const {
    GameObject& o = scene.Create(name());
    if (blueprint_ && blueprint_->build) blueprint_->build(o);
    o.localPosition = position;
    o.localRotation = rotation;
    if (scene.live()) Runtime::Get().WakePending();
    NoteIfTagged(o);
    return o;
}

// ---- AsyncLoad ----------------------------------------------------------------------------------------

float AsyncLoad::progress() const {
    if (done_) return 1.f;
    if (gHold) return *gHold;
    return 0.9f * static_cast<float>(stepsDone_) / static_cast<float>(steps_ ? steps_ : 1);
}

// ---- Runtime ------------------------------------------------------------------------------------------

Runtime::Runtime() {
    if (gRuntime) {
        std::fputs("only one Runtime may exist at a time\n", stderr);
        std::abort();
    }
    gRuntime = this;
    TagEpoch::Note();
    Time::Reset();
    Time::SetTimeScale(1);
    gHold.reset();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent_->live_ = true;
    InstallPlatformServices(*this);
}

Runtime::~Runtime() {
    if (active_) UnloadScene(std::move(active_));
    UnloadScene(std::move(persistent_));
    pending_.clear();
    // Whatever is still in a tag list outlives this runtime (a scene held elsewhere): it forgets it.
    for (auto& [tag, list] : tagged_)
        for (GameObject* o : list->objects)
            if (o) o->tagList_ = nullptr;
    gHold.reset();
    gRuntime = nullptr;
}

Runtime& Runtime::Get() {
    if (!gRuntime) {
        std::fputs("no Runtime exists: create one before using scenes\n", stderr);
        std::abort();
    }
    return *gRuntime;
}

bool Runtime::Exists() { return gRuntime != nullptr; }

void Runtime::Register(const std::string& name, std::vector<SceneStep> steps) {
    if (steps.empty()) steps.push_back([](Scene&) {});
    scenes_[name] = Registration{std::move(steps)};
}

bool Runtime::IsRegistered(const std::string& name) const { return scenes_.count(name) > 0; }

std::vector<std::string> Runtime::RegisteredScenes() const {
    std::vector<std::string> names;
    for (auto& [name, _] : scenes_) names.push_back(name);
    return names;
}

Scene& Runtime::activeScene() {
    if (!active_) {
        // Objects made before any scene is loaded (tests, the driver's set-up) go to an empty scene.
        active_ = std::make_unique<Scene>("");
        active_->live_ = true;
    }
    return *active_;
}

const std::string& Runtime::activeSceneName() const { return active_ ? active_->name() : kNoScene; }

void Runtime::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log("cannot load scene \"", name, "\": no such scene");
        return;
    }
    InputRecord::NoteScene(name);
    if (!inFrame_ && !active_) {
        auto scene = std::make_unique<Scene>(name);
        for (auto& step : scenes_[name].steps) step(*scene);
        SwitchTo(std::move(scene));
        return;
    }
    immediateLoad_ = name;
}

std::shared_ptr<AsyncLoad> Runtime::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->name_ = name;
    if (!IsRegistered(name)) {
        Log("cannot load scene \"", name, "\": no such scene");
        return load;  // never finishes, as a load of nothing would not
    }
    const Registration& reg = scenes_[name];
    load->steps_ = reg.steps.size();
    backgroundLoad_ = PendingLoad{load, std::make_unique<Scene>(name), &reg};
    return load;
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    TagEpoch::Note();
    GameObject* root = &object;
    if (root->parent()) root->SetParent(nullptr);
    Scene& from = root->scene();
    if (&from == persistent_.get()) return;
    bool wasLive = from.live();
    auto owned = from.Detach(*root);
    if (!owned) return;
    persistent_->Adopt(std::move(owned));
    if (!wasLive) {
        // Built into a scene that is not live yet: it wakes with the persistent objects instead.
        persistent_->ForEach([&](GameObject& o) {
            if (&o == root || o.parent())
                for (auto& c : o.components())
                    if (!c->awoken_ && !c->queued_) Queue(*c);
        });
    }
}

void Runtime::HoldBackgroundLoadsAt(std::optional<float> progress) { gHold = progress; }

void Runtime::SendFocus(bool focused) {
    InputRecord::NoteFocus(focused);
    for (Component* c : Snapshot(false))
        if (c->awoken_ && !c->IsDestroyed() && c->isActiveAndEnabled()) {
            SaveStore::Operation op;
            c->OnApplicationFocus(focused);
        }
    // A phone may kill the game at any moment once it is in the background.
    if (!focused) SaveStore::Flush();
}

void Runtime::SendQuit() {
    InputRecord::NoteQuit();
    for (Component* c : Snapshot(false))
        if (c->awoken_ && !c->IsDestroyed() && c->isActiveAndEnabled()) {
            SaveStore::Operation op;
            c->OnApplicationQuit();
        }
    SaveStore::Flush();
    quitRequested_ = true;
}

void Runtime::AddSystem(Phase phase, std::function<void()> system) {
    systems_[static_cast<int>(phase)].push_back(std::move(system));
}

// ---- hooks --------------------------------------------------------------------------------------------

void Runtime::Queue(Component& c) {
    c.queued_ = true;
    pending_.push_back(Ref<Component>(c));
}

void Runtime::WakeComponent(Component& c) {
    if (c.IsDestroyed()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        SaveStore::Operation op;
        c.Awake();
    }
    if (!c.IsDestroyed() && c.enabled_ && c.owner_->activeInHierarchy() && !c.owner_->IsDestroyed() &&
        !c.enableFired_) {
        c.enableFired_ = true;
        SaveStore::Operation op;
        c.OnEnable();
    }
}

void Runtime::WakePending() {
    while (!pending_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pending_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->queued_ = false;
            if (c->owner_->scene().live() && c->owner_->activeInHierarchy()) WakeComponent(*c);
        }
    }
}

void Runtime::GoLive(Scene& scene) {
    scene.live_ = true;
    TagEpoch::Note();
    std::vector<Component*> all;
    VisitDepthFirst(scene.roots(), false, [&](GameObject& o) {
        for (auto& c : o.components()) all.push_back(c.get());
    });
    for (Component* c : all)
        if (!c->IsDestroyed() && c->owner_->activeInHierarchy() && !c->queued_) WakeComponent(*c);
    WakePending();
}

void Runtime::Activate(GameObject& object) {
    std::vector<Component*> all;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) all.push_back(c.get());
        for (size_t i = 0; i < o.children().size(); ++i) collect(*o.children()[i]);
    };
    collect(object);
    for (Component* c : all)
        if (!c->queued_ && c->owner_->activeInHierarchy() && !c->owner_->IsDestroyed()) WakeComponent(*c);
}

void Runtime::Deactivate(GameObject& object) {
    std::vector<Component*> all;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        for (auto& c : o.components()) all.push_back(c.get());
        for (size_t i = 0; i < o.children().size(); ++i) collect(*o.children()[i]);
    };
    collect(object);
    for (Component* c : all) {
        if (c->owner_->activeInHierarchy()) continue;  // re-activated by an earlier hook
        c->StopAllRoutines();
        if (c->enableFired_) {
            c->enableFired_ = false;
            SaveStore::Operation op;
            c->OnDisable();
        }
    }
}

std::vector<Component*> Runtime::Snapshot(bool includeInactive) const {
    std::vector<Component*> out;
    out.reserve(lastSnapshot_);
    auto add = [&](GameObject& o) {
        if (o.IsDestroyed()) return;
        for (auto& c : o.components())
            if (!c->IsDestroyed()) out.push_back(c.get());
    };
    if (active_) Walk(active_->roots(), includeInactive, add);
    Walk(persistent_->roots(), includeInactive, add);
    lastSnapshot_ = out.size();
    return out;
}

const std::vector<Component*>& Runtime::Walked(bool includeInactive) {
    const int which = includeInactive ? 1 : 0;
    KeptWalk& w = walks_[which];
    std::vector<Component*>* into = &w.list;
    auto place = [&](size_t from) {
        for (size_t i = from; i < w.list.size(); ++i)
            if (Component* c = w.list[i]) c->walkSlot_[which] = i;
    };
    auto add = [&](GameObject& o) {
        if (o.IsDestroyed()) return;
        for (auto& c : o.components())
            if (!c->IsDestroyed()) into->push_back(c.get());
    };
    if (!w.valid || w.reshaped != OrderEpoch::Reshaped()) {
        w.list.clear();
        if (active_) Walk(active_->roots(), includeInactive, add);
        w.split = w.list.size();
        Walk(persistent_->roots(), includeInactive, add);
        w.busy.assign(includeInactive ? w.list.size() : 0, 1);
        w.holes = 0;
        place(0);
        w.valid = true;
        w.reshaped = OrderEpoch::Reshaped();
        w.serial = NextObjectSerial();
        return w.list;
    }
    if (w.serial == NextObjectSerial()) return w.list;
    // Objects made since the list was brought up to date are the roots at the end of their scene's
    // list (with all that grew under them): anything made under an older object and given a
    // component made the list invalid instead (NoteAttached).
    auto firstNew = [&](const Scene& scene) {
        size_t k = scene.roots().size();
        while (k > 0 && scene.roots()[k - 1]->serial_ >= w.serial) --k;
        return k;
    };
    size_t from = w.list.size();
    if (active_) {
        from = w.split;
        std::vector<Component*> fresh;
        into = &fresh;
        Walk(active_->roots(), includeInactive, add, firstNew(*active_));
        w.list.insert(w.list.begin() + static_cast<std::ptrdiff_t>(w.split), fresh.begin(), fresh.end());
        if (includeInactive)
            w.busy.insert(w.busy.begin() + static_cast<std::ptrdiff_t>(w.split), fresh.size(), uint8_t{1});
        w.split += fresh.size();
        into = &w.list;
    }
    Walk(persistent_->roots(), includeInactive, add, firstNew(*persistent_));
    if (includeInactive) w.busy.resize(w.list.size(), 1);
    place(from);
    w.serial = NextObjectSerial();
    return w.list;
}

void Runtime::NoteAttached(GameObject& owner) {
    const GameObject* root = &owner;
    while (root->parent_) root = root->parent_;
    for (KeptWalk& w : walks_)
        if (w.valid && root->serial_ < w.serial) w.valid = false;
}

void Runtime::DropFromWalks(Component& c) {
    for (int which = 0; which < 2; ++which) {
        KeptWalk& w = walks_[which];
        const size_t i = c.walkSlot_[which];
        c.walkSlot_[which] = SIZE_MAX;
        if (!w.valid || i >= w.list.size() || w.list[i] != &c) continue;
        w.list[i] = nullptr;
        if (!w.busy.empty()) w.busy[i] = 0;
        ++w.holes;
    }
}

// Closes up a kept walk's holes, keeping the order of what is left (and telling each component
// that moved its new place).
void Runtime::CloseHoles(int which) {
    KeptWalk& w = walks_[which];
    if (w.holes == 0) return;
    const bool busy = !w.busy.empty();
    size_t kept = 0, split = w.split;
    for (size_t i = 0; i < w.list.size(); ++i) {
        Component* c = w.list[i];
        if (!c) {
            if (i < w.split) --split;
            continue;
        }
        if (kept != i) {
            if (busy) w.busy[kept] = w.busy[i];
            w.list[kept] = c;
            c->walkSlot_[which] = kept;
        }
        ++kept;
    }
    w.list.resize(kept);
    if (busy) w.busy.resize(kept);
    w.split = split;
    w.holes = 0;
}

void Runtime::NoteRoutineJoin(Component& c) {
    // Its place in the full walk is marked busy at once, so the routines pass (even one under way,
    // when the place is still ahead of it) goes by it; one not in the walk yet joins it busy.
    KeptWalk& w = walks_[1];
    const size_t i = c.walkSlot_[1];
    if (i < w.list.size() && w.list[i] == &c) w.busy[i] = 1;
}

// Every component's routines, then its invokes, in scene order, for the components of the scene as
// it stood when the pass began. Only those that had routines or invokes when the last pass went by,
// arrived since, or got their first one since (even during the pass) can have any now: the pass goes
// over just those, and calls what a pass over the whole list would.
namespace {
// The first set flag at or after i, or size when there is none: the idle places between are passed
// over eight at a time and the busy one picked out of its word (the flags are read when the search
// goes by them, as a place-by-place walk would).
size_t NextBusy(const uint8_t* busy, size_t i, size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, busy + i, sizeof word);
            if (word) return i + static_cast<size_t>(std::countr_zero(word) / 8);
        }
    }
    for (; i < size; ++i)
        if (busy[i]) return i;
    return size;
}
}  // namespace

void Runtime::StepAllRoutines() {
    const std::vector<Component*>& all = Walked(true);
    std::vector<uint8_t>& busy = walks_[1].busy;
    for (size_t i = 0; (i = NextBusy(busy.data(), i, all.size())) < all.size(); ++i) {
        Component* c = all[i];
        if (!c || c->IsDestroyed() || (c->routines_.empty() && c->invokes_.empty())) {
            busy[i] = 0;
            continue;
        }
        // (The calls' own first checks, made here: most busy components have nothing due this frame.)
        if (!c->routines_.empty() && c->owner_->activeInHierarchy()) c->StepRoutines();
        if (!c->IsDestroyed() && !c->invokes_.empty() && Time::time() + RoutineClock::kTolerance >= c->invokesDue_)
            c->StepInvokes();
        busy[i] = !c->IsDestroyed() && !(c->routines_.empty() && c->invokes_.empty());
    }
}

void Runtime::DropIdleFromWalk() {
    // The full walk is only read by the routines pass, which passes over holes: it is closed up
    // once they are an eighth of it.
    if (walks_[1].holes > walks_[1].list.size() / 8) CloseHoles(1);
    KeptWalk& w = walks_[0];
    if (!w.valid || w.reshaped != OrderEpoch::Reshaped()) return;
    size_t kept = 0, split = w.split;
    for (size_t i = 0; i < w.list.size(); ++i) {
        Component* c = w.list[i];
        if (!c || (c->started_ && c->noUpdate_ && c->noLateUpdate_)) {
            if (c) c->walkSlot_[0] = SIZE_MAX;
            if (i < w.split) --split;
            continue;
        }
        if (kept != i) {
            w.list[kept] = c;
            c->walkSlot_[0] = kept;
        }
        ++kept;
    }
    w.list.resize(kept);
    w.split = split;
    w.holes = 0;
}

void Runtime::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    if (active_) VisitDepthFirst(active_->roots(), true, visit);
    VisitDepthFirst(persistent_->roots(), true, visit);
}

// ---- the frame ----------------------------------------------------------------------------------------
//
// One frame, in this order:
//  1. Time: the frame's real seconds; game time advances by them × the global time scale.
//  2. Input systems: the UI gets the pointer first; a press that lands on no control reaches the
//     world's tap areas (OnTap).
//  3. Wake-up: components added since the last frame get Awake, then OnEnable (when their object is
//     active in the hierarchy and they are enabled). Then Start, once, for every awake, active and
//     enabled component that has not started; objects created by a Start wake and start in the same
//     pass. So every Awake and OnEnable of a newly loaded scene runs before any of its Starts, and an
//     object created during a frame starts before its first Update.
//  4. Update of every started, active and enabled component, in scene order (active scene depth first,
//     persistent objects last). Objects created during the pass wait for the next frame.
//  5. Navigation: the crowd moves its agents toward their destinations.
//  6. Physics: trigger contacts are compared with the last frame's; OnTriggerEnter/OnTriggerExit.
//  7. Routines and invokes, in scene order: each routine whose wait is over runs to its next wait;
//     due delayed and repeated calls run. Routines of inactive objects were stopped when they became
//     inactive; invokes keep running until their component is removed.
//  8. LateUpdate of every started, active and enabled component (cameras follow what moved).
//  9. Removal: delayed removals that are due are marked; everything marked gets OnDisable (if it was
//     enabled) and OnDestroy (if it woke) and is freed. A marked object gets no other hook, update or
//     routine step after it was marked, and Refs to it read empty from the moment of marking.
// 10. Scene loading: an immediate load replaces the active scene (its objects get OnDisable and
//     OnDestroy, the new scene's Awake and OnEnable run now, its Starts next frame). Otherwise a
//     background load runs one builder step, or switches in if its last step ran on an earlier frame.
//     A scene change copies the store's journal into its main file (a moment without play).
// 11. The store's journal, if it has grown past its bound, goes into the main file; the "can't be
//     saved" notice is shown or hidden by how the frame's writes went.
//
// Every hook call (Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy, a routine's step,
// an invoke, a trigger contact, a tap, a control's handler, a focus change, quit, an ad or consent
// callback) is one store operation: its writes reach the file together when it returns, or not at all.
//
// Activeness is hierarchical; OnEnable/OnDisable follow every change of "active in hierarchy and
// enabled", whenever it happens (a panel shown or hidden), and Awake runs when an object is first active.
void Runtime::Frame(double unscaledDt) {
    InputRecord::NoteFrameStart(unscaledDt);
    inFrame_ = true;
    Time::BeginFrame(unscaledDt);

    for (auto& system : systems_[static_cast<int>(Phase::Input)]) system();

    // The last start pass that started nothing ran no hook, so its snapshot is still the scene as
    // it stands: the update pass goes on with it. A pass whose Starts added no component and moved
    // nothing in the scene order also leaves the snapshot as it is: the next pass goes over it again
    // (a Start may have enabled one that was passed over) without walking the scene.
    // The walk is the one kept from the last frame, brought up to date (see KeptWalk).
    const std::vector<Component*>& components = walks_[0].list;
    bool current = false;
    uint64_t walkedAt = 0;
    for (int pass = 0; pass < 16; ++pass) {
        const bool added = !pending_.empty();
        WakePending();
        bool startedAny = false;
        if (pass == 0 || added || OrderEpoch::Current() != walkedAt) {
            walkedAt = OrderEpoch::Current();
            Walked(false);
        }
        for (Component* c : components) {
            if (c->started_ || !c->awoken_ || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            startedAny = true;
            SaveStore::Operation op;
            c->Start();
        }
        current = !startedAny && pending_.empty();
        if (current) break;
    }
    if (!current) Walked(false);

    // Only components that have started by now can get a LateUpdate this frame, and most have none:
    // those that may are noted on the way. Unless something moved in the scene order meanwhile, the
    // late pass calls them from this list rather than walking the scene again.
    const uint64_t order = OrderEpoch::Current();
    lateCandidates_.clear();
    for (Component* c : components) {
        if (!c->started_) continue;
        if (!c->noLateUpdate_) lateCandidates_.push_back(c);
        if (!c->noUpdate_ && !c->IsDestroyed() && c->isActiveAndEnabled()) {
            SaveStore::Operation op;
            c->Update();
        }
    }

    for (auto& system : systems_[static_cast<int>(Phase::Navigation)]) system();
    for (auto& system : systems_[static_cast<int>(Phase::Physics)]) system();

    StepAllRoutines();

    if (OrderEpoch::Current() != order) {
        lateCandidates_.clear();
        for (Component* c : Snapshot(false))
            if (c->started_ && !c->noLateUpdate_) lateCandidates_.push_back(c);
    }
    for (Component* c : lateCandidates_)
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) {
            SaveStore::Operation op;
            c->LateUpdate();
        }

    for (auto& d : delayed_)
        if (GameObject* o = d.object.get(); o && Time::time() + RoutineClock::kTolerance >= d.due)
            MarkForRemoval(*o);
    std::erase_if(delayed_, [](const DelayedRemoval& d) { return !d.object; });
    RemoveMarked();
    DropIdleFromWalk();

    StepLoading();
    // Between frames nothing is half done: the journal, if it has grown past its bound, goes into the
    // main file here rather than inside some later set.
    SaveStore::CheckpointIfDue();
    SaveNotice::Sync();
    inFrame_ = false;
    InputRecord::NoteFrameEnd();
}

// ---- removal ------------------------------------------------------------------------------------------

void Runtime::Destroy(GameObject& object, double delay) {
    if (object.IsDestroyed()) return;
    if (delay > 0) {
        delayed_.push_back({Ref<GameObject>(object), Time::time() + delay});
        return;
    }
    MarkForRemoval(object);
}

void Runtime::Destroy(Component& component) {
    if (component.IsDestroyed()) return;
    component.MarkDestroyed();
    component.StopAllRoutines();
    component.CancelInvokes();
    markedComponents_.push_back(&component);
}

void Runtime::MarkForRemoval(GameObject& object) {
    if (object.IsDestroyed()) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.MarkDestroyed();
        for (auto& c : o.components()) {
            if (!c->IsDestroyed()) c->MarkDestroyed();
            c->StopAllRoutines();
            c->CancelInvokes();
        }
        for (auto& child : o.children()) mark(*child);
    };
    mark(object);
    marked_.push_back(&object);
}

void Runtime::RemoveObjectHooks(GameObject& object) {
    for (auto& c : object.components()) {
        if (c->enableFired_) {
            c->enableFired_ = false;
            SaveStore::Operation op;
            c->OnDisable();
        }
        if (c->awoken_) {
            SaveStore::Operation op;
            c->OnDestroy();
        }
    }
    for (size_t i = 0; i < object.children().size(); ++i) RemoveObjectHooks(*object.children()[i]);
}

void Runtime::RemoveMarked() {
    if (!marked_.empty() || !markedComponents_.empty()) OrderEpoch::NoteRemoval();
    const bool walksKept = walks_[0].valid || walks_[1].valid;
    // Removal hooks may remove more; a few rounds settle any sane chain.
    for (int round = 0; round < 32 && (!marked_.empty() || !markedComponents_.empty()); ++round) {
        std::vector<Component*> components;
        components.swap(markedComponents_);
        for (Component* c : components) {
            if (c->owner_->IsDestroyed()) continue;  // goes with its object
            if (c->enableFired_) {
                c->enableFired_ = false;
                SaveStore::Operation op;
                c->OnDisable();
            }
            if (c->awoken_) {
                SaveStore::Operation op;
                c->OnDestroy();
            }
            if (walksKept) DropFromWalks(*c);
            auto& list = c->owner_->components_;
            std::erase_if(list, [&](auto& owned) { return owned.get() == c; });
        }

        std::vector<GameObject*> objects;
        objects.swap(marked_);
        std::unordered_set<GameObject*> markedSet(objects.begin(), objects.end());
        std::vector<GameObject*> tops;
        for (GameObject* o : objects) {
            bool underMarked = false;
            for (GameObject* p = o->parent(); p; p = p->parent())
                if (markedSet.count(p)) underMarked = true;
            if (!underMarked && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
        }
        for (GameObject* o : tops) RemoveObjectHooks(*o);
        if (walksKept) {
            std::function<void(GameObject&)> collect = [&](GameObject& o) {
                for (auto& c : o.components()) DropFromWalks(*c);
                for (auto& child : o.children()) collect(*child);
            };
            for (GameObject* o : tops) collect(*o);
        }
        // Each list the removed objects stand in is closed up once, however many of its objects go (a
        // battle's roots run to thousands, and most frames remove a few); what stays keeps its order,
        // which the kept walks rely on (so not Scene::Detach). Then the objects are freed one by one
        // in the order they were marked, as they would be taken out one at a time.
        std::vector<std::unique_ptr<GameObject>> freed(tops.size());
        std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
        for (GameObject* o : tops) {
            auto* list = o->parent() ? &o->parent()->children_ : &o->scene().roots_;
            if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
        }
        for (auto* list : lists) {
            size_t kept = 0;
            for (size_t i = 0; i < list->size(); ++i) {
                std::unique_ptr<GameObject>& owned = (*list)[i];
                if (owned->IsDestroyed()) {
                    auto top = std::find(tops.begin(), tops.end(), owned.get());
                    if (top != tops.end()) {
                        freed[static_cast<size_t>(top - tops.begin())] = std::move(owned);
                        continue;
                    }
                }
                if (kept != i) (*list)[kept] = std::move(owned);
                ++kept;
            }
            list->resize(kept);
        }
        for (auto& owned : freed) owned.reset();
    }
}

// ---- scene switching ----------------------------------------------------------------------------------

void Runtime::UnloadScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    OrderEpoch::NoteMove();
    Scene* dying = scene.get();
    for (auto& root : scene->roots())
        if (!root->IsDestroyed()) MarkForRemoval(*root);
    // The roots were just marked; their removal hooks run now, with the scene.
    std::erase_if(marked_, [&](GameObject* o) { return &o->scene() == dying; });
    if (scene->live()) {
        for (size_t i = 0; i < scene->roots().size(); ++i) RemoveObjectHooks(*scene->roots()[i]);
    }
    std::erase_if(marked_, [&](GameObject* o) { return &o->scene() == dying; });
    std::erase_if(markedComponents_, [&](Component* c) { return &c->gameObject().scene() == dying; });
    scene.reset();
}

void Runtime::SwitchTo(std::unique_ptr<Scene> scene) {
    TagEpoch::Note();
    OrderEpoch::NoteMove();
    if (active_) UnloadScene(std::move(active_));
    // A scene change is a moment without play (a loading screen or a cut): the journal goes into the
    // main file here, where its fsyncs cost no frame the player sees.
    SaveStore::Checkpoint();
    active_ = std::move(scene);
    GoLive(*active_);
}

void Runtime::StepLoading() {
    if (immediateLoad_) {
        std::string name = *immediateLoad_;
        immediateLoad_.reset();
        backgroundLoad_.reset();
        auto scene = std::make_unique<Scene>(name);
        for (auto& step : scenes_[name].steps) step(*scene);
        SwitchTo(std::move(scene));
        return;
    }
    if (!backgroundLoad_) return;
    PendingLoad& pending = *backgroundLoad_;
    if (gHold) return;
    AsyncLoad& load = *pending.load;
    if (load.ready_) {
        auto scene = std::move(pending.scene);
        auto keep = pending.load;
        backgroundLoad_.reset();
        SwitchTo(std::move(scene));
        keep->done_ = true;
        return;
    }
    pending.registration->steps[load.stepsDone_](*pending.scene);
    if (++load.stepsDone_ >= load.steps_) load.ready_ = true;
}

// ---- finding ------------------------------------------------------------------------------------------

// The lists are kept as the runtime's walks are: an object made since a list was brought up to date
// sits under one of the roots at the end of its scene's list (a new squad, a wave, an arrow), so those
// roots are walked and their objects with the tag put in place; one moved in the tree, or a scene
// switched in, has the list made again from a walk of the whole scene; an older object given the tag
// does the same for that tag's list. Shown or hidden, an object keeps its place: the searches pass
// over what is not active in the hierarchy (exactly what a walk of the active objects passes over),
// and over what is marked for removal.
TaggedList& Runtime::Tagged(const std::string& tag) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) {
        it = tagged_.emplace(tag, std::make_unique<TaggedList>()).first;
        it->second->tag = tag;
    }
    TaggedList& l = *it->second;
    std::vector<GameObject*>* into = &l.objects;
    auto add = [&](GameObject& o) {
        if (o.tag == l.tag) into->push_back(&o);
    };
    auto place = [&](size_t from) {
        for (size_t i = from; i < l.objects.size(); ++i)
            if (GameObject* o = l.objects[i]) {
                o->tagList_ = &l;
                o->tagSlot_ = i;
            }
    };
    if (!l.valid || l.moved != OrderEpoch::Moved() || l.active != active_.get()) {
        for (GameObject* o : l.objects)
            if (o) o->tagList_ = nullptr;
        l.objects.clear();
        if (active_) Walk(active_->roots(), true, add);
        l.split = l.objects.size();
        Walk(persistent_->roots(), true, add);
        l.holes = 0;
        place(0);
        l.valid = true;
        l.moved = OrderEpoch::Moved();
        l.active = active_.get();
        l.serial = NextObjectSerial();
        return l;
    }
    if (l.serial != NextObjectSerial()) {
        auto firstNew = [&](const Scene& scene) {
            size_t k = scene.roots().size();
            while (k > 0 && scene.roots()[k - 1]->serial_ >= l.serial) --k;
            return k;
        };
        size_t from = l.objects.size();
        if (active_) {
            std::vector<GameObject*> fresh;
            into = &fresh;
            Walk(active_->roots(), true, add, firstNew(*active_));
            if (!fresh.empty()) {
                l.objects.insert(l.objects.begin() + static_cast<std::ptrdiff_t>(l.split), fresh.begin(),
                                 fresh.end());
                from = l.split;
                l.split += fresh.size();
            }
            into = &l.objects;
        }
        Walk(persistent_->roots(), true, add, firstNew(*persistent_));
        place(from);
        l.serial = NextObjectSerial();
    }
    if (l.holes > 16 && l.holes > l.objects.size() / 4) {
        size_t kept = 0, split = l.split;
        for (size_t i = 0; i < l.objects.size(); ++i) {
            if (!l.objects[i]) {
                if (i < l.split) --split;
                continue;
            }
            l.objects[kept++] = l.objects[i];
        }
        l.objects.resize(kept);
        l.split = split;
        l.holes = 0;
        place(0);
    }
    return l;
}

void Runtime::DropTagged(GameObject& object) {
    TaggedList* list = object.tagList_;
    if (!list) return;
    list->objects[object.tagSlot_] = nullptr;
    ++list->holes;
    object.tagList_ = nullptr;
}

void Runtime::NoteTagged(GameObject& object) {
    auto it = tagged_.find(object.tag.str());
    if (it == tagged_.end() || !it->second->valid) return;
    // A scene still loading is not in the lists: it is walked when it is switched in.
    if (&object.scene() != active_.get() && &object.scene() != persistent_.get()) return;
    const GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    // Made since the list was brought up to date: it joins with the rest of what was made.
    if (root->serial_ >= it->second->serial) return;
    it->second->valid = false;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : Tagged(tag).objects)
        if (o && o->activeInHierarchy() && !o->IsDestroyed()) out.push_back(o);
    return out;
}

GameObject* Runtime::FindWithTag(const std::string& tag) const {
    for (GameObject* o : Tagged(tag).objects)
        if (o && o->activeInHierarchy() && !o->IsDestroyed()) return o;
    return nullptr;
}

GameObject* Runtime::FindByName(const std::string& name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        if (!found && o.name == name && !o.IsDestroyed()) found = &o;
    });
    return found;
}

#pragma once
// Scenes, the runtime that steps them, scene loading by name, templates and removal.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    GameObject& Create(std::string objectName);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Hooks fire only once a scene is live (after its build, when it is switched in).
    bool live() const { return live_; }

    // Visits every object depth first, roots in creation order.
    void ForEach(const std::function<void(GameObject&)>& visit) const;

private:
    friend class GameObject;
    friend class Runtime;

    std::unique_ptr<GameObject> Detach(GameObject& root);
    void Adopt(std::unique_ptr<GameObject> root);

    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// An object blueprint: a name and a function that fills a fresh object (its components, configured
// fields and children). Copies share the blueprint.
class Template {
public:
    Template() = default;
    Template(std::string name, std::function<void(GameObject&)> build);
    explicit operator bool() const { return static_cast<bool>(blueprint_); }
    const std::string& name() const;

    // A fresh object tree in the active scene (or under parent), woken at once when its scene is live.
    GameObject& Instantiate(Vec3 position = {}, Quat rotation = {}, GameObject* parent = nullptr) const;
    GameObject& InstantiateIn(Scene& scene, Vec3 position = {}, Quat rotation = {}) const;

private:
    struct Blueprint {
        std::string name;
        std::function<void(GameObject&)> build;
    };
    std::shared_ptr<const Blueprint> blueprint_;
};

// A background load in progress. progress() follows the runtime's loading service: steps done ÷ steps
// × 0.9, 0.9 when ready to switch, 1 once switched in.
class AsyncLoad {
public:
    float progress() const;
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return name_; }

private:
    friend class Runtime;
    std::string name_;
    size_t stepsDone_ = 0, steps_ = 1;
    bool done_ = false;
    bool ready_ = false;
};

using SceneStep = std::function<void(Scene&)>;

// Every object of the active and the persistent scene with one tag, shown or hidden, in scene order
// (null where one was freed or retagged since): the runtime's tag searches go over this instead of
// the whole scene.
struct TaggedList {
    std::string tag;
    std::vector<GameObject*> objects;
    size_t split = 0;     // where the persistent objects begin
    size_t holes = 0;
    uint64_t moved = 0;   // OrderEpoch::Moved() when the list was made
    uint64_t serial = 0;  // objects numbered from here on were made since it was brought up to date
    const Scene* active = nullptr;  // the active scene it was made for
    bool valid = false;
};

// The frame phases in which platform services (input, navigation, physics) do their work.
enum class Phase { Input, Navigation, Physics };

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The one runtime of this process (tests make one per case).
    static Runtime& Get();
    static bool Exists();

    // --- scenes by name ---------------------------------------------------------------------------
    void Register(const std::string& name, std::vector<SceneStep> steps);
    void Register(const std::string& name, SceneStep build) { Register(name, std::vector<SceneStep>{build}); }
    bool IsRegistered(const std::string& name) const;
    std::vector<std::string> RegisteredScenes() const;
    // Immediate load: the switch happens at the end of the current frame (or at once when no frame
    // runs and no scene is loaded yet). Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    // Background load: one builder step per frame while the current scene keeps running; the switch
    // comes on the frame after the last step.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    // An immediate load is waiting for the end of the frame.
    // Inside Frame: what happens now is the game's own doing, not the front end's.
    bool inFrame() const { return inFrame_; }
    bool immediateLoadPending() const { return immediateLoad_.has_value(); }
    // Tests: background loads report this progress and do not switch while it is set.
    void HoldBackgroundLoadsAt(std::optional<float> progress);

    Scene& activeScene();
    bool hasActiveScene() const { return static_cast<bool>(active_); }
    const std::string& activeSceneName() const;
    Scene& persistentScene() { return *persistent_; }
    // Keeps a root object (and its children) alive across scene changes.
    void DontDestroyOnLoad(GameObject& object);

    // --- frames -----------------------------------------------------------------------------------
    void Frame(double unscaledDt);
    void AddSystem(Phase phase, std::function<void()> system);

    // --- application events -----------------------------------------------------------------------
    void SendFocus(bool focused);
    void SendQuit();  // OnApplicationQuit on every component, then quitRequested()
    void RequestQuit() { quitRequested_ = true; }
    // The game asks to start again from its first scene on a fresh runtime (an imported save): the front
    // end ends this runtime after the frame and makes a new one.
    void RequestRestart() { restartRequested_ = true; }
    bool restartRequested() const { return restartRequested_; }
    bool quitRequested() const { return quitRequested_; }

    // --- removal ----------------------------------------------------------------------------------
    void Destroy(GameObject& object, double delay = 0);
    void Destroy(Component& component);

    // --- finding ----------------------------------------------------------------------------------
    // Live, active objects in scene order: the active scene first, persistent objects last.
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* FindByName(const std::string& name) const;  // active or not
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (!found && (includeInactive || o.activeInHierarchy()) && !o.IsDestroyed()) found = o.Get<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject& o) {
            if ((includeInactive || o.activeInHierarchy()) && !o.IsDestroyed())
                for (T* t : o.GetAll<T>()) out.push_back(t);
        });
        return out;
    }
    // Every object of the active scene, then the persistent ones, depth first.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;

    // Wakes components added since the last pass (Awake, then OnEnable), in the order they were added.
    void WakePending();

    // The tag index: an object freed or retagged leaves its list (no runtime needed), and one given a
    // tag joins the list of its new tag (NoteTagged, after the change).
    static void DropTagged(GameObject& object);
    void NoteTagged(GameObject& object);

private:
    friend class GameObject;
    friend class Component;
    friend class Template;

    struct Registration {
        std::vector<SceneStep> steps;
    };
    struct PendingLoad {
        std::shared_ptr<AsyncLoad> load;
        std::unique_ptr<Scene> scene;
        const Registration* registration;
    };
    struct DelayedRemoval {
        Ref<GameObject> object;
        double due;
    };

    void Queue(Component& component);
    void GoLive(Scene& scene);
    void Activate(GameObject& object);    // hooks for a subtree that became active
    void Deactivate(GameObject& object);  // hooks for a subtree that became inactive
    void WakeComponent(Component& c);
    void MarkForRemoval(GameObject& object);
    void RemoveMarked();
    void RemoveObjectHooks(GameObject& object);
    void UnloadScene(std::unique_ptr<Scene> scene);
    void SwitchTo(std::unique_ptr<Scene> scene);
    void StepLoading();
    std::vector<Component*> Snapshot(bool includeInactive) const;

    // The walks the frame's passes go over, kept from frame to frame: [0] the active objects'
    // components, [1] every object's. Walking every object of a big battle twice a frame was a large
    // part of it, and from one frame to the next most of the scene stays as it was: what was removed
    // is dropped from the lists, objects made since (new roots and what grew under them) are walked
    // and put in their place, and the walk is only done again in full when something already walked
    // moved, was shown or hidden, or got a new component. The active walk also drops components that
    // have started and have neither Update nor LateUpdate: no pass would call them again. Each
    // component knows its place in both lists, so a removal only leaves a hole (a null) where it
    // stood; the active walk is closed up at the end of every frame, the full walk once its holes
    // are an eighth of it, both keeping the order of what is left.
    struct KeptWalk {
        std::vector<Component*> list;
        // Beside the full walk only: whether the component had routines or invokes when the routines
        // pass last went by, arrived since or got its first routine or invoke since (NoteRoutineJoin);
        // the pass looks at these, not at every component of the scene.
        std::vector<uint8_t> busy;
        size_t split = 0;      // where the persistent objects' components begin
        size_t holes = 0;      // removed components' places, null until the list is closed up
        uint64_t reshaped = 0;  // OrderEpoch::Reshaped() when the list was made or brought up to date
        uint64_t serial = 0;    // objects numbered from here on were made since
        bool valid = false;
    };
    const std::vector<Component*>& Walked(bool includeInactive);
    void NoteAttached(GameObject& owner);
    void DropFromWalks(Component& c);  // before c is freed: its places become holes
    void CloseHoles(int which);
    void DropIdleFromWalk();
    void StepAllRoutines();
    void NoteRoutineJoin(Component& c);  // c's routines and invokes were empty and are not now
    static uint64_t NextObjectSerial();

    // Brings the tag's list up to date: made again when something was moved in the tree since,
    // otherwise with the objects made since at their place, and closed up when it has many holes.
    TaggedList& Tagged(const std::string& tag) const;
    // Declared first, so that it outlives every object that may point into it.
    mutable std::map<std::string, std::unique_ptr<TaggedList>, std::less<>> tagged_;

    std::map<std::string, Registration> scenes_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<std::string> immediateLoad_;
    std::optional<PendingLoad> backgroundLoad_;
    std::vector<Ref<Component>> pending_;
    std::vector<GameObject*> marked_;  // objects and components waiting for end-of-frame removal
    std::vector<Component*> markedComponents_;
    std::vector<Component*> lateCandidates_;  // this frame's components that may get a LateUpdate
    std::vector<DelayedRemoval> delayed_;
    std::vector<std::function<void()>> systems_[3];
    bool inFrame_ = false;
    bool restartRequested_ = false;
    bool quitRequested_ = false;
    mutable size_t lastSnapshot_ = 0;  // the last snapshot's size: the next one reserves as much
    KeptWalk walks_[2];
};

// Shorthands for game code.
namespace SceneManager {
inline void LoadScene(const std::string& name) { Runtime::Get().LoadScene(name); }
inline std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name) {
    return Runtime::Get().LoadSceneAsync(name);
}
inline const std::string& ActiveSceneName() { return Runtime::Get().activeSceneName(); }
}  // namespace SceneManager

namespace Application {
inline void Quit() { Runtime::Get().SendQuit(); }
}  // namespace Application

inline void Destroy(GameObject& object, double delay = 0) { Runtime::Get().Destroy(object, delay); }
inline void Destroy(Component& component) { Runtime::Get().Destroy(component); }
inline void DontDestroyOnLoad(GameObject& object) { Runtime::Get().DontDestroyOnLoad(object); }
inline std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
    return Runtime::Get().FindGameObjectsWithTag(tag);
}
inline GameObject* FindWithTag(const std::string& tag) { return Runtime::Get().FindWithTag(tag); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Get().FindObjectsOfType<T>(includeInactive);
}

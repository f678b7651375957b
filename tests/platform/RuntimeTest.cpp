// The scene runtime's contract: hook order, activeness, removal, Refs, routines and scene loading.
#include <gtest/gtest.h>

#include <functional>

#include "app/headless/Headless.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace {

// Shared by the recording components and the test bodies. It is a global, so it outlives a single
// test, and SetUp has to empty it before the next one compares exact lists.
std::vector<std::string> gEvents;

// Turns the hooks into text so that a test can compare their order as a list. The id is read when
// a hook runs, not when the component is added, so it must be set before the first Awake.
class Probe : public Component {
public:
    std::string id;
    void Awake() override { gEvents.push_back(id + ".Awake"); }
    void OnEnable() override { gEvents.push_back(id + ".OnEnable"); }
    void Start() override { gEvents.push_back(id + ".Start"); }
    void Update() override { gEvents.push_back(id + ".Update"); }
    void OnDisable() override { gEvents.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(id + ".OnDestroy"); }
};

// Setting the id after Add works because Add itself does not run Awake: the hooks come later, from
// the scene load, the next frame, an activation or Instantiate. If Awake ran inside Add, the log
// would show an empty id.
Probe& AddProbe(GameObject& o, std::string id) {
    auto& p = o.Add<Probe>();
    p.id = std::move(id);
    return p;
}

class RuntimeTest : public ::testing::Test {
protected:
    // GoogleTest builds the fixture, app included, before it calls SetUp, so this also drops
    // whatever that construction put in the event list or the log. The unknown-scene test counts
    // log lines and relies on starting from none.
    void SetUp() override {
        gEvents.clear();
        Logs::SetEcho(false);
        Logs::Take();
    }
    // Copies the events, then empties the list, so each call returns just what happened since the
    // previous one. Tests also call it and ignore the result, to discard set-up noise before the
    // part they check.
    std::vector<std::string> Take() {
        auto out = gEvents;
        gEvents.clear();
        return out;
    }
    // GoogleTest makes a new fixture object for each test, so scenes registered and objects made
    // in one test do not reach the next.
    Headless app;
};

// Outside a frame, LoadScene builds and wakes the scene before it returns, so the first list is
// complete without a frame. Objects go depth first, with Awake and OnEnable paired per component.
// Both Starts then precede both Updates, so a Start can rely on the other objects being awake.
TEST_F(RuntimeTest, NewSceneWakesEverythingBeforeAnyStart) {
    app.runtime().Register("A", [](Scene& s) {
        AddProbe(s.Create("one"), "1");
        auto& two = s.Create("two");
        AddProbe(two.CreateChild("child"), "2");
    });
    app.runtime().LoadScene("A");
    EXPECT_EQ(Take(), (std::vector<std::string>{"1.Awake", "1.OnEnable", "2.Awake", "2.OnEnable"}));
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"1.Start", "2.Start", "1.Update", "2.Update"}));
}

TEST_F(RuntimeTest, ActivenessIsHierarchicalAndDrivesEnableHooks) {
    auto& panel = app.runtime().activeScene().Create("panel");
    auto& button = panel.CreateChild("button");
    AddProbe(button, "b");
    // Lets the probe wake, start and update once, so that the lists below hold only what the
    // activeness changes cause.
    app.Frame();
    Take();

    panel.SetActive(false);
    EXPECT_FALSE(button.activeInHierarchy());
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDisable"}));
    app.Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{});  // no Update while hidden

    // The button is already disabled through its panel, so clearing its own flag adds no second
    // OnDisable. Showing the panel afterwards is not enough to enable it, since both flags must be
    // set.
    button.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(Take(), std::vector<std::string>{});  // still inactive through its own flag
    button.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnEnable"}));
}

TEST_F(RuntimeTest, AwakeWaitsUntilTheObjectIsFirstActive) {
    app.runtime().Register("A", [](Scene& s) {
        auto& hidden = s.Create("hidden");
        // Hidden inside the builder, before the load wakes the scene. Were it still active at that
        // point, Awake would run during LoadScene and the empty list below would fail.
        hidden.SetActive(false);
        AddProbe(hidden, "h");
    });
    app.runtime().LoadScene("A");
    app.Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{});
    // Activation runs Awake and OnEnable inside the SetActive call, without waiting for a frame.
    // Start still waits for the next frame, where it comes just before the first Update.
    app.runtime().FindByName("hidden")->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.Start", "h.Update"}));
}

// Makes one object from inside an Update pass. The flag keeps later frames silent, so the second
// frame's log belongs to the new object alone.
class Spawner : public Component {
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        // The new object is appended to the scene while the Update pass is running. The pass does
        // not reach it: the first frame logs just "spawned", with no Awake or Update from "s".
        AddProbe(Runtime::Get().activeScene().Create("spawned"), "s");
        gEvents.push_back("spawned");
    }
};

TEST_F(RuntimeTest, ObjectsCreatedDuringAFrameStartBeforeTheirFirstUpdate) {
    app.runtime().activeScene().Create("spawner").Add<Spawner>();
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawned"}));
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update"}));
}

// A one-per-game component: the first to wake takes the shared slot, and a later one removes its
// own object while the slot is filled.
class Controller : public Component {
public:
    // Static, so it is shared by the controllers of different scenes. Being a Ref, it reads empty
    // once its target is removed, which frees the slot without an OnDestroy that clears it.
    static inline Ref<Controller> instance;
    std::string id;
    void Awake() override {
        // An empty Ref fails the first half, so a new controller can register after the old one is
        // gone. The comparison with this keeps a controller already in the slot from removing
        // itself.
        if (instance && instance.get() != this) {
            // Destroy marks the object at once but does not end this call, hence the return:
            // without it the duplicate would go on to overwrite the slot.
            Destroy(gameObject());
            gEvents.push_back(id + ".duplicate");
            return;
        }
        instance = this;
        gEvents.push_back(id + ".registered");
    }
    void OnEnable() override { gEvents.push_back(id + ".OnEnable"); }
    void Start() override { gEvents.push_back(id + ".Start"); }
    void Update() override { gEvents.push_back(id + ".Update"); }
    void OnDestroy() override { gEvents.push_back(id + ".OnDestroy"); }
};

// The second controller finds the slot filled and removes itself within Awake, so it gets no
// OnEnable, Start or Update. It was never enabled, so it also gets no OnDisable, just OnDestroy at
// the end of the frame.
TEST_F(RuntimeTest, ADuplicateRemovedInItsAwakeNeverStarts) {
    app.runtime().Register("A", [](Scene& s) {
        s.Create("first").Add<Controller>().id = "1";
        s.Create("second").Add<Controller>().id = "2";
    });
    app.runtime().LoadScene("A");
    app.Frame();
    // The duplicate is gone before anything starts; its removal hook runs at the end of the frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"1.registered", "1.OnEnable", "2.duplicate", "1.Start",
                                                "1.Update", "2.OnDestroy"}));
    EXPECT_EQ(app.runtime().FindByName("second"), nullptr);
    EXPECT_EQ(Controller::instance->id, "1");

    // Once the first one's scene is gone, the next controller takes the slot.
    app.runtime().Register("B", [](Scene& s) { s.Create("third").Add<Controller>().id = "3"; });
    // Replacing scene A removes controller "1", so the Ref is empty by the time "3" wakes. If it
    // still read as live, "3" would take itself for a duplicate.
    app.runtime().LoadScene("B");
    app.Frame();
    Take();
    EXPECT_EQ(Controller::instance->id, "3");
}

// Removal has two stages. Destroy makes Refs to the object and to its component read empty at
// once, while OnDisable and OnDestroy run at the end of the next frame.
TEST_F(RuntimeTest, RefsReadEmptyFromTheMomentOfRemoval) {
    auto& o = app.runtime().activeScene().Create("target");
    auto& p = AddProbe(o, "t");
    Ref<GameObject> object(o);
    Ref<Probe> component(p);
    app.Frame();
    Take();
    Destroy(o);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_TRUE(Take().empty());  // hooks wait for the end of the frame
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"t.OnDisable", "t.OnDestroy"}));
    // A new object in the same slot is not the old one.
    auto& fresh = app.runtime().activeScene().Create("fresh");
    EXPECT_FALSE(object);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

// The delay is counted in scaled time: 0.5 s pass at scale 1, then 5 s at scale 0 add nothing,
// then another 0.5 s complete the 1.0 s. A delay in real time would have ended during the pause.
TEST_F(RuntimeTest, DelayedRemovalWaitsInGameTime) {
    auto& o = app.runtime().activeScene().Create("target");
    Ref<GameObject> ref(o);
    Destroy(o, 1.0);
    app.Step(0.5);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    app.Step(5);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    app.Step(0.5);
    EXPECT_FALSE(ref);
}

// ---- routines -------------------------------------------------------------------------------------

class Timer : public Component {
public:
    // Negative means the wait has not ended yet. The scaling test checks for exactly this value
    // one frame before the end.
    double finishedAt = -1;
    int steps = 0;
    // Leaves steps at 1 while it waits and at 2 once it has resumed, so a test can tell the two
    // states apart. The end is stamped in unscaled time, because the wait itself is measured in
    // scaled time and the tests compare the two.
    Routine Run(double seconds) {
        ++steps;
        co_await Wait(seconds);
        ++steps;
        finishedAt = Time::unscaledTime();
    }
    // Has no exit of its own, so it ends only when the runtime stops it. Counting comes before the
    // co_await, so starting it already counts one step.
    Routine Forever() {
        for (;;) {
            ++steps;
            ++foreverSteps;
            co_await NextFrame();
        }
    }
    // Steps of every Forever routine, readable after its component is freed.
    static inline int foreverSteps = 0;
};

// A plain TEST, because each case makes its own Headless, and with it a fresh runtime, instead of
// using the fixture's. A 3 s wait ends after 3 / scale unscaled seconds: 1.5 at scale 2 and 6 at
// scale 0.5.
TEST(RoutineTest, WaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        double unscaledSeconds;  // when a 3 s wait ends
    };
    for (Case c : {Case{1, 3.0}, Case{2, 1.5}, Case{0.5f, 6.0}}) {
        Headless local;
        Time::SetTimeScale(c.scale);
        auto& t = local.runtime().activeScene().Create("t").Add<Timer>();
        local.Frame();
        double started = Time::unscaledTime();
        t.StartRoutine(t.Run(3));
        EXPECT_EQ(t.steps, 1) << "runs at once up to its first wait";
        // Stops one 1/60 s frame short of the end, so the routine must still be waiting. The
        // single Frame below then lands on the due time, which pins the end to that frame and not
        // merely to some later one.
        local.Step(c.unscaledSeconds - 1.0 / 60);
        EXPECT_EQ(t.finishedAt, -1) << "scale " << c.scale;
        local.Frame();
        EXPECT_NEAR(t.finishedAt - started, c.unscaledSeconds, 1e-9) << "scale " << c.scale;
    }
}

// Ten seconds at scale 0 add nothing to the wait, so the routine stays at its first step. Back at
// scale 1 it still needs its full second.
TEST_F(RuntimeTest, TimeScaleZeroStopsARoutine) {
    auto& t = app.runtime().activeScene().Create("t").Add<Timer>();
    app.Frame();
    t.StartRoutine(t.Run(1));
    Time::SetTimeScale(0);
    app.Step(10);
    EXPECT_EQ(t.steps, 1);
    Time::SetTimeScale(1);
    app.Step(1);
    EXPECT_EQ(t.steps, 2);
}

// Hiding an object drops its routines rather than pausing them, so showing it again does not bring
// them back. The component itself stays usable and can start a new one.
TEST_F(RuntimeTest, RoutinesStopWithTheirObject) {
    auto& o = app.runtime().activeScene().Create("t");
    auto& t = o.Add<Timer>();
    app.Frame();
    t.StartRoutine(t.Forever());
    app.Step(0.1);
    int before = t.steps;
    o.SetActive(false);  // inactive: stopped for good
    app.Step(0.1);
    EXPECT_EQ(t.steps, before);
    o.SetActive(true);
    app.Step(0.1);
    EXPECT_EQ(t.steps, before);

    t.StartRoutine(t.Forever());
    Ref<Timer> ref(t);
    // Destroy comes before the counter is read, so the step that StartRoutine ran at once is
    // already counted. The frame below must then add none.
    Destroy(o);
    // Uses the static counter because the coming frame frees the component, after which t.steps
    // may no longer be read.
    int atRemoval = Timer::foreverSteps;
    app.Frame();  // the frame that frees it steps nothing
    EXPECT_FALSE(ref);
    EXPECT_EQ(Timer::foreverSteps, atRemoval);
}

TEST_F(RuntimeTest, RoutineOfARemovedObjectNeverResumes) {
    // A member function of a local class cannot use the test's automatic variables, so the counter
    // is static. It then keeps its value between runs in one process, hence the reset on the next
    // line.
    static int resumed = 0;
    resumed = 0;
    class Once : public Component {
    public:
        // Static, so the body does not touch its component. If it were resumed after the removal,
        // that would show up in the counter instead of as a read of freed memory.
        static Routine Body() {
            co_await Wait(0.5);
            ++resumed;
        }
    };
    auto& o = app.runtime().activeScene().Create("o");
    auto& c = o.Add<Once>();
    app.Frame();
    c.StartRoutine(Once::Body());
    app.Step(0.25);
    // The removal comes at 0.25 s of a 0.5 s wait, and the step after it runs well past the due
    // time. A routine that had outlived its object would have resumed by then.
    Destroy(o);
    app.Step(1);
    EXPECT_EQ(resumed, 0);
}

// Repeats behave differently from routines here: hiding the object does not stop them, and only
// its removal does.
TEST_F(RuntimeTest, RepeatRunsAtOnceThenEveryIntervalAndSurvivesInactivity) {
    auto& o = app.runtime().activeScene().Create("o");
    auto& t = o.Add<Timer>();
    app.Frame();
    int calls = 0;
    t.Repeat(5, [&] { ++calls; });  // scheduled from now: due now, now + 5 s, ...
    app.Frame();
    EXPECT_EQ(calls, 1);
    // With T as the time of scheduling, the first call came in the frame at T + 1/60. This step
    // ends at T + 5 - 1/60, one frame before the second call is due, and the next Frame reaches T
    // + 5.
    app.Step(5 - 2.0 / 60);
    EXPECT_EQ(calls, 1);
    app.Frame();
    EXPECT_EQ(calls, 2);
    o.SetActive(false);
    // Reaches T + 10 with the object hidden, and the third call still comes.
    app.Step(5);
    EXPECT_EQ(calls, 3);
    Destroy(o);
    app.Step(10);
    EXPECT_EQ(calls, 3);
}

// Starting Outer runs straight through into Inner, up to Inner's wait, before StartRoutine
// returns. When the wait ends, Inner finishes and Outer goes on; both ends are logged within the
// same one-second step.
TEST_F(RuntimeTest, ARoutineCanAwaitAnother) {
    class Nested : public Component {
    public:
        std::vector<std::string> log;
        Routine Inner() {
            log.push_back("inner start");
            co_await Wait(1);
            log.push_back("inner end");
        }
        Routine Outer() {
            log.push_back("outer start");
            // Suspends Outer until Inner has run to its end, not just to its first wait, so "outer
            // end" cannot come before "inner end".
            co_await Inner();
            log.push_back("outer end");
        }
    };
    auto& n = app.runtime().activeScene().Create("n").Add<Nested>();
    app.Frame();
    n.StartRoutine(n.Outer());
    EXPECT_EQ(n.log, (std::vector<std::string>{"outer start", "inner start"}));
    app.Step(1);
    EXPECT_EQ(n.log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

// ---- finding, templates, persistence, loading ----------------------------------------------------------

TEST_F(RuntimeTest, FindByTagReturnsLiveActiveObjectsInSceneOrder) {
    auto& s = app.runtime().activeScene();
    auto& a = s.Create("a");
    a.tag = "Enemy";
    auto& parent = s.Create("parent");
    auto& b = parent.CreateChild("b");
    b.tag = "Enemy";
    auto& c = s.Create("c");
    c.tag = "Enemy";
    auto& hidden = s.Create("hidden");
    hidden.tag = "Enemy";
    hidden.SetActive(false);
    s.Create("other").tag = "Friendly";
    // No frame follows, so c has been removed but not yet freed. The search has to skip it
    // already.
    Destroy(c);
    // Only a and b are left: c is removed, "hidden" is inactive and "other" has another tag. The
    // order is that of the scene tree, so b takes the place of its untagged parent.
    auto found = FindGameObjectsWithTag("Enemy");
    // An assertion rather than an expectation, since the lines below index the result and would
    // read past its end if it were shorter.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &a);
    EXPECT_EQ(found[1], &b);
}

namespace {
// What a tag search finds by walking the whole scene: live objects with the tag, depth first, the
// active scene's roots then the persistent ones, nothing under a hidden object.
void WalkForTag(const GameObject& o, const std::string& tag, std::vector<GameObject*>& out) {
    // Cuts off the whole subtree. As the walk starts at the roots, testing each object's own flag
    // on the way down amounts to testing activeInHierarchy.
    if (!o.activeSelf()) return;
    // A removed object is left out, but the walk still goes on to its children, which are judged
    // by their own state. The const_cast gives the pointer type that the runtime's search returns,
    // so the two lists can be compared directly.
    if (o.tag == tag && !o.IsDestroyed()) out.push_back(const_cast<GameObject*>(&o));
    for (auto& child : o.children()) WalkForTag(*child, tag, out);
}
// The reference result, built from the scene tree alone, so it does not depend on how the
// runtime's search is done.
std::vector<GameObject*> WalkForTag(Runtime& runtime, const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto& root : runtime.activeScene().roots()) WalkForTag(*root, tag, out);
    for (auto& root : runtime.persistentScene().roots()) WalkForTag(*root, tag, out);
    return out;
}
}  // namespace

// Applies the table of changes one after another to the same scene and compares the runtime's
// searches with a plain walk after each. The rows build on one another: some set pointers that
// later ones use, so they cannot be reordered or dropped freely.
TEST_F(RuntimeTest, TagSearchesFindWhatAWalkOfTheWholeSceneWouldInItsOrder) {
    Runtime& runtime = app.runtime();
    runtime.Register("Field", [](Scene& s) {
        s.Create("gate").tag = "Enemy";
        s.Create("wall").CreateChild("archer").tag = "Player";
    });
    runtime.Register("Next", [](Scene& s) { s.Create("scout").tag = "Enemy"; });
    runtime.LoadScene("Field");
    Scene& s = runtime.activeScene();
    GameObject& a = s.Create("a");
    a.tag = "Enemy";
    GameObject& squad = s.Create("squad");
    GameObject& b = squad.CreateChild("b");
    b.tag = "Enemy";
    GameObject& plain = squad.CreateChild("plain");
    GameObject& deep = plain.CreateChild("deep");
    deep.tag = "Player";
    // Tags the root and two children from inside the builder, so one Instantiate brings in three
    // tagged objects for three different tags.
    const Template unit("Unit", [](GameObject& o) {
        o.tag = "Enemy";
        o.CreateChild("bar").tag = "Bar";
        o.CreateChild("banner").tag = "Player";
    });
    // Filled in by rows of the table and read by later ones. The row that instantiates "made" must
    // stay ahead of the one that moves it, and the same holds for "kept" and "crowd".
    GameObject* made = nullptr;
    GameObject* kept = nullptr;
    std::vector<GameObject*> crowd;
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"nothing yet", [] {}},
        {"a new root given a tag after it was made", [&] { s.Create("late").tag = "Enemy"; }},
        {"a template with tags in its tree", [&] { made = &unit.Instantiate({1, 0, 1}); }},
        {"an old object retagged, as a dying unit is", [&] { a.tag = "DeadEnemy"; }},
        {"an old untagged object given a tag", [&] { plain.tag = "Enemy"; }},
        {"a tagged child made under an old object", [&] { b.CreateChild("b1").tag = "Player"; }},
        {"an old tree hidden", [&] { squad.SetActive(false); }},
        {"a tag given under the hidden tree", [&] { deep.tag = "Enemy"; }},
        {"the tree shown again", [&] { squad.SetActive(true); }},
        {"an object removed (gone at once, freed at the end of the frame)", [&] { Destroy(b); }},
        {"a frame", [&] { app.Frame(); }},
        {"a new object moved under an old one", [&] { made->SetParent(&plain); }},
        {"an old one moved to the end", [&] { plain.SetParent(nullptr); }},
        {"retagged and back in one go", [&] {
             // The tag ends as it began, so the object has to be found once, under its final tag,
             // and not twice or under the one it held in between.
             deep.tag = "Player";
             deep.tag = "Enemy";
         }},
        {"a tag taken away", [&] { s.Create("x").tag = ""; a.tag = ""; }},
        {"a persistent tagged object", [&] {
             kept = &unit.Instantiate({2, 0, 2});
             // Moves the object out of the active scene into the persistent one, so from here on
             // it comes after the active scene's roots in the expected order, even after roots
             // made later.
             runtime.DontDestroyOnLoad(*kept);
         }},
        {"a root made after the persistent one", [&] { unit.Instantiate({3, 0, 3}); }},
        {"a persistent object given a tagged child", [&] { kept->CreateChild("flag").tag = "Enemy"; }},
        {"many tagged roots", [&] {
             for (int k = 0; k < 60; ++k) {
                 crowd.push_back(&s.Create("crowd"));
                 // Every third one, k = 0, 3, 6 and so on, becomes "Player": 20 of the 60, with 40
                 // "Enemy" between them.
                 crowd.back()->tag = k % 3 ? "Enemy" : "Player";
             }
         }},
        {"most of them removed, and freed", [&] {
             // Spares the multiples of 7, from 0 to 56, so 9 of the 60 stay, scattered through the
             // list and with both tags among them. The frame afterwards frees the rest.
             for (size_t k = 0; k < crowd.size(); ++k)
                 if (k % 7) Destroy(*crowd[k]);
             app.Frame();
         }},
        {"a scene loading in the background with tags of its own", [&] {
             // The reference walk reads the active scene and the persistent one, so "scout" must
             // stay out of the results until "Next" has been switched in.
             SceneManager::LoadSceneAsync("Next");
             app.Frame();
         }},
        {"switched in, the persistent object still last", [&] {
             // These frames carry the load past its switch, which the last check of the test
             // confirms. The objects of "Field" are gone from then on, so the remaining rows touch
             // only the new scene and "kept".
             app.Frame();
             app.Frame();
         }},
        {"a new root in the new scene", [&] { runtime.activeScene().Create("rider").tag = "Enemy"; }},
        {"the persistent object removed", [&] {
             Destroy(*kept);
             app.Frame();
         }},
    };
    const std::string tags[] = {"Enemy", "Player", "Bar", "DeadEnemy", ""};
    for (const auto& step : changes) {
        step.make();
        for (const std::string& tag : tags) {
            // Worked out after the change with no frame in between, so a search has to reflect a
            // new tag, parent or activeness at once.
            const auto expected = WalkForTag(runtime, tag);
            EXPECT_EQ(runtime.FindGameObjectsWithTag(tag), expected) << step.change << ", \"" << tag << "\"";
            // The single search must agree with the list: its first entry, or null when nothing
            // matches.
            EXPECT_EQ(runtime.FindWithTag(tag), expected.empty() ? nullptr : expected.front())
                << step.change << ", \"" << tag << "\"";
        }
    }
    EXPECT_EQ(runtime.activeSceneName(), "Next");
}

// Unlike an object made with Create, one from Instantiate has had its Awake and OnEnable by the
// time the call returns. Each call runs the builder again, so two instances share no children.
TEST_F(RuntimeTest, TemplatesMakeFreshConfiguredTreesThatWakeAtOnce) {
    app.Frame();
    Template unit("Unit", [](GameObject& o) {
        AddProbe(o, "u");
        o.CreateChild("healthbar").tag = "Bar";
    });
    GameObject& a = unit.Instantiate({1, 0, 2});
    EXPECT_EQ(Take(), (std::vector<std::string>{"u.Awake", "u.OnEnable"}));
    GameObject& b = unit.Instantiate({3, 0, 4});
    Take();
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.name, "Unit");
    EXPECT_EQ(b.position(), (Vec3{3, 0, 4}));
    ASSERT_NE(b.Find("healthbar"), nullptr);
    EXPECT_NE(a.Find("healthbar"), b.Find("healthbar"));
}

TEST_F(RuntimeTest, PersistentObjectsSurviveSceneChanges) {
    app.runtime().Register("A", [](Scene& s) {
        auto& keep = s.Create("keep");
        AddProbe(keep, "k");
        // Called while scene A is still being built. The object must leave the scene even so, or
        // it would be removed together with "local" when B replaces A.
        DontDestroyOnLoad(keep);
        AddProbe(s.Create("local"), "l");
    });
    app.runtime().Register("B", [](Scene&) {});
    app.runtime().LoadScene("A");
    app.Frame();
    Take();
    app.runtime().LoadScene("B");
    app.Frame();
    auto events = Take();
    // Looks for single events instead of comparing the whole list, since "keep" goes on updating
    // and its other hooks do not matter here.
    EXPECT_NE(std::find(events.begin(), events.end(), "l.OnDestroy"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "k.OnDestroy"), events.end());
    // FindByName also covers persistent objects: the active scene is now B, whose builder makes
    // nothing.
    EXPECT_NE(app.runtime().FindByName("keep"), nullptr);
    EXPECT_EQ(app.runtime().FindByName("local"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(RuntimeTest, BackgroundLoadRunsStepsWhileTheOldSceneKeepsRunning) {
    app.runtime().Register("Old", [](Scene& s) { AddProbe(s.Create("old"), "o"); });
    std::vector<SceneStep> steps;
    // The steps run later, during the load, so i is captured by value. A reference would refer to
    // a loop variable that no longer exists.
    for (int i = 0; i < 3; ++i) steps.push_back([i](Scene& s) { s.Create("part" + std::to_string(i)); });
    app.runtime().Register("New", steps);
    app.runtime().LoadScene("Old");
    app.Frame();
    Take();

    auto load = SceneManager::LoadSceneAsync("New");
    std::vector<float> progress;
    // Progress is read before each frame: 0, 0.3, 0.6 and 0.9 for the three build steps. The
    // fourth frame makes the switch, and progress then reads exactly 1.
    while (!load->isDone()) {
        progress.push_back(load->progress());
        app.Frame();
        // Bounds the loop, so a load that does not finish fails the test instead of hanging it.
        ASSERT_LT(progress.size(), 10u);
    }
    ASSERT_EQ(progress.size(), 4u);
    for (size_t i = 0; i < progress.size(); ++i) EXPECT_NEAR(progress[i], 0.3 * i, 1e-6);
    EXPECT_EQ(load->progress(), 1.f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "New");
    auto events = Take();
    // One Update for each of the four frames, the one that ends in the switch included. The Update
    // from before the load was discarded by the earlier Take.
    EXPECT_EQ(std::count(events.begin(), events.end(), "o.Update"), 4) << "old scene ran until the switch";
    EXPECT_NE(app.runtime().FindByName("part2"), nullptr);
}

TEST_F(RuntimeTest, ATestCanHoldABackgroundLoad) {
    app.runtime().Register("New", [](Scene&) {});
    // Set before the load starts, so progress cannot pass 0.45. One second gives far more frames
    // than this one-step scene needs, so only the hold can keep it unfinished; nullopt then lets
    // it go on.
    app.runtime().HoldBackgroundLoadsAt(0.45f);
    auto load = SceneManager::LoadSceneAsync("New");
    app.Step(1);
    EXPECT_EQ(load->progress(), 0.45f);
    EXPECT_FALSE(load->isDone());
    app.runtime().HoldBackgroundLoadsAt(std::nullopt);
    app.Step(0.1);
    EXPECT_TRUE(load->isDone());
}

// An unknown name gives one log line, and the app can still run a frame afterwards. The count is
// exact because SetUp emptied the log.
TEST_F(RuntimeTest, UnknownSceneIsLoggedAndIgnored) {
    app.runtime().LoadScene("Nowhere");
    app.Frame();
    auto lines = Logs::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "cannot load scene \"Nowhere\": no such scene");
}

// Turning by 90 degrees about y carries the child's local (0, 0, 1) to (1, 0, 0), and adding the
// parent's (10, 0, 0) gives x = 11 and z = 0. The tolerance allows for rounding in the rotation.
TEST_F(RuntimeTest, WorldPlacementFollowsTheParentChain) {
    auto& parent = app.runtime().activeScene().Create("parent");
    parent.localPosition = {10, 0, 0};
    parent.localRotation = Quat::AngleAxis(90, {0, 1, 0});
    auto& child = parent.CreateChild("child");
    child.localPosition = {0, 0, 1};
    Vec3 p = child.position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Detaching keeps the world position, so the local one is recomputed. With no parent the two
    // are the same, as the check after SetPosition shows.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.position().x, 11, 1e-5);
    child.SetPosition({1, 2, 3});
    EXPECT_EQ(child.localPosition, (Vec3{1, 2, 3}));
}

}  // namespace

namespace {

// ---- the whole frame --------------------------------------------------------------------------------

// Logs every hook; the scenario gives some of them work to do.
class Actor : public Component {
public:
    std::string id;
    // Optional: an empty function is skipped. Each runs after its hook has logged itself, so
    // whatever it causes appears after that entry.
    std::function<void(Actor&)> onStart, onUpdate, onLateUpdate;
    int frame = 0;  // Updates so far
    void Awake() override { gEvents.push_back(id + ".Awake"); }
    void OnEnable() override { gEvents.push_back(id + ".OnEnable"); }
    void Start() override {
        gEvents.push_back(id + ".Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        // Counted before the callback runs, so onUpdate sees 1 in the first Update. The scenario's
        // checks for frames 2 and 3 depend on this.
        ++frame;
        gEvents.push_back(id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        gEvents.push_back(id + ".LateUpdate");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { gEvents.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(id + ".OnDestroy"); }

    Routine EveryFrame() {
        for (;;) {
            // Waits before it logs, so starting the routine leaves no trace, and the first entry
            // appears when it is first resumed.
            co_await NextFrame();
            gEvents.push_back(id + ".routine");
        }
    }
    // Stops every routine of its own component, itself included, in the middle of its step.
    Routine StopsAll() {
        co_await NextFrame();
        gEvents.push_back(id + ".stops all");
        // Stopping does not cut the current step short: the code runs on to the next co_await,
        // which is why "ends its step" is expected. It is then not resumed, so the last line of
        // this routine must not appear.
        StopAllRoutines();
        gEvents.push_back(id + ".ends its step");
        co_await NextFrame();
        gEvents.push_back(id + ".stopped routine resumed");
    }
    // Must be started after StopsAll on the same component. That one is then resumed first and
    // stops this one before its first resume, so its entry must not appear.
    Routine StoppedByAnother() {
        co_await NextFrame();
        gEvents.push_back(id + ".stopped routine ran");
    }
};

// Uses one string for both the object's name and the log id, so the scenario can find "doomed" by
// the name that appears in the log.
Actor& AddActor(Scene& scene, const std::string& id) {
    auto& a = scene.Create(id).Add<Actor>();
    a.id = id;
    return a;
}

TEST_F(RuntimeTest, TheWholeFrameRunsInItsOrder) {
    Runtime& runtime = app.runtime();
    // The three systems mark where their phases fall between the hooks: input before the Starts,
    // navigation and physics after the Updates and ahead of routines and due calls.
    runtime.AddSystem(Phase::Input, [] { gEvents.push_back("input"); });
    runtime.AddSystem(Phase::Navigation, [] { gEvents.push_back("navigation"); });
    runtime.AddSystem(Phase::Physics, [] { gEvents.push_back("physics"); });
    runtime.Register("A", [](Scene& scene) {
        Actor& a = AddActor(scene, "a");
        AddActor(scene, "doomed");
        Actor& s = AddActor(scene, "s");
        a.onStart = [](Actor& self) { self.StartRoutine(self.EveryFrame()); };
        a.onUpdate = [](Actor& self) {
            // Acts once, in the second frame, after the Starts and first Updates are over.
            if (self.frame != 2) return;
            // Mid-pass: a new object, a removal, and a call due at once.
            AddActor(Runtime::Get().activeScene(), "new");
            // "a" comes before "doomed" in scene order, so the removal takes effect before the
            // pass gets there, and "doomed" has no Update in this frame. With the order reversed
            // it would still log one.
            Destroy(*Runtime::Get().FindByName("doomed"));
            // Due at once, yet it does not run inside this call. It waits for the routines pass of
            // the same frame, where it follows a's routine.
            self.Invoke(0, [] { gEvents.push_back("a.invoke"); });
        };
        a.onLateUpdate = [](Actor& self) {
            // Asked for from inside a frame, so the load waits: the other LateUpdates still run,
            // and the switch comes after them.
            if (self.frame == 3) SceneManager::LoadScene("B");
        };
        s.onStart = [](Actor& self) {
            self.StartRoutine(self.StopsAll());
            self.StartRoutine(self.StoppedByAnother());
        };
    });
    runtime.Register("B", [](Scene& scene) { AddActor(scene, "b"); });
    runtime.LoadScene("A");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "doomed.Awake", "doomed.OnEnable",
                                                "s.Awake", "s.OnEnable"}));
    using Events = std::vector<std::string>;
    const Events frames[] = {
        // 1: the scene's Starts, then the first Updates; routines begun in Start wait for the next frame.
        {"input", "a.Start", "doomed.Start", "s.Start", "a.Update", "doomed.Update", "s.Update", "navigation",
         "physics", "a.LateUpdate", "doomed.LateUpdate", "s.LateUpdate"},
        // 2: a's Update adds "new" (it starts next frame) and removes "doomed" (no more hooks but the
        // last two, after LateUpdate). Routines and due calls run component by component, in scene
        // order; s's first routine stops both of s's routines mid-step, and neither runs again.
        {"input", "a.Update", "s.Update", "navigation", "physics", "a.routine", "a.invoke", "s.stops all",
         "s.ends its step", "a.LateUpdate", "s.LateUpdate", "doomed.OnDisable", "doomed.OnDestroy"},
        // 3: the new object wakes and starts before its first Update; a's LateUpdate asks for scene B,
        // which replaces A at the end of the frame.
        {"input",          "new.Awake",   "new.OnEnable", "new.Start",   "a.Update",     "s.Update",
         "new.Update",     "navigation",  "physics",      "a.routine",   "a.LateUpdate", "s.LateUpdate",
         "new.LateUpdate", "a.OnDisable", "a.OnDestroy",  "s.OnDisable", "s.OnDestroy",  "new.OnDisable",
         "new.OnDestroy",  "b.Awake",     "b.OnEnable"},
        // 4: the new scene's Start comes on its first frame.
        {"input", "b.Start", "b.Update", "navigation", "physics", "b.LateUpdate"},
    };
    int n = 0;
    for (const Events& expected : frames) {
        // Adds the frame's number, counted from 1, to the message of a failed comparison.
        SCOPED_TRACE(++n);
        app.Frame();
        EXPECT_EQ(Take(), expected);
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

// Changes the tree during the Update pass and checks that LateUpdate goes by the tree as it then
// stands. The order x, y, shown, z becomes x, z, y, shown, and with y hidden that leaves x, z,
// shown.
TEST_F(RuntimeTest, TheLatePassFollowsWhatTheFrameMovedShowedAndHid) {
    Scene& scene = app.runtime().activeScene();
    Actor& x = AddActor(scene, "x");
    Actor& y = AddActor(scene, "y");
    Actor& shown = AddActor(scene, "shown");
    Actor& z = AddActor(scene, "z");
    app.Frame();
    // Has to be inactive for a frame beforehand, so that x's Update really brings it back.
    shown.gameObject().SetActive(false);
    app.Frame();
    Take();
    // In x's Update: z goes under x (right behind it in scene order), y is hidden, "shown" is shown.
    x.onUpdate = [&](Actor&) {
        z.gameObject().SetParent(&x.gameObject());
        y.gameObject().SetActive(false);
        shown.gameObject().SetActive(true);
    };
    app.Frame();
    std::vector<std::string> late;
    for (const std::string& e : Take())
        if (e.ends_with(".LateUpdate")) late.push_back(e);
    EXPECT_EQ(late, (std::vector<std::string>{"x.LateUpdate", "z.LateUpdate", "shown.LateUpdate"}));
    // The second frame changes nothing, so it shows that the new order holds and was not a
    // one-time result of the change.
    x.onUpdate = nullptr;
    app.Frame();
    late.clear();
    for (const std::string& e : Take())
        if (e.ends_with(".LateUpdate")) late.push_back(e);
    EXPECT_EQ(late, (std::vector<std::string>{"x.LateUpdate", "z.LateUpdate", "shown.LateUpdate"}));
}

}  // namespace

// ---- the passes' walk, kept from frame to frame ---------------------------------------------------------

namespace {
// Logs "id.U" from its Update and "id.T" from an every-frame invoke while it ticks; Quiet has neither.
class Ticker : public Component {
public:
    std::string id;
    void Update() override { gEvents.push_back(id + ".U"); }
    // An interval of 0 makes the call due once in each frame. Capturing this is sound because the
    // repeat ends with its component.
    void Tick() {
        Repeat(0, [this] { gEvents.push_back(id + ".T"); });
    }
};
// Stands for a component that the passes have nothing to call on. It adds nothing to the expected
// lists, but it takes a place among the components.
class Quiet : public Component {};

Ticker& AddTicker(GameObject& o, std::string id, bool ticks) {
    auto& t = o.Add<Ticker>();
    t.id = std::move(id);
    if (ticks) t.Tick();
    return t;
}

// What a frame calls when nothing changes during it, from a walk of the scene as it stands: the
// Updates of the active tickers, then the ticks of every ticking one (inactive too), in scene order.
std::vector<std::string> FreshWalk(Runtime& runtime) {
    // Kept apart because the Updates of the whole scene come before the first tick; they are
    // joined at the end.
    std::vector<std::string> updates, ticks;
    runtime.ForEachObject([&](GameObject& o) {
        if (o.IsDestroyed()) return;
        for (auto& c : o.components()) {
            // Null for other component types such as Quiet, which are then skipped.
            auto* t = dynamic_cast<Ticker*>(c.get());
            if (!t || t->IsDestroyed()) continue;
            // Activeness decides about the Update alone. The tick is judged separately, as invokes
            // go on for inactive objects and disabled components.
            if (t->isActiveAndEnabled()) updates.push_back(t->id + ".U");
            if (t->IsInvoking()) ticks.push_back(t->id + ".T");
        }
    });
    updates.insert(updates.end(), ticks.begin(), ticks.end());
    return updates;
}
}  // namespace

// Like the tag test, this applies cumulative changes to one scene and checks against a plain walk
// after each. Rows depend on what earlier ones made or removed, so their order matters.
TEST_F(RuntimeTest, EveryFrameCallsWhatAFreshWalkOfTheSceneWouldInItsOrder) {
    Scene& s = app.runtime().activeScene();
    auto& a = s.Create("a");
    AddTicker(a, "a", true);
    auto& b = s.Create("b");
    auto& b1 = b.CreateChild("b1");
    AddTicker(b1, "b1", false);
    b1.Add<Quiet>();
    auto& c = s.Create("c");
    AddTicker(c, "c", true);
    app.Frame();
    app.Frame();  // everything started, the quiet ones have shown they have nothing to call
    Take();

    GameObject* made = nullptr;
    GameObject* kept = nullptr;
    std::vector<GameObject*> crowd;
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a new root with a child", [&] {
             made = &s.Create("new");
             AddTicker(*made, "new", true);
             AddTicker(made->CreateChild("new1"), "new1", false);
         }},
        {"a component added to an object already walked", [&] { AddTicker(a, "a2", true); }},
        {"a child with a component made under an object already walked", [&] {
             AddTicker(b.CreateChild("b2"), "b2", true);
         }},
        {"an idle component in the middle starting to tick", [&] { b1.Get<Ticker>()->Tick(); }},
        {"a ticker in the middle stopping", [&] { c.Get<Ticker>()->CancelInvokes(); }},
        {"an object in the middle removed", [&] { Destroy(b1); }},
        {"a new object moved under an old one", [&] { made->SetParent(&a); }},
        {"an old object hidden (its invokes keep running)", [&] { a.SetActive(false); }},
        {"shown again", [&] { a.SetActive(true); }},
        {"a root removed and a new one made in the same frame", [&] {
             Destroy(c);
             AddTicker(s.Create("late"), "late", true);
         }},
        {"a component removed from an object that stays", [&] { Destroy(*a.Get<Ticker>()); }},
        {"many roots made", [&] {
             for (int k = 0; k < 12; ++k) {
                 crowd.push_back(&s.Create("crowd"));
                 AddTicker(*crowd.back(), "crowd" + std::to_string(k), k % 2 == 0);
             }
         }},
        {"most of them removed at once, one in the middle kept", [&] {
             // Removes 11 of the 12 in one go and leaves number 4, an even one and therefore
             // ticking, for the next row to remove.
             for (size_t k = 0; k < crowd.size(); ++k)
                 if (k != 4) Destroy(*crowd[k]);
         }},
        {"the one kept removed too, after the lists closed up round it", [&] { Destroy(*crowd[4]); }},
        {"a persistent object", [&] {
             kept = &s.Create("kept");
             AddTicker(*kept, "kept", true);
             app.runtime().DontDestroyOnLoad(*kept);
         }},
        {"a root made after the persistent one", [&] { AddTicker(s.Create("last"), "last", true); }},
        {"the persistent one removed, after the new root moved it along", [&] { Destroy(*kept); }},
    };
    for (const auto& step : changes) {
        step.make();
        // The first frame takes in the change and frees what was removed. The two after it check
        // that the calls stay right once nothing more is changing.
        for (int frame = 0; frame < 3; ++frame) {
            // The frame a component arrives in starts it before its Update: the same calls.
            const auto expected = FreshWalk(app.runtime());
            // The expected list has to be taken before this call. That works because tickers only
            // log, so the frame does not alter the scene the walk has just read.
            app.Frame();
            EXPECT_EQ(Take(), expected) << step.change << ", frame " << frame;
        }
    }
}

TEST_F(RuntimeTest, ARemovalAfterTheKeptListsClosedUpLeavesNothingForTheRoutinesPassToStepOn) {
    // Most of a crowd goes at once, so the lists close up round what is left and move it; then one
    // of those that moved goes too. A pass that has to go over every component from some point on
    // (a first invoke given during it) must not find it there.
    Scene& s = app.runtime().activeScene();
    // Made before the crowd, with "sleeper" after it, so that a call from "starter" leaves the
    // whole remaining crowd still ahead in the pass.
    auto& starter = AddTicker(s.Create("starter"), "starter", false);
    std::vector<GameObject*> crowd;
    for (int k = 0; k < 12; ++k) {
        crowd.push_back(&s.Create("crowd"));
        AddTicker(*crowd.back(), "crowd" + std::to_string(k), true);
    }
    auto& sleeper = AddTicker(s.Create("sleeper"), "sleeper", false);
    for (Ticker* t : {&starter, &sleeper}) t->SetEnabled(false);  // no Updates in the log
    app.Frame();
    // Leaves numbers 10 and 11. The frame frees the others, and number 10 goes separately after
    // that.
    for (int k = 0; k < 10; ++k) Destroy(*crowd[static_cast<size_t>(k)]);
    app.Frame();
    Destroy(*crowd[10]);
    app.Frame();
    Take();
    // Gives "sleeper" its first invoke while the pass is running. The pass must then go through
    // crowd11 and on to "sleeper", with nothing from the removed crowd10.
    starter.Invoke(0, [&] { sleeper.Tick(); });
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"crowd11.U", "crowd11.T", "sleeper.T"}));
}

TEST_F(RuntimeTest, AnInvokeGivenInTheRoutinesPassRunsInItIfItsComponentComesLater) {
    // A component with nothing to step gets its first invoke from one the pass has just run: a pass
    // over the scene as it stood reaches it later on and runs it at once; one that came before waits
    // for the next frame.
    Scene& s = app.runtime().activeScene();
    auto& early = AddTicker(s.Create("early"), "early", false);
    auto& first = AddTicker(s.Create("first"), "first", false);
    auto& later = AddTicker(s.Create("later"), "later", false);
    for (Ticker* t : {&early, &first, &later}) t->SetEnabled(false);  // no Updates in the log
    app.Frame();
    Take();
    first.Invoke(0, [&] {
        gEvents.push_back("first.Invoke");
        // "later" stands after "first" in scene order, so the pass still reaches it in this frame.
        // "early" has already been passed and first ticks in the next one.
        later.Tick();
        early.Tick();
    });
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"first.Invoke", "later.T"}));
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"early.T", "later.T"}));
}

TEST_F(RuntimeTest, InvokesStillAheadWaitAndOneGivenDuringThePassRunsInIt) {
    // The pass goes by a component whose invokes are all ahead; one given a nearer invoke by another
    // component's call, further on in the same pass, runs it there; a cancelled one never runs.
    Scene& s = app.runtime().activeScene();
    auto& first = AddTicker(s.Create("first"), "first", false);
    auto& later = AddTicker(s.Create("later"), "later", false);
    for (Ticker* t : {&first, &later}) t->SetEnabled(false);  // no Updates in the log
    // Leaves the component with a pending invoke that is not due, which is different from having
    // none: a nearer one given later must still be noticed.
    later.Invoke(100, [] { gEvents.push_back("later.far"); });
    app.Frame();
    EXPECT_TRUE(Take().empty());
    first.Invoke(0, [&] {
        gEvents.push_back("first");
        later.Invoke(0, [] { gEvents.push_back("later.soon"); });
    });
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"first", "later.soon"}));
    // Drops the call that is still about 100 s ahead. The long step at the end runs past its time
    // to show that it does not come.
    later.CancelInvokes();
    // Falls between two frames: the third after this reaches 3/60 s and the fourth 4/60 s, so the
    // call comes in the fourth, index 3. The half frame keeps rounding from deciding which one it
    // is.
    later.Invoke(3.5 / 60, [] { gEvents.push_back("later.next"); });
    std::vector<std::string> seen;
    for (int frame = 0; frame < 6; ++frame) {
        app.Frame();
        for (const std::string& e : Take()) seen.push_back(std::to_string(frame) + " " + e);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3 later.next"}));
    // A single invoke is forgotten once it has run, and the far one was cancelled, so nothing is
    // pending.
    EXPECT_FALSE(later.IsInvoking());
    app.Step(101);
    EXPECT_TRUE(Take().empty());
}

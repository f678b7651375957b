// Colliders: trigger contacts between moving objects, the collider and collision switches, removal,
// ray and overlap queries, and taps on world areas through the main camera.
#include <gtest/gtest.h>

#include <set>

#include "app/headless/Headless.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Screen.h"

namespace {

std::vector<std::string> gEvents;

// Writes "self>enter:other" and "self>exit:other" for every contact hook it receives.
class ContactLog : public Component {
public:
    void OnTriggerEnter(GameObject& other) override {
        gEvents.push_back(gameObject().name + ">enter:" + other.name);
    }
    void OnTriggerExit(GameObject& other) override {
        gEvents.push_back(gameObject().name + ">exit:" + other.name);
    }
    void OnTap() override { gEvents.push_back(gameObject().name + ">tap"); }
};

// Walks at a fixed velocity in Update, as a unit does.
class Walker : public Component {
public:
    Vec3 velocity;
    void Update() override { gameObject().localPosition += velocity * (1 / 60.f); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Screen::SetSize(1920, 1080);
        gEvents.clear();
    }
    // The hooks of one pass, sorted: the two sides of a contact hear of it in no promised order.
    std::vector<std::string> Take() {
        auto out = std::exchange(gEvents, {});
        std::sort(out.begin(), out.end());
        return out;
    }

    Scene& scene() { return app.runtime().activeScene(); }

    GameObject& Object(std::string name, Vec3 at) {
        auto& o = scene().Create(std::move(name));
        o.localPosition = at;
        o.Add<ContactLog>();
        return o;
    }
    SphereCollider& Sphere(GameObject& o, float radius, bool trigger) {
        auto& c = o.Add<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    BoxCollider& Box(GameObject& o, Vec3 size, bool trigger) {
        auto& c = o.Add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }

    Headless app;
};

using Events = std::vector<std::string>;
Events Ev(Events e) {
    std::sort(e.begin(), e.end());
    return e;
}

TEST_F(PhysicsTest, TwoMovingObjectsEnterOnceAndLeaveOnce) {
    // A gate volume sliding right and a soldier walking left: they meet, cross and part.
    auto& gate = Object("gate", {-5, 0, 0});
    Box(gate, {2, 2, 2}, true);
    gate.Add<Walker>().velocity = {3, 0, 0};
    auto& soldier = Object("soldier", {5, 0, 0});
    Sphere(soldier, 0.5f, false);
    soldier.Add<Walker>().velocity = {-3, 0, 0};

    Events all;
    int enteredAt = -1, leftAt = -1;
    for (int frame = 0; frame < 240; ++frame) {
        app.Frame();
        Events now = Take();
        if (!now.empty() && enteredAt < 0)
            enteredAt = frame;
        else if (!now.empty())
            leftAt = frame;
        all.insert(all.end(), now.begin(), now.end());
    }
    EXPECT_EQ(all,
              (Events{"gate>enter:soldier", "soldier>enter:gate", "gate>exit:soldier", "soldier>exit:gate"}));
    // They close at 6 units/s; the surfaces (1 + 0.5 from the centres) first touch when the gap of 10
    // has shrunk to 1.5, about 1.42 s in, and part when it reopens to 1.5 on the other side.
    EXPECT_NEAR(enteredAt / 60.0, 8.5 / 6, 2.0 / 60);
    EXPECT_NEAR(leftAt / 60.0, 11.5 / 6, 2.0 / 60);
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

TEST_F(PhysicsTest, ContactsNeedATriggerAndTwoDifferentObjects) {
    auto& a = Object("a", {});
    Sphere(a, 1, false);
    Sphere(a, 1, true);  // two colliders of one object never touch each other
    auto& b = Object("b", {0.5f, 0, 0});
    Sphere(b, 1, false);
    auto& part = a.CreateChild("part");  // nor does a child volume touch its own parent
    part.Add<ContactLog>();
    Sphere(part, 1, true);
    app.Frame();
    // a's trigger meets b; part's trigger meets b; a and part ignore each other; b's solid meets only
    // triggers.
    std::multiset<std::string> got;
    for (auto& e : Take()) got.insert(e);
    EXPECT_EQ(got, (std::multiset<std::string>{"a>enter:b", "b>enter:a", "part>enter:b", "b>enter:part"}));
    EXPECT_EQ(Physics::ContactCount(), 2u);

    // Two solids alone make no contact.
    auto& c = Object("c", {20, 0, 0});
    Sphere(c, 1, false);
    auto& d = Object("d", {20.5f, 0, 0});
    Box(d, {1, 1, 1}, false);
    app.Frame();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(PhysicsTest, TurnedBoxesUseTheirRealShape) {
    // A box turned 45° about y: its world box reaches to ±0.707, but its faces' corners are cut away.
    auto& turned = Object("turned", {});
    Box(turned, {1, 1, 1}, true);
    turned.localRotation = Quat::Euler(0, 45, 0);
    auto& probe = Object("probe", {0.62f, 0, 0.62f});  // inside the world box, outside the turned box
    Sphere(probe, 0.05f, false);
    app.Frame();
    EXPECT_EQ(Take(), Events{});

    probe.localPosition = {0.66f, 0, 0};  // near the corner on +x, which the turn put there
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"turned>enter:probe", "probe>enter:turned"}));

    // Box against box: an upright box off the turned one's face, inside its world box but clear of it,
    // until its corner crosses the face half a unit out along the diagonal.
    auto& wall = Object("wall", {0.9f, 0, 0.9f});  // nearest corner (0.4, 0.4): 0.566 out
    Box(wall, {1, 1, 1}, false);
    app.Frame();
    EXPECT_EQ(Take(), Events{});
    wall.localPosition = {0.8f, 0, 0.8f};  // nearest corner (0.3, 0.3): 0.424 out
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"turned>enter:wall", "wall>enter:turned"}));

    // Scale counts: a sphere on a scaled object.
    auto& big = Object("big", {10, 0, 0});
    Sphere(big, 0.5f, true);
    big.localScale = {1, 4, 1};  // radius 2 by the largest axis
    auto& near = Object("near", {11.9f, 0, 0});
    Sphere(near, 0.01f, false);
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"big>enter:near", "near>enter:big"}));
}

TEST_F(PhysicsTest, SwitchingTheColliderOffEndsTheContactForBothSides) {
    auto& trap = Object("trap", {});
    auto& trapCollider = Box(trap, {2, 1, 2}, true);
    auto& enemy = Object("enemy", {0.5f, 0, 0});
    auto& enemyCollider = Sphere(enemy, 0.5f, false);
    app.Frame();
    EXPECT_EQ(Take().size(), 2u);

    enemyCollider.SetEnabled(!enemyCollider.enabled());  // a dying unit inverts its collider switch
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"trap>exit:enemy", "enemy>exit:trap"}));
    enemyCollider.SetEnabled(true);
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"trap>enter:enemy", "enemy>enter:trap"}));

    trapCollider.SetEnabled(false);
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"trap>exit:enemy", "enemy>exit:trap"}));
    app.Frame();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(PhysicsTest, TheCollisionSwitchStopsContactsButKeepsTheCollider) {
    auto& trap = Object("trap", {});
    Box(trap, {2, 1, 2}, true);
    auto& ram = Object("ram", {0.5f, 0, 0});
    Sphere(ram, 0.5f, false).detectCollisions = false;
    app.Frame();
    EXPECT_EQ(Take(), Events{});
    EXPECT_TRUE(Physics::Raycast({{0.5f, 10, 0}, {0, -1, 0}}, 100, Physics::Query::TriggersExcluded));

    Physics::SetDetectCollisions(ram, true);
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"trap>enter:ram", "ram>enter:trap"}));
    Physics::SetDetectCollisions(ram, false);  // it dies inside the volume
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"trap>exit:ram", "ram>exit:trap"}));
}

TEST_F(PhysicsTest, HidingOneSideTellsOnlyTheOtherAndShowingItAgainReenters) {
    auto& gate = Object("gate", {});
    Box(gate, {4, 2, 4}, true);
    auto& unit = Object("unit", {1, 0, 0});
    Sphere(unit, 0.5f, false);
    app.Frame();
    Take();

    unit.SetActive(false);
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"gate>exit:unit"}));
    unit.SetActive(true);
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"gate>enter:unit", "unit>enter:gate"}));

    // A disabled component of a side hears nothing; the others on the same object still do.
    auto& deaf = unit.Add<ContactLog>();
    deaf.SetEnabled(false);
    unit.localPosition = {10, 0, 0};
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"gate>exit:unit", "unit>exit:gate"}));
}

TEST_F(PhysicsTest, ARemovedSideIsNeverToldButItsPartnerIs) {
    struct Case {
        const char* when;
        bool beforePhysics;  // removed in Update (before the contact pass) or after it (between frames)
    };
    for (Case c : {Case{"in Update", true}, Case{"between frames", false}}) {
        SCOPED_TRACE(c.when);
        auto& gate = Object("gate", {});
        Box(gate, {4, 2, 4}, true);
        auto& unit = Object("unit", {1, 0, 0});
        Sphere(unit, 0.5f, false);
        app.Frame();
        Take();

        if (c.beforePhysics) {
            struct Remover : Component {
                Ref<GameObject> victim;
                void Update() override {
                    if (victim) Destroy(*victim);
                }
            };
            auto& r = scene().Create("remover").Add<Remover>();
            r.victim = &unit;
        } else {
            Destroy(unit);
        }
        app.Frame();
        EXPECT_EQ(Take(), Ev(Events{"gate>exit:unit"}));
        app.Frame();
        EXPECT_EQ(Take(), Events{});
        EXPECT_EQ(Physics::ContactCount(), 0u);
        Destroy(gate);
        if (auto* r = app.runtime().FindByName("remover")) Destroy(*r);
        app.Frame();
    }
}

TEST_F(PhysicsTest, RemovingBothSidesOrTheSceneLeavesNoContacts) {
    auto& a = Object("a", {});
    Sphere(a, 1, true);
    auto& b = Object("b", {0.5f, 0, 0});
    Sphere(b, 1, false);
    auto& keeper = Object("keeper", {-0.5f, 0, 0});  // survives the scene change
    Sphere(keeper, 1, false);
    DontDestroyOnLoad(keeper);
    app.Frame();
    Take();
    EXPECT_EQ(Physics::ContactCount(), 2u);

    app.runtime().Register("Next", [](Scene&) {});
    app.runtime().LoadScene("Next");
    app.Frame();
    EXPECT_EQ(Take(), Ev(Events{"keeper>exit:a"}));
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

TEST_F(PhysicsTest, HooksMayRemoveAndHideDuringThePass) {
    // A spike trap that removes whatever enters, and a second volume that hides itself when touched.
    struct Eater : Component {
        void OnTriggerEnter(GameObject& other) override {
            if (other.name == "victim") Destroy(other);
        }
    };
    struct Shy : Component {
        void OnTriggerEnter(GameObject&) override { gameObject().SetActive(false); }
    };
    auto& trap = Object("trap", {});
    Box(trap, {2, 2, 2}, true);
    trap.Add<Eater>();
    auto& shy = Object("shy", {0.2f, 0, 0});
    Sphere(shy, 0.5f, true);
    shy.Add<Shy>();
    auto& victim = Object("victim", {0.5f, 0, 0});
    Sphere(victim, 0.3f, false);
    app.Frame();
    Events got = Take();
    // Everyone heard its enters; the victim's removal then reported exits to the survivors still shown.
    EXPECT_EQ(std::count(got.begin(), got.end(), "trap>exit:victim"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "victim>exit:trap"), 0);
    app.Frame();
    app.Frame();
    Take();
    EXPECT_EQ(Physics::ContactCount(), 0u);  // shy is hidden, victim gone
    EXPECT_EQ(app.runtime().FindByName("victim"), nullptr);
}

TEST_F(PhysicsTest, TheBroadPhaseFindsTheSameContactsAsCheckingEveryPair) {
    // 600 colliders scattered over a battlefield, a third of them triggers.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Collider*> colliders;
    for (int i = 0; i < 600; ++i) {
        auto& o = scene().Create(std::string("o").append(std::to_string(i)));
        o.localPosition = {next() * 120 - 60, next() * 2, next() * 40 - 20};
        o.localRotation = Quat::Euler(0, next() * 360, 0);
        Collider* c;
        if (i % 2)
            c = &Sphere(o, 0.3f + next(), i % 3 == 0);
        else
            c = &Box(o, {0.5f + next() * 2, 1, 0.5f + next() * 2}, i % 3 == 0);
        colliders.push_back(c);
    }
    for (int round = 0; round < 3; ++round) {
        app.Frame();
        size_t expected = 0;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider &a = *colliders[i], &b = *colliders[j];
                if ((!a.isTrigger && !b.isTrigger) || !Physics::Overlaps(a, b)) continue;
                ++expected;
                EXPECT_TRUE(Physics::InContact(a.gameObject(), b.gameObject()))
                    << a.gameObject().name << " " << b.gameObject().name;
            }
        EXPECT_EQ(Physics::ContactCount(), expected);
        EXPECT_GT(expected, 20u);  // the layout really is crowded
        for (Collider* c : colliders)
            c->gameObject().localPosition += Vec3{next() - 0.5f, 0, next() - 0.5f} * 4;
    }
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderWithinReach) {
    auto& near = Object("near", {0, 0, 5});
    Box(near, {2, 2, 2}, false);
    auto& far = Object("far", {0, 0, 10});
    Sphere(far, 1, false);
    auto& volume = Object("volume", {0, 0, 2});
    Sphere(volume, 0.5f, true);

    Ray ray{{0, 0, 0}, {0, 0, 2}};
    auto hit = Physics::Raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &volume);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);

    hit = Physics::Raycast(ray, 100, Physics::Query::TriggersExcluded);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &near);
    EXPECT_NEAR(hit->point.z, 4, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(ray, 3.9f, Physics::Query::TriggersExcluded));

    auto all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].object, &far);
    EXPECT_NEAR(all[2].distance, 9, 1e-4f);

    // Starting inside a box hits at once; aiming away or beside misses.
    EXPECT_NEAR(Physics::Raycast({{0, 0, 5}, {1, 0, 0}})->distance, 0, 1e-6f);
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, -1}}));
    EXPECT_FALSE(Physics::Raycast({{3, 0, 0}, {0, 0, 1}}));
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 0}}));  // no direction

    // A turned box: the ray along its diagonal meets the corner.
    near.localRotation = Quat::Euler(0, 45, 0);
    hit = Physics::Raycast(ray, 100, Physics::Query::TriggersExcluded);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5 - std::sqrt(2.f), 1e-4f);
    // Hidden or switched off, a collider is not there.
    near.SetActive(false);
    EXPECT_EQ(Physics::Raycast(ray, 100, Physics::Query::TriggersExcluded)->object, &far);
}

TEST_F(PhysicsTest, OverlapSphereListsEachObjectOnce) {
    auto& a = Object("a", {0, 0, 0});
    Sphere(a, 1, false);
    Box(a, {1, 1, 1}, true);
    auto& b = Object("b", {3, 0, 0});
    Box(b, {2, 2, 2}, true);
    Object("bare", {0, 0, 0});  // no collider
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f), (std::vector<GameObject*>{&a, &b}));
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f, Physics::Query::TriggersExcluded),
              (std::vector<GameObject*>{&a}));
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 0}, 1).empty());
}

class TapTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        auto& cam = scene().Create("Main Camera");
        cam.tag = "MainCamera";
        cam.localPosition = {0, 20, -20};
        cam.localRotation = Quat::Euler(45, 0, 0);  // looking at the origin
        camera = &cam.Add<Camera>();
    }
    GameObject& Area(std::string name, Vec3 at, Vec3 size = {2, 2, 2}) {
        auto& o = Object(std::move(name), at);
        Box(o, size, false).tapArea = true;
        return o;
    }
    Vec2 ScreenOf(Vec3 world) {
        Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Camera* camera = nullptr;
};

TEST_F(TapTest, TheAreaUnderThePointIsTheTarget) {
    auto& farm = Area("farm", {0, 0, 0});
    auto& mill = Area("mill", {6, 0, 0});
    Vec2 centre{960, 540};
    EXPECT_EQ(Physics::TapTarget(centre), &farm);
    EXPECT_EQ(Physics::TapTarget(ScreenOf({6, 0, 0})), &mill);
    EXPECT_EQ(Physics::TapTarget(ScreenOf({-8, 0, 0})), nullptr);  // open ground
    EXPECT_EQ(Physics::TapTarget({-5, 540}), nullptr);             // off the screen
    EXPECT_EQ(Physics::TapTarget({960, 1081}), nullptr);

    // Only tap areas count: a unit's solid collider in front does not steal the tap.
    auto& unit = Object("unit", {0, 10, -10});
    Sphere(unit, 2, false);
    EXPECT_EQ(Physics::TapTarget(centre), &farm);

    // A switched-off area (a settlement still under cloud) takes no taps.
    farm.Get<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Physics::TapTarget(centre), nullptr);
    farm.Get<BoxCollider>()->SetEnabled(true);

    // No main camera, no world taps.
    camera->SetEnabled(false);
    EXPECT_EQ(Physics::TapTarget(centre), nullptr);
}

TEST_F(TapTest, TheNearestOfTwoOverlappingAreasWins) {
    auto& back = Area("back", {0, 0, 0}, {4, 4, 4});
    auto& front = Area("front", {0, 5, -5}, {1, 1, 1});  // on the line of sight, nearer the camera
    EXPECT_EQ(Physics::TapTarget({960, 540}), &front);
    front.SetActive(false);
    EXPECT_EQ(Physics::TapTarget({960, 540}), &back);
}

TEST_F(TapTest, APressAndReleaseOverTheSameAreaIsATap) {
    auto& farm = Area("farm", {0, 0, 0});
    auto& mill = Area("mill", {6, 0, 0});
    Vec2 onFarm{960, 540}, onMill = ScreenOf({6, 0, 0}), onGround = ScreenOf({-8, 0, 0});
    Physics::TapTracker tracker;

    tracker.Press(onFarm);
    EXPECT_TRUE(tracker.pressing());
    EXPECT_EQ(tracker.Release(onFarm + Vec2{3, -2}), &farm);
    EXPECT_EQ(Take(), Ev(Events{"farm>tap"}));
    EXPECT_FALSE(tracker.pressing());

    struct Case {
        const char* what;
        Vec2 press, release;
    };
    for (Case c : {Case{"a drag that ends over the farm", onGround, onFarm},
                   Case{"from the mill onto the farm", onMill, onFarm},
                   Case{"off the farm onto open ground", onFarm, onGround}}) {
        SCOPED_TRACE(c.what);
        tracker.Press(c.press);
        EXPECT_EQ(tracker.Release(c.release), nullptr);
        EXPECT_EQ(Take(), Events{});
    }

    // Released with no press, after the UI took the press, or after the area went away: no tap.
    EXPECT_EQ(tracker.Release(onFarm), nullptr);
    tracker.Press(onFarm);
    tracker.Cancel();
    EXPECT_EQ(tracker.Release(onFarm), nullptr);
    tracker.Press(onMill);
    Destroy(mill);
    EXPECT_EQ(tracker.Release(onMill), nullptr);
    EXPECT_EQ(Take(), Events{});

    // Asked not to send, it still names the object.
    tracker.Press(onFarm);
    EXPECT_EQ(tracker.Release(onFarm, false), &farm);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(TapTest, TapPointIsWhereTheDriverTaps) {
    auto& farm = Area("farm", {3, 0, 2});
    auto point = Physics::TapPoint(farm);
    ASSERT_TRUE(point);
    EXPECT_EQ(Physics::TapTarget(*point), &farm);
    Physics::SendTap(farm);
    EXPECT_EQ(Take(), Ev(Events{"farm>tap"}));

    auto& behind = Area("behind", {0, 30, -40});  // behind the camera
    EXPECT_FALSE(Physics::TapPoint(behind));
    auto& wide = Area("wide", {500, 0, 0});  // off to the side
    EXPECT_FALSE(Physics::TapPoint(wide));
    EXPECT_FALSE(Physics::TapPoint(Object("plain", {})));  // no tap area
    farm.SetActive(false);
    EXPECT_FALSE(Physics::TapPoint(farm));
}

}  // namespace

// Citizens wandering the waypoint graph: each walks to its waypoint, and a waypoint it reaches hands
// it one of its successors.
#include <gtest/gtest.h>

#include <set>

#include "app/headless/Headless.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "services/CitizenMove.h"
#include "services/Waypoint.h"

namespace {

// Builds a small walkable scene in which a test places waypoints, links them and adds a citizen,
// in that order, since a link needs existing waypoints and a citizen needs a target. Movement is
// then either simulated through the app or skipped by calling OnTriggerEnter directly. The fixed
// seed makes the random choice of successors repeat from run to run.
class CitizenMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Random::Seed(7);
        scene().Create("Ground").Add<NavSurface>().size = {60, 20};
    }
    Scene& scene() { return app.runtime().activeScene(); }
    GameObject& AddWaypoint(const std::string& name, Vec3 at) {
        GameObject& point = scene().Create(name);
        point.tag = Tags::Waypoint;
        point.localPosition = at;
        auto& volume = point.Add<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 1;
        point.Add<Waypoint>();
        return point;
    }
    // Links run one way and are appended, so a round trip needs a second call with the ends
    // swapped. Each `from` must already carry a Waypoint, because the lookup is dereferenced
    // unchecked.
    void Link(GameObject& from, std::initializer_list<GameObject*> to) {
        for (GameObject* next : to) from.Get<Waypoint>()->nextWaypoint.push_back(Ref<GameObject>(next));
    }
    CitizenMove& AddCitizen(Vec3 at, GameObject& target) {
        GameObject& citizen = scene().Create("Citizen");
        citizen.localPosition = at;
        citizen.Add<NavAgent>().speed = 4;
        citizen.Add<SphereCollider>().radius = 0.3f;
        auto& walker = citizen.Add<CitizenMove>();
        walker.waypoint = Ref<GameObject>(target);
        return walker;
    }
    Headless app;
};

TEST_F(CitizenMoveTest, WalksToItsWaypointAndOnToTheNext) {
    GameObject& west = AddWaypoint("West", {-20, 0, 0});
    GameObject& east = AddWaypoint("East", {20, 0, 0});
    Link(west, {&east});
    Link(east, {&west});
    CitizenMove& walker = AddCitizen({-5, 0, 0}, east);
    app.Frame();
    EXPECT_EQ(walker.navAgent.get(), walker.gameObject().Get<NavAgent>());
    // The citizen starts 25 units from the east waypoint; at speed 4 that is 6.25 seconds, so 8
    // seconds leave time to arrive.
    app.Step(8);
    EXPECT_EQ(walker.waypoint.get(), &west);  // reached the east end and turned back
    EXPECT_GT(walker.gameObject().position().x, 15.f);
    app.Step(6);
    EXPECT_LT(walker.gameObject().position().x, 0.f);
}

TEST_F(CitizenMoveTest, TheNextWaypointIsDrawnAmongTheSuccessors) {
    GameObject& hub = AddWaypoint("Hub", {0, 0, 0});
    GameObject& a = AddWaypoint("A", {20, 0, 6});
    GameObject& b = AddWaypoint("B", {20, 0, -6});
    GameObject& c = AddWaypoint("C", {-20, 0, 0});
    Link(hub, {&a, &b, &c});
    CitizenMove& walker = AddCitizen({-10, 0, 0}, hub);
    app.Frame();
    std::set<GameObject*> drawn;
    for (int i = 0; i < 40; ++i) {
        // The previous round replaced the target, so it is put back to the hub. A call that drew
        // nothing would leave the hub in the set and fail the comparison below.
        walker.waypoint = Ref<GameObject>(hub);
        walker.OnTriggerEnter(hub);
        drawn.insert(walker.waypoint.get());
    }
    EXPECT_EQ(drawn, (std::set<GameObject*>{&a, &b, &c}));
}

TEST_F(CitizenMoveTest, OnlyWaypointsWithSuccessorsRedirect) {
    GameObject& end = AddWaypoint("DeadEnd", {10, 0, 0});
    GameObject& target = AddWaypoint("Target", {-10, 0, 0});
    GameObject& untagged = AddWaypoint("Untagged", {0, 0, 5});
    untagged.tag = "";
    // With a successor in place, only the missing tag can stop the redirect; if this volume were
    // accepted, the target would become the dead end.
    Link(untagged, {&end});
    CitizenMove& walker = AddCitizen({0, 0, 0}, target);
    app.Frame();
    walker.OnTriggerEnter(end);  // no successor: keeps its target
    EXPECT_EQ(walker.waypoint.get(), &target);
    walker.OnTriggerEnter(untagged);  // not a waypoint volume
    EXPECT_EQ(walker.waypoint.get(), &target);
}

}  // namespace

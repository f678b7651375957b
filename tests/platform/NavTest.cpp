// Navigation: the mesh from surfaces and obstacles, agents walking it, and the crowd keeping them apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "platform/Log.h"
#include "platform/Nav.h"
#include "platform/NavBackend.h"
#include "platform/Time.h"

namespace {

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Every case runs on each engine: Recast/Detour (desktop) and the grid (browser).
struct Engine {
    explicit Engine(Nav::BackendFactory make) { Nav::UseBackend(make); }
    ~Engine() { Nav::UseBackend(nullptr); }
};

class NavTest : public ::testing::TestWithParam<Nav::BackendFactory> {
protected:
    Engine engine{GetParam()};  // before the app: its runtime installs the service
    void SetUp() override {
        Logs::SetEcho(false);
        Logs::Take();
    }

    Scene& scene() { return app.runtime().activeScene(); }

    NavSurface& Ground(Vec2 size = {40, 40}, Vec3 at = {}) {
        auto& o = scene().Create("ground");
        o.localPosition = at;
        auto& s = o.Add<NavSurface>();
        s.size = size;
        return s;
    }
    NavObstacle& Box(Vec3 at, Vec3 size) {
        auto& o = scene().Create("box");
        o.localPosition = at;
        auto& b = o.Add<NavObstacle>();
        b.size = size;
        return b;
    }
    NavAgent& Agent(const std::string& name, Vec3 at, float stopping = 0) {
        auto& o = scene().Create(name);
        o.localPosition = at;
        auto& a = o.Add<NavAgent>();
        a.stoppingDistance = stopping;
        return a;
    }
    // Frames until done() holds, at most maxSeconds; whether it held. each() runs after every frame.
    bool StepUntil(
        const std::function<bool()>& done, double maxSeconds, const std::function<void()>& each = [] {}) {
        for (int64_t i = 0; i < std::llround(maxSeconds * 60); ++i) {
            if (done()) return true;
            app.Frame();
            each();
        }
        return done();
    }

    Headless app;
};

Vec3 Pos(const NavAgent& a) { return a.gameObject().position(); }

// ---- walking and arriving -------------------------------------------------------------------------------

TEST_P(NavTest, WalksToAPointWithShrinkingRemainingDistanceAndArrivesWithinItsStoppingDistance) {
    for (float stopping : {0.0f, 1.5f, 4.0f}) {
        SCOPED_TRACE(stopping);
        Ground();
        NavAgent& a = Agent("walker", {-10, 0, 0}, stopping);
        app.Frame();
        ASSERT_TRUE(a.isOnNavMesh());
        EXPECT_FLOAT_EQ(a.remainingDistance(), 0);  // no destination yet
        EXPECT_FALSE(a.hasPath());

        ASSERT_TRUE(a.SetDestination({10, 0, 0}));
        EXPECT_TRUE(a.hasPath());
        EXPECT_FALSE(a.pathPending());
        EXPECT_FALSE(a.hasArrived());
        EXPECT_NEAR(a.remainingDistance(), 20, 0.05);
        EXPECT_NEAR(Flat(a.destination(), {10, 0, 0}), 0, 0.01);

        float last = a.remainingDistance();
        int frames = 0;
        bool arrived = StepUntil([&] { return a.hasArrived(); }, 12,
                                 [&] {
                                     ++frames;
                                     float now = a.remainingDistance();
                                     EXPECT_LE(now, last + 1e-3f);
                                     last = now;
                                 });
        ASSERT_TRUE(arrived);
        EXPECT_LE(a.remainingDistance(), stopping);
        // It stopped at its stopping distance, not somewhere short of it or all the way in.
        EXPECT_NEAR(Flat(Pos(a), {10, 0, 0}), stopping, 0.1);
        EXPECT_EQ(a.velocity(), Vec3{});
        // 3.5 m/s over (20 - stopping) m, plus a little to get going and to slow down at the end.
        EXPECT_NEAR(frames / 60.0, (20 - stopping) / 3.5, stopping < 1 ? 1.2 : 0.5);
        // It faces where it walked, and stays put.
        EXPECT_GT(a.gameObject().forward().x, 0.99f);
        EXPECT_NEAR(Pos(a).y, 0, 0.2);
        Vec3 at = Pos(a);
        app.Step(1);
        EXPECT_EQ(Pos(a), at);
        EXPECT_TRUE(a.hasArrived());
        EXPECT_TRUE(a.hasPath());

        Destroy(a.gameObject());
        app.Frame();
    }
}

TEST_P(NavTest, SendingAnAgentWhereItIsGoingChangesNothingAndANearbyPointMovesTheEnd) {
    Ground();
    NavAgent& a = Agent("walker", {-10, 0, 0}, 1);
    app.Frame();
    ASSERT_TRUE(a.SetDestination({5, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 8));
    // Re-sent to the same point every frame, as a marching soldier is: it stays arrived.
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(a.SetDestination({5, 0, 0}));
        app.Frame();
        EXPECT_TRUE(a.hasArrived());
    }
    // A destination that creeps away drags the agent along.
    for (int i = 0; i < 120; ++i) {
        EXPECT_TRUE(a.SetDestination({5 + i * 0.05f, 0, 0}));
        app.Frame();
    }
    EXPECT_NEAR(Flat(a.destination(), {5 + 119 * 0.05f, 0, 0}), 0, 0.01);
    ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 4));
    EXPECT_NEAR(Flat(Pos(a), a.destination()), 1, 0.1);
}

TEST_P(NavTest, RoutesAroundAnObstacleWithoutEnteringItsFootprint) {
    Ground();
    Box({0, 1, 0}, {2, 2, 12});  // a wall across the way, 2 wide and 12 long
    NavAgent& a = Agent("walker", {-8, 0, 0});
    app.Frame();
    ASSERT_TRUE(a.SetDestination({8, 0, 0}));
    // The path goes around the wall's end, so it is longer than the straight line.
    EXPECT_GT(a.remainingDistance(), 2 * std::hypot(8.0f, 6.0f));

    float closest = 1e9f;
    ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 15,
                          [&] {
                              Vec3 p = Pos(a);
                              // Distance from the agent's centre to the footprint (0 inside).
                              float dx = std::max(std::abs(p.x) - 1, 0.0f),
                                    dz = std::max(std::abs(p.z) - 6, 0.0f);
                              closest = std::min(closest, std::hypot(dx, dz));
                          }));
    // The mesh keeps centres a radius off the wall, give or take the voxel grid at the wall's corners.
    EXPECT_GE(closest, Nav::kAgentRadius - Nav::kCellSize / 2);
    EXPECT_NEAR(Flat(Pos(a), {8, 0, 0}), 0, Nav::kArrivalTolerance + 1e-3);
}

TEST_P(NavTest, AnUnreachableDestinationTakesTheAgentToTheClosestPointItCanReach) {
    Ground({20, 20}, {-10, 0, 0});  // x from -20 to 0
    Ground({10, 10}, {10, 0, 0});   // an island from 5 to 15
    NavAgent& a = Agent("walker", {-15, 0, 0});
    app.Frame();
    ASSERT_TRUE(a.SetDestination({10, 0, 0}));
    EXPECT_TRUE(a.hasPath());
    ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 10));
    EXPECT_LE(a.remainingDistance(), Nav::kArrivalTolerance);
    EXPECT_LT(Pos(a).x, 0);
    EXPECT_GT(Pos(a).x, -1.5f);  // at the near edge, pulled in by its radius
}

// ---- stop, resume, time scale, switching off ------------------------------------------------------------

TEST_P(NavTest, StopFreezesAtOnceAndResumeWalksOn) {
    Ground();
    NavAgent& a = Agent("walker", {-10, 0, 0});
    app.Frame();
    ASSERT_TRUE(a.SetDestination({10, 0, 0}));
    app.Step(1);
    ASSERT_GT(a.velocity().Length(), 3);

    a.Stop();
    EXPECT_TRUE(a.isStopped());
    EXPECT_EQ(a.velocity(), Vec3{});
    Vec3 at = Pos(a);
    float remaining = a.remainingDistance();
    app.Step(1);
    EXPECT_EQ(Pos(a), at);
    EXPECT_FLOAT_EQ(a.remainingDistance(), remaining);
    EXPECT_NEAR(Flat(a.destination(), {10, 0, 0}), 0, 0.01);
    EXPECT_TRUE(a.hasPath());
    EXPECT_FALSE(a.hasArrived());
    // A new destination does not start a stopped agent either.
    ASSERT_TRUE(a.SetDestination({10, 0, 5}));
    remaining = a.remainingDistance();
    app.Step(0.5);
    EXPECT_EQ(Pos(a), at);

    a.Resume();
    EXPECT_FALSE(a.isStopped());
    app.Step(0.5);
    EXPECT_LT(a.remainingDistance(), remaining - 1);
    ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 8));
    EXPECT_NEAR(Flat(Pos(a), {10, 0, 5}), 0, 0.06);
}

TEST_P(NavTest, TimeScaleZeroFreezesTheCrowd) {
    Ground();
    NavAgent& a = Agent("walker", {-10, 0, 0});
    app.Frame();
    ASSERT_TRUE(a.SetDestination({10, 0, 0}));
    app.Step(0.5);
    Time::SetTimeScale(0);
    Vec3 at = Pos(a);
    app.Step(1);
    EXPECT_EQ(Pos(a), at);
    Time::SetTimeScale(1);
    app.Step(0.5);
    EXPECT_GT(Pos(a).x, at.x + 1);
}

TEST_P(NavTest, ASwitchedOffAgentStandsStillAndComesBackWithoutADestination) {
    struct Case {
        const char* name;
        std::function<void(NavAgent&, bool)> set;
    };
    const Case cases[] = {
        {"component", [](NavAgent& a, bool on) { a.SetEnabled(on); }},
        {"object", [](NavAgent& a, bool on) { a.gameObject().SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground();
        NavAgent& a = Agent("walker", {-10, 0, 0});
        app.Frame();
        ASSERT_TRUE(a.SetDestination({10, 0, 0}));
        app.Step(1);

        c.set(a, false);
        EXPECT_FALSE(a.isOnNavMesh());
        EXPECT_EQ(a.velocity(), Vec3{});
        EXPECT_FALSE(a.SetDestination({0, 0, 10}));
        Vec3 at = Pos(a);
        app.Step(1);
        EXPECT_EQ(Pos(a), at);

        c.set(a, true);
        app.Frame();
        EXPECT_TRUE(a.isOnNavMesh());
        EXPECT_FALSE(a.hasPath());
        EXPECT_FLOAT_EQ(a.remainingDistance(), 0);
        EXPECT_NEAR(Flat(Pos(a), at), 0, 1e-3);
        app.Step(0.5);
        EXPECT_NEAR(Flat(Pos(a), at), 0, 1e-3);
        ASSERT_TRUE(a.SetDestination({at.x, 0, 5}));
        ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 4));

        Destroy(a.gameObject());
        app.Frame();
    }
}

// ---- the crowd ------------------------------------------------------------------------------------------

TEST_P(NavTest, CrossingAgentsKeepApart) {
    struct Case {
        const char* name;
        std::vector<std::pair<Vec3, Vec3>> walks;  // from, to
        float firstRadius = 0.5f;                  // the others are soldier-sized
    };
    const Case cases[] = {
        {"head on", {{{-8, 0, 0}, {8, 0, 0}}, {{8, 0, 0.05f}, {-8, 0, 0.05f}}}},
        {"four ways",
         {{{-8, 0, 0}, {8, 0, 0}},
          {{8, 0, 0}, {-8, 0, 0}},
          {{0, 0, -8}, {0, 0, 8}},
          {{0, 0, 8}, {0, 0, -8}}}},
        // Bigger than the crowd's neighbour grid is sized for.
        {"a ram and a soldier", {{{-8, 0, 0}, {8, 0, 0}}, {{8, 0, 0.05f}, {-8, 0, 0.05f}}}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground();
        std::vector<NavAgent*> agents;
        for (size_t i = 0; i < c.walks.size(); ++i)
            agents.push_back(&Agent("unit" + std::to_string(i), c.walks[i].first));
        agents[0]->radius = c.firstRadius;
        app.Frame();
        for (size_t i = 0; i < c.walks.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(c.walks[i].second));

        // The smallest distance between two agents, as a share of the sum of their radii.
        float closest = 1e9f;
        auto all = [&] {
            return std::all_of(agents.begin(), agents.end(), [](NavAgent* a) { return a->hasArrived(); });
        };
        bool arrived = StepUntil(all, 20, [&] {
            for (size_t i = 0; i < agents.size(); ++i)
                for (size_t j = i + 1; j < agents.size(); ++j)
                    closest = std::min(closest, Flat(Pos(*agents[i]), Pos(*agents[j])) /
                                                    (agents[i]->radius + agents[j]->radius));
        });
        EXPECT_TRUE(arrived);
        EXPECT_GE(closest, 0.9f);

        for (NavAgent* a : agents) Destroy(a->gameObject());
        app.Frame();
    }
}

TEST_P(NavTest, AThousandAgentsFitInOneCrowd) {
    Ground({80, 80});
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 1000; ++i)
        agents.push_back(&Agent("unit", {-35.0f + (i % 40) * 1.5f, 0, -35.0f + (i / 40) * 1.5f}));
    app.Frame();
    for (NavAgent* a : agents) {
        ASSERT_TRUE(a->isOnNavMesh());
        ASSERT_TRUE(a->SetDestination(Pos(*a) + Vec3{0, 0, 20}));
    }
    std::vector<float> startZ;
    for (NavAgent* a : agents) startZ.push_back(Pos(*a).z);
    app.Step(2);
    // A block this dense starts like a real one: the back rows wait a moment for the front ones.
    float total = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
        float walked = Pos(*agents[i]).z - startZ[i];
        ASSERT_GT(walked, 0.5f);
        total += walked;
    }
    EXPECT_GT(total / agents.size(), 2);
}

// ---- the mesh follows the scene ---------------------------------------------------------------------------

TEST_P(NavTest, AnObstacleSwitchedOnMidWalkIsWalkedAround) {
    Ground();
    NavObstacle& wall = Box({0, 1, 0}, {2, 2, 12});
    wall.gameObject().SetActive(false);
    NavAgent& a = Agent("walker", {-8, 0, 0});
    app.Frame();
    ASSERT_TRUE(a.SetDestination({8, 0, 0}));
    EXPECT_NEAR(a.remainingDistance(), 16, 0.05);
    app.Step(0.5);

    wall.gameObject().SetActive(true);
    bool inside = false;
    ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 15,
                          [&] {
                              Vec3 p = Pos(a);
                              inside = inside || (std::abs(p.x) < 1 && std::abs(p.z) < 6);
                          }));
    EXPECT_FALSE(inside);
    EXPECT_NEAR(Flat(Pos(a), {8, 0, 0}), 0, 0.06);

    // Moving the wall rebuilds too: now it stands on the agent's way back.
    wall.gameObject().localPosition = {4, 1, 0};
    ASSERT_TRUE(a.SetDestination({-8, 0, 0}));
    app.Frame();
    EXPECT_GT(a.remainingDistance(), 2 * std::hypot(6.0f, 6.0f));
}

TEST_P(NavTest, EachSceneWalksItsOwnGround) {
    app.runtime().Register("Near", [](Scene& s) { s.Create("ground").Add<NavSurface>().size = {20, 20}; });
    app.runtime().Register("Far", [](Scene& s) {
        auto& g = s.Create("ground");
        g.localPosition = {100, 0, 0};
        g.Add<NavSurface>().size = {20, 20};
        auto& u = s.Create("walker");
        u.localPosition = {95, 0, 0};
        u.Add<NavAgent>();
    });
    app.runtime().LoadScene("Near");
    app.Frame();
    EXPECT_TRUE(Nav::SamplePosition({0, 0, 0}, 0.5f, nullptr));
    app.runtime().LoadScene("Far");
    app.Frame();
    EXPECT_FALSE(Nav::SamplePosition({0, 0, 0}, 0.5f, nullptr));
    NavAgent* a = app.runtime().FindObjectOfType<NavAgent>();
    ASSERT_TRUE(a && a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({105, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return a->hasArrived(); }, 5));
}

// ---- moving an agent by hand
// --------------------------------------------------------------------------------

TEST_P(NavTest, WarpAndMovingTheObjectPlaceTheAgentAndItWalksOnFromThere) {
    Ground();
    NavAgent& a = Agent("walker", {-10, 0, 0});
    app.Frame();
    ASSERT_TRUE(a.SetDestination({10, 0, 0}));
    app.Step(0.5);

    ASSERT_TRUE(a.Warp({0, 0, 10}));
    EXPECT_NEAR(Flat(Pos(a), {0, 0, 10}), 0, 1e-3);
    EXPECT_NEAR(a.remainingDistance(), std::hypot(10.0f, 10.0f), 0.05);
    EXPECT_FALSE(a.Warp({500, 0, 0}));
    EXPECT_NEAR(Flat(Pos(a), {0, 0, 10}), 0, 1e-3);

    // Game code moving the object takes the agent along.
    a.gameObject().SetPosition({0, 0, -10});
    app.Frame();
    EXPECT_LT(Flat(Pos(a), {0, 0, -10}), 0.2f);
    EXPECT_NEAR(a.remainingDistance(), std::hypot(10.0f, 10.0f), 0.2);
    ASSERT_TRUE(StepUntil([&] { return a.hasArrived(); }, 6));
}

// ---- bad input
// ------------------------------------------------------------------------------------------------

TEST_P(NavTest, AnAgentOffTheMeshSaysSoOnceAndRefusesDestinations) {
    Ground();
    NavAgent& stray = Agent("stray", {100, 0, 0});
    app.Frame();
    EXPECT_FALSE(stray.isOnNavMesh());
    EXPECT_FALSE(stray.SetDestination({0, 0, 0}));
    app.Step(0.5);
    EXPECT_EQ(Logs::Take(), (std::vector<std::string>{"NavAgent \"stray\" is off the navigation mesh"}));
    // Put back on the ground by game code, it joins the crowd.
    stray.gameObject().SetPosition({5, 0, 5});
    app.Frame();
    EXPECT_TRUE(stray.isOnNavMesh());
    EXPECT_TRUE(stray.SetDestination({0, 0, 0}));
}

TEST_P(NavTest, ADestinationFarFromAnyGroundIsRefusedAndTheOldOneKept) {
    Ground();
    NavAgent& a = Agent("walker", {-10, 0, 0});
    app.Frame();
    ASSERT_TRUE(a.SetDestination({10, 0, 0}));
    app.Step(0.5);
    float remaining = a.remainingDistance();
    EXPECT_FALSE(a.SetDestination({20 + Nav::kDestinationSearch + 1, 0, 0}));
    EXPECT_NEAR(Flat(a.destination(), {10, 0, 0}), 0, 0.01);
    app.Step(0.5);
    EXPECT_LT(a.remainingDistance(), remaining - 1);
    // Within the search distance (a target standing in a wall) the nearest ground counts.
    EXPECT_TRUE(a.SetDestination({20 + Nav::kDestinationSearch - 1, 0, 0}));
    EXPECT_LT(a.destination().x, 20);
}

TEST_P(NavTest, ASceneWithoutGroundHasNoMeshAndSaysNothing) {
    NavAgent& a = Agent("walker", {0, 0, 0});
    app.Frame();
    EXPECT_FALSE(Nav::HasMesh());
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({1, 0, 0}));
    EXPECT_FLOAT_EQ(a.remainingDistance(), 0);
    app.Step(0.5);
    EXPECT_EQ(Pos(a), Vec3{});
    EXPECT_TRUE(Logs::Take().empty());
}

// ---- the two engines side by side -----------------------------------------------------------------------

// One battle-like field walked on each engine: two files of soldiers cross through a few huts and
// each arrives; per agent, where it ended and when.
struct Walked {
    std::vector<Vec3> ends;
    std::vector<double> seconds;
};

Walked WalkField(Nav::BackendFactory make) {
    Engine engine(make);
    Headless app;
    Scene& scene = app.runtime().activeScene();
    auto& ground = scene.Create("ground");
    ground.Add<NavSurface>().size = {60, 40};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            auto& box = scene.Create("hut");
            box.localPosition = {-8.0f + i * 8, 1, -8.0f + j * 16};
            box.Add<NavObstacle>().size = {3, 2, 3};
        }
    std::vector<NavAgent*> agents;
    std::vector<Vec3> targets;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 12; ++k) {
            float dir = side == 0 ? -1.0f : 1.0f;
            // The files' lanes interleave: each soldier passes between two of the other file.
            Vec3 from{dir * (22.0f + (k % 2) * 2), 0, -14.0f + k * 2.5f + side * 1.25f};
            auto& o = scene.Create("soldier");
            o.localPosition = from;
            auto& a = o.Add<NavAgent>();
            a.stoppingDistance = 0;  // each walks onto its own end
            agents.push_back(&a);
            targets.push_back({-from.x, 0, from.z});
        }
    app.Frame();
    for (size_t i = 0; i < agents.size(); ++i) EXPECT_TRUE(agents[i]->SetDestination(targets[i]));
    Walked w;
    w.ends.assign(agents.size(), Vec3{});
    w.seconds.assign(agents.size(), -1);
    for (int frame = 1; frame <= 60 * 40; ++frame) {
        app.Frame();
        bool all = true;
        for (size_t i = 0; i < agents.size(); ++i) {
            if (w.seconds[i] < 0 && agents[i]->hasArrived()) {
                w.seconds[i] = frame / 60.0;
                w.ends[i] = Pos(*agents[i]);
            }
            all = all && w.seconds[i] >= 0;
        }
        if (all) break;
    }
    return w;
}

TEST(NavEnginesTest, BothEnginesTakeEveryAgentToTheSameEndInAboutTheSameTime) {
    Logs::SetEcho(false);
    Walked detour = WalkField(&MakeDetourNavBackend), grid = WalkField(&MakeGridNavBackend);
    ASSERT_EQ(detour.ends.size(), grid.ends.size());
    for (size_t i = 0; i < detour.ends.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(detour.seconds[i], 0) << "not arrived on Detour";
        ASSERT_GE(grid.seconds[i], 0) << "not arrived on the grid";
        EXPECT_LE(Flat(detour.ends[i], grid.ends[i]), 0.5f);
        EXPECT_NEAR(grid.seconds[i], detour.seconds[i], 0.1 * detour.seconds[i]);
    }
}

// Two armies of 150 walk through each other and mill about where they meet: every position, every
// frame, is the same to the bit whether the crowd's work is shared over threads or not.
std::vector<Vec3> CrossArmies(Nav::BackendFactory make, int frames) {
    Engine engine(make);
    Headless app;
    Scene& scene = app.runtime().activeScene();
    scene.Create("ground").Add<NavSurface>().size = {80, 50};
    auto& hut = scene.Create("hut");
    hut.Add<NavObstacle>().size = {4, 2, 4};
    std::vector<NavAgent*> agents;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 150; ++k) {
            float dir = side == 0 ? -1.0f : 1.0f;
            auto& o = scene.Create("soldier");
            o.localPosition = {dir * (25.0f + (k % 10) * 1.2f), 0, -9.0f + (k / 10) * 1.2f};
            auto& a = o.Add<NavAgent>();
            a.stoppingDistance = 1;
            a.speed = 3 + (k % 3) * 0.5f;
            agents.push_back(&a);
        }
    app.Frame();
    for (size_t i = 0; i < agents.size(); ++i) {
        Vec3 from = agents[i]->gameObject().position();
        // Half of each army makes for the middle and stays there, half for the other side.
        Vec3 to = i % 2 ? Vec3{-from.x, 0, from.z} : Vec3{from.x * 0.1f, 0, from.z * 0.5f};
        EXPECT_TRUE(agents[i]->SetDestination(to));
    }
    std::vector<Vec3> track;
    for (int frame = 0; frame < frames; ++frame) {
        app.Frame();
        if (frame % 30 == 0)
            for (NavAgent* a : agents) {
                if (frame == 600) a->Stop();
                track.push_back(Pos(*a));
            }
    }
    return track;
}

TEST(NavEnginesTest, TheCrowdStepsAlikeOnOneThreadAndOnSeveral) {
    Logs::SetEcho(false);
    std::vector<Vec3> one = CrossArmies(&MakeOneThreadDetourNavBackend, 900);
    std::vector<Vec3> shared = CrossArmies(&MakeDetourNavBackend, 900);
    ASSERT_EQ(one.size(), shared.size());
    float moved = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        ASSERT_EQ(one[i].x, shared[i].x) << "sample " << i;
        ASSERT_EQ(one[i].y, shared[i].y) << "sample " << i;
        ASSERT_EQ(one[i].z, shared[i].z) << "sample " << i;
        moved = std::max(moved, Flat(one[i], one[i % 300]));
    }
    EXPECT_GT(moved, 20) << "the armies walked";
}

INSTANTIATE_TEST_SUITE_P(Engines, NavTest, ::testing::Values(&MakeDetourNavBackend, &MakeGridNavBackend),
                         [](const auto& info) { return info.index == 0 ? "Detour" : "Grid"; });

}  // namespace

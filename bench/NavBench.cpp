// A crowd crossing a battlefield: two armies of N/2 agents start at the field's ends, walk through a
// grid of obstacles, meet in the middle and, on arriving, turn back, for 30 s of game time. Each agent
// reads its remaining distance every frame, as the battle units do. Reported per frame (the whole
// runtime frame: updates, crowd step, write-back): median, 99th percentile and worst, in ms. Reported
// on their own: building the field's mesh, and the first frame, in which every agent plans its path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/headless/Headless.h"
#include "platform/Log.h"
#include "platform/Nav.h"
#include "platform/NavBackend.h"

namespace {

constexpr float kFieldX = 120, kFieldZ = 80;
constexpr float kStartX = 45;  // the armies form up this far left and right of the centre
constexpr float kSpacing = 1.5f;

class Crosser : public Component {
public:
    Vec3 home, away;
    bool out = true;
    float seen = 0;  // keeps the read from being optimised away
    NavAgent* agent = nullptr;

    void Start() override {
        agent = gameObject().Get<NavAgent>();
        agent->SetDestination(away);
    }
    void Update() override {
        seen += agent->remainingDistance();
        if (agent->hasArrived()) {
            out = !out;
            agent->SetDestination(out ? away : home);
        }
    }
};

void BuildField(Scene& scene, int agents) {
    auto& ground = scene.Create("ground");
    ground.Add<NavSurface>().size = {kFieldX, kFieldZ};
    // A 5 × 4 grid of 3 m boxes across the middle: huts, rocks, carts.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            auto& box = scene.Create("obstacle");
            box.localPosition = {-20.0f + i * 10, 1, -24.0f + j * 16};
            box.Add<NavObstacle>().size = {3, 2, 3};
        }
    int perSide = agents / 2;
    int rows = std::max(1, static_cast<int>((kFieldZ - 10) / kSpacing));
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < perSide + (side == 0 ? agents % 2 : 0); ++k) {
            float dir = side == 0 ? -1.0f : 1.0f;
            float x = dir * (kStartX - (k / rows) * kSpacing);
            float z = -(kFieldZ - 10) / 2 + (k % rows) * kSpacing;
            auto& unit = scene.Create("unit");
            unit.localPosition = {x, 0, z};
            auto& agent = unit.Add<NavAgent>();
            agent.stoppingDistance = 1;
            auto& c = unit.Add<Crosser>();
            c.home = {x, 0, z};
            c.away = {-x, 0, z};
        }
}

void CrowdCrossing(benchmark::State& state, Nav::BackendFactory engine) {
    const int agents = static_cast<int>(state.range(0));
    Logs::SetEcho(false);
    Nav::UseBackend(engine);
    Headless app;
    Nav::UseBackend(nullptr);
    app.runtime().Register("Field", [agents](Scene& s) { BuildField(s, agents); });
    app.runtime().LoadScene("Field");

    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    auto t0 = Clock::now();
    Nav::HasMesh();  // the scene's mesh, as the first agent to be sent off would build it
    double build = since(t0);
    t0 = Clock::now();
    app.Frame();  // every agent plans its path
    double first = since(t0);

    std::vector<double> frames;
    frames.reserve(state.max_iterations);
    for (auto _ : state) {
        auto start = Clock::now();
        app.Frame();
        auto end = Clock::now();
        double ms = std::chrono::duration<double, std::milli>(end - start).count();
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.back();
    state.counters["build_ms"] = build;
    state.counters["first_ms"] = first;
    state.counters["agents"] = agents;
}

void BM_CrowdCrossing(benchmark::State& state) { CrowdCrossing(state, nullptr); }
// The same field on the browser's grid engine (built natively here).
void BM_CrowdCrossingGrid(benchmark::State& state) { CrowdCrossing(state, &MakeGridNavBackend); }

}  // namespace

// 1800 frames: 30 s of game time at 60 frames a second, long enough for the armies to meet and pass.
BENCHMARK(BM_CrowdCrossing)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(1800)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CrowdCrossingGrid)->Arg(300)->Iterations(1800)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

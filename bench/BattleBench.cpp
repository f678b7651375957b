// A gate defence in full swing, headless (the fight itself: GateDefenceFight.h), N units on the field.
//
// Reported per N, for the game's grid search and again for a plain walk over every tagged object
// (each scan asking the runtime's tag search and measuring every candidate), in one run:
//  * the whole runtime frame (updates, scans, projectiles, routines, the crowd step): median and p99;
//  * simulated seconds per wall second (60 frames a simulated second);
//  * the time spent in target searches alone, per frame, and the plain walk's cost over the grid's.
// 3 s of warm-up, then 20 s of game time measured. Topping up happens between frames, untimed.
// The 200- and 500-unit fights are fought once more on the browser build's navigation engine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "GateDefenceFight.h"
#include "battle/TargetSearch.h"
#include "platform/NavBackend.h"

namespace {

using bench::kMeasured;
using bench::kWarmUp;

struct Figures : bench::FrameFigures {
    double searchMsPerFrame = 0;
};
std::map<std::tuple<int, int, int>, Figures> results;  // (units, search, engine) → figures

void BM_GateDefence(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const auto mode = state.range(1) == 0 ? TargetSearch::Mode::Grid : TargetSearch::Mode::PlainWalk;
    TargetSearch::SetMode(mode);
    TargetSearch::SetTiming(true);
    Nav::UseBackend(state.range(2) ? &MakeGridNavBackend : nullptr);
    bench::Fight fight(units);
    for (int i = 0; i < static_cast<int>(kWarmUp * 60); ++i) fight.Frame();
    TargetSearch::ResetStats();
    std::vector<double> frames;
    for (auto _ : state) {
        double ms = fight.Frame();
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    const Figures f{bench::Summarise(frames),
                    TargetSearch::stats().seconds * 1000 / static_cast<double>(frames.size())};
    results[{units, static_cast<int>(state.range(1)), static_cast<int>(state.range(2))}] = f;
    state.counters["median_ms"] = f.medianMs;
    state.counters["p99_ms"] = f.p99Ms;
    state.counters["sim_s_per_s"] = f.simPerWall;
    state.counters["search_ms"] = f.searchMsPerFrame;
    const double n = static_cast<double>(frames.size());
    state.counters["searches_per_frame"] = static_cast<double>(TargetSearch::stats().searches) / n;
    state.counters["rebuilds_per_frame"] = static_cast<double>(TargetSearch::stats().rebuilds) / n;
    state.counters["refills_per_frame"] = static_cast<double>(TargetSearch::stats().refills) / n;
    TargetSearch::SetTiming(false);
    TargetSearch::SetMode(TargetSearch::Mode::Grid);
    Nav::UseBackend(nullptr);
}

}  // namespace

// Second argument: 0 the grid search, 1 the plain walk; the two fights of one N run back to back, so
// they see the same machine. Third: 0 the desktop's navigation engine, 1 the browser's (our grid
// engine, on one thread), for the phone's share of the same fight.
BENCHMARK(BM_GateDefence)
    ->Args({50, 0, 0})
    ->Args({50, 1, 0})
    ->Args({200, 0, 0})
    ->Args({200, 1, 0})
    ->Args({500, 0, 0})
    ->Args({500, 1, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({200, 0, 1})
    ->Args({500, 0, 1})
    ->Iterations(static_cast<int64_t>(kMeasured * 60))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nunits | frame median / p99 (grid) | sim s per s (grid) | search ms/frame grid / walk | "
        "walk ÷ grid search | frame median / p99 (walk) | walk ÷ grid frame\n");
    for (int n : {50, 200, 500, 1000}) {
        auto g = results.find({n, 0, 0}), w = results.find({n, 1, 0});
        if (g == results.end() || w == results.end()) continue;
        std::printf("%5d | %.2f / %.2f ms | %.1f | %.3f / %.3f ms | %.1fx | %.2f / %.2f ms | %.2fx\n", n,
                    g->second.medianMs, g->second.p99Ms, g->second.simPerWall, g->second.searchMsPerFrame,
                    w->second.searchMsPerFrame, w->second.searchMsPerFrame / g->second.searchMsPerFrame,
                    w->second.medianMs, w->second.p99Ms, w->second.medianMs / g->second.medianMs);
    }
    std::printf("\nunits | frame median / p99, the browser's navigation engine | sim s per s\n");
    for (int n : {200, 500})
        if (auto b = results.find({n, 0, 1}); b != results.end())
            std::printf("%5d | %.2f / %.2f ms | %.1f\n", n, b->second.medianMs, b->second.p99Ms,
                        b->second.simPerWall);
    return 0;
}

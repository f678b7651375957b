// A gate defence in full swing, headless (the fight itself: GateDefenceFight.h), N units on the field.
//
//   BattleBench [--units N[,N...]] [--engine desktop|browser|both] [--walk] [Google Benchmark's flags]
//   (detour and grid name the desktop's and the browser's engine as well)
//
// --units: the unit counts to fight (by default 50, 200, 500, 1000); --engine: the navigation engine,
// the desktop's (Detour's mesh under our crowd, with its worker threads) or the browser's (our grid
// engine, one thread), or both (the default); --walk: each fight on the desktop's engine is fought
// once more with a plain walk over every tagged object instead of the game's grid search (each scan
// asking the runtime's tag search and measuring every candidate), for the search's own figures; it is
// on by default when no unit count is given.
//
// Reported per fight: the whole runtime frame (updates, scans, projectiles, routines, the crowd step):
// median and p99, and the cost per unit of the median; simulated seconds per wall second (60 frames a
// simulated second); the time spent in target searches alone, per frame. 3 s of warm-up, then 20 s of
// game time measured. Topping up happens between frames, untimed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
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

void GateDefence(benchmark::State& state, int units, bool walk, bool browserEngine) {
    TargetSearch::SetMode(walk ? TargetSearch::Mode::PlainWalk : TargetSearch::Mode::Grid);
    TargetSearch::SetTiming(true);
    Nav::UseBackend(browserEngine ? &MakeGridNavBackend : nullptr);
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
    results[{units, walk ? 1 : 0, browserEngine ? 1 : 0}] = f;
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

struct Options {
    std::vector<int> units;
    bool desktop = true, browser = true, walk = false;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(
        stderr,
        "BattleBench: %s\nusage: BattleBench [--units N[,N...]] [--engine desktop|browser|both] [--walk] "
        "[benchmark flags]\n",
        why);
    std::exit(2);
}

std::vector<int> ParseCounts(const char* text) {
    std::vector<int> counts;
    for (const char* at = text; *at;) {
        char* end = nullptr;
        long n = std::strtol(at, &end, 10);
        if (end == at || n < 2 || n > 100000 || (*end && *end != ','))
            Usage("--units takes counts from 2 to 100000, e.g. 500,2000");
        counts.push_back(static_cast<int>(n));
        at = *end ? end + 1 : end;
    }
    if (counts.empty()) Usage("--units takes counts from 2 to 100000, e.g. 500,2000");
    return counts;
}

// Takes this bench's own flags out of argv (Google Benchmark checks what is left).
Options ParseOptions(int& argc, char** argv) {
    Options o;
    bool engineGiven = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            const size_t n = std::strlen(flag);
            if (a.size() > n && a.compare(0, n, flag) == 0 && a[n] == '=') return argv[i] + n + 1;
            if (a != flag) return nullptr;
            if (i + 1 >= argc) Usage((std::string(flag) + " needs a value").c_str());
            return argv[++i];
        };
        if (const char* v = value("--units")) {
            for (int n : ParseCounts(v)) o.units.push_back(n);
        } else if (const char* e = value("--engine")) {
            // The engines may also be named by what they are: Detour's mesh, our grid.
            std::string engine = e;
            if (engine == "detour") engine = "desktop";
            if (engine == "grid") engine = "browser";
            if (engine != "desktop" && engine != "browser" && engine != "both")
                Usage("--engine is desktop (detour), browser (grid) or both");
            o.desktop = engine != "browser";
            o.browser = engine != "desktop";
            engineGiven = true;
        } else if (a == "--walk") {
            o.walk = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (o.units.empty()) {
        // The bench's usual table: the walk beside the grid search on the desktop's engine, and the
        // browser's engine at the phone's sizes.
        o.units = {50, 200, 500, 1000};
        o.walk = true;
        if (!engineGiven) o.browser = false;
    }
    return o;
}

void Register(const Options& o) {
    auto add = [](int units, bool walk, bool browser) {
        const std::string name = std::string("GateDefence/") + std::to_string(units) +
                                 (walk ? "/walk" : "/grid") + (browser ? "/browser" : "/desktop");
        benchmark::RegisterBenchmark(name.c_str(), GateDefence, units, walk, browser)
            ->Iterations(static_cast<int64_t>(kMeasured * 60))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    // The fights of one N run back to back, so they see the same machine.
    for (int n : o.units) {
        if (o.desktop) add(n, false, false);
        if (o.desktop && o.walk) add(n, true, false);
        if (o.browser) add(n, false, true);
    }
}

void PrintTables(const Options& o) {
    if (o.desktop && o.walk) {
        std::printf(
            "\nunits | frame median / p99 (grid) | sim s per s (grid) | search ms/frame grid / walk | "
            "walk ÷ grid search | frame median / p99 (walk) | walk ÷ grid frame\n");
        for (int n : o.units) {
            auto g = results.find({n, 0, 0}), w = results.find({n, 1, 0});
            if (g == results.end() || w == results.end()) continue;
            std::printf("%5d | %.2f / %.2f ms | %.1f | %.3f / %.3f ms | %.1fx | %.2f / %.2f ms | %.2fx\n", n,
                        g->second.medianMs, g->second.p99Ms, g->second.simPerWall, g->second.searchMsPerFrame,
                        w->second.searchMsPerFrame, w->second.searchMsPerFrame / g->second.searchMsPerFrame,
                        w->second.medianMs, w->second.p99Ms, w->second.medianMs / g->second.medianMs);
        }
    }
    for (int engine : {0, 1}) {
        if ((engine == 0 && !o.desktop) || (engine == 1 && !o.browser)) continue;
        std::printf(
            "\n%s engine | units | frame median / p99 | µs per unit (median) | sim s per s | search "
            "ms/frame\n",
            engine == 0 ? "desktop" : "browser");
        for (int n : o.units)
            if (auto r = results.find({n, 0, engine}); r != results.end())
                std::printf("%5d | %.2f / %.2f ms | %.3f | %.1f | %.3f\n", n, r->second.medianMs,
                            r->second.p99Ms, r->second.medianMs * 1000 / n, r->second.simPerWall,
                            r->second.searchMsPerFrame);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Register(options);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTables(options);
    return 0;
}

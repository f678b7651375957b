// A gate defence in full swing, headless: the real "FightScene" (field, wall, gate targets, wall
// archers, towers, the hero) with N units on the field, half the player's and half the enemy's, of
// every kind the scene's templates make. Both sides keep deploying: every 0.5 s of game time each side
// is topped up to N/2 with fresh units at its end of the field, so the fight never thins out. The
// gate cannot fall and the wave cannot be won, so the fight runs for the whole measurement.
//
// Reported per N, for the game's grid search and again for a plain walk over every tagged object
// (each scan asking the runtime's tag search and measuring every candidate), in one run:
//  * the whole runtime frame (updates, scans, projectiles, routines, the crowd step): median and p99;
//  * simulated seconds per wall second (60 frames a simulated second);
//  * the time spent in target searches alone, per frame, and the plain walk's cost over the grid's.
// 3 s of warm-up, then 20 s of game time measured. Topping up happens between frames, untimed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "app/headless/Headless.h"
#include "battle/AllySpawner.h"
#include "battle/FightManager.h"
#include "battle/Spawner.h"
#include "battle/TargetSearch.h"
#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "scenes/AllScenes.h"

namespace {

constexpr double kWarmUp = 3, kMeasured = 20;

struct Figures {
    double medianMs = 0, p99Ms = 0, simPerWall = 0, searchMsPerFrame = 0;
};
std::map<std::pair<int, int>, Figures> results;  // (units, mode) → figures

class Fight {
public:
    explicit Fight(int units) : perSide_(units / 2) {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        SaveStore::SetInt(Keys::Level, 12);
        SaveStore::SetInt("wallLevel", 8);
        SaveStore::SetInt("archerLevel", 8);
        SaveStore::SetInt("towerLevel", 1);
        Random::Seed(11);
        RegisterAllScenes(app_.runtime());
        app_.runtime().LoadScene(Scenes::FightScene);
        app_.Frame();
        FightManager& manager = *FightManager::instance;
        manager.StartFight();
        app_.Frame();
        AllySpawner& ally = *manager.allySpawner;
        for (auto* kinds : {&ally.infantryPrefab, &ally.spearmanPrefab, &ally.archerPrefab, &ally.magePrefab,
                            &ally.cavaleryPrefab})
            for (const Template& t : *kinds) friendly_.push_back(t);
        Spawner& spawner = *manager.spawner;
        for (size_t i = 0; i < 6 && i < spawner.spawns.size(); ++i) enemy_.push_back(spawner.spawns[i]);
        for (auto& p : ally.friendlySpawnPoint) friendlyAt_.push_back(p->position());
        for (auto& p : spawner.spawnpoints) enemyAt_.push_back(p->position());
    }
    ~Fight() { SaveStore::Close(); }

    // One frame, timed; the top-up before it is not.
    double Frame() {
        FightManager& manager = *FightManager::instance;
        // The fight must go on: the gate holds and the wave is never over.
        manager.gateHealth = 1e9f;
        manager.currentEnemies = 1 << 30;
        if (app_.runtime().activeSceneName() == Scenes::FightScene && Time::time() >= nextTopUp_) {
            TopUp(players_, friendly_, friendlyAt_, Tags::Player);
            TopUp(enemies_, enemy_, enemyAt_, Tags::Enemy);
            nextTopUp_ = Time::time() + 0.5;
        }
        Audio::ClearPlayed();
        Logs::Take();
        auto start = std::chrono::steady_clock::now();
        app_.Frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    void TopUp(std::vector<Ref<GameObject>>& side, const std::vector<Template>& kinds,
               const std::vector<Vec3>& at, const std::string& tag) {
        std::erase_if(side, [&](const Ref<GameObject>& u) { return !u || u->tag != tag; });
        while (static_cast<int>(side.size()) < perSide_) {
            const Template& t = kinds[static_cast<size_t>(Random::Range(0, static_cast<int>(kinds.size())))];
            Vec3 base = at[static_cast<size_t>(Random::Range(0, static_cast<int>(at.size())))];
            Vec3 spot = base + Vec3{Random::Range(-12.f, 12.f), 0, Random::Range(-4.f, 4.f)};
            side.emplace_back(&t.Instantiate(spot));
        }
    }

    Headless app_;
    int perSide_;
    std::vector<Template> friendly_, enemy_;
    std::vector<Vec3> friendlyAt_, enemyAt_;
    std::vector<Ref<GameObject>> players_, enemies_;
    double nextTopUp_ = 0;
};

void BM_GateDefence(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const auto mode = state.range(1) == 0 ? TargetSearch::Mode::Grid : TargetSearch::Mode::PlainWalk;
    TargetSearch::SetMode(mode);
    TargetSearch::SetTiming(true);
    Fight fight(units);
    for (int i = 0; i < static_cast<int>(kWarmUp * 60); ++i) fight.Frame();
    TargetSearch::ResetStats();
    std::vector<double> frames;
    double wall = 0;
    for (auto _ : state) {
        double ms = fight.Frame();
        frames.push_back(ms);
        wall += ms;
        state.SetIterationTime(ms / 1000);
    }
    double searchMs = TargetSearch::stats().seconds * 1000 / static_cast<double>(frames.size());
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))];
    };
    Figures f{at(0.5), at(0.99), static_cast<double>(frames.size()) / 60 / (wall / 1000), searchMs};
    results[{units, static_cast<int>(state.range(1))}] = f;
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
}

}  // namespace

// Second argument: 0 the grid search, 1 the plain walk; the two fights of one N run back to back, so
// they see the same machine.
BENCHMARK(BM_GateDefence)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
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
        auto g = results.find({n, 0}), w = results.find({n, 1});
        if (g == results.end() || w == results.end()) continue;
        std::printf("%5d | %.2f / %.2f ms | %.1f | %.3f / %.3f ms | %.1fx | %.2f / %.2f ms | %.2fx\n", n,
                    g->second.medianMs, g->second.p99Ms, g->second.simPerWall, g->second.searchMsPerFrame,
                    w->second.searchMsPerFrame, w->second.searchMsPerFrame / g->second.searchMsPerFrame,
                    w->second.medianMs, w->second.p99Ms, w->second.medianMs / g->second.medianMs);
    }
    return 0;
}

#pragma once
// The bench's gate defence: the real "FightScene" (field, wall, gate targets, wall archers, towers, the
// hero) at "Level" 12 with N units on the field, half the player's and half the enemy's, drawn at random
// from every template the deployment bar and the wave spawner hold. Every 0.5 s of game time each side
// is topped up to N/2 with fresh units at its end of the field, between frames and untimed; the gate
// cannot fall and the wave cannot be won, so the fight never thins out or ends. Shared by the native
// bench and the browser build's (bench/web/), so both time the same fight.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "battle/AllySpawner.h"
#include "battle/FightManager.h"
#include "battle/Spawner.h"
#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "scenes/AllScenes.h"

namespace bench {

// Seconds of game time fought before the timing starts, and timed.
constexpr double kWarmUp = 3, kMeasured = 20;

// What both benches report of a fight's frame times (milliseconds, in the order they came).
struct FrameFigures {
    double medianMs = 0, p99Ms = 0, simPerWall = 0;  // simulated seconds per wall second, 60 frames a second
};
inline FrameFigures Summarise(std::vector<double> frames) {
    double wall = 0;
    for (double ms : frames) wall += ms;
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))];
    };
    return {at(0.5), at(0.99), static_cast<double>(frames.size()) / 60 / (wall / 1000)};
}

// Keeps a running gate defence at N units, half a side: every 0.5 s of game time each side is topped
// up with fresh units at its end of the field, and the gate and the wave are held so the fight never
// ends. Works on whatever runtime holds the "FightScene" (the bench's headless one, the desktop
// window's with `merlon --bench --units N`).
class Crowd {
public:
    explicit Crowd(int units) : perSide_(units / 2) {
        FightManager& manager = *FightManager::instance;
        AllySpawner& ally = *manager.allySpawner;
        for (auto* kinds : {&ally.infantryPrefab, &ally.spearmanPrefab, &ally.archerPrefab, &ally.magePrefab,
                            &ally.cavaleryPrefab})
            for (const Template& t : *kinds) friendly_.push_back(t);
        Spawner& spawner = *manager.spawner;
        for (size_t i = 0; i < 6 && i < spawner.spawns.size(); ++i) enemy_.push_back(spawner.spawns[i]);
        for (auto& p : ally.friendlySpawnPoint) friendlyAt_.push_back(p->position());
        for (auto& p : spawner.spawnpoints) enemyAt_.push_back(p->position());
    }

    // Before a frame: the fight must go on (the gate holds and the wave is never over), and both sides
    // are topped up when due.
    void Keep(const Runtime& runtime) {
        if (!FightManager::instance) return;
        FightManager& manager = *FightManager::instance;
        manager.gateHealth = 1e9f;
        manager.currentEnemies = 1 << 30;
        if (runtime.activeSceneName() == Scenes::FightScene && Time::time() >= nextTopUp_) {
            TopUp(players_, friendly_, friendlyAt_, Tags::Player);
            TopUp(enemies_, enemy_, enemyAt_, Tags::Enemy);
            nextTopUp_ = Time::time() + 0.5;
        }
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

    int perSide_;
    std::vector<Template> friendly_, enemy_;
    std::vector<Vec3> friendlyAt_, enemyAt_;
    std::vector<Ref<GameObject>> players_, enemies_;
    double nextTopUp_ = 0;
};

// The bench's own fight: a headless runtime at the gate, its crowd kept at N units.
class Fight {
public:
    explicit Fight(int units) {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        SetUp();
        Random::Seed(11);
        RegisterAllScenes(app_.runtime());
        app_.runtime().LoadScene(Scenes::FightScene);
        app_.Frame();
        FightManager::instance->StartFight();
        app_.Frame();
        crowd_.emplace(units);
    }
    ~Fight() { SaveStore::Close(); }

    // The store a fight is set up from: a twelfth wave behind a strong wall with its towers.
    static void SetUp() {
        SaveStore::SetInt(Keys::Level, 12);
        SaveStore::SetInt("wallLevel", 8);
        SaveStore::SetInt("archerLevel", 8);
        SaveStore::SetInt("towerLevel", 1);
    }

    // One frame, timed; the top-up before it is not.
    double Frame() {
        crowd_->Keep(app_.runtime());
        Audio::ClearPlayed();
        Logs::Take();
        auto start = std::chrono::steady_clock::now();
        app_.Frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    Headless app_;
    std::optional<Crowd> crowd_;
};

}  // namespace bench

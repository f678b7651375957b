// The game's real grounds walked on both navigation engines: the desktop's Recast/Detour and the
// browser's grid. Each scene is loaded through the scene loader with one engine selected, its own units
// (their legs as the scene makes them) are sent where they walk in play, and every one must arrive on
// both engines, at nearly the same place and after nearly the same time, so units behave the same on a
// desktop and on a phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "battle/AllySpawner.h"
#include "battle/ArcherScript.h"
#include "battle/EnemyInfantry.h"
#include "battle/FightManager.h"
#include "battle/PlayerInfantry.h"
#include "battle/Ram.h"
#include "battle/Spawner.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Nav.h"
#include "platform/NavBackend.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "scenes/AllScenes.h"
#include "services/CitizenMove.h"
#include "services/Waypoint.h"

namespace {

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// One walk: an agent sent at a time to a point; where and after how long it arrived (-1: never).
struct Walk {
    std::string who;
    Vec3 end;
    double seconds = -1;
};

// A unit the test sends, its walks one after another: each next point once it arrived at the last.
struct Walker {
    NavAgent* legs = nullptr;
    std::function<NavAgent*()> make;  // when set, makes the unit at its sending time (as a deployment does)
    double sendAt = 0;                // game seconds after the first frame
    std::vector<Vec3> route;          // points, in order
    float reach = 0;  // a point counts as reached this close (0: once the legs say they arrived)
    size_t leg = 0;
    double sentAt = -1;
};

// The scene's own units with their game logic switched off, so that only the test moves their legs.
void LegsOnly(GameObject& unit) {
    for (Component* brain : std::initializer_list<Component*>{
             unit.Get<CitizenMove>(), unit.Get<PlayerInfantry>(), unit.Get<ArcherScript>(),
             unit.Get<EnemyInfantry>(), unit.Get<Ram>()})
        if (brain) brain->SetEnabled(false);
}

// A game on one engine with every scene registered, a fresh store and a seeded random source.
class Game {
public:
    explicit Game(Nav::BackendFactory make) : engine_(make) {
        Logs::SetEcho(false);
        Screen::SetSize(1920, 1080);
        SaveStore::OpenInMemory();
        Random::Seed(7);
        RegisterAllScenes(app.runtime());
    }
    ~Game() { SaveStore::Close(); }

    void Load(const char* scene) {
        app.runtime().LoadScene(scene);
        app.Frame();
        Logs::Take();
    }

    // Frames of 1/60 s until every walker has walked its route (or maxSeconds passed); each walk's result.
    std::vector<Walk> Run(std::vector<Walker>& walkers, double maxSeconds) {
        std::vector<Walk> walks;
        std::vector<std::vector<size_t>> index(walkers.size());
        for (size_t i = 0; i < walkers.size(); ++i)
            for (size_t k = 0; k < walkers[i].route.size(); ++k) {
                index[i].push_back(walks.size());
                std::string who =
                    walkers[i].legs ? walkers[i].legs->gameObject().name : "walker " + std::to_string(i);
                walks.push_back({who + " leg " + std::to_string(k), {}, -1});
            }
        const int64_t frames = std::llround(maxSeconds * 60);
        for (int64_t frame = 0; frame <= frames; ++frame) {
            double now = frame / 60.0;
            bool all = true;
            for (size_t i = 0; i < walkers.size(); ++i) {
                Walker& w = walkers[i];
                if (w.leg >= w.route.size()) continue;
                all = false;
                if (w.sentAt < 0) {
                    if (now + 1e-9 < w.sendAt) continue;
                    if (!w.legs) {
                        w.legs = w.make();
                        for (size_t k : index[i])
                            walks[k].who = w.legs->gameObject().name + " " + walks[k].who;
                    }
                    EXPECT_TRUE(w.legs->SetDestination(w.route[w.leg])) << walks[index[i][w.leg]].who;
                    w.sentAt = now;
                } else if (w.legs->hasArrived() || (w.reach > 0 && Flat(w.legs->gameObject().position(),
                                                                        w.route[w.leg]) <= w.reach)) {
                    walks[index[i][w.leg]].end = w.legs->gameObject().position();
                    walks[index[i][w.leg]].seconds = now - w.sentAt;
                    ++w.leg;
                    w.sentAt = -1;
                    w.sendAt = now;
                    if (w.leg < w.route.size()) {
                        EXPECT_TRUE(w.legs->SetDestination(w.route[w.leg])) << walks[index[i][w.leg]].who;
                        w.sentAt = now;
                    }
                }
            }
            if (all) break;
            app.Frame();
        }
        return walks;
    }

    template <class T>
    std::vector<T*> All() {
        std::vector<T*> found;
        app.runtime().ForEachObject([&](GameObject& o) {
            if (T* t = o.Get<T>()) found.push_back(t);
        });
        return found;
    }

private:
    struct Engine {
        explicit Engine(Nav::BackendFactory make) { Nav::UseBackend(make); }
        ~Engine() { Nav::UseBackend(nullptr); }
    } engine_;  // before the app: its runtime installs the service

public:
    Headless app;
};

// ---- the scenes -------------------------------------------------------------------------------------

// The city's citizens stroll their street graph: from where the scene puts each, along a fixed round of
// street corners (the successors taken in turn rather than drawn, so both engines walk the same round).
// A corner is reached where the citizen turns in play: on touching the corner's volume.
std::vector<Walk> CityStroll(Game& game) {
    game.app.runtime().LoadScene(Scenes::City);  // the first scene switches in at once
    std::vector<Walker> walkers;
    int n = 0;
    for (CitizenMove* citizen : game.All<CitizenMove>()) {
        GameObject* corner = citizen->waypoint.get();
        LegsOnly(citizen->gameObject());
        Walker w;
        w.legs = citizen->gameObject().Get<NavAgent>();
        if (corner)
            w.reach =
                corner->Get<SphereCollider>()->radius + citizen->gameObject().Get<SphereCollider>()->radius;
        for (int leg = 0; leg < 3 && corner; ++leg) {
            w.route.push_back(corner->position());
            const auto& next = corner->Get<Waypoint>()->nextWaypoint;
            corner = next.empty() ? nullptr : next[static_cast<size_t>(n + leg) % next.size()].get();
        }
        walkers.push_back(w);
        ++n;
    }
    EXPECT_GE(walkers.size(), 3u);
    game.app.Frame();
    return game.Run(walkers, 100);
}

// Squads sent to a formation, each squad of one unit per spawn point: the fastest kind first, the others
// `interval` seconds apart from `start` on, so that none overtakes another in its lane on the way (see
// docs/decisions.md: overtaking is where the two engines still part). Each squad takes a row of places
// `spacing` apart across; the first the row at `first`, the furthest along the way, and each later one
// the next row back (`back`: +1 or -1 along z), so that none has to walk through a squad already
// standing. Units are made at their sending time, as a deployment makes them.
struct Squad {
    Template kind;
    std::vector<Vec3> spawns;
};
std::vector<Walker> Formation(const std::vector<Squad>& squads, double start, double interval, Vec3 first,
                              float back, float spacing) {
    auto speed = [](const Template& kind) {
        GameObject& probe = kind.Instantiate({1000, 0, 1000});  // off the ground: it never joins the crowd
        float s = probe.Get<NavAgent>()->speed;
        Destroy(probe);
        return s;
    };
    std::vector<std::pair<float, size_t>> order;  // speed, squad
    for (size_t k = 0; k < squads.size(); ++k) order.push_back({speed(squads[k].kind), k});
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Walker> walkers;
    for (size_t r = 0; r < order.size(); ++r) {
        const Squad& squad = squads[order[r].second];
        const size_t n = squad.spawns.size();
        for (size_t p = 0; p < n; ++p) {
            float across = (static_cast<float>(p) - (static_cast<float>(n) - 1) / 2) * spacing;
            float along = static_cast<float>(r) * spacing * back;
            Walker w;
            w.make = [kind = squad.kind, at = squad.spawns[p]] {
                GameObject& unit = kind.Instantiate(at);
                LegsOnly(unit);
                return unit.Get<NavAgent>();
            };
            w.sendAt = start + interval * static_cast<double>(r);
            w.route = {first + Vec3{across, 0, along}};
            walkers.push_back(w);
        }
    }
    return walkers;
}

// The gate defence's own soldiers: the hero at his spawn and a squad of each kind at the friendly spawn
// points as the deployment bar makes them, a second apart, formed up from the rally point outwards.
std::vector<Walk> FightSquads(Game& game) {
    game.Load(Scenes::FightScene);
    FightManager& fight = *FightManager::instance;
    AllySpawner& ally = *fight.allySpawner;
    GameObject* rally = FindWithTag(Tags::RallyPoint);
    EXPECT_NE(rally, nullptr);
    std::vector<Vec3> spawns;
    for (const auto& point : ally.friendlySpawnPoint) spawns.push_back(point->position());
    std::vector<Squad> squads = {{fight.king, {fight.friendlySpawnPosition}}};
    for (const auto* kind : {&ally.infantryPrefab, &ally.spearmanPrefab, &ally.archerPrefab, &ally.magePrefab,
                             &ally.cavaleryPrefab})
        squads.push_back({kind->front(), spawns});
    constexpr float kSpacing = 2.2f;
    Vec3 head = rally->position() + Vec3{0, 0, kSpacing * static_cast<float>(squads.size() - 1)};
    std::vector<Walker> walkers = Formation(squads, 0, 1, head, -1, kSpacing);
    Time::SetTimeScale(1);
    return game.Run(walkers, 60);
}

// The enemy's wave: the ram from the middle spawn point to the gate's ram point, then, once it is well
// on its way, a squad of each other kind at the enemy's spawn points two seconds apart, formed up before
// the gate where the first ones strike it.
std::vector<Walk> FightWave(Game& game) {
    game.Load(Scenes::FightScene);
    FightManager& fight = *FightManager::instance;
    Spawner& spawner = *fight.spawner;
    GameObject& targets = fight.gateAttackPoints.Instantiate(fight.gatePosition);
    Vec3 ramPoint{};
    for (const auto& child : targets.children())
        if (child->tag == Tags::Rammable) ramPoint = child->position();
    std::vector<Vec3> spawns;
    for (const auto& point : spawner.spawnpoints) spawns.push_back(point->position());
    std::vector<Squad> squads;
    for (size_t k = 0; k < spawner.spawns.size(); ++k)
        if (k != 6) squads.push_back({spawner.spawns[k], spawns});
    // The ram walks the field in about half a minute; the fastest riders take ten seconds.
    constexpr double kHeadStart = 24;
    std::vector<Walker> walkers =
        Formation(squads, kHeadStart, 2, fight.gatePosition + Vec3{0, 0, 4}, 1, 2.4f);
    GameObject& ram = spawner.spawns[6].Instantiate(spawner.spawnpoints[1]->position());
    LegsOnly(ram);
    Walker w;
    w.legs = ram.Get<NavAgent>();
    w.route = {ramPoint};
    walkers.push_back(w);
    Time::SetTimeScale(1);
    return game.Run(walkers, 90);
}

struct Case {
    const char* name;
    std::function<std::vector<Walk>(Game&)> walk;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NavScenesTest : public ::testing::TestWithParam<Case> {};

TEST_P(NavScenesTest, EveryUnitArrivesOnBothEnginesAtTheSamePlaceInAboutTheSameTime) {
    std::vector<Walk> detour, grid;
    {
        Game game(&MakeDetourNavBackend);
        detour = GetParam().walk(game);
    }
    {
        Game game(&MakeGridNavBackend);
        grid = GetParam().walk(game);
    }
    ASSERT_EQ(detour.size(), grid.size());
    ASSERT_FALSE(detour.empty());
    for (size_t i = 0; i < detour.size(); ++i) {
        SCOPED_TRACE(detour[i].who);
        if (detour[i].seconds < 0 || grid[i].seconds < 0) {
            ADD_FAILURE() << "not arrived on " << (detour[i].seconds < 0 ? "Detour" : "the grid");
            continue;
        }
        EXPECT_LE(Flat(detour[i].end, grid[i].end), 0.5f);
        EXPECT_NEAR(grid[i].seconds, detour[i].seconds, 0.1 * detour[i].seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, NavScenesTest,
                         ::testing::Values(Case{"CityCitizens", &CityStroll},
                                           Case{"FightSquads", &FightSquads}, Case{"FightWave", &FightWave}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

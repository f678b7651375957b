// The citizens of the real city: every street corner leads on, and each citizen keeps walking from
// corner to corner instead of standing stuck against a building or a wall.
#include <map>

#include "platform/Nav.h"
#include "scenes/CityFixture.h"
#include "services/CitizenMove.h"
#include "services/Waypoint.h"

namespace {

using CityCitizensTest = CityFixture;

float CitizenSpeed(CitizenMove& walker) { return walker.gameObject().Get<NavAgent>()->speed; }

TEST_F(CityCitizensTest, CitizensWanderTheStreetsWithoutEnd) {
    LoadCity();
    std::vector<CitizenMove*> walkers;
    std::vector<GameObject*> corners;
    app.runtime().ForEachObject([&](GameObject& o) {
        if (CitizenMove* walker = o.Get<CitizenMove>()) walkers.push_back(walker);
        if (o.Get<Waypoint>()) corners.push_back(&o);
    });
    ASSERT_GE(walkers.size(), 3u);
    ASSERT_FALSE(corners.empty());
    for (GameObject* corner : corners) {
        EXPECT_EQ(corner->tag, Tags::Waypoint) << corner->name;
        EXPECT_FALSE(corner->Get<Waypoint>()->nextWaypoint.empty()) << corner->name;
    }

    // Three quarters of a minute: long enough to stroll from one corner past the next.
    std::map<CitizenMove*, int> turns;
    std::map<CitizenMove*, float> walked;
    for (int frame = 0; frame < 45 * 60; ++frame) {
        std::map<CitizenMove*, std::pair<Vec3, GameObject*>> before;
        for (CitizenMove* w : walkers) before[w] = {w->gameObject().position(), w->waypoint.get()};
        app.Frame();
        for (CitizenMove* w : walkers) {
            walked[w] += Vec3::Distance(w->gameObject().position(), before[w].first);
            if (w->waypoint.get() != before[w].second) ++turns[w];
        }
    }
    for (CitizenMove* w : walkers) {
        EXPECT_GE(turns[w], 1) << w->gameObject().name;
        EXPECT_GT(walked[w], 45 * CitizenSpeed(*w) * 0.6f) << w->gameObject().name;  // rarely held up
    }
}

}  // namespace

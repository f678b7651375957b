// The battles' screens leave the field's action in sight on every phone shape: no control, counter or
// text of the HUD lies over the strip where the enemy arrives (the gate defence, the invasion) nor over
// the settlement's gate the invasion storms, each found in the scene and seen through its camera; and
// the first defence's advisor speaks from beside the field, not over the enemy's way in nor over the
// ground between the rally banner and the wall where the two sides meet.
#include <algorithm>

#include "platform/Camera.h"
#include "scenes/CityFixture.h"
#include "scenes/Common.h"
#include "scenes/HudClear.h"

using hud_clear::ExpectClear;
using hud_clear::ScreenShape;

namespace {

struct Battle {
    const char* scene;
    const char* start;
    bool enemyGate;  // the invasion storms one
};
const Battle kBattles[] = {
    {Scenes::FightScene, "FightManager.StartFight", false},
    {Scenes::InvasionScene, "InvasionManager.StartInvasion", true},
};

class BattleHudTest : public CityFixture, public ::testing::WithParamInterface<ScreenShape> {
protected:
    // The screen rectangle of a world box seen by the main camera, clipped to the screen; empty when
    // it lies off the screen or behind the camera.
    // With `whole`, only a box all of whose height is on the screen counts.
    static std::optional<ScreenRect> Seen(Vec3 lo, Vec3 hi, bool whole = false) {
        const Camera* camera = Camera::main();
        if (!camera) return std::nullopt;
        ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (int i = 0; i < 8; ++i) {
            Vec3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            Vec3 s = camera->WorldToScreenPoint(p);
            if (s.z <= 0) return std::nullopt;
            r = {std::min(r.xMin, s.x), std::min(r.yMin, s.y), std::max(r.xMax, s.x), std::max(r.yMax, s.y)};
        }
        if (whole && (r.yMin < 0 || r.yMax > float(Screen::height()))) return std::nullopt;
        r = {std::max(r.xMin, 0.f), std::max(r.yMin, 0.f), std::min(r.xMax, float(Screen::width())),
             std::min(r.yMax, float(Screen::height()))};
        if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
        return r;
    }
    // Where the enemy comes into sight: the band across its spawn points, a soldier's height and a few
    // strides deep, moved from the spawn points toward the camera until it first shows whole on the
    // screen (a view that keeps the spawn points themselves beyond its top edge sees them arrive there).
    std::optional<ScreenRect> ArrivalStrip() {
        Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 2, -1e9f};
        int found = 0;
        for (int i = 0; i < 3; ++i) {
            GameObject* p = app.runtime().FindByName("EnemySpawnPoint" + std::to_string(i));
            if (!p) continue;
            ++found;
            Vec3 at = p->position();
            lo = {std::min(lo.x, at.x - 2), 0, std::min(lo.z, at.z - 4)};
            hi = {std::max(hi.x, at.x + 2), 2, std::max(hi.z, at.z + 2)};
        }
        EXPECT_EQ(found, 3) << "the scene's spawn points";
        const float towardCamera =
            Camera::main() && Camera::main()->gameObject().position().z < lo.z ? -1 : 1;
        for (float step = 0; step <= 40; step += 1) {
            const Vec3 shift{0, 0, towardCamera * step};
            if (auto seen = Seen(lo + shift, hi + shift, true)) return seen;
        }
        return std::nullopt;
    }
    std::optional<ScreenRect> EnemyGate() {
        GameObject* gate = app.runtime().FindByName("EnemyGate");
        EXPECT_NE(gate, nullptr);
        if (!gate) return std::nullopt;
        Vec3 at = gate->position();
        return Seen(at + Vec3{-3, 0, -0.5f}, at + Vec3{3, 4.5f, 0.5f});
    }
};

TEST_P(BattleHudTest, TheHudLeavesTheArrivalStripAndTheEnemyGateInSight) {
    Screen::SetSize(GetParam().width, GetParam().height);
    for (const Battle& b : kBattles) {
        SCOPED_TRACE(b.scene);
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        SaveStore::SetInt(Keys::FightSceneTutorialProgress, 9);
        SaveStore::SetInt(Keys::Level, 2);
        SaveStore::SetInt(Keys::EnemyGateHealth, 500);
        Load(b.scene);
        for (const char* moment : {"before the start", "in the fight"}) {
            SCOPED_TRACE(moment);
            if (std::string(moment) == "in the fight") {
                ASSERT_EQ(Pressed(b.start), "pressed");
                app.Step(0.5);
            }
            auto strip = ArrivalStrip();
            ASSERT_TRUE(strip) << "the enemy arrives in sight";
            ExpectClear(*strip, "the arrival strip");
            if (b.enemyGate) {
                auto gate = EnemyGate();
                ASSERT_TRUE(gate) << "the enemy gate is in sight";
                ExpectClear(*gate, "the enemy gate");
            }
        }
    }
}

TEST_P(BattleHudTest, TheAdvisorSpeaksFromBesideTheField) {
    Screen::SetSize(GetParam().width, GetParam().height);
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    SaveStore::SetInt(Keys::TutorialProgress, 10);  // sent out of the city's tutorial to a first defence
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 0);
    Load(Scenes::FightScene);
    app.Step(0.5);
    GameObject* advisor = app.runtime().FindByName("TutorialPanel");
    ASSERT_TRUE(advisor && Ui::IsVisible(*advisor));
    const ScreenRect panel = *Ui::ScreenRectOf(*advisor);
    auto meets = [&](const ScreenRect& area) {
        return std::min(panel.xMax, area.xMax) > std::max(panel.xMin, area.xMin) + 0.5f &&
               std::min(panel.yMax, area.yMax) > std::max(panel.yMin, area.yMin) + 0.5f;
    };
    auto strip = ArrivalStrip();
    ASSERT_TRUE(strip);
    EXPECT_FALSE(meets(*strip)) << "the advisor covers the enemy's way in";
    GameObject* rally = app.runtime().FindByName("RallyPoint");
    ASSERT_NE(rally, nullptr);
    const Vec3 at = rally->position();
    auto front = Seen({at.x - 3, 0, -1}, {at.x + 3, 2, at.z});
    ASSERT_TRUE(front);
    EXPECT_FALSE(meets(*front)) << "the advisor covers where the two sides meet (" << panel.xMin << ","
                                << panel.yMin << "–" << panel.xMax << "," << panel.yMax << " over "
                                << front->xMin << "," << front->yMin << "–" << front->xMax << ","
                                << front->yMax << ")";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BattleHudTest,
                         ::testing::Values(ScreenShape{"Landscape", 1920, 1080}, ScreenShape{"LandscapeWide", 2340, 1080},
                                           ScreenShape{"Portrait", 1080, 1920}, ScreenShape{"PortraitTall", 1080, 2340}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The battle scenes' cameras, and the castle's over its town, pan sideways: A and D, and a drag across the
// ground where the scene has the side-on drag, within each scene's limits, in both orientations; height
// and distance stay, and a press that starts on a control moves nothing.
#include "platform/Camera.h"
#include "scenes/CityFixture.h"

namespace {

struct PannedScene {
    const char* scene;
    float minX, maxX;
    bool sideOnDrag;           // the invasion drags with its own camera instead
    const char* start;         // the fight's start control, where there is one
    float startX[2] = {0, 0};  // where the camera opens, in landscape and upright
};
const PannedScene kPanned[] = {
    {Scenes::FightScene, -12, 12, true, "FightManager.StartFight"},
    {Scenes::DungeonScene, -5, 5, true, nullptr},
    {Scenes::MonsterHuntScene, -8, 8, true, "MonsterHuntManager.StartMonsterHunt"},
    {Scenes::InvasionScene, -14, 14, false, "InvasionManager.StartInvasion"},
    {Scenes::CastleScene, -8, 14, true, nullptr, {4, -3}},
};

class BattleCamerasTest : public CityFixture, public ::testing::WithParamInterface<bool> {
protected:
    GameObject& View() { return Camera::main()->gameObject(); }
    void Hold(Key key, double seconds) {
        Input::QueueKeyDown(key);
        app.Step(seconds);
        Input::QueueKeyUp(key);
        app.Frame();
    }
    void Drag(Vec2 from, Vec2 to) {
        Input::QueuePointerDown(from);
        app.Frame();
        for (int i = 1; i <= 10; ++i) {
            Input::QueuePointerMove(from + (to - from) * (static_cast<float>(i) / 10.f));
            app.Frame();
        }
        Input::QueuePointerUp(to);
        app.Frame();
    }
};

TEST_P(BattleCamerasTest, TheFieldPansSidewaysWithinItsLimits) {
    if (GetParam()) Screen::SetSize(1080, 1920);
    const Vec2 middle{static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
    for (const PannedScene& s : kPanned) {
        SCOPED_TRACE(s.scene);
        // A player past the tutorials, and a settlement's gate that holds while the camera is tried.
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        SaveStore::SetInt(Keys::FightSceneTutorialProgress, 9);
        SaveStore::SetInt(Keys::Level, 2);
        SaveStore::SetInt(Keys::EnemyGateHealth, 500);
        Load(s.scene);
        // The keys scroll in game time, which stands still before a fight; the fight's screen also
        // leaves the middle of the field free for a drag.
        if (s.start) {
            ASSERT_EQ(Pressed(s.start), "pressed");
        }
        Time::SetTimeScale(1);
        const Vec3 start = View().position();
        EXPECT_EQ(start.x, s.startX[GetParam() ? 1 : 0]);
        Hold(Key::D, 2);
        const float step = 30.f / 60.f;  // one frame of the keys
        EXPECT_GE(View().position().x, s.maxX - 1e-3f);
        EXPECT_LE(View().position().x, s.maxX + step);
        EXPECT_EQ(View().position().y, start.y);
        EXPECT_EQ(View().position().z, start.z);
        Hold(Key::A, 2);
        EXPECT_LE(View().position().x, s.minX + 1e-3f);
        EXPECT_GE(View().position().x, s.minX - step);
        Hold(Key::D, 0.1);
        const float before = View().position().x;
        if (s.sideOnDrag) {
            // A drag to the left pulls the field left: the camera goes right, as far as the limit.
            Drag(middle + Vec2{120, 0}, middle - Vec2{120, 0});
            EXPECT_GT(View().position().x, before + 1);
            EXPECT_LE(View().position().x, s.maxX);
            EXPECT_NEAR(View().position().y, start.y, 1e-4);
            EXPECT_NEAR(View().position().z, start.z, 1e-4);
            Drag(middle - Vec2{600, 0}, middle + Vec2{600, 0});
            EXPECT_GE(View().position().x, s.minX);
        }
        // A press on a control, dragged across the screen, is the control's.
        Button* control = Ui::VisibleButtons().front();
        auto rect = Ui::ScreenRectOf(control->gameObject());
        ASSERT_TRUE(rect);
        const float at = View().position().x;
        Vec2 centre{(rect->xMin + rect->xMax) / 2, (rect->yMin + rect->yMax) / 2};
        Drag(centre, centre + Vec2{400, 0});
        EXPECT_EQ(View().position().x, at) << control->label();
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, BattleCamerasTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portrait" : "Landscape"; });

}  // namespace

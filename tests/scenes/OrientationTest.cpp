// Turning the phone: the city's canvas takes the upright reference and its controls their upright places
// at the next frame, a panel shown after the turn opens in the new layout, and turning back restores
// the landscape layout exactly.
#include "scenes/CityFixture.h"
#include "scenes/Orientation.h"

namespace {

using OrientationTest = CityFixture;

TEST_F(OrientationTest, TheCityFollowsThePhoneAsItTurns) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    auto rectOf = [&](const std::string& name) { return *Ui::ScreenRectOf(Find(name)); };
    const ScreenRect pause = rectOf("PauseButton"), bar = rectOf("ResourceBar");

    Screen::SetSize(1080, 1920);
    app.Frame();
    EXPECT_EQ(Find("CityCanvas").Get<UiCanvas>()->referenceResolution, (Vec2{1080, 1920}));
    ScreenRect upright = rectOf("PauseButton");
    EXPECT_FLOAT_EQ(upright.width(), pause.width()) << "full size, not shrunk to the landscape layout";
    EXPECT_FLOAT_EQ(upright.xMax, 1080 - 12);
    EXPECT_FLOAT_EQ(rectOf("ResourceBar").width(), 1080);
    EXPECT_GT(rectOf("ResourceBar").height(), bar.height()) << "two rows upright";
    // The food balance moved down to the second row, under the king.
    EXPECT_LT(rectOf("FoodCell").yMax, rectOf("KingButton").yMin);

    // A panel hidden during the turn opens upright.
    ASSERT_EQ(Pressed("CityBuilder.ShowPausePanel"), "pressed");
    ScreenRect sheet = *Ui::ScreenRectOf(*Find("PausePanel").Find("Sheet"));
    EXPECT_GT(sheet.height(), sheet.width());
    EXPECT_LE(sheet.width(), 1040);
    ASSERT_EQ(Pressed("CityBuilder.HidePausePanel"), "pressed");

    Screen::SetSize(1920, 1080);
    app.Frame();
    EXPECT_EQ(Find("CityCanvas").Get<UiCanvas>()->referenceResolution, (Vec2{1920, 1080}));
    EXPECT_EQ(rectOf("PauseButton"), pause);
    EXPECT_EQ(rectOf("ResourceBar"), bar);
}

}  // namespace

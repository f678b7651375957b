// The city camera in the real city scene: taps on buildings and the building view, the drag pan with its
// limits, and the carousel with its labels.
#include "city/CityBuildingcollider.h"
#include "platform/Camera.h"
#include "scenes/CityFixture.h"

namespace {

class CityCameraControllerTest : public CityFixture {
protected:
    GameObject& camera() { return *view().camera; }
    bool SameView(const GameObject& point) {
        return camera().position() == point.position() && camera().rotation() == point.rotation();
    }
    bool InOverview() { return SameView(*view().topDownCameraPosition) && !view().buildingView; }
};

TEST_F(CityCameraControllerTest, TheCityStartsInTheOverview) {
    LoadCity();
    EXPECT_TRUE(InOverview());
    EXPECT_EQ(Camera::main()->gameObject().name, camera().name);
    EXPECT_FALSE(view().openBuildingButton->activeSelf());
    EXPECT_FALSE(view().returnButton->activeSelf());
    EXPECT_TRUE(view().buildingNamesCanvas->activeSelf());
}

TEST_F(CityCameraControllerTest, ATapOnEachBuildingFocusesItAndSelectsItsPlot) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    for (const auto& row : Buildings::Table) {
        SCOPED_TRACE(row.tapName);
        TapBuilding(row.tapName);
        EXPECT_TRUE(view().buildingView);
        EXPECT_EQ(view().selectedBuildingIndex, row.plot);
        EXPECT_TRUE(SameView(*view().cameraPoint[static_cast<size_t>(row.plot)]));
        EXPECT_TRUE(Visible("OpenBuildingButton"));
        EXPECT_TRUE(Visible("ReturnButton"));
        EXPECT_FALSE(view().buildingNamesCanvas->activeSelf());
        EXPECT_EQ(city().buildingNameText->text, city().buildingNames[static_cast<size_t>(row.plot)]);
        EXPECT_EQ(Pressed("CityCameraController.SetTopDownCamera"), "pressed");
        EXPECT_TRUE(InOverview());
        EXPECT_FALSE(Visible("OpenBuildingButton"));
        EXPECT_TRUE(view().buildingNamesCanvas->activeSelf());
    }
}

TEST_F(CityCameraControllerTest, BuildingsIgnoreTapsUntilTheTutorialHandsOver) {
    for (int step : {0, 5, 11}) {
        SCOPED_TRACE(step);
        SaveStore::SetInt(Keys::TutorialProgress, step);
        LoadCity();
        TapBuilding("keep");
        EXPECT_TRUE(InOverview());
        EXPECT_EQ(view().selectedBuildingIndex, 0);
    }
}

TEST_F(CityCameraControllerTest, TapsInBuildingViewAreIgnored) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    view().ClickOnBuilding("keep");
    EXPECT_EQ(view().selectedBuildingIndex, 3);
    view().ClickOnBuilding("farm");
    EXPECT_EQ(view().selectedBuildingIndex, 3);
    EXPECT_TRUE(SameView(*view().cameraPoint[3]));

    view().SetTopDownCamera();
    view().ClickOnBuilding("keep");
    EXPECT_EQ(view().selectedBuildingIndex, 3);
    EXPECT_TRUE(SameView(*view().cameraPoint[3]));
}

TEST_F(CityCameraControllerTest, AnUnknownTapNameEntersBuildingViewWithoutMoving) {
    LoadCity();
    view().selectedBuildingIndex = 5;
    view().ClickOnBuilding("castle");
    EXPECT_TRUE(view().buildingView);
    EXPECT_EQ(view().selectedBuildingIndex, 5);
    EXPECT_TRUE(SameView(*view().topDownCameraPosition));
}

TEST_F(CityCameraControllerTest, ADragThatEndsOverABuildingIsNoTap) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    Vec2 granary = *Physics::TapPoint(Find("granary"));
    // Pressed on the granary, dragged well past a fingertip's wobble and released still over it: the tap
    // area sees a tap, the camera sees a drag.
    Drag(granary, granary + Vec2{60, 0}, 3);
    EXPECT_TRUE(view().cameraDidMove);
    EXPECT_FALSE(view().buildingView);
    // The next press that stays put is a tap again.
    TapBuilding("granary");
    EXPECT_FALSE(view().cameraDidMove);
    EXPECT_TRUE(view().buildingView);
    EXPECT_EQ(view().selectedBuildingIndex, 9);
}

// A fingertip wobbles on every tap. Within the dead zone (2% of the screen's shorter side: 21.6 pixels on
// 1920×1080) the press is still a tap on the building; beyond it, a drag.
TEST_F(CityCameraControllerTest, AWobbleWithinTheDeadZoneIsStillATap) {
    struct Case {
        Vec2 wobble;
        bool tap;
    };
    const Case cases[] = {
        {{0, 0}, true},   {{1, 0}, true},    {{0, -6}, true},   {{21, 0}, true},  {{15, 15}, true},
        {{23, 0}, false}, {{0, -23}, false}, {{16, 16}, false}, {{60, 0}, false},
    };
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wobble.x << "," << c.wobble.y);
        LoadCity();
        Vec2 granary = *Physics::TapPoint(Find("granary"));
        Drag(granary, granary + c.wobble, 2);
        EXPECT_EQ(view().cameraDidMove, !c.tap);
        EXPECT_EQ(view().buildingView, c.tap);
        if (c.tap) {
            EXPECT_EQ(view().selectedBuildingIndex, 9);
        }
    }
}

// The dead zone forgives a wobble, not a pan: the view follows the finger inside it, and a press that
// went beyond it stays a drag even when the finger comes back to where it began.
TEST_F(CityCameraControllerTest, ThePanFollowsInsideTheDeadZoneAndADragStaysADrag) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    Vec3 start = camera().position();
    Vec2 granary = *Physics::TapPoint(Find("granary"));
    Input::QueuePointerDown(granary);
    app.Frame();
    Input::QueuePointerMove(granary + Vec2{10, 0});
    app.Frame();
    EXPECT_LT(camera().position().x, start.x);
    EXPECT_FALSE(view().cameraDidMove);
    Input::QueuePointerMove(granary + Vec2{200, 0});
    app.Frame();
    Input::QueuePointerMove(granary + Vec2{2, 0});
    app.Frame();
    Input::QueuePointerUp(granary + Vec2{2, 0});
    app.Frame();
    EXPECT_TRUE(view().cameraDidMove);
    EXPECT_FALSE(view().buildingView);
}

// The tutorial focuses buildings itself, from its own controls: a still press anywhere, on a control as
// much as on the city, ends what an earlier drag left behind.
TEST_F(CityCameraControllerTest, AStillPressOnAControlClearsAnEarlierDrag) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    Drag({700, 600}, {900, 600});
    ASSERT_TRUE(view().cameraDidMove);
    Vec3 panned = camera().position();
    TapAt(Ui::ScreenRectOf(Find("ResourceBar"))->center());  // on the bar, between its controls
    EXPECT_FALSE(view().cameraDidMove);
    EXPECT_EQ(camera().position(), panned);  // a press on the overlay never pans
    view().ClickOnBuilding("keep");
    EXPECT_TRUE(view().buildingView);
    EXPECT_EQ(view().selectedBuildingIndex, 3);

    // A drag that starts on a control moves nothing, but it is still no tap.
    view().SetTopDownCamera();
    Vec3 overview = camera().position();
    Drag(Ui::ScreenRectOf(Find("ResourceBar"))->center(), {1400, 600});
    EXPECT_EQ(camera().position(), overview);
    EXPECT_TRUE(view().cameraDidMove);
}

TEST_F(CityCameraControllerTest, DraggingPansAlongXOnceTheTutorialHasBegun) {
    const Vec2 from{960, 620}, to{1160, 620};
    SaveStore::SetInt(Keys::TutorialProgress, 0);
    LoadCity();
    Vec3 start = camera().position();
    Drag(from, to);
    EXPECT_EQ(camera().position(), start);

    SaveStore::SetInt(Keys::TutorialProgress, 1);
    LoadCity();
    Drag(from, to);
    Vec3 moved = camera().position();
    EXPECT_LT(moved.x, start.x - 1);  // the city follows the finger
    EXPECT_EQ(moved.y, start.y);
    EXPECT_EQ(moved.z, start.z);
    // Dragging back by the same amount brings the camera back.
    Drag(to, from);
    EXPECT_NEAR(camera().position().x, start.x, 1e-3f);
}

TEST_F(CityCameraControllerTest, ThePanStopsAtItsLimits) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    Vec3 start = camera().position();
    Drag({100, 620}, {1800, 620});
    EXPECT_EQ(camera().position().x, view().minX);
    Drag({1800, 620}, {100, 620});
    Drag({1800, 620}, {100, 620});
    EXPECT_EQ(camera().position().x, view().maxX);
    EXPECT_EQ(camera().position().y, start.y);
    EXPECT_EQ(camera().position().z, start.z);
}

TEST_F(CityCameraControllerTest, PressesOnControlsAndInBuildingViewDoNotPan) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    Vec3 start = camera().position();
    Drag({960, 1040}, {1400, 1040});  // along the resource bar
    EXPECT_EQ(camera().position(), start);

    TapBuilding("keep");
    ASSERT_TRUE(view().buildingView);
    Vec3 atKeep = camera().position();
    Drag({960, 620}, {1400, 620});
    EXPECT_EQ(camera().position(), atKeep);
}

// The carousel rules, step by step: (start index, inverted, operation) → (index, inverted).
TEST_F(CityCameraControllerTest, TheCarouselFlipsAtItsEnds) {
    struct Case {
        int from;
        bool inverted;
        bool left;
        int to;
        bool invertedAfter;
    };
    const Case cases[] = {
        {7, false, true, 8, true},    // into the front row: flips
        {8, true, true, 7, false},    // and straight back
        {15, true, false, 0, false},  // round the east end
        {0, false, false, 15, true},  // and back again
        {3, false, true, 4, false},  {3, false, false, 2, false}, {10, true, true, 9, true},
        {10, true, false, 11, true}, {0, true, true, 15, true},   {15, false, true, 0, false},
        {14, true, false, 15, true},
    };
    LoadCity();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << (c.inverted ? " inverted " : " ") << (c.left ? "left" : "right"));
        view().selectedBuildingIndex = c.from;
        view().inverted = c.inverted;
        city().buildingNamesInverted = c.inverted;
        if (c.left)
            view().MoveLeft();
        else
            view().MoveRight();
        EXPECT_EQ(view().selectedBuildingIndex, c.to);
        EXPECT_EQ(view().inverted, c.invertedAfter);
        EXPECT_EQ(city().buildingNamesInverted, c.invertedAfter);
    }
    view().selectedBuildingIndex = 4;
    view().inverted = false;
    view().MoveCamera();
    EXPECT_EQ(view().selectedBuildingIndex, 5);
}

TEST_F(CityCameraControllerTest, EachArrowsLabelNamesWhereItLeads) {
    LoadCity();
    const auto& names = city().buildingNames;
    view().selectedBuildingIndex = 0;
    city().buildingNamesInverted = false;
    city().SetBuildingNameText();
    EXPECT_EQ(city().buildingNameText->text, names[0]);
    EXPECT_EQ(city().rightBuildingNameText->text, names[15]);
    EXPECT_EQ(city().leftBuildingNameText->text, names[1]);
    city().InvertBuildingNames();
    EXPECT_EQ(city().leftBuildingNameText->text, names[15]);
    EXPECT_EQ(city().rightBuildingNameText->text, names[1]);

    // Whatever the orientation, the label beside an arrow names the plot that arrow selects.
    for (int start : {0, 6, 7, 8, 12, 15}) {
        for (bool inverted : {false, true}) {
            for (bool left : {false, true}) {
                view().selectedBuildingIndex = start;
                view().inverted = city().buildingNamesInverted = inverted;
                city().SetBuildingNameText();
                std::string promised =
                    left ? city().leftBuildingNameText->text : city().rightBuildingNameText->text;
                if (left)
                    view().MoveLeft();
                else
                    view().MoveRight();
                EXPECT_EQ(names[static_cast<size_t>(view().selectedBuildingIndex)], promised)
                    << start << " " << inverted << " " << left;
            }
        }
    }
}

TEST_F(CityCameraControllerTest, TheCarouselTakesTheCameraToPlotsWithAViewpoint) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    TapBuilding("workshop");
    EXPECT_EQ(Pressed("CityCameraController.MoveLeft"), "pressed");
    EXPECT_EQ(view().selectedBuildingIndex, 8);
    EXPECT_TRUE(SameView(*view().cameraPoint[8]));
    EXPECT_EQ(Pressed("CityBuilder.OpenBuildingCanvas"), "pressed");
    EXPECT_TRUE(city().buildingCanvas[8]->activeSelf());
    city().ClosePreviousCanvas();

    // The open ground of plots 14 and 15 has no viewpoint: the camera stays where it was.
    view().ClickOnBuilding("library");
    view().SetTopDownCamera();
    view().ClickOnBuilding("library");
    view().MoveRight();
    EXPECT_EQ(view().selectedBuildingIndex, 14);
    EXPECT_TRUE(SameView(*view().cameraPoint[13]));
}

TEST_F(CityCameraControllerTest, ATappedPlotSetsTheCarouselToItsRow) {
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    LoadCity();
    TapBuilding("house");
    EXPECT_TRUE(view().inverted);
    EXPECT_EQ(city().leftBuildingNameText->text, city().buildingNames[9]);
    EXPECT_EQ(city().rightBuildingNameText->text, city().buildingNames[11]);
    view().SetTopDownCamera();
    TapBuilding("keep");
    EXPECT_FALSE(view().inverted);
    EXPECT_EQ(city().leftBuildingNameText->text, city().buildingNames[4]);
}

}  // namespace

// Touches and clicks from SDL reach the game where the player sees them: a finger on a building
// focuses it, a finger on a control presses it, on a high-DPI window as on a plain one.
#include <gtest/gtest.h>

#include <sstream>

#include "app/desktop/SdlInput.h"
#include "app/headless/Driver.h"
#include "city/CityBuilder.h"
#include "city/CityCameraController.h"
#include "platform/Physics.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {

TEST(SdlInputFeed, ConvertsWindowPointsAndTouchesToPixelsWithYUp) {
    SdlInputFeed feed;
    feed.SetSizes(640, 360, 1280, 720);  // a high-DPI window: two pixels per point
    Vec2 p = feed.FromWindow(100, 50);
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_FLOAT_EQ(p.y, 720 - 100);
    Vec2 t = feed.FromTouch(0.25f, 0.1f);
    EXPECT_FLOAT_EQ(t.x, 320);
    EXPECT_FLOAT_EQ(t.y, 720 * 0.9f);
    EXPECT_EQ(SdlInputFeed::KeyOf(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(SdlInputFeed::KeyOf(SDLK_AC_BACK), Key::Escape) << "a phone's back control is the back key";
    EXPECT_EQ(SdlInputFeed::KeyOf(SDLK_RETURN), Key::Enter);
    EXPECT_EQ(SdlInputFeed::KeyOf(SDLK_F1), std::nullopt);
}

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        feed.SetSizes(640, 360, 1280, 720);
        for (const char* line :
             {"store set tutorialProgress int 20", "start", "until scene City 10", "step 1"})
            ASSERT_TRUE(driver.RunLine(line)) << line << "\n" << err.str();
    }
    Runtime& runtime() { return driver.app()->runtime(); }
    void Step(double seconds = 0.1) { ASSERT_TRUE(driver.RunLine("step " + std::to_string(seconds))); }

    SDL_Event Finger(Uint32 type, SDL_FingerID id, Vec2 pixels) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = pixels.x / 1280.f;
        e.tfinger.y = 1.f - pixels.y / 720.f;
        return e;
    }
    // A finger down, a frame held, and up again at the same spot.
    void Touch(Vec2 pixels, SDL_FingerID id = 7) {
        feed.Handle(Finger(SDL_FINGERDOWN, id, pixels), runtime());
        Step(0.05);
        feed.Handle(Finger(SDL_FINGERUP, id, pixels), runtime());
        Step(0.2);
    }
    void Click(Vec2 pixels) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = int(pixels.x / 2);  // window points
        e.button.y = int((720 - pixels.y) / 2);
        e.type = SDL_MOUSEBUTTONDOWN;
        feed.Handle(e, runtime());
        Step(0.05);
        e.type = SDL_MOUSEBUTTONUP;
        feed.Handle(e, runtime());
        Step(0.2);
    }
    Vec2 CentreOf(const std::string& object) {
        GameObject* o = runtime().FindByName(object);
        EXPECT_NE(o, nullptr) << object;
        auto r = o ? Ui::ScreenRectOf(*o) : std::nullopt;
        EXPECT_TRUE(r) << object;
        return r ? r->center() : Vec2{};
    }
    CityCameraController& camera() { return *CityBuilder::instance->cityCameraController; }
    // A point where the player sees the object and can touch it: its tap area, no control over it.
    std::optional<Vec2> TouchablePointOf(const std::string& name) {
        GameObject* o = runtime().FindByName(name);
        if (!o) return std::nullopt;
        auto centre = Physics::TapPoint(*o);
        if (!centre) return std::nullopt;
        for (float r = 0; r <= 120; r += 8)
            for (float dx : {0.f, -r, r})
                for (float dy : {0.f, -r, r}) {
                    Vec2 p{centre->x + dx, centre->y + dy};
                    if (Physics::TapTarget(p) == o && !Ui::HitTest(p).overUi()) return p;
                }
        return std::nullopt;
    }

    std::ostringstream out, err;
    Driver driver{Driver::Options{.store = "", .screenWidth = 1280, .screenHeight = 720}, out, err};
    SdlInputFeed feed;
};

TEST_F(TouchTest, AFingerOnABuildingFocusesItAndOnAControlPressesIt) {
    auto at = TouchablePointOf("farm");
    ASSERT_TRUE(at) << "the farm is hidden";
    ASSERT_FALSE(camera().buildingView);
    Touch(*at);
    EXPECT_TRUE(camera().buildingView);
    EXPECT_EQ(camera().selectedBuildingIndex, 8);

    Touch(CentreOf("OpenBuildingButton"));
    EXPECT_EQ(CityBuilder::instance->previuosCanvasIndex, 8) << "the farm's panel opened";
}

// A real fingertip wobbles while it rests: a few pixels of motion between down and up are still a tap on
// the building, while a finger that slides on is a pan and focuses nothing.
TEST_F(TouchTest, AFingerThatWobblesAFewPixelsStillFocusesTheBuilding) {
    auto at = TouchablePointOf("farm");
    ASSERT_TRUE(at) << "the farm is hidden";
    auto press = [&](std::vector<Vec2> path) {
        feed.Handle(Finger(SDL_FINGERDOWN, 7, *at), runtime());
        Step(0.02);
        for (Vec2 d : path) {
            feed.Handle(Finger(SDL_FINGERMOTION, 7, *at + d), runtime());
            Step(0.02);
        }
        feed.Handle(Finger(SDL_FINGERUP, 7, *at + path.back()), runtime());
        Step(0.2);
    };
    press({{2, 1}, {4, -2}, {3, 3}});
    EXPECT_TRUE(camera().buildingView) << "a wobble is a tap";
    EXPECT_EQ(camera().selectedBuildingIndex, 8);

    ASSERT_TRUE(driver.RunLine("press CityCameraController.SetTopDownCamera"));
    at = TouchablePointOf("farm");
    ASSERT_TRUE(at);
    press({{20, 0}, {40, 0}, {5, 0}});
    EXPECT_FALSE(camera().buildingView) << "a slide is a pan, even back near where it began";
}

TEST_F(TouchTest, AMouseClickWorksTheSameAndASecondFingerIsIgnored) {
    auto at = TouchablePointOf("keep");
    ASSERT_TRUE(at) << "the keep is hidden";
    // A second finger lands on the keep while the first rests on empty ground: no tap on the keep.
    Vec2 ground{5, 5};
    feed.Handle(Finger(SDL_FINGERDOWN, 1, ground), runtime());
    Step(0.05);
    feed.Handle(Finger(SDL_FINGERDOWN, 2, *at), runtime());
    Step(0.05);
    feed.Handle(Finger(SDL_FINGERUP, 2, *at), runtime());
    Step(0.05);
    feed.Handle(Finger(SDL_FINGERUP, 1, ground), runtime());
    Step(0.2);
    EXPECT_FALSE(camera().buildingView);

    Click(*at);
    EXPECT_TRUE(camera().buildingView);
    EXPECT_EQ(camera().selectedBuildingIndex, 3);
}

TEST_F(TouchTest, EscapeOpensThePauseMenuAndFocusAndQuitReachTheGame) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    feed.Handle(e, runtime());
    Step(0.05);
    e.type = SDL_KEYUP;
    feed.Handle(e, runtime());
    Step(0.1);
    GameObject* pause = CityBuilder::instance->pausePanel.get();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->activeInHierarchy());

    // Leaving the window is the game losing the foreground: the city saves when the player left.
    EXPECT_TRUE(SaveStore::GetString("dateQuit").empty());
    SDL_Event away{};
    away.type = SDL_WINDOWEVENT;
    away.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feed.Handle(away, runtime());
    EXPECT_FALSE(SaveStore::GetString("dateQuit").empty());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    feed.Handle(quit, runtime());
    EXPECT_TRUE(runtime().quitRequested());
}

}  // namespace

#pragma once
// A game on a store file that a test quits and starts again as a player does, and the check that the
// control a tutorial asks for next is framed, a fingertip, on the screen, on top where it is pressed
// and clear of the advisor's panel — on landscape and upright phones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/headless/Headless.h"
#include "core/Vocabulary.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "scenes/AllScenes.h"
#include "scenes/Common.h"
#include "scenes/TutorialPointer.h"

class RestartableGame {
public:
    explicit RestartableGame(std::string path) : path_(std::move(path)) {}
    ~RestartableGame() { Quit(); }
    // Launches at the title and runs until the city is up; on a new save, whose title waits for the
    // player, through its Play.
    void Start() {
        ASSERT_TRUE(SaveStore::Open(path_));
        app_ = std::make_unique<Headless>();
        RegisterAllScenes(app_->runtime());
        app_->runtime().LoadScene(Scenes::Start);
        app_->Frame();
        if (!Ui::FindVisible("SkipTutorialOffer.Play").empty()) Ui::Press("SkipTutorialOffer.Play");
        RunUntil(Scenes::City);
    }
    void RunUntil(const std::string& scene) {
        for (int i = 0; i < 900 && app_->runtime().activeSceneName() != scene; ++i) app_->Frame();
        ASSERT_EQ(app_->runtime().activeSceneName(), scene);
        app_->Frame();
    }
    void Quit() {
        if (!app_) return;
        app_->runtime().SendQuit();
        app_.reset();
        SaveStore::Close();
    }
    Runtime& runtime() { return app_->runtime(); }
    Headless& app() { return *app_; }

private:
    std::string path_;
    std::unique_ptr<Headless> app_;
};

// One action of a walk through a tutorial.
struct Action {
    const char* press;  // a control's label, or null
    float wait;         // then this many seconds
    bool checkpoint;    // the step is stored: a restart shows it again as it is now
};

// A temporary folder for a test's store file, the test clock, and a walk through a tutorial that
// quits and starts the game again after every action.
class RestartFixture : public ::testing::Test {
protected:
    // What the tutorial shows: its line, the label of the control to press next, and that control.
    virtual std::string ShownLine() = 0;
    virtual std::string ShownNext() = 0;
    virtual GameObject* Next() = 0;
    // Quits and starts again, as far as the tutorial's scene.
    virtual void Restart() {
        game_->Quit();
        game_->Start();
    }
    std::string panelName = "TutorialPanel", pointerName = "TutorialPointer";

    void Run(const Action& action) {
        if (action.press) {
            ASSERT_EQ(Ui::ToString(Ui::Press(action.press).status), std::string("pressed")) << action.press;
        }
        game_->app().Frame();
        if (action.wait > 0) game_->app().Step(action.wait);
    }

    // Walks the actions; after each one, checks the next control either way up, quits, starts again
    // and checks that the step shown is the last stored one, replaying the unstored actions since then.
    void Walk(const std::vector<Action>& actions) {
        size_t checkpoint = 0;  // actions done up to the last stored step
        std::string shownLine = ShownLine(), shownNext = ShownNext();
        for (size_t i = 0; i < actions.size(); ++i) {
            Run(actions[i]);
            std::string state = std::string("after ") + (actions[i].press ? actions[i].press : "waiting") +
                                " (action " + std::to_string(i) + ")";
            CheckNextControl(state);
            if (actions[i].checkpoint) {
                checkpoint = i + 1;
                shownLine = ShownLine();
                shownNext = ShownNext();
            }
            Restart();
            SCOPED_TRACE("restarted " + state);
            EXPECT_EQ(ShownLine(), shownLine);
            EXPECT_EQ(ShownNext(), shownNext);
            for (size_t j = checkpoint; j <= i; ++j) Run(actions[j]);
        }
    }

    void SetUp() override {
        Logs::SetEcho(false);
        // One folder per process and test: the suites run side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("merlon-restart-" + std::to_string(::getpid()) +
                                                         "-" + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Clock::UseTestClock("2026-03-01 10:00:00", 0);
        game_ = std::make_unique<RestartableGame>((dir_ / "save.db").string());
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(dir_);
        Screen::SetSize(1920, 1080);
    }

    // Held each way up: Next() (the control to press next, or null) is framed by the pointer, a
    // fingertip, on the screen, on top at its middle and corners, and — unless it is part of the
    // panel — clear of the advisor's panel.
    void CheckNextControl(const std::string& state) {
        for (auto [w, h] :
             {std::pair{2340, 1080}, std::pair{1080, 2340}, std::pair{1920, 1080}, std::pair{1080, 1920}}) {
            SCOPED_TRACE(state + " on " + std::to_string(w) + "x" + std::to_string(h));
            Screen::SetSize(w, h);
            game_->app().Frame();
            game_->app().Frame();
            GameObject* control = Next();
            if (!control) continue;
            auto rect = Ui::ScreenRectOf(*control);
            ASSERT_TRUE(rect);
            EXPECT_TRUE(rect->xMin >= 0 && rect->yMin >= 0 && rect->xMax <= w && rect->yMax <= h)
                << control->name;
            float scale = Ui::ScaleOf(*control).value_or(0);
            EXPECT_GE(std::min(rect->width(), rect->height()) / scale, kFingertip - 0.5f) << control->name;
            for (Vec2 p :
                 {rect->center(), Vec2{rect->xMin + 2, rect->yMin + 2}, Vec2{rect->xMax - 2, rect->yMax - 2},
                  Vec2{rect->xMin + 2, rect->yMax - 2}, Vec2{rect->xMax - 2, rect->yMin + 2}})
                EXPECT_EQ(Ui::HitTest(p).button, control->Get<Button>())
                    << control->name << " covered at " << p.x << "," << p.y;
            GameObject* panel = game_->runtime().FindByName(panelName);
            bool inPanel = false;
            for (GameObject* o = control; o; o = o->parent()) inPanel = inPanel || o == panel;
            if (panel && !inPanel && Ui::IsVisible(*panel)) {
                auto p = Ui::ScreenRectOf(*panel);
                bool overlap = std::min(p->xMax, rect->xMax) > std::max(p->xMin, rect->xMin) &&
                               std::min(p->yMax, rect->yMax) > std::max(p->yMin, rect->yMin);
                EXPECT_FALSE(overlap) << control->name << " under the advisor's panel";
            }
            auto* pointer = game_->runtime().FindByName(pointerName)->Get<TutorialPointer>();
            EXPECT_EQ(pointer->framed(), control) << "the frame is not round " << control->name;
        }
        Screen::SetSize(1920, 1080);
        game_->app().Frame();
        game_->app().Frame();
    }

    std::unique_ptr<RestartableGame> game_;
    std::filesystem::path dir_;
};

#pragma once
// A headless game with every scene registered and a fresh in-memory store, and the city scene's parts
// by name, for the city's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "city/CityBuilder.h"
#include "city/CityCameraController.h"
#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "scenes/AllScenes.h"

class CityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Screen::SetSize(1920, 1080);
        SaveStore::OpenInMemory();
        RegisterAllScenes(app.runtime());
        Logs::Take();
    }
    void TearDown() override {
        SaveStore::SetWriteObserver(nullptr);
        SaveStore::Close();
        Screen::SetSize(1920, 1080);
    }

    // Loads "City" and runs its first frame (every Start): the first scene of a run switches in at once,
    // a later one at the end of a frame.
    void LoadCity() {
        Load(Scenes::City);
        Audio::ClearPlayed();
        Logs::Take();
    }
    void Load(const std::string& scene) {
        bool switchesAtFrameEnd = app.runtime().hasActiveScene();
        app.runtime().LoadScene(scene);
        if (switchesAtFrameEnd) app.Frame();
        app.Frame();
    }

    CityBuilder& city() { return *CityBuilder::instance; }
    CityCameraController& view() { return *city().cityCameraController; }
    GameObject& Find(const std::string& name) {
        GameObject* o = app.runtime().FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // The stages of a plot: 0 empty, 1 site, 2 finished.
    GameObject& Stage(int plot, int stage) {
        return *city().buildings[static_cast<size_t>(plot)][static_cast<size_t>(stage)];
    }
    // Which one stage of a plot is shown, or -1 when it is not exactly one.
    int ShownStage(int plot) {
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (Stage(plot, i).activeSelf()) shown = i, ++count;
        return count == 1 ? shown : -1;
    }
    std::string Pressed(const std::string& label) {
        PressResult r = Ui::Press(label);
        app.Frame();
        return Ui::ToString(r.status);
    }
    bool Visible(const std::string& name) { return Ui::IsVisible(Find(name)); }
    bool TextShown(const std::string& text) {
        for (Text* t : Ui::VisibleTexts())
            if (t->text == text) return true;
        return false;
    }
    // A finger's tap as a player makes it: down, held a frame, up.
    void TapAt(Vec2 point) {
        Input::QueuePointerDown(point);
        app.Frame();
        app.Frame();
        Input::QueuePointerUp(point);
        app.Frame();
    }
    void TapBuilding(const std::string& tapName) {
        auto point = Physics::TapPoint(Find(tapName));
        ASSERT_TRUE(point.has_value()) << tapName;
        TapAt(*point);
    }
    void Drag(Vec2 from, Vec2 to, int moves = 10) {
        Input::QueuePointerDown(from);
        app.Frame();
        for (int i = 1; i <= moves; ++i) {
            Input::QueuePointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
            app.Frame();
        }
        Input::QueuePointerUp(to);
        app.Frame();
    }

    Headless app;
};

#pragma once
// The whole game in a headless runtime with an in-memory store and a test clock, for the economy's
// tests: launch it as a player does (start scene, then the city) or load the city directly, open a
// building's panel, press what a player could press.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/headless/Headless.h"
#include "city/CityBuilder.h"
#include "city/CityCameraController.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Consent.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Web.h"
#include "platform/Ui.h"
#include "scenes/AllScenes.h"

class EconomyFixture : public ::testing::Test {
protected:
    static constexpr const char* kNow = "2026-01-01 12:00:00";

    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        Clock::UseTestClock(kNow, 0);
        NewRuntime();
        Web::TakeOpened();  // addresses an earlier test in this process opened
    }
    void TearDown() override {
        app.reset();
        Clock::UseSystemClock();
        Consent::SetScriptedAnswer(ConsentState::Unknown);
    }

    void NewRuntime() {
        app.reset();
        app = std::make_unique<Headless>();
        RegisterAllScenes(app->runtime());
        Logs::Take();
    }
    // Frames of 1/60 s with the wall clock moving along, as on a phone.
    void Step(double seconds) {
        auto frames = static_cast<int64_t>(std::llround(seconds * 60.0));
        for (int64_t i = 0; i < frames; ++i) Frame();
    }
    void Frame() {
        app->Frame();
        Clock::Advance(Headless::kFrame);
    }
    // The city loaded at once, its first frame run.
    void LoadCity() {
        app->runtime().LoadScene("City");
        Frame();
    }
    // The game started as a player starts it: the start scene, then the city behind the loading bar.
    void Launch() {
        app->runtime().LoadScene("Start");
        Frame();
        // A new save's title waits for the player's Play.
        if (!Ui::FindVisible("SkipTutorialOffer.Play").empty()) Ui::Press("SkipTutorialOffer.Play");
        for (int i = 0; i < 600 && app->runtime().activeSceneName() != "City"; ++i) Frame();
        ASSERT_EQ(app->runtime().activeSceneName(), "City");
        Frame();  // the city's starts
    }
    // A restart of the program on the same store: the quit hooks run, then a fresh runtime.
    void Quit() {
        app->runtime().SendQuit();
        NewRuntime();
    }

    static CityBuilder& City() { return *CityBuilder::instance; }
    static GameObject& Panel(int plot) { return *City().buildingCanvas[static_cast<size_t>(plot)]; }
    // Opens a building's panel as the enter control of its building view does.
    GameObject& OpenPanel(int plot) {
        City().cityCameraController->selectedBuildingIndex = plot;
        City().OpenBuildingCanvas();
        return Panel(plot);
    }
    static PressResult Press(const std::string& label) { return Ui::Press(label); }
    static bool Visible(const GameObject& o) { return Ui::IsVisible(o); }
    static Button* Find(const std::string& label) {
        auto found = Ui::FindVisible(label);
        return found.empty() ? nullptr : found.front();
    }
    // The texts a player sees, in scene order.
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (Text* t : Ui::VisibleTexts())
            if (!t->text.empty()) out.push_back(t->text);
        return out;
    }
    static bool Shows(const std::string& text) {
        auto texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static std::string Ago(int64_t seconds) {
        DateTime now = Clock::Now();
        return DateTime{now.utc - seconds, now.utcOffset}.ToText();
    }

    std::unique_ptr<Headless> app;
};

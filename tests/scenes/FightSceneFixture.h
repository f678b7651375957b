#pragma once
// The real "FightScene" in a headless game with a fresh in-memory store and a seeded random source, and
// its parts by name, for the gate defence's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "battle/AllySpawner.h"
#include "battle/FightManager.h"
#include "battle/Spawner.h"
#include "core/Vocabulary.h"
#include "military/DeckSelector.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "scenes/AllScenes.h"
#include "scenes/Common.h"

class FightSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Screen::SetSize(1920, 1080);
        SaveStore::OpenInMemory();
        Random::Seed(1);
        Ads::Simulator::SetFill(true);
        RegisterAllScenes(app.runtime());
        Logs::Take();
    }
    void TearDown() override {
        SaveStore::Close();
        Screen::SetSize(1920, 1080);
    }

    // Loads "FightScene" and runs its first frame (every Start).
    void LoadFight() {
        bool switchesAtFrameEnd = app.runtime().hasActiveScene();
        app.runtime().LoadScene(Scenes::FightScene);
        if (switchesAtFrameEnd) app.Frame();
        app.Frame();
        Audio::ClearPlayed();
        Logs::Take();
    }

    FightManager& fight() { return *FightManager::instance; }
    Spawner& spawner() { return *fight().spawner; }
    AllySpawner& ally() { return *fight().allySpawner; }
    DeckSelector& deck() { return *fight().deckSelector; }

    GameObject& Find(const std::string& name) {
        GameObject* o = app.runtime().FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    std::string Pressed(const std::string& label) {
        PressResult r = Ui::Press(label);
        app.Frame();
        return Ui::ToString(r.status);
    }
    bool TextShown(const std::string& text) {
        for (Text* t : Ui::VisibleTexts())
            if (t->text == text) return true;
        return false;
    }
    // Names of the live, active objects with a tag, in scene order.
    std::vector<std::string> Tagged(const std::string& tag) {
        std::vector<std::string> names;
        for (GameObject* o : FindGameObjectsWithTag(tag)) names.push_back(o->name);
        return names;
    }
    // Starts the fight and takes the hero off the field, so that nothing but the test touches the wave.
    void StartWithoutHero() {
        fight().StartFight();
        app.Frame();
        for (GameObject* o : FindGameObjectsWithTag(Tags::Player))
            if (o->name == "King") Destroy(*o);
        app.Frame();
    }
    void Step(double seconds) { app.Step(seconds); }

    Headless app;
};

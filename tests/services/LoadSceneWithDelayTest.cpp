// Scene changes behind the loading bar, and the start scene's delayed way into the city.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/headless/Headless.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Ui.h"
#include "scenes/AllScenes.h"
#include "scenes/Common.h"
#include "services/LoadSceneWithDelay.h"

namespace {

// Runs one background load for the tests.
class Loader : public Component {
public:
    LoadingBar bar;
    void Load(const std::string& scene) { StartRoutine(LoadBehindLoadingBar(scene, bar)); }
    void Return() { StartRoutine(ReturnToCityBehindLoadingBar(bar)); }
};

class LoadSceneWithDelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
    }
    void TearDown() override {
        app.runtime().HoldBackgroundLoadsAt(std::nullopt);
        SaveStore::Close();
    }
    Loader& MakeLoader() {
        Scene& scene = app.runtime().activeScene();
        auto& loader = scene.Create("Loader").Add<Loader>();
        loader.bar = AddLoadingScreen(scene);
        app.Frame();
        return loader;
    }
    Headless app;
};

TEST(LoadingBarFillTest, TheBarIsFullWhenTheSceneIsReady) {
    const std::pair<float, float> cases[] = {{0, 0}, {0.45f, 0.5f}, {0.9f, 1},
                                             {1, 1}, {-0.2f, 0},    {0.18f, 0.2f}};
    for (auto [progress, fill] : cases) EXPECT_NEAR(LoadingBarFill(progress), fill, 1e-6f) << progress;
}

TEST_F(LoadSceneWithDelayTest, TheBarFollowsTheLoadUntilTheSwitch) {
    app.runtime().Register("Target", [](Scene& s) { s.Create("TargetThing"); });
    Loader& loader = MakeLoader();
    Ref<Slider> bar = loader.bar.slider;
    Ref<GameObject> screen = loader.bar.loadingScreen;
    EXPECT_FALSE(screen->activeSelf());

    app.runtime().HoldBackgroundLoadsAt(0.45f);
    loader.Load("Target");
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(Ui::IsVisible(*screen));
    app.Frame();
    EXPECT_FLOAT_EQ(bar->value, 0.5f);
    app.runtime().HoldBackgroundLoadsAt(0.9f);
    app.Frame();
    EXPECT_FLOAT_EQ(bar->value, 1.f);
    EXPECT_EQ(app.runtime().activeSceneName(), "");  // the current scene keeps running until the switch

    app.runtime().HoldBackgroundLoadsAt(std::nullopt);
    app.Step(0.1);
    EXPECT_EQ(app.runtime().activeSceneName(), "Target");
}

TEST_F(LoadSceneWithDelayTest, TheReturnToTheCityMarksTheBattleTutorialFirst) {
    RegisterAllScenes(app.runtime());
    Loader& loader = MakeLoader();
    app.runtime().HoldBackgroundLoadsAt(0.3f);
    loader.Return();
    EXPECT_EQ(SaveStore::GetInt(Keys::FightSceneTutorialProgress), 9);
    app.runtime().HoldBackgroundLoadsAt(std::nullopt);
    app.Step(0.5);
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::City);
}

TEST_F(LoadSceneWithDelayTest, TheStartSceneBringsThePlayerIntoTheCityBehindTheBar) {
    RegisterAllScenes(app.runtime());
    SaveStore::SetInt(Keys::TutorialProgress, 12);  // a returning player: the title moves on by itself
    app.runtime().LoadScene(Scenes::Start);
    app.Frame();
    auto* loader = app.runtime().FindObjectOfType<LoadSceneWithDelay>();
    ASSERT_NE(loader, nullptr);
    Ref<Slider> bar = loader->slider;
    Ref<GameObject> screen = loader->loadingScreen;
    Logs::Take();

    // The title shows for the loader's delay, then the bar fills as the city is built.
    app.Step(loader->delay - 0.05);
    EXPECT_FALSE(screen->activeSelf());
    std::vector<float> fills;
    for (int frame = 0; frame < 120 && app.runtime().activeSceneName() == Scenes::Start; ++frame) {
        app.Frame();
        if (bar) fills.push_back(bar->value);
    }
    EXPECT_EQ(app.runtime().activeSceneName(), Scenes::City);
    ASSERT_GE(fills.size(), 4u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GE(fills.back(), 0.8f);  // the frame that fills it is the frame of the switch
    // The city is built in steps, so the bar moves through several values on its way.
    EXPECT_GE(std::set<float>(fills.begin(), fills.end()).size(), 4u);

    std::vector<std::string> progress;
    for (auto& line : Logs::Take())
        if (line.rfind("operation progress", 0) == 0) progress.push_back(line);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "operation progress 0");
    EXPECT_EQ(progress.back(), "operation progress 0.9");  // a full bar, the moment before the city
}

}  // namespace

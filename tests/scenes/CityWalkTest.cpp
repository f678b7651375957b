// A restless player: long random walks of presses, building taps, drags, back keys and waits through
// the city and every scene it leads to. Nothing may crash (the sanitizers watch every step), no plot
// may ever show other than one stage, the building states stay within their three texts and levels
// only grow, and no screen is ever a dead end.
#include <map>

#include "military/DebugGesture.h"
#include "platform/Ads.h"
#include "platform/Random.h"
#include "scenes/CityFixture.h"

namespace {

class CityWalkTest : public CityFixture {
protected:
    // The player's game: the developer's debug screen (which may unbuild everything) is not in reach.
    void SetUp() override {
        CityFixture::SetUp();
        DebugGesture::playerBuild = true;
        DebugGesture::unlocked = false;
    }
    void TearDown() override {
        DebugGesture::playerBuild = wasPlayerBuild_;
        DebugGesture::unlocked = false;
        CityFixture::TearDown();
    }
    bool wasPlayerBuild_ = DebugGesture::playerBuild;

    // The city's and the castle's quit controls end the walk rather than test anything.
    static bool EndsTheGame(const std::string& label) {
        return label == "CityBuilder.ExitGame" || label == "GameManager.QuitGame";
    }

    // Every action a player can take right now, by what it touches.
    bool AnyWayOn() {
        for (Button* b : Ui::VisibleButtons())
            if (b->responsive()) return true;
        if (Ads::shown()) return true;  // the ad's own close control
        // Behind a loading screen the way on is to wait.
        GameObject* loading = app.runtime().FindByName("LoadingScreen");
        return loading && Ui::IsVisible(*loading);
    }

    void CheckCity() {
        if (app.runtime().activeSceneName() != Scenes::City || !CityBuilder::instance) return;
        for (const auto& row : Buildings::Table) {
            EXPECT_NE(ShownStage(row.plot), -1) << row.tapName;
            std::string state = SaveStore::GetString(row.stateKey);
            EXPECT_TRUE(state.empty() || state == Buildings::Building || state == Buildings::Built)
                << row.stateKey << " = " << state;
            int level = SaveStore::GetInt(row.levelKey);
            EXPECT_GE(level, levels_[row.levelKey]) << row.levelKey;
            levels_[row.levelKey] = level;
        }
    }

    void Walk(uint64_t seed, int actions) {
        Pcg32 dice(seed);
        auto roll = [&](int n) { return static_cast<int>(dice.Next() % static_cast<uint32_t>(n)); };
        for (int i = 0; i < actions && !HasFatalFailure(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << ", action " << i << " in " << app.runtime().activeSceneName());
            int kind = roll(100);
            if (kind < 50) {
                std::vector<Button*> buttons;
                for (Button* b : Ui::VisibleButtons())
                    if (b->responsive() && !EndsTheGame(b->label())) buttons.push_back(b);
                if (!buttons.empty()) {
                    Button* b = buttons[static_cast<size_t>(roll(static_cast<int>(buttons.size())))];
                    trail_.push_back(b->label());
                    Ui::Press(*b);
                }
                app.Frame();
            } else if (kind < 65) {
                const auto& row = Buildings::Table[roll(Buildings::kBuildings)];
                GameObject* plot = app.runtime().FindByName(row.tapName);
                auto point = plot ? Physics::TapPoint(*plot) : std::nullopt;
                trail_.push_back(std::string("tap ") + row.tapName);
                if (point) TapAt(*point);
            } else if (kind < 72) {
                trail_.push_back("back");
                Input::QueueKeyPress(Key::Escape);
                app.Frame();
            } else if (kind < 82) {
                Vec2 from{static_cast<float>(roll(1920)), static_cast<float>(roll(1080))};
                Vec2 to{static_cast<float>(roll(1920)), static_cast<float>(roll(1080))};
                trail_.push_back("drag");
                Drag(from, to, 1 + roll(6));
            } else if (kind < 95) {
                double seconds = 0.05 * (1 + roll(70));
                trail_.push_back("wait " + std::to_string(seconds));
                app.Step(seconds);
            } else {
                trail_.push_back("ad");
                if (roll(2))
                    Ads::Simulator::WatchToEnd();
                else
                    Ads::Simulator::CloseEarly();
                Ads::Simulator::CloseInterstitial();
                app.Frame();
            }
            ASSERT_FALSE(app.runtime().quitRequested());
            ASSERT_TRUE(app.runtime().IsRegistered(app.runtime().activeSceneName()));
            CheckCity();
            if (!AnyWayOn()) {
                std::string last;
                for (size_t k = trail_.size() > 8 ? trail_.size() - 8 : 0; k < trail_.size(); ++k)
                    last += trail_[k] + "; ";
                FAIL() << "a dead end after: " << last;
            }
        }
    }

    std::map<std::string, int> levels_;
    std::vector<std::string> trail_;
};

TEST_F(CityWalkTest, ARestlessPlayerNeverBreaksTheCity) {
    // A city well on its way: money for every panel, the campaign open, the market standing.
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    SaveStore::SetInt(Keys::TutorialProgress, 20);
    SaveStore::SetInt(Keys::Level, 12);
    for (const char* key : {Keys::Coins, Keys::Wood, Keys::Food, Keys::Gems}) SaveStore::SetInt(key, 1000000);
    SaveStore::SetString("marketState", "built");
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetString("farmState", "building");
    SaveStore::SetInt("minutesUntilNextWatchAd", 30);
    for (uint64_t seed : {1u, 2u}) {
        LoadCity();
        Walk(seed, 120);
    }
}

}  // namespace

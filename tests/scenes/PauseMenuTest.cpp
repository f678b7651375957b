// The pause menu's sound settings in the real city: the mute switch and the master volume slider act on
// the sound at once, are kept in the save, and show what is set whenever the menu opens.
#include <unistd.h>

#include <filesystem>

#include "scenes/CityFixture.h"
#include "scenes/PauseMenu.h"

namespace {

class PauseMenuTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        Audio::SetMasterVolume(1);
        Audio::SetMuted(false);
    }
    void TearDown() override {
        Audio::SetMasterVolume(1);
        Audio::SetMuted(false);
        CityFixture::TearDown();
    }
    void OpenPauseMenu() {
        LoadCity();
        ASSERT_EQ(Pressed("CityBuilder.ShowPausePanel"), "pressed");
    }
    Slider& Volume() { return *Find("MasterVolume").Get<Slider>(); }
    std::string MuteCaption() {
        Button* mute = Ui::FindVisible("PauseMenu.ToggleMute").empty()
                           ? nullptr
                           : Ui::FindVisible("PauseMenu.ToggleMute")[0];
        return mute ? mute->gameObject().Get<Text>()->text : "(hidden)";
    }
    // A press at `share` of the slider's width (below 0 or above 1: beside its ends), held a frame.
    void PressVolumeAt(float share) {
        ScreenRect r = *Ui::ScreenRectOf(Volume().gameObject());
        Vec2 p{r.xMin + r.width() * share, r.center().y + 50};  // off the slim bar, on its grip
        Input::QueuePointerDown(p);
        app.Frame();
        Input::QueuePointerUp(p);
        app.Frame();
    }
};

TEST_F(PauseMenuTest, TheMuteSwitchSilencesTheGameAndIsKept) {
    OpenPauseMenu();
    EXPECT_EQ(MuteCaption(), "Sound: on");
    EXPECT_EQ(Pressed("PauseMenu.ToggleMute"), "pressed");
    EXPECT_TRUE(Audio::muted());
    EXPECT_EQ(SaveStore::GetInt(PauseMenu::kMutedKey, -1), 1);
    EXPECT_EQ(MuteCaption(), "Sound: off");
    EXPECT_EQ(Pressed("PauseMenu.ToggleMute"), "pressed");
    EXPECT_FALSE(Audio::muted());
    EXPECT_EQ(SaveStore::GetInt(PauseMenu::kMutedKey, -1), 0);
    EXPECT_EQ(MuteCaption(), "Sound: on");
    EXPECT_EQ(std::string(PauseMenu::kMutedKey), "settingsMuted");
}

TEST_F(PauseMenuTest, TheVolumeSliderSetsTheMasterVolumeAndKeepsIt) {
    OpenPauseMenu();
    EXPECT_TRUE(Volume().responsive());
    EXPECT_EQ(Volume().value, 1);
    struct Case {
        float share, volume;
    };
    // Beside its ends the grip still takes the press: silence and full volume are easy to reach.
    for (Case c : {Case{0.25f, 0.25f}, Case{0.8f, 0.8f}, Case{-0.03f, 0}, Case{1.03f, 1}}) {
        SCOPED_TRACE(c.share);
        PressVolumeAt(c.share);
        EXPECT_NEAR(Audio::masterVolume(), c.volume, 0.01f);
        EXPECT_NEAR(SaveStore::GetFloat(PauseMenu::kMasterVolumeKey, -1), c.volume, 0.01f);
        EXPECT_NEAR(Volume().value, c.volume, 0.01f);
    }
    EXPECT_EQ(std::string(PauseMenu::kMasterVolumeKey), "settingsMasterVolume");
    // The grip is a fingertip tall though the bar is slim.
    auto grip = Ui::ScreenRectOf(Find("Grip"));
    ASSERT_TRUE(grip);
    EXPECT_GE(grip->height(), 143);
}

TEST_F(PauseMenuTest, TheMenuShowsTheSettingsAsTheyAreWhenItOpens) {
    Audio::SetMasterVolume(0.4f);
    Audio::SetMuted(true);
    OpenPauseMenu();
    EXPECT_FLOAT_EQ(Volume().value, 0.4f);
    EXPECT_EQ(MuteCaption(), "Sound: off");
    // Showing them writes nothing.
    EXPECT_FALSE(SaveStore::Peek(PauseMenu::kMasterVolumeKey).has_value());
    EXPECT_FALSE(SaveStore::Peek(PauseMenu::kMutedKey).has_value());
}

// The save's panel on a save file: an export beside it, an import from the folder beside it that puts
// the exported save back (the game asked to start again), and a report refused when nothing records.
TEST_F(PauseMenuTest, TheSavePanelExportsAndImportsBesideTheSave) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("merlon-save-panel-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(SaveStore::Open((dir / "save.db").string()));
    OpenPauseMenu();
    auto line = [&] { return Find("SaveLine").Get<Text>()->text; };
    SaveStore::SetInt(Keys::Coins, 777);
    ASSERT_EQ(Pressed("PauseMenu.OpenSavePanel"), "pressed");
    ASSERT_EQ(Pressed("PauseMenu.ExportSave"), "pressed");
    const std::string prefix = "Exported to " + dir.string() + "/merlon-save-";
    ASSERT_EQ(line().rfind(prefix, 0), 0u) << line();
    const fs::path exported = line().substr(std::string("Exported to ").size());
    ASSERT_TRUE(fs::exists(exported));

    SaveStore::SetInt(Keys::Coins, 1);
    ASSERT_EQ(Pressed("PauseMenu.ImportSave"), "pressed");
    EXPECT_EQ(line(), "To import a save, put its file in " + (dir / "import").string());
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 1);
    fs::rename(exported, dir / "import" / exported.filename());
    ASSERT_EQ(Pressed("PauseMenu.ImportSave"), "pressed");
    EXPECT_EQ(line().rfind("Imported " + exported.filename().string() + "; the old save is kept in ", 0), 0u)
        << line();
    EXPECT_EQ(SaveStore::GetInt(Keys::Coins), 777);
    EXPECT_TRUE(app.runtime().restartRequested());
    EXPECT_TRUE(fs::exists(dir / "import" / (exported.filename().string() + ".imported")));

    ASSERT_EQ(Pressed("PauseMenu.ReportProblem"), "pressed");
    EXPECT_EQ(line(), "Nothing recorded to report: this game is not being recorded");
    SaveStore::OpenInMemory();
    fs::remove_all(dir);
}

}  // namespace

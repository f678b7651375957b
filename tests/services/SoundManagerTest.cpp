// The scene's sound-cue player and the per-control button sound: each cue plays its own clip once, at
// its exact volume factor.
#include <gtest/gtest.h>

#include "app/headless/Headless.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "scenes/Common.h"
#include "services/PlaySound.h"
#include "services/SoundManager.h"

namespace {

// Gives each test a scene with one sound manager, then runs a frame so that it has started before
// any cue is played. Sounds and log lines from that start are thrown away, so the tests can
// compare the recorded lists exactly.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        sound = &AddSoundManager(app.runtime().activeScene());
        app.Frame();
        Audio::ClearPlayed();
        Logs::Take();
    }
    Headless app;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, EachCuePlaysItsClipAtItsVolume) {
    struct Cue {
        void (SoundManager::*play)();
        PlayedSound expected;
    };
    const Cue cues[] = {
        {&SoundManager::PlayClickAudio, {"clickButtonAudio", 1.2f}},
        {&SoundManager::PlayCityAmbiance, {"cityAmbianceAudio", 0.8f}},
        {&SoundManager::PlayGateDestroyedAudio, {"gateDestroyedAudio", 1.0f}},
        {&SoundManager::PlayGateOpenAudio, {"gateOpenAudio", 0.7f}},
        {&SoundManager::PlayWinAudio, {"winAudio", 0.7f}},
        {&SoundManager::PlayFinishBuildingAudio, {"finishBuildingAudio", 1.1f}},
        {&SoundManager::PlayBuyChestAudio, {"buyChestAudio", 1.0f}},
        {&SoundManager::PlayOpenChestSound, {"openChestAudio", 0.7f}},
        {&SoundManager::PlayStartFightAudio, {"startFightAudio", 0.7f}},
    };
    for (const Cue& cue : cues) {
        SoundManager& player = *sound;
        (player.*cue.play)();
        // Taking the list also empties it, so each round sees just its own cue; a second sound or
        // a leftover from the round before would fail the comparison.
        EXPECT_EQ(Audio::TakePlayed(), std::vector<PlayedSound>{cue.expected}) << cue.expected.clip;
    }
    // One line for all nine cues: only the finished building writes to the log.
    EXPECT_EQ(Logs::Take(), std::vector<std::string>{"finished building audio"});
}

TEST_F(SoundManagerTest, ACueWithoutItsClipPlaysNothing) {
    sound->winAudio.clear();
    sound->PlayWinAudio();
    EXPECT_TRUE(Audio::TakePlayed().empty());
    // The building cue still logs: the line tells that construction finished, not that a sound played.
    sound->finishBuildingAudio.clear();
    sound->PlayFinishBuildingAudio();
    EXPECT_TRUE(Audio::TakePlayed().empty());
    EXPECT_EQ(Logs::Take(), std::vector<std::string>{"finished building audio"});
}

TEST_F(SoundManagerTest, OnePerScene) {
    EXPECT_EQ(SoundManager::instance.get(), sound);
    GameObject& copy = app.runtime().activeScene().Create("SecondSoundManager");
    copy.Add<SoundManager>();
    // The duplicate is given a frame to remove itself. Its whole object goes, not just the
    // component, so the lookup by name finds nothing.
    app.Frame();
    EXPECT_EQ(SoundManager::instance.get(), sound);
    EXPECT_EQ(app.runtime().FindByName("SecondSoundManager"), nullptr);
}

TEST_F(SoundManagerTest, TheUnitSoundCountdownRestartsWhenItRunsOut) {
    float before = sound->timeTillPlayUnitSound;
    EXPECT_LE(before, sound->standardtimeTillPlayUnitSound);
    app.Step(0.1);
    EXPECT_NEAR(sound->timeTillPlayUnitSound, before - 0.1f, 1e-4f);
    // For example, a countdown at 0.28 falls to 0.18 after the first step. Another 0.25 seconds
    // take it past zero, and the restart leaves it near 0.23. Without a restart it would be below
    // 0.18, so the larger value proves one happened.
    app.Step(0.25);  // ran out on the way and started again from 0.3
    EXPECT_GT(sound->timeTillPlayUnitSound, before - 0.1f);
    EXPECT_LE(sound->timeTillPlayUnitSound, 0.3f);
}

TEST_F(SoundManagerTest, AControlsOwnSound) {
    GameObject& control = app.runtime().activeScene().Create("Control");
    control.Add<AudioSource>();
    auto& own = control.Add<PlaySound>();
    own.buttonAudio = "drum";
    own.Play_Sound();
    EXPECT_EQ(Audio::TakePlayed(), (std::vector<PlayedSound>{{"drum", 1.f}}));

    // Named "click", it asks the scene's cue player; any other name asks nothing.
    own.name = "click";
    // The control's own clip is still "drum", yet the manager's click clip is heard at the
    // manager's volume: this path ignores buttonAudio.
    own.PlaySoundFromGameManager();
    EXPECT_EQ(Audio::TakePlayed(), (std::vector<PlayedSound>{{"clickButtonAudio", 1.2f}}));
    // "Click" shows that the match is case-sensitive, and the silence shows that a name without a
    // match does not fall back to the control's own clip.
    for (const char* other : {"Click", "", "buy"}) {
        own.name = other;
        own.PlaySoundFromGameManager();
        EXPECT_TRUE(Audio::TakePlayed().empty()) << other;
    }
}

}  // namespace

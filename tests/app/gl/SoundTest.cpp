// The synthesised cue clips and the mixer that plays them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "app/desktop/SdlAudio.h"
#include "app/headless/Headless.h"
#include "platform/Audio.h"
#include "platform/SaveStore.h"
#include "render/Sound.h"
#include "scenes/Common.h"
#include "services/SoundManager.h"

namespace {

TEST(ClipBank, HasEveryCueAsAShortCleanClip) {
    render::ClipBank bank;
    const char* names[] = {
        "clickButtonAudio", "finishBuildingAudio", "buyChestAudio", "openChestAudio",    "startFightAudio",
        "winAudio",         "gateDestroyedAudio",  "gateOpenAudio", "cityAmbianceAudio", "deathAudio"};
    std::set<size_t> lengths;
    for (const char* n : names) {
        SCOPED_TRACE(n);
        const render::Clip* c = bank.Find(n);
        ASSERT_NE(c, nullptr);
        EXPECT_GT(c->Seconds(), 0.03f);
        EXPECT_LT(c->Seconds(), 7.f);
        // Loud enough to hear, with headroom for factors up to 1.2, no clicks at the ends.
        EXPECT_GT(c->Peak(), 0.5f);
        EXPECT_LE(c->Peak(), 0.56f);
        EXPECT_LT(std::abs(c->samples.front()), 0.01f);
        EXPECT_LT(std::abs(c->samples.back()), 0.01f);
        for (float s : c->samples) ASSERT_TRUE(std::isfinite(s));
        lengths.insert(c->samples.size());
    }
    EXPECT_EQ(bank.clips().size(), std::size(names));
    EXPECT_GE(lengths.size(), 8u) << "cues should not all be the same sound";
    EXPECT_EQ(bank.Find("noSuchAudio"), nullptr);
    // The click is short enough to sit under a finger's tap.
    EXPECT_LT(bank.Find("clickButtonAudio")->Seconds(), 0.1f);
}

TEST(ClipBank, EveryCueTheScenesPlayHasItsClip) {
    // The sound player a scene builds names its clips from the same list the bank makes them from.
    render::ClipBank bank;
    for (const char* n : Cues::All) EXPECT_NE(bank.Find(n), nullptr) << n;
    EXPECT_EQ(bank.clips().size(), std::size(Cues::All));
    SaveStore::OpenInMemory();
    Headless app;
    SoundManager& sound = AddSoundManager(app.runtime().activeScene());
    for (const AudioClip* clip :
         {&sound.cityAmbianceAudio, &sound.gateDestroyedAudio, &sound.gateOpenAudio, &sound.winAudio,
          &sound.deathAudio, &sound.clickButtonAudio, &sound.finishBuildingAudio, &sound.buyChestAudio,
          &sound.openChestAudio, &sound.startFightAudio})
        EXPECT_NE(bank.Find(*clip), nullptr) << *clip;
}

TEST(Mixer, PlaysAtTheGivenVolumeAndSumsVoices) {
    render::Clip a{"a", {0.1f, 0.2f, 0.3f, 0.4f}}, b{"b", {0.05f, 0.05f}};
    render::Mixer m;
    m.Play(a, 1.2f);  // the click cue's factor: louder than recorded
    m.Play(b, 1.f);
    float out[6];
    m.Mix(out, 6);
    const float want[6] = {0.12f + 0.05f, 0.24f + 0.05f, 0.36f, 0.48f, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-6f) << i;
    EXPECT_EQ(m.playing(), 0u) << "finished clips leave";
}

TEST(Mixer, PauseHoldsThePlaceAndSilences) {
    render::Clip a{"a", {0.1f, 0.2f, 0.3f, 0.4f}};
    render::Mixer m;
    m.Play(a, 1.f);
    float out[2];
    m.Mix(out, 2);
    m.SetPaused(true);
    m.Mix(out, 2);
    EXPECT_EQ(out[0], 0.f);
    EXPECT_EQ(out[1], 0.f);
    m.SetPaused(false);
    m.Mix(out, 2);
    EXPECT_NEAR(out[0], 0.3f, 1e-6f) << "resumes where it stopped";
    EXPECT_NEAR(out[1], 0.4f, 1e-6f);
}

TEST(Mixer, ManyCuesSaturateSoftlyAndTheOldestGivesWay) {
    render::Clip loud{"loud", std::vector<float>(100, 0.5f)};
    render::Mixer m;
    for (size_t i = 0; i < render::Mixer::kMaxVoices + 5; ++i) m.Play(loud, 1.f);
    EXPECT_EQ(m.playing(), render::Mixer::kMaxVoices);
    float out[100];
    m.Mix(out, 100);
    for (float s : out) {
        EXPECT_LE(s, 1.f);
        EXPECT_GT(s, 0.8f);
    }
    m.Play(loud, 0);  // silent cues take no voice
    m.Play(render::Clip{"empty", {}}, 1);
    EXPECT_EQ(m.playing(), 0u);
}

TEST(SoundSettings, TheSavedVolumeAndMuteApplyAtStart) {
    Headless app;
    SaveStore::OpenInMemory();
    ApplySavedSoundSettings();
    EXPECT_EQ(Audio::masterVolume(), 1.f) << "absent keys: full volume";
    EXPECT_FALSE(Audio::muted());
    SaveStore::SetFloat(kMasterVolumeKey, 0.35f);
    SaveStore::SetInt(kMutedKey, 1);
    ApplySavedSoundSettings();
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.35f);
    EXPECT_TRUE(Audio::muted());
    SaveStore::SetFloat(kMasterVolumeKey, 7.f);  // out of range in a hand-edited save
    SaveStore::SetInt(kMutedKey, 0);
    ApplySavedSoundSettings();
    EXPECT_EQ(Audio::masterVolume(), 1.f);
    EXPECT_FALSE(Audio::muted());
    SaveStore::Close();
}

// The speaker on SDL's silent driver: cues the game plays reach the mixer at their factor × master
// volume, mute keeps them out, and losing focus pauses what is playing.
TEST(SoundOutput, PlaysTheGamesCuesAndPausesWithFocus) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    {
        Headless app;
        SoundOutput out;
        std::string error;
        ASSERT_TRUE(out.Open(error)) << error;
        Audio::PlayOneShot("clickButtonAudio", 1.2f);
        Audio::PlayOneShot("winAudio", 0.7f);
        EXPECT_EQ(out.playing(), 2u);
        Audio::SetMuted(true);
        Audio::PlayOneShot("clickButtonAudio", 1.2f);
        EXPECT_EQ(out.playing(), 2u) << "muted: nothing new starts";
        Audio::SetMuted(false);
        Audio::PlayOneShot("noSuchAudio", 1.f);  // a clip with no sound is logged and skipped
        EXPECT_EQ(out.playing(), 2u);
        out.SetPaused(true);
        EXPECT_TRUE(out.paused());
        out.SetPaused(false);
        EXPECT_FALSE(out.paused());
        out.Close();
        Audio::PlayOneShot("clickButtonAudio", 1.f);  // closed: the sink is gone, nothing breaks
        EXPECT_EQ(out.playing(), 0u);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

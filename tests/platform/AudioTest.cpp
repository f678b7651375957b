// One-shot sounds: what is recorded, what a front end's sink hears, and the scene's audio sources.
#include <gtest/gtest.h>

#include <optional>

#include "app/headless/Headless.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace {

// Checks one-shot sounds at three points: the record that TakePlayed empties, the sink that hears
// them, and the AudioSource component in a scene. A cue with a clip name is recorded at its own
// volume and, unless muted, reaches the sink scaled by the master volume. Sink, master volume and
// mute are static state shared by all tests here, so TearDown restores them.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Logs::Take();
    }
    void TearDown() override {
        // A test's sink writes into a local vector by reference; left in place, a later cue would
        // write into a dead one.
        Audio::SetSink(nullptr);
        Audio::SetMasterVolume(1);
        Audio::SetMuted(false);
    }
    Headless app;
};

TEST_F(AudioTest, CuesAreRecordedWithTheirOwnVolume) {
    EXPECT_TRUE(Audio::TakePlayed().empty());  // a new runtime starts with nothing recorded
    Audio::PlayOneShot("clickButtonAudio", 1.2f);
    Audio::PlayOneShot("startFightAudio", 0.7f);
    Audio::PlayOneShot("clickButtonAudio");
    Audio::PlayOneShot("", 1.0f);  // a missing clip plays nothing
    // A negative volume is raised to 0 and the cue is still recorded, while the 1.2 above passes
    // unchanged.
    Audio::PlayOneShot("winAudio", -3.f);
    EXPECT_EQ(Audio::TakePlayed(), (std::vector<PlayedSound>{{"clickButtonAudio", 1.2f},
                                                             {"startFightAudio", 0.7f},
                                                             {"clickButtonAudio", 1.0f},
                                                             {"winAudio", 0.f}}));
    EXPECT_TRUE(Audio::TakePlayed().empty());

    // A long session without a reader keeps only the newest cues.
    for (size_t i = 0; i < Audio::kMaxRecorded + 10; ++i) Audio::PlayOneShot(std::string("c").append(std::to_string(i)));
    // Ten cues more than the limit were played, so c0 to c9 have been dropped and c10 is the
    // oldest left.
    const auto kept = Audio::TakePlayed();
    ASSERT_EQ(kept.size(), Audio::kMaxRecorded);
    EXPECT_EQ(kept.front().clip, "c10");
}

TEST_F(AudioTest, SinkHearsMasterVolumeAndNothingWhileMuted) {
    std::vector<PlayedSound> heard;
    Audio::SetSink([&](const std::string& clip, float volume) { heard.push_back({clip, volume}); });
    Audio::SetMasterVolume(0.5f);
    Audio::PlayOneShot("finishBuildingAudio", 1.1f);
    // Mute silences the sink only: the chest cue is missing from `heard` but present in the
    // record.
    Audio::SetMuted(true);
    EXPECT_TRUE(Audio::muted());
    Audio::PlayOneShot("openChestAudio", 0.7f);
    Audio::SetMuted(false);
    Audio::PlayOneShot("", 1.f);
    EXPECT_EQ(heard, (std::vector<PlayedSound>{{"finishBuildingAudio", 1.1f * 0.5f}}));
    // What played is recorded before master volume and mute.
    EXPECT_EQ(Audio::TakePlayed(),
              (std::vector<PlayedSound>{{"finishBuildingAudio", 1.1f}, {"openChestAudio", 0.7f}}));

    // Master volume is held between 0 and 1, unlike a cue's own volume, which may exceed 1.
    Audio::SetMasterVolume(3.f);
    EXPECT_EQ(Audio::masterVolume(), 1.f);
    Audio::SetMasterVolume(-1.f);
    EXPECT_EQ(Audio::masterVolume(), 0.f);
}

TEST_F(AudioTest, SourcePlaysOnlyWhileActiveAndEnabled) {
    auto& speaker = app.runtime().activeScene().Create("SoundManager");
    auto& source = speaker.Add<AudioSource>();
    app.Frame();
    source.PlayOneShot("gateOpenAudio", 0.7f);
    // An empty clip on a working source is ignored silently; the log checked below has no line for
    // it.
    source.PlayOneShot("");
    EXPECT_EQ(Audio::TakePlayed(), (std::vector<PlayedSound>{{"gateOpenAudio", 0.7f}}));

    // A source is silenced by its own switch or by its inactive object, so each is tried alone. A
    // refused cue is logged with its clip name and not recorded.
    source.SetEnabled(false);
    source.PlayOneShot("gateOpenAudio", 0.7f);
    source.SetEnabled(true);
    speaker.SetActive(false);
    source.PlayOneShot("winAudio", 0.7f);
    EXPECT_TRUE(Audio::TakePlayed().empty());
    EXPECT_EQ(Logs::Take(),
              (std::vector<std::string>{"audio source on SoundManager is disabled: gateOpenAudio not played",
                                        "audio source on SoundManager is disabled: winAudio not played"}));
}

// Needs no fixture, whose own app would be a further runtime. The optional lets the first runtime
// end before the second is built.
TEST(AudioRuntimeTest, EachRuntimeStartsWithNoRecordedCues) {
    std::optional<Headless> first(std::in_place);
    Audio::PlayOneShot("deathAudio");
    first.reset();
    Headless second;
    EXPECT_TRUE(Audio::TakePlayed().empty());
}

}  // namespace

/*
 * Keeps one process-wide log of played cues and one optional sink. A cue passes from AudioSource,
 * once its enabled check succeeds, to the free PlayOneShot, which records it before the sink hears
 * it scaled by the master volume. TakePlayed copies the log out and empties it.
 */
#include "platform/Audio.h"

#include <cmath>
#include <deque>

#include "platform/Log.h"

namespace {
std::deque<PlayedSound> gPlayed;
std::function<void(const std::string&, float)> gSink;
float gMasterVolume = 1;
bool gMuted = false;
}  // namespace

namespace Audio {

void PlayOneShot(const AudioClip& clip, float volume) {
    if (clip.empty()) return;
    // NaN fails every ordering test, so a plain volume < 0 would let it through to the log.
    if (!(volume > 0)) volume = 0;  // negatives and NaN
    gPlayed.push_back({clip, volume});
    if (gPlayed.size() > kMaxRecorded) gPlayed.pop_front();
    if (gSink && !gMuted) gSink(clip, volume * gMasterVolume);
}

std::vector<PlayedSound> TakePlayed() {
    std::vector<PlayedSound> out(gPlayed.begin(), gPlayed.end());
    gPlayed.clear();
    return out;
}

void ClearPlayed() { gPlayed.clear(); }

void SetSink(std::function<void(const std::string&, float)> sink) { gSink = std::move(sink); }

void SetMasterVolume(float volume) {
    // Both comparisons in the clamp below are false for NaN, which would then be stored.
    if (std::isnan(volume)) return;
    gMasterVolume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
}
float masterVolume() { return gMasterVolume; }
void SetMuted(bool muted) { gMuted = muted; }
bool muted() { return gMuted; }

}  // namespace Audio

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (clip.empty()) return;
    if (!isActiveAndEnabled()) {
        Log("audio source on ", gameObject().name, " is disabled: ", clip, " not played");
        return;
    }
    Audio::PlayOneShot(clip, volumeScale);
}

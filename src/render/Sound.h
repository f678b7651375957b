#pragma once
// The game's sound cues, synthesised in code (short tonal and noise envelopes: nothing to ship), and
// the mixer that plays them over each other. Both are plain CPU code; the desktop front end hands
// the mixer's output to SDL audio.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace render {

constexpr int kSampleRate = 44100;

struct Clip {
    std::string name;
    std::vector<float> samples;  // mono, -1..1, kSampleRate per second
    float Seconds() const { return float(samples.size()) / kSampleRate; }
    float Peak() const;
};

// A clip for every name of the cue list (Cues::All), which the scenes give their sound player. Each
// is synthesised the first time it is asked for: all of them together cost a phone's browser a fifth
// of a second, which the start need not wait for (most are first heard minutes into play, and the
// ambience never). A clip, once made, stays where it is for as long as the bank lives.
class ClipBank {
public:
    // The clip of that name (made now if it is the first time), or null for a name of no cue.
    const Clip* Find(std::string_view name) const;
    bool Has(std::string_view name) const;
    // Every clip (making those not asked for yet).
    const std::map<std::string, Clip, std::less<>>& clips() const;

private:
    mutable std::map<std::string, Clip, std::less<>> clips_;
};

// Sums playing clips into an output buffer. Not thread-safe by itself: the front end calls Play and
// Mix under the audio device's lock.
class Mixer {
public:
    static constexpr size_t kMaxVoices = 24;

    // Starts `clip` once over whatever plays, at `volume` (the final gain: the platform has already
    // applied the cue's factor, the master volume and mute). When all voices are busy the oldest gives way.
    void Play(const Clip& clip, float volume);
    void StopAll() { voices_.clear(); }

    // While paused (the window lost focus) playing clips hold their place and nothing is heard.
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // Writes `frames` mono samples, softly limited to -1..1.
    void Mix(float* out, size_t frames);
    size_t playing() const { return voices_.size(); }

private:
    struct Voice {
        const Clip* clip;
        size_t position;
        float gain;
    };
    std::vector<Voice> voices_;
    bool paused_ = false;
};

}  // namespace render

#include "render/Sound.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Vocabulary.h"

namespace render {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
// Every clip peaks here, so cues played at factors up to 1.2 stay below the limiter's knee.
constexpr float kClipPeak = 0.55f;

// A reproducible noise source: the same clip every run.
struct Noise {
    uint32_t state = 0x12345678u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1 << 23) - 1.f;
    }
};

// One-pole low-pass, for softening noise into rumble or wind.
struct LowPass {
    float a, y = 0;
    explicit LowPass(float cutoffHz) : a(1.f - std::exp(-kTwoPi * cutoffHz / kSampleRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

float Seconds(size_t i) { return float(i) / kSampleRate; }
size_t Frames(float seconds) { return static_cast<size_t>(seconds * kSampleRate); }

// Attack then exponential decay, 0 before `start`.
float Strike(float t, float start, float attack, float decay) {
    if (t < start) return 0;
    float u = t - start;
    if (u < attack) return u / attack;
    return std::exp(-(u - attack) / decay);
}

// A bell-like tone: a sine with a few inharmonic partials.
float Bell(float t, float f) {
    return std::sin(kTwoPi * f * t) + 0.35f * std::sin(kTwoPi * f * 2.76f * t) +
           0.15f * std::sin(kTwoPi * f * 5.4f * t);
}

// A brassy tone: odd and even harmonics with falling weight.
float Brass(float t, float f) {
    float s = 0;
    for (int h = 1; h <= 6; ++h) s += std::sin(kTwoPi * f * h * t) / float(h * h) * (h == 1 ? 1.f : 1.6f);
    return s;
}

std::vector<float> Render(float seconds, const std::function<float(float)>& f) {
    std::vector<float> out(Frames(seconds));
    for (size_t i = 0; i < out.size(); ++i) out[i] = f(Seconds(i));
    return out;
}

void Normalise(std::vector<float>& s) {
    // A 2 ms fade at both ends keeps every clip free of clicks; then all clips peak alike.
    size_t fade = std::min(s.size() / 2, Frames(0.002f));
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / float(fade);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : s) v *= kClipPeak / peak;
}

std::vector<float> Click() {
    Noise n;
    return Render(0.06f, [&](float t) {
        float f = 1500 - 6000 * t;  // a quick downward chirp reads as a tap
        return std::sin(kTwoPi * f * t) * Strike(t, 0, 0.0015f, 0.012f) +
               0.3f * n.Next() * Strike(t, 0, 0.001f, 0.003f);
    });
}

std::vector<float> FinishBuilding() {
    Noise n;
    LowPass thud(900);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C major rising: done!
    return Render(1.2f, [&](float t) {
        float s = 0;
        for (float k : {0.f, 0.14f, 0.28f}) s += 0.8f * thud(n.Next()) * Strike(t, k, 0.002f, 0.03f) * 4;
        for (int i = 0; i < 4; ++i)
            s += 0.5f * Bell(t, notes[i]) * Strike(t, 0.4f + 0.09f * i, 0.005f, 0.35f);
        return s;
    });
}

std::vector<float> BuyChest() {
    // Two coin pings and a little shimmer.
    return Render(0.55f, [&](float t) {
        return Bell(t, 1975.5f) * Strike(t, 0, 0.002f, 0.08f) +
               Bell(t, 2637.f) * Strike(t, 0.09f, 0.002f, 0.2f);
    });
}

std::vector<float> OpenChest() {
    Noise n;
    LowPass creak(500);
    const float notes[] = {783.99f, 987.77f, 1174.7f, 1568.f, 1975.5f};  // a sparkling G major run
    return Render(1.0f, [&](float t) {
        float lid =
            t < 0.25f ? creak(n.Next()) * (1 + std::sin(kTwoPi * 38 * t)) * 2.5f * (0.25f - t) * 4 : 0;
        float s = lid;
        for (int i = 0; i < 5; ++i)
            s += 0.35f * Bell(t, notes[i]) * Strike(t, 0.22f + 0.06f * i, 0.003f, 0.25f);
        return s;
    });
}

std::vector<float> StartFight() {
    Noise n;
    LowPass drum(180);
    // A horn call, G3 then C4 held, over a war drum.
    return Render(1.4f, [&](float t) {
        float vib = 1 + 0.006f * std::sin(kTwoPi * 5.5f * t);
        float horn = t < 0.35f ? Brass(t, 196.f * vib) * Strike(t, 0, 0.04f, 0.6f)
                               : Brass(t, 261.63f * vib) * Strike(t, 0.35f, 0.05f, 0.7f);
        float boom = drum(n.Next()) * (Strike(t, 0, 0.003f, 0.12f) + Strike(t, 0.35f, 0.003f, 0.15f)) * 6;
        return 0.6f * horn + boom;
    });
}

std::vector<float> Win() {
    // A fanfare: C5 E5 G5, then a held C6 chord.
    return Render(1.5f, [&](float t) {
        float s = 0;
        const float steps[] = {523.25f, 659.25f, 783.99f};
        for (int i = 0; i < 3; ++i) s += Brass(t, steps[i]) * Strike(t, 0.13f * i, 0.01f, 0.12f);
        for (float f : {1046.5f, 783.99f, 659.25f}) s += 0.5f * Brass(t, f) * Strike(t, 0.42f, 0.02f, 0.5f);
        return s;
    });
}

std::vector<float> GateDestroyed() {
    Noise n;
    LowPass rumble(250), debris(2500);
    return Render(1.8f, [&](float t) {
        float crash = rumble(n.Next()) * 3 * Strike(t, 0, 0.005f, 0.5f);
        float splinters = debris(n.Next()) * 0.5f * Strike(t, 0.02f, 0.002f, 0.15f);
        float boom = std::sin(kTwoPi * (70 - 20 * t) * t) * Strike(t, 0, 0.005f, 0.4f);
        return crash + splinters + boom;
    });
}

std::vector<float> GateOpen() {
    Noise n;
    LowPass chain(3000);
    // A slow wooden groan that bends upward, and the rattle of a chain.
    return Render(1.3f, [&](float t) {
        float f = 90 + 40 * t;
        float groan = Brass(t, f) * (0.6f + 0.4f * std::sin(kTwoPi * 7 * t)) * Strike(t, 0, 0.1f, 0.8f);
        float rattle = chain(n.Next()) * (0.5f + 0.5f * std::sin(kTwoPi * 23 * t)) * 0.6f *
                       Strike(t, 0.05f, 0.05f, 0.9f);
        return groan + rattle;
    });
}

std::vector<float> CityAmbiance() {
    Noise n;
    LowPass wind(350);
    // Wind and a busy street, with a bird now and then; long enough to sit under play.
    return Render(6.f, [&](float t) {
        float air = wind(n.Next()) * (0.7f + 0.3f * std::sin(kTwoPi * 0.23f * t)) * 2.5f;
        float birds = 0;
        for (float k : {0.8f, 2.9f, 4.4f}) {
            float u = t - k;
            if (u > 0 && u < 0.25f)
                birds += 0.25f * std::sin(kTwoPi * (3200 + 900 * std::sin(kTwoPi * 18 * u)) * u) *
                         std::sin(kPi * u / 0.25f);
        }
        return air + birds;
    });
}

std::vector<float> Death() {
    Noise n;
    LowPass breath(1200);
    return Render(0.7f, [&](float t) {
        float f = 220 * std::exp(-t * 1.1f);  // a falling groan
        return Brass(t, f) * Strike(t, 0, 0.02f, 0.3f) + 0.4f * breath(n.Next()) * Strike(t, 0, 0.01f, 0.15f);
    });
}
}  // namespace

float Clip::Peak() const {
    float p = 0;
    for (float v : samples) p = std::max(p, std::abs(v));
    return p;
}

namespace {
using Maker = std::vector<float> (*)();
const std::pair<const char*, Maker> kMakers[] = {
    {Cues::Click, Click},
    {Cues::FinishBuilding, FinishBuilding},
    {Cues::BuyChest, BuyChest},
    {Cues::OpenChest, OpenChest},
    {Cues::StartFight, StartFight},
    {Cues::Win, Win},
    {Cues::GateDestroyed, GateDestroyed},
    {Cues::GateOpen, GateOpen},
    {Cues::CityAmbiance, CityAmbiance},
    {Cues::Death, Death},
};
}  // namespace

const Clip* ClipBank::Find(std::string_view name) const {
    if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
    for (const auto& [cue, make] : kMakers) {
        if (name != cue) continue;
        Clip c{cue, make()};
        Normalise(c.samples);
        return &clips_.emplace(cue, std::move(c)).first->second;
    }
    return nullptr;
}

bool ClipBank::Has(std::string_view name) const {
    for (const auto& entry : kMakers)
        if (name == entry.first) return true;
    return false;
}

const std::map<std::string, Clip, std::less<>>& ClipBank::clips() const {
    for (const auto& entry : kMakers) Find(entry.first);
    return clips_;
}

void Mixer::Play(const Clip& clip, float volume) {
    if (clip.samples.empty() || volume <= 0) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({&clip, 0, volume});
}

void Mixer::Mix(float* out, size_t frames) {
    std::fill(out, out + frames, 0.f);
    if (paused_) return;
    for (auto& v : voices_) {
        const auto& s = v.clip->samples;
        size_t n = std::min(frames, s.size() - v.position);
        const float g = v.gain;
        for (size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * g;
        v.position += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.position >= v.clip->samples.size(); });
    // Soft knee above 0.8 so a pile of cues saturates gently instead of wrapping or clicking.
    for (size_t i = 0; i < frames; ++i) {
        float x = out[i], a = std::abs(x);
        if (a > 0.8f) out[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

}  // namespace render

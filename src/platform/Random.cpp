#include "platform/Random.h"

namespace {
Pcg32 gSource(1);
}

void Pcg32::Seed(uint64_t seed, uint64_t stream) {
    // The reference seeding: the stream picks the increment, the seed is mixed in between two steps.
    state_ = 0;
    inc_ = (stream << 1u) | 1u;
    Next();
    state_ += seed;
    Next();
}

uint32_t Pcg32::Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Pcg32::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The span fits 32 bits for any pair of ints. Lemire's multiply-and-reject mapping: the high word
    // of draw × span is the result; low words below 2^32 mod span are the biased few and are redrawn.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    uint64_t m = static_cast<uint64_t>(Next()) * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(Next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Pcg32::Range(float min, float max) {
    if (min == max) return min;
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const float u = static_cast<float>(Next() >> 8) / 16777215.0f;
    const float span = max - min;
    const float scaled = span * u;
    float result = min + scaled;
    // Rounding may step just past the far bound.
    const float lo = min < max ? min : max, hi = min < max ? max : min;
    if (result < lo) result = lo;
    if (result > hi) result = hi;
    return result;
}

float Pcg32::Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

namespace Random {
void Seed(uint64_t seed) { gSource.Seed(seed); }
int Range(int min, int maxExclusive) { return gSource.Range(min, maxExclusive); }
float Range(float min, float max) { return gSource.Range(min, max); }
float Value() { return gSource.Value(); }
Pcg32& Source() { return gSource; }
}  // namespace Random

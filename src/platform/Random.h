#pragma once
// The game's random numbers: one seedable PCG32 source with our own range mapping, so the desktop and
// browser builds draw exactly the same numbers for the same seed (the standard library's distributions
// differ between implementations, so none is used).
//
// The shared source starts as Seed(1); the scripted driver seeds it from --seed, a front end for
// players seeds it from the clock.
#include <cstdint>

// PCG32 (XSH-RR output, 64-bit state). The same seed and stream always give the same sequence.
class Pcg32 {
public:
    explicit Pcg32(uint64_t seed = 1, uint64_t stream = kDefaultStream) { Seed(seed, stream); }
    void Seed(uint64_t seed, uint64_t stream = kDefaultStream);
    uint32_t Next();

    // Whole numbers from min (included) to maxExclusive (excluded), every value equally likely.
    // Equal bounds, or min above maxExclusive, give min without drawing.
    int Range(int min, int maxExclusive);
    // A float from min to max, both ends reachable (the bounds may come in either order). Equal bounds
    // give min without drawing.
    float Range(float min, float max);
    // A float in [0, 1), in steps of 2^-24.
    float Value();

    static constexpr uint64_t kDefaultStream = 54;

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

namespace Random {
void Seed(uint64_t seed);
int Range(int min, int maxExclusive);  // see Pcg32::Range
float Range(float min, float max);
float Value();
// The shared source itself (for a caller that needs raw 32-bit draws).
Pcg32& Source();
}  // namespace Random

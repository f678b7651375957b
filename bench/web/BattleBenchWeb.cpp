// The battle bench's fight in the browser build, for node: the same gate defence as BattleBench (the
// game compiled to WebAssembly, the browser's navigation engine, one thread), its frames timed inside
// the module. Prints, per N, the frame's median and 99th percentile and simulated seconds per wall
// second. Arguments: the unit counts to fight (default 50 200 500), after an untimed warm-up fight.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../GateDefenceFight.h"

int main(int argc, char** argv) {
    using bench::kMeasured, bench::kWarmUp;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {50, 200, 500};
    // V8 compiles the module's hot code at its top tier only after a while of running it: the first
    // fight's frames would time the compiler too. A player's first minute of the game pays that once.
    {
        bench::Fight warmUp(200);
        for (int i = 0; i < 600; ++i) warmUp.Frame();
    }
    std::printf("units | frame median / p99 | sim s per s\n");
    for (int units : counts) {
        bench::Fight fight(units);
        for (int i = 0; i < static_cast<int>(kWarmUp * 60); ++i) fight.Frame();
        std::vector<double> frames;
        for (int i = 0; i < static_cast<int>(kMeasured * 60); ++i) frames.push_back(fight.Frame());
        const bench::FrameFigures f = bench::Summarise(frames);
        std::printf("%5d | %.2f / %.2f ms | %.1f\n", units, f.medianMs, f.p99Ms, f.simPerWall);
        std::fflush(stdout);
    }
    return 0;
}

// The contact pass of a crowded battlefield: N colliders (a third of them trigger volumes, the rest unit
// bodies) spread along a 200 × 40 field, all walking, one pass per frame. The timing includes the
// walk itself (a few nanoseconds per object), which is cheaper to count than to pause around.
#include <benchmark/benchmark.h>

#include "app/headless/Headless.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace {

void BM_ContactPass(benchmark::State& state) {
    Logs::SetEcho(false);
    Headless app;
    Scene& scene = app.runtime().activeScene();
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const int n = static_cast<int>(state.range(0));
    std::vector<GameObject*> objects;
    for (int i = 0; i < n; ++i) {
        std::string name = "u";  // by appends: GCC 12 warns falsely on an addition here
        auto& o = scene.Create(name.append(std::to_string(i)));
        o.localPosition = {next() * 200 - 100, 0, next() * 40 - 20};
        if (i % 3 == 0) {
            auto& box = o.Add<BoxCollider>();
            box.size = {3, 2, 3};
            box.isTrigger = true;
        } else {
            o.Add<SphereCollider>().radius = 0.5f;
        }
        objects.push_back(&o);
    }
    app.Frame();
    for (auto _ : state) {
        // Everyone marches: odd ones right, even ones left, wrapping at the field's ends.
        for (size_t i = 0; i < objects.size(); ++i) {
            Vec3& p = objects[i]->localPosition;
            p.x += (i % 2 ? 1 : -1) * 0.05f;
            if (p.x > 100) p.x -= 200;
            if (p.x < -100) p.x += 200;
        }
        Physics::Step();
    }
    state.counters["contacts"] = static_cast<double>(Physics::ContactCount());
}

}  // namespace

BENCHMARK(BM_ContactPass)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

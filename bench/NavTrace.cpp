// A fingerprint of everything the navigation engine hands back to the game through a gate defence
// (the battle bench's fight, GateDefenceFight.h), for checking that a change to an engine leaves
// every unit's walk the same to the last bit:
//
//   NavTrace UNITS FRAMES desktop|desktop1|browser
//
// desktop: the Detour engine with its pool of threads; desktop1: the same on the calling thread alone
// (the same fingerprint); browser: the grid engine. Prints a hash of every place, velocity, heading,
// plan, sample and remaining distance the engine returned, every 300 frames and at the end. With
// NAVTIME set it also prints the engine's step times (median, 90th and 99th percentile, mean, in ms,
// after the first 180 steps); with NAVSTATS, how many agents stood exactly still from one step to the
// next and how many of those had nobody within 3 m move.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GateDefenceFight.h"
#include "platform/NavBackend.h"

namespace {
uint64_t gHash = 1469598103934665603ull;
uint64_t gSteps = 0;
std::vector<double> gStepMs;
void Mix(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) gHash = (gHash ^ b[i]) * 1099511628211ull;
}
void MixV(Vec3 v) {
    Mix(&v.x, 4);
    Mix(&v.y, 4);
    Mix(&v.z, 4);
}
std::unique_ptr<NavBackend> (*gInner)() = nullptr;

class Tracer final : public NavBackend {
public:
    Tracer() : in_(gInner()) {}
    bool Build(const NavGeometry& g) override {
        bool r = in_->Build(g);
        Mix(&r, 1);
        live_.clear();
        return r;
    }
    bool HasMesh() const override { return in_->HasMesh(); }
    int AddAgent(Vec3 p, const NavAgentParams& a) override {
        int h = in_->AddAgent(p, a);
        Mix(&h, 4);
        if (h >= 0) {
            if ((size_t)h >= live_.size()) live_.resize(h + 1);
            live_[h] = 1;
            MixV(in_->Position(h));
        }
        return h;
    }
    void RemoveAgent(int h) override {
        Mix(&h, 4);
        in_->RemoveAgent(h);
        if (h >= 0 && (size_t)h < live_.size()) live_[h] = 0;
    }
    void SetParams(int h, const NavAgentParams& a) override { in_->SetParams(h, a); }
    bool Teleport(int h, Vec3 p) override {
        bool r = in_->Teleport(h, p);
        Mix(&r, 1);
        MixV(in_->Position(h));
        return r;
    }
    bool Plan(int h, Vec3 t, Vec3* pr, Vec3* e) override {
        bool r = in_->Plan(h, t, pr, e);
        Mix(&r, 1);
        if (r) {
            MixV(*pr);
            MixV(*e);
        }
        return r;
    }
    bool Adjust(int h, Vec3 t, Vec3* e) override {
        bool r = in_->Adjust(h, t, e);
        Mix(&r, 1);
        if (r) MixV(*e);
        return r;
    }
    bool Pending(int h) const override { return in_->Pending(h); }
    void Hold(int h) override { in_->Hold(h); }
    void Go(int h) override { in_->Go(h); }
    void SnapToEnd(int h) override { in_->SnapToEnd(h); }
    void Step(float dt) override {
        auto t0 = std::chrono::steady_clock::now();
        in_->Step(dt);
        gStepMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++gSteps;
        if (getenv("NAVSTATS")) Stats();
        for (size_t h = 0; h < live_.size(); ++h)
            if (live_[h]) {
                int hh = (int)h;
                MixV(in_->Position(hh));
                MixV(in_->Velocity(hh));
                MixV(in_->Heading(hh));
            }
    }
    Vec3 Position(int h) const override { return in_->Position(h); }
    Vec3 Velocity(int h) const override { return in_->Velocity(h); }
    Vec3 Heading(int h) const override { return in_->Heading(h); }
    float Remaining(int h) override {
        float r = in_->Remaining(h);
        Mix(&r, 4);
        return r;
    }
    bool Sample(Vec3 p, float d, Vec3* hit) override {
        bool r = in_->Sample(p, d, hit);
        Mix(&r, 1);
        if (r) MixV(*hit);
        return r;
    }

    void Stats() {
        std::vector<Vec3> now(live_.size());
        std::vector<int> ids;
        for (size_t h = 0; h < live_.size(); ++h)
            if (live_[h]) {
                now[h] = in_->Position((int)h);
                ids.push_back((int)h);
            }
        if (prev_.size() == now.size()) {
            long still = 0, calm = 0;
            std::vector<char> moved(now.size(), 1);
            for (int h : ids)
                moved[h] = !(prevLive_[h] && prev_[h].x == now[h].x && prev_[h].y == now[h].y &&
                             prev_[h].z == now[h].z);
            for (int h : ids) {
                if (moved[h]) continue;
                ++still;
                bool ok = true;
                for (int k : ids) {
                    if (!moved[k]) continue;
                    float dx = now[k].x - now[h].x, dz = now[k].z - now[h].z;
                    float px = prev_[k].x - now[h].x, pz = prev_[k].z - now[h].z;
                    if (dx * dx + dz * dz < 3.0f * 3.0f || px * px + pz * pz < 3.0f * 3.0f) {
                        ok = false;
                        break;
                    }
                }
                calm += ok;
            }
            totalStill_ += still;
            totalCalm_ += calm;
            totalLive_ += (long)ids.size();
            if (gSteps % 300 == 0)
                std::printf("live %ld still %ld calm %ld\n", totalLive_, totalStill_, totalCalm_);
        }
        prev_ = now;
        prevLive_ = live_;
    }

private:
    std::vector<Vec3> prev_;
    std::vector<char> prevLive_;
    long totalStill_ = 0, totalCalm_ = 0, totalLive_ = 0;
    std::unique_ptr<NavBackend> in_;
    std::vector<char> live_;
};
std::unique_ptr<NavBackend> MakeTracer() { return std::make_unique<Tracer>(); }
}  // namespace

int main(int argc, char** argv) {
    const int units = argc == 4 ? std::atoi(argv[1]) : 0, frames = argc == 4 ? std::atoi(argv[2]) : 0;
    const char* e = argc == 4 ? argv[3] : "";
    if (units < 2 || frames < 1 ||
        (std::strcmp(e, "desktop") && std::strcmp(e, "desktop1") && std::strcmp(e, "browser"))) {
        std::fprintf(stderr,
                     "usage: NavTrace UNITS FRAMES desktop|desktop1|browser (UNITS from 2, FRAMES from 1)\n");
        return 2;
    }
    gInner = !std::strcmp(e, "browser")    ? &MakeGridNavBackend
             : !std::strcmp(e, "desktop1") ? &MakeOneThreadDetourNavBackend
                                           : &MakeDetourNavBackend;
    Nav::UseBackend(&MakeTracer);
    bench::Fight fight(units);
    for (int i = 0; i < frames; ++i) {
        fight.Frame();
        if ((i + 1) % 300 == 0)
            std::printf("%s %d frame %d: %016llx\n", e, units, i + 1, (unsigned long long)gHash);
    }
    std::printf("%s %d steps %llu final %016llx\n", e, units, (unsigned long long)gSteps,
                (unsigned long long)gHash);
    if (getenv("NAVTIME") && gStepMs.size() > 200) {
        std::vector<double> t(gStepMs.begin() + 180, gStepMs.end());
        std::sort(t.begin(), t.end());
        double sum = 0;
        for (double v : t) sum += v;
        std::printf("step ms: median %.3f p90 %.3f p99 %.3f mean %.3f\n", t[t.size() / 2],
                    t[t.size() * 9 / 10], t[t.size() * 99 / 100], sum / t.size());
    }
    return 0;
}

// The browser build's navigation engine. Until the WebAssembly port of Recast/Detour is bridged in,
// the browser has no walkable mesh: Build reports nothing walkable, so agents stand where they are
// placed and the rest of the game runs as on the desktop.
#include "platform/Log.h"
#include "platform/NavBackend.h"

namespace {

class NoMeshBackend final : public NavBackend {
public:
    bool Build(const NavGeometry&) override {
        if (!told_) Log("navigation: no engine in this build; units stand still");
        told_ = true;
        return false;
    }
    bool HasMesh() const override { return false; }
    int AddAgent(Vec3, const NavAgentParams&) override { return -1; }
    void RemoveAgent(int) override {}
    void SetParams(int, const NavAgentParams&) override {}
    bool Teleport(int, Vec3) override { return false; }
    bool Plan(int, Vec3, Vec3*, Vec3*) override { return false; }
    bool Adjust(int, Vec3, Vec3*) override { return false; }
    bool Pending(int) const override { return false; }
    void Hold(int) override {}
    void Go(int) override {}
    void SnapToEnd(int) override {}
    void Step(float) override {}
    Vec3 Position(int) const override { return {}; }
    Vec3 Velocity(int) const override { return {}; }
    Vec3 Heading(int) const override { return {}; }
    float Remaining(int) override { return 0; }
    bool Sample(Vec3, float, Vec3*) override { return false; }

private:
    bool told_ = false;
};

}  // namespace

std::unique_ptr<NavBackend> MakeBrowserNavBackend() { return std::make_unique<NoMeshBackend>(); }

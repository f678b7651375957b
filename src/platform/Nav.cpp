// The navigation service: keeps the scene's surfaces, obstacles and agents, rebuilds the mesh when the
// pieces change, and turns the crowd's motion into the agents' game-facing state (destination, stop,
// arrival) and their objects' placement.
#include "platform/Nav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Log.h"
#include "platform/NavBackend.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {
// A destination moved by at most this much slides the end of the current path instead of planning
// anew: units that follow a walking target re-send it every frame.
constexpr float kAdjustDistance = 1.0f;
// Sending an agent to within this of the point it already heads for changes nothing.
constexpr float kSameDestination = 1e-3f;
// An object moved by more than this since the service placed it was moved by game code: a warp.
constexpr float kMovedByGame = 1e-3f;
// The crowd is stepped in slices of at most this many seconds (a slow frame at time scale 3 would
// otherwise let agents tunnel through each other).
constexpr float kMaxStep = 1.0f / 15.0f;
// Below this speed an agent keeps its heading (it is being nudged, not walking).
constexpr float kTurnSpeed = 0.1f;

// When null, MakeBackend picks the platform's default. It is read only while a NavService is being
// constructed, so a factory set after Install waits for the next Install.
Nav::BackendFactory gFactory = nullptr;

std::unique_ptr<NavBackend> MakeBackend() {
    if (gFactory) return gFactory();
#if defined(__EMSCRIPTEN__)
    return MakeBrowserNavBackend();
#else
    return MakeDetourNavBackend();
#endif
}

// Turns negative, NaN and infinite settings into 0, so an infinite speed means standing still, not
// unlimited speed.
float Clamp0(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

// The agent's own settings as it last handed them to the crowd, bit for bit: while they stay the
// same, so does what ParamsOf makes of them.
bool SameBits(const NavAgentParams& a, const NavAgentParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
NavAgentParams RawParamsOf(const NavAgent& a) { return {a.radius, a.height, a.speed, a.acceleration}; }

// Radius and height get a small floor so the crowd is not handed a body without extent: a radius
// of -1 becomes 0.05. Speed and acceleration may be 0.
NavAgentParams ParamsOf(const NavAgent& a) {
    NavAgentParams p;
    p.radius = std::max(Clamp0(a.radius), 0.05f);
    p.height = std::max(Clamp0(a.height), 0.1f);
    p.speed = Clamp0(a.speed);
    p.acceleration = Clamp0(a.acceleration);
    return p;
}

// The item remembers its own index, which lets Remove find it without a search.
template <class T>
void AddTo(std::vector<T*>& list, T& item, int& slot) {
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}

}  // namespace

// ---- the service ------------------------------------------------------------------------------------

class NavService {
public:
    NavService() : backend_(MakeBackend()) {}

    static NavService* Get() { return gService.get(); }
    static void Reset() { gService = std::make_unique<NavService>(); }
    // Ends the service `made`, unless a later install has already put another in its place.
    static void End(const NavService* made) {
        if (gService.get() == made) gService.reset();
    }

    void AddSurface(NavSurface& s) {
        AddTo(surfaces_, s, s.slot_);
        dirty_ = true;
    }
    void RemoveSurface(NavSurface& s) {
        Remove(surfaces_, s);
        dirty_ = true;
    }
    void AddObstacle(NavObstacle& o) {
        AddTo(obstacles_, o, o.slot_);
        dirty_ = true;
    }
    void RemoveObstacle(NavObstacle& o) {
        Remove(obstacles_, o);
        dirty_ = true;
    }

    // Enabling starts from a blank state: an earlier destination, path or stop is forgotten. A
    // handle of -1 means the agent is not in the crowd.
    void AddAgent(NavAgent& a) {
        AddTo(agents_, a, a.slot_);
        a.handle_ = -1;
        a.hasDestination_ = a.hasPath_ = a.stopped_ = a.arrived_ = a.moving_ = false;
        // epoch_ starts at 1 and only grows, so 0 marks the cached distance as stale.
        a.remainingEpoch_ = 0;
        a.written_ = a.gameObject().position();
        // During a scene load the surfaces may still be waking: an out-of-date mesh waits for its
        // first use.
        if (!dirty_) Place(a);
    }
    // The crowd entry goes first, while the handle is still known. Afterwards slot_ is -1, which
    // makes SetDestination and Warp refuse the agent.
    void RemoveAgent(NavAgent& a) {
        if (a.handle_ >= 0) backend_->RemoveAgent(a.handle_);
        a.handle_ = -1;
        a.moving_ = false;
        Remove(agents_, a);
    }

    void MarkDirty() { dirty_ = true; }

    // Builds the mesh when a piece came, went or changed since the last build.
    void EnsureMesh() {
        if (!dirty_) return;
        dirty_ = false;
        // Kept after the build so Step can compare the scene against what the mesh was made from.
        built_ = Gather();
        backend_->Build(built_);
        ++epoch_;
        // Handles from before the build are dropped, not removed one by one, and each agent is
        // added afresh. Place also replans for those that had a destination.
        for (NavAgent* a : agents_) {
            a->handle_ = -1;
            a->moving_ = false;
            Place(*a);
        }
    }

    NavBackend& backend() { return *backend_; }

    // Returns whether the target was accepted. When planning fails, the agent's recorded
    // destination and path stay as they were; an agent off the mesh does not remember the target.
    bool SetDestination(NavAgent& a, Vec3 target) {
        if (a.slot_ < 0) return false;
        EnsureMesh();
        if (a.handle_ < 0) return false;
        if (a.hasDestination_ && a.hasPath_) {
            // Measured from the target as it was asked for, not from its projection, so re-sending
            // the same unreachable point still counts as no change. A shift of 0.0005 returns at
            // once, 0.4 tries to slide the path end, and 3 plans anew.
            float moved = Vec3::Distance(target, a.requested_);
            if (moved < kSameDestination) return true;
            Vec3 end;
            if (moved <= kAdjustDistance && backend_->Adjust(a.handle_, target, &end)) {
                // The reference point moves along with each slide, so a target drifting 0.3 per
                // frame can keep sliding and need not add up to a replan.
                a.requested_ = target;
                a.destination_ = a.pathEnd_ = end;
                PathChanged(a);
                return true;
            }
        }
        Vec3 projected, end;
        if (!backend_->Plan(a.handle_, target, &projected, &end)) return false;
        a.hasDestination_ = a.hasPath_ = true;
        a.requested_ = target;
        // The two points are kept apart: destination_ is what game code sees and what the
        // straight-line estimate uses, while pathEnd_ is where arrival is tested.
        a.destination_ = projected;
        a.pathEnd_ = end;
        PathChanged(a);
        return true;
    }

    // Leaves stopped_ alone: an agent that was stopped stays stopped when it gets its next
    // destination.
    void ResetPath(NavAgent& a) {
        a.hasDestination_ = a.hasPath_ = a.arrived_ = false;
        a.remainingEpoch_ = 0;
        UpdateMotion(a);
    }

    // The path is kept, so clearing the flag lets the agent walk on without planning again.
    void SetStopped(NavAgent& a, bool stopped) {
        a.stopped_ = stopped;
        UpdateMotion(a);
    }

    bool Warp(NavAgent& a, Vec3 position) {
        if (a.slot_ < 0) return false;
        EnsureMesh();
        if (a.handle_ < 0) {
            Vec3 hit;
            // An agent off the mesh searches around the point within four radii, but at least 1:
            // radius 0.5 searches 2, radius 0.1 searches 1. If nothing is found the object is not
            // moved.
            if (!backend_->Sample(position, std::max(ParamsOf(a).radius * 4, 1.0f), &hit)) return false;
            // The object must move before Place, which adds the agent at the object's position.
            a.gameObject().SetPosition(hit);
            a.written_ = a.gameObject().position();
            Place(a);
            return a.handle_ >= 0;
        }
        if (!backend_->Teleport(a.handle_, position)) return false;
        Settle(a);
        return true;
    }

    // The result is 0 without a destination, so 0 alone does not mean arrival; hasArrived tells
    // them apart. Without a usable path, or while one is pending, it is the straight line to the
    // destination.
    float Remaining(const NavAgent& a) {
        if (!a.hasDestination_) return 0;
        if (a.handle_ < 0 || !a.hasPath_ || backend_->Pending(a.handle_))
            return Vec3::Distance(a.gameObject().position(), a.destination_);
        // The path is measured at most once per epoch, however often game code and CheckArrival
        // ask.
        if (a.remainingEpoch_ != epoch_) {
            a.remaining_ = backend_->Remaining(a.handle_);
            a.remainingEpoch_ = epoch_;
        }
        return a.remaining_;
    }

    // The Navigation phase.
    void Step() {
        if (!dirty_ && Gather() != built_) dirty_ = true;
        EnsureMesh();

        for (size_t i = 0; i < agents_.size(); ++i) {
            NavAgent& a = *agents_[i];
            Vec3 at = a.gameObject().position();
            // (Where the service left it, to the bit, is no move: most agents, most frames.)
            bool movedByGame = std::memcmp(&at, &a.written_, sizeof at) != 0 &&
                               Vec3::Distance(at, a.written_) > kMovedByGame;
            if (a.handle_ < 0) {
                // Off the mesh: try again once game code has put the object somewhere else.
                if (movedByGame) {
                    a.written_ = at;
                    Place(a);
                }
                continue;
            }
            if (movedByGame) {
                if (backend_->Teleport(a.handle_, at)) {
                    Settle(a);
                } else {
                    backend_->RemoveAgent(a.handle_);
                    a.handle_ = -1;
                    a.moving_ = false;
                    a.written_ = at;
                    WarnOffMesh(a);
                    continue;
                }
            }
            if (NavAgentParams raw = RawParamsOf(a); !SameBits(raw, a.pushedFrom_)) {
                NavAgentParams p = ParamsOf(a);
                if (!(p == a.pushed_)) {
                    backend_->SetParams(a.handle_, p);
                    a.pushed_ = p;
                }
                a.pushedFrom_ = raw;
            }
        }

        float dt = Time::deltaTime();
        if (dt > 0 && backend_->HasMesh() && !agents_.empty()) {
            int slices = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep)));
            for (int s = 0; s < slices; ++s) backend_->Step(dt / static_cast<float>(slices));
            ++epoch_;
        }

        for (size_t i = 0; i < agents_.size(); ++i) {
            NavAgent& a = *agents_[i];
            if (a.handle_ < 0) continue;
            GameObject& o = a.gameObject();
            const Vec3 at = backend_->Position(a.handle_);
            o.SetPosition(at);
            a.written_ = o.position();
            if (dt > 0 && a.updateRotation) Turn(a, dt);
            if (a.hasPath_) {
                CheckArrival(a, at);
                UpdateMotion(a);
            }
        }
    }

private:
    // Null until Install runs, which is why the components and the Nav functions test Get() before
    // using it.
    static inline std::unique_ptr<NavService> gService;

    template <class T>
    static void Remove(std::vector<T*>& list, T& item) {
        int slot = item.slot_;
        // An item that is not at its recorded slot belongs to no list here and is left alone.
        if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot] != &item) return;
        // The last item fills the gap: removing A from A, B, C leaves C, B. Order is not kept.
        // slot_ is set to -1 last, because when the item is itself the last one the line below has
        // just rewritten its slot.
        list[slot] = list.back();
        list[slot]->slot_ = slot;
        list.pop_back();
        item.slot_ = -1;
    }

    NavGeometry Gather() const {
        NavGeometry g;
        for (NavSurface* s : surfaces_) {
            GameObject& o = s->gameObject();
            // The surface lies flat in local space, so size.y is its extent along z: a size of 4
            // by 10 reaches 2 to each side and 5 forward and back.
            float hx = s->size.x / 2, hz = s->size.y / 2;
            NavGeometry::Surface q;
            // Corners run left-back, left-front, right-front, right-back; the obstacle footprints
            // below use the same order.
            q.corners[0] = o.TransformPoint({-hx, 0, -hz});
            q.corners[1] = o.TransformPoint({-hx, 0, hz});
            q.corners[2] = o.TransformPoint({hx, 0, hz});
            q.corners[3] = o.TransformPoint({hx, 0, -hz});
            g.surfaces.push_back(q);
        }
        for (NavObstacle* b : obstacles_) {
            GameObject& o = b->gameObject();
            Vec3 h = b->size * 0.5f;
            Vec3 c = b->center;
            NavGeometry::Obstacle box;
            const Vec3 local[4] = {{c.x - h.x, c.y, c.z - h.z},
                                   {c.x - h.x, c.y, c.z + h.z},
                                   {c.x + h.x, c.y, c.z + h.z},
                                   {c.x + h.x, c.y, c.z - h.z}};
            for (int k = 0; k < 4; ++k) {
                Vec3 w = o.TransformPoint(local[k]);
                box.footprint[k] = {w.x, w.z};
            }
            // The heights come from the centres of the bottom and top faces. They are sorted
            // because a flipped or negatively scaled object swaps them.
            float y0 = o.TransformPoint({c.x, c.y - h.y, c.z}).y,
                  y1 = o.TransformPoint({c.x, c.y + h.y, c.z}).y;
            box.yMin = std::min(y0, y1);
            box.yMax = std::max(y0, y1);
            g.obstacles.push_back(box);
        }
        return g;
    }

    void Place(NavAgent& a) {
        if (!backend_->HasMesh()) return;  // a scene without walkable ground: nothing to say
        NavAgentParams p = ParamsOf(a);
        a.handle_ = backend_->AddAgent(a.gameObject().position(), p);
        a.moving_ = false;
        if (a.handle_ < 0) {
            WarnOffMesh(a);
            return;
        }
        a.pushed_ = p;
        a.pushedFrom_ = RawParamsOf(a);
        a.remainingEpoch_ = 0;
        if (a.hasDestination_) Replan(a);
    }

    // One line per agent: the flag is not cleared when the agent finds the mesh again or is
    // re-enabled.
    void WarnOffMesh(NavAgent& a) {
        if (a.warnedOffMesh_) return;
        a.warnedOffMesh_ = true;
        Log("NavAgent \"", a.gameObject().name, "\" is off the navigation mesh");
    }

    // After a teleport: plan again from where the agent now stands.
    void Settle(NavAgent& a) {
        // Makes the next UpdateMotion send Go again if the agent should still walk, since it skips
        // commands that match moving_.
        a.moving_ = false;
        a.gameObject().SetPosition(backend_->Position(a.handle_));
        a.written_ = a.gameObject().position();
        a.remainingEpoch_ = 0;
        if (a.hasDestination_) Replan(a);
    }

    void Replan(NavAgent& a) {
        Vec3 projected, end;
        // Plans to the original request, so the point is projected afresh onto the current mesh.
        if (!backend_->Plan(a.handle_, a.requested_, &projected, &end)) {
            // The destination is no longer walkable (the mesh changed under it).
            ResetPath(a);
            return;
        }
        a.hasPath_ = true;
        a.destination_ = projected;
        a.pathEnd_ = end;
        PathChanged(a);
    }

    void PathChanged(NavAgent& a) {
        // The order matters: the old arrival and distance are discarded before the new path is
        // tested, and only then is the crowd told to go or hold. A target already within reach
        // therefore arrives at once.
        a.arrived_ = false;
        a.remainingEpoch_ = 0;
        CheckArrival(a);
        UpdateMotion(a);
    }

    void CheckArrival(NavAgent& a) { CheckArrival(a, backend_->Position(a.handle_)); }
    // at: where the crowd has the agent now.
    void CheckArrival(NavAgent& a, Vec3 at) {
        float stop = Clamp0(a.stoppingDistance);
        // The straight line is never longer than the path: the path is measured only when it may
        // decide something.
        float lower = Vec3::Distance(at, a.pathEnd_);
        if (!a.arrived_) {
            float reach = std::max(stop, Nav::kArrivalTolerance);
            if (lower > reach || Remaining(a) > reach) return;
            a.arrived_ = true;
            if (Remaining(a) > stop) {
                backend_->Hold(a.handle_);
                a.moving_ = false;
                backend_->SnapToEnd(a.handle_);
                a.gameObject().SetPosition(backend_->Position(a.handle_));
                a.written_ = a.gameObject().position();
                a.remainingEpoch_ = 0;
            }
        } else if (lower > stop + Nav::kResumeSlack && Remaining(a) > stop + Nav::kResumeSlack) {
            a.arrived_ = false;  // pushed off the spot: walk back
        }
    }

    // Sends a command only when the wanted state differs from moving_, the last one sent. Off the
    // mesh the flags just wait until Place and Replan lead back here.
    void UpdateMotion(NavAgent& a) {
        if (a.handle_ < 0) return;
        bool go = a.hasPath_ && !a.stopped_ && !a.arrived_;
        if (go == a.moving_) return;
        a.moving_ = go;
        if (go)
            backend_->Go(a.handle_);
        else
            backend_->Hold(a.handle_);
    }

    // Toward the way the agent means to go rather than its momentary velocity, which wobbles as it
    // steps aside for others; but only while it really walks.
    void Turn(NavAgent& a, float dt) {
        Vec3 v = backend_->Velocity(a.handle_);
        if (v.x * v.x + v.z * v.z < kTurnSpeed * kTurnSpeed) return;
        v = backend_->Heading(a.handle_);
        if (v.x * v.x + v.z * v.z < kTurnSpeed * kTurnSpeed) return;
        GameObject& o = a.gameObject();
        constexpr float kDeg = 57.2957795f;
        Vec3 f = o.rotation().Forward();
        float current = std::atan2(f.x, f.z) * kDeg;
        float wanted = std::atan2(v.x, v.z) * kDeg;
        float delta = Nav::TurnBetween(wanted, current);
        float most = Clamp0(a.angularSpeed) * dt;
        delta = std::clamp(delta, -most, most);
        o.SetRotation(Quat::Euler(0, current + delta, 0));
    }

    std::unique_ptr<NavBackend> backend_;
    // These lists do not own the components, which take themselves out when disabled or destroyed.
    std::vector<NavSurface*> surfaces_;
    std::vector<NavObstacle*> obstacles_;
    std::vector<NavAgent*> agents_;
    NavGeometry built_;
    bool dirty_ = true;
    uint64_t epoch_ = 1;  // advances whenever agents may have moved: remaining distances go stale
};

// ---- the components -----------------------------------------------------------------------------------

NavSurface::~NavSurface() {
    // Covers a surface destroyed while still registered; after OnDisable slot_ is -1 and nothing
    // is left to do.
    if (slot_ >= 0 && NavService::Get()) NavService::Get()->RemoveSurface(*this);
}
void NavSurface::OnEnable() {
    if (auto* s = NavService::Get()) s->AddSurface(*this);
}
void NavSurface::OnDisable() {
    if (auto* s = NavService::Get(); s && slot_ >= 0) s->RemoveSurface(*this);
}

NavObstacle::~NavObstacle() {
    if (slot_ >= 0 && NavService::Get()) NavService::Get()->RemoveObstacle(*this);
}
void NavObstacle::OnEnable() {
    // Enabled before a service exists, the component stays unregistered until it is enabled again.
    if (auto* s = NavService::Get()) s->AddObstacle(*this);
}
void NavObstacle::OnDisable() {
    if (auto* s = NavService::Get(); s && slot_ >= 0) s->RemoveObstacle(*this);
}

NavAgent::~NavAgent() {
    if (slot_ >= 0 && NavService::Get()) NavService::Get()->RemoveAgent(*this);
}
void NavAgent::OnEnable() {
    if (auto* s = NavService::Get()) s->AddAgent(*this);
}
void NavAgent::OnDisable() {
    if (auto* s = NavService::Get(); s && slot_ >= 0) s->RemoveAgent(*this);
}

bool NavAgent::SetDestination(Vec3 target) {
    auto* s = NavService::Get();
    return s && s->SetDestination(*this, target);
}

// Without a destination this is the object's own position, so callers get a usable point either
// way.
Vec3 NavAgent::destination() const { return hasDestination_ ? destination_ : gameObject().position(); }

void NavAgent::ResetPath() {
    if (auto* s = NavService::Get())
        s->ResetPath(*this);
    else
        hasDestination_ = hasPath_ = arrived_ = false;
}

float NavAgent::remainingDistance() const {
    auto* s = NavService::Get();
    return s ? s->Remaining(*this) : 0;
}

bool NavAgent::hasPath() const { return hasDestination_ && hasPath_ && !pathPending(); }

bool NavAgent::pathPending() const {
    auto* s = NavService::Get();
    return hasDestination_ && handle_ >= 0 && s && s->backend().Pending(handle_);
}

bool NavAgent::hasArrived() const { return hasDestination_ && hasPath_ && arrived_; }

// Without a service only the flag is recorded, and AddAgent clears it on registration.
void NavAgent::Stop() {
    if (auto* s = NavService::Get())
        s->SetStopped(*this, true);
    else
        stopped_ = true;
}

void NavAgent::Resume() {
    if (auto* s = NavService::Get())
        s->SetStopped(*this, false);
    else
        stopped_ = false;
}

bool NavAgent::Warp(Vec3 position) {
    auto* s = NavService::Get();
    return s && s->Warp(*this, position);
}

Vec3 NavAgent::velocity() const {
    auto* s = NavService::Get();
    return s && handle_ >= 0 ? s->backend().Velocity(handle_) : Vec3{};
}

// ---- the service's entry points -------------------------------------------------------------------------

namespace Nav {
// May build the mesh first. hit may be null when only the answer matters, and it is written only
// on success.
bool SamplePosition(Vec3 point, float maxDistance, Vec3* hit) {
    auto* s = NavService::Get();
    if (!s) return false;
    s->EnsureMesh();
    Vec3 found;
    if (!s->backend().Sample(point, maxDistance, &found)) return false;
    if (hit) *hit = found;
    return true;
}

bool HasMesh() {
    auto* s = NavService::Get();
    if (!s) return false;
    s->EnsureMesh();
    return s->backend().HasMesh();
}

// Only marks the mesh; the build happens at its next use or in the next Navigation phase, so
// several calls cost one build.
void Rebuild() {
    if (auto* s = NavService::Get()) s->MarkDirty();
}

void UseBackend(BackendFactory make) { gFactory = make; }

void Install(Runtime& runtime) {
    NavService::Reset();
    // The service lives as long as the runtime it serves: its crowd's threads are joined when the
    // runtime goes, not when the next one is made (a forked child would find a pool whose threads
    // it does not have, and a later runtime would start with another's crowd).
    struct Lifetime {
        const NavService* service;
        ~Lifetime() { NavService::End(service); }
    };
    std::shared_ptr<Lifetime> lifetime(new Lifetime{NavService::Get()});
    runtime.AddSystem(Phase::Navigation, [lifetime] {
        if (auto* s = NavService::Get()) s->Step();
    });
}
}  // namespace Nav

#include "platform/Physics.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace {

std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}

// An object's identity for the contact table: its slot and generation, which no later object repeats.
using ObjectId = uint64_t;
ObjectId IdOf(const GameObject& o) { return (static_cast<uint64_t>(o.slot()) << 32) | o.generation(); }
using PairKey = std::pair<ObjectId, ObjectId>;  // smaller id first

struct Contact {
    Ref<GameObject> a, b;  // a has the smaller id
};
std::map<PairKey, Contact> gContacts;

// --- shapes ---------------------------------------------------------------------------------------------

struct Box {
    Vec3 c;
    Vec3 axis[3];
    Vec3 e;
};

Box WorldBox(const BoxCollider& b) {
    Quat r = b.gameObject().rotation().Normalized();
    return {b.worldCenter(), {r.Right(), r.Up(), r.Forward()}, b.worldHalfExtents()};
}

float At(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Separating axis test between two turned boxes: the 3 + 3 face normals and the 9 edge crossings.
bool BoxesOverlap(const Box& A, const Box& B) {
    float R[3][3], AbsR[3][3];
    constexpr float kParallel = 1e-6f;  // keeps near-parallel edge axes from reading as separating
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vec3::Dot(A.axis[i], B.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kParallel;
        }
    Vec3 d = B.c - A.c;
    float t[3] = {Vec3::Dot(d, A.axis[0]), Vec3::Dot(d, A.axis[1]), Vec3::Dot(d, A.axis[2])};
    float ea[3] = {A.e.x, A.e.y, A.e.z}, eb[3] = {B.e.x, B.e.y, B.e.z};
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool Overlap(const Collider& a, const Collider& b) {
    auto* sa = dynamic_cast<const SphereCollider*>(&a);
    auto* sb = dynamic_cast<const SphereCollider*>(&b);
    if (sa && sb) {
        float r = sa->worldRadius() + sb->worldRadius();
        return (sa->worldCenter() - sb->worldCenter()).SqrLength() <= r * r;
    }
    if (sa || sb) {
        const SphereCollider& s = sa ? *sa : *sb;
        const Collider& other = sa ? b : a;
        Vec3 c = s.worldCenter();
        float r = s.worldRadius();
        return (other.ClosestPoint(c) - c).SqrLength() <= r * r;
    }
    auto* ba = dynamic_cast<const BoxCollider*>(&a);
    auto* bb = dynamic_cast<const BoxCollider*>(&b);
    if (ba && bb) return BoxesOverlap(WorldBox(*ba), WorldBox(*bb));
    return a.bounds().Intersects(b.bounds());  // a shape of our own we do not know: its box will do
}

// An object does not touch its own parts: a unit's child volume never contacts the unit itself.
bool Related(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = a.parent(); p; p = p->parent())
        if (p == &b) return true;
    for (const GameObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

bool Sees(const Collider& c, Physics::Query q) {
    switch (q) {
        case Physics::Query::All:
            return true;
        case Physics::Query::TriggersExcluded:
            return !c.isTrigger;
        case Physics::Query::TapAreasOnly:
            return c.tapArea;
    }
    return true;
}

// Calls a hook on every active, enabled component of an object. Hooks may add or remove components, so
// the list is taken first and each entry checked again before its call.
template <class Hook>
void Deliver(GameObject& self, Hook hook) {
    std::vector<Ref<Component>> targets;
    targets.reserve(self.components().size());
    for (auto& c : self.components()) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) hook(*c);
}

void SendEnter(GameObject& self, GameObject& other) {
    Deliver(self, [&](Component& c) { c.OnTriggerEnter(other); });
}
void SendExit(GameObject& self, GameObject& other) {
    Deliver(self, [&](Component& c) { c.OnTriggerExit(other); });
}

// The contact pass's view of one collider this frame.
struct Entry {
    Collider* collider;
    GameObject* object;
    ObjectId id;
    Bounds box;
    bool trigger;
};

}  // namespace

// --- colliders ------------------------------------------------------------------------------------------

Collider::Collider() { Registry().push_back(this); }
Collider::~Collider() { std::erase(Registry(), this); }

const std::vector<Collider*>& Collider::All() { return Registry(); }

bool Collider::IsPresent() const {
    return !IsDestroyed() && isActiveAndEnabled() && gameObject().scene().live();
}

Vec3 Collider::worldCenter() const { return gameObject().TransformPoint(center); }

void Collider::OnDestroy() {
    // A removed object keeps its memory until this pass ends, so this is the last moment its partners
    // can be told it has left. Only a removed object is handled here; a collider removed from a living
    // object is noticed by the next contact pass, which tells both sides.
    GameObject& self = gameObject();
    if (!self.IsDestroyed()) return;
    ObjectId id = IdOf(self);
    std::vector<Ref<GameObject>> partners;
    for (auto it = gContacts.begin(); it != gContacts.end();) {
        if (it->first.first == id || it->first.second == id) {
            partners.push_back(it->first.first == id ? it->second.b : it->second.a);
            it = gContacts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& partner : partners)
        if (GameObject* other = partner.get(); other && other->activeInHierarchy()) SendExit(*other, self);
}

float SphereCollider::worldRadius() const {
    Vec3 s = gameObject().lossyScale();
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    Vec3 c = worldCenter();
    float r = worldRadius();
    return {c - Vec3{r, r, r}, c + Vec3{r, r, r}};
}

Vec3 SphereCollider::ClosestPoint(Vec3 p) const {
    Vec3 c = worldCenter();
    Vec3 d = p - c;
    float r = worldRadius();
    return d.SqrLength() <= r * r ? p : c + d.Normalized() * r;
}

std::optional<float> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
    Vec3 dir = ray.direction.Normalized();
    if (dir.SqrLength() < 0.5f) return std::nullopt;
    Vec3 oc = ray.origin - worldCenter();
    float r = worldRadius();
    float c = oc.SqrLength() - r * r;
    if (c <= 0) return 0.f;  // starts inside
    float b = Vec3::Dot(oc, dir);
    float disc = b * b - c;
    if (b > 0 || disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    return std::max(t, 0.f);
}

Vec3 BoxCollider::worldHalfExtents() const {
    Vec3 s = Vec3::Scale(size, gameObject().lossyScale()) * 0.5f;
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

Bounds BoxCollider::bounds() const {
    Box b = WorldBox(*this);
    Vec3 ext;
    for (int i = 0; i < 3; ++i) {
        Vec3 a = b.axis[i] * At(b.e, i);
        ext += Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
    }
    return {b.c - ext, b.c + ext};
}

Vec3 BoxCollider::ClosestPoint(Vec3 p) const {
    Box b = WorldBox(*this);
    Vec3 d = p - b.c;
    Vec3 out = b.c;
    for (int i = 0; i < 3; ++i) {
        float e = At(b.e, i);
        out += b.axis[i] * Mathf::Clamp(Vec3::Dot(d, b.axis[i]), -e, e);
    }
    return out;
}

std::optional<float> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    Vec3 dir = ray.direction.Normalized();
    if (dir.SqrLength() < 0.5f) return std::nullopt;
    Box b = WorldBox(*this);
    Vec3 o = ray.origin - b.c;
    float tmin = 0, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float e = At(b.e, i);
        float oi = Vec3::Dot(o, b.axis[i]), di = Vec3::Dot(dir, b.axis[i]);
        if (std::fabs(di) < 1e-9f) {
            if (std::fabs(oi) > e) return std::nullopt;  // runs beside the slab
            continue;
        }
        float t1 = (-e - oi) / di, t2 = (e - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

// --- queries --------------------------------------------------------------------------------------------

namespace Physics {

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, Query query) {
    std::vector<RaycastHit> hits;
    Ray r{ray.origin, ray.direction.Normalized()};
    if (r.direction.SqrLength() < 0.5f || !(maxDistance >= 0)) return hits;
    for (Collider* c : Registry()) {
        if (!c->IsPresent() || !Sees(*c, query)) continue;
        if (auto t = c->Raycast(r, maxDistance)) hits.push_back({&c->gameObject(), c, r.GetPoint(*t), *t});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, Query query) {
    std::optional<RaycastHit> best;
    Ray r{ray.origin, ray.direction.Normalized()};
    if (r.direction.SqrLength() < 0.5f || !(maxDistance >= 0)) return best;
    for (Collider* c : Registry()) {
        if (!c->IsPresent() || !Sees(*c, query)) continue;
        float limit = best ? best->distance : maxDistance;
        if (auto t = c->Raycast(r, limit); t && (!best || *t < best->distance))
            best = RaycastHit{&c->gameObject(), c, r.GetPoint(*t), *t};
    }
    return best;
}

std::vector<GameObject*> OverlapSphere(Vec3 center, float radius, Query query) {
    std::vector<GameObject*> out;
    for (Collider* c : Registry()) {
        if (!c->IsPresent() || !Sees(*c, query)) continue;
        if ((c->ClosestPoint(center) - center).SqrLength() > radius * radius) continue;
        GameObject* o = &c->gameObject();
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
    return out;
}

GameObject* TapTarget(Vec2 p) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(Screen::width()) ||
        p.y > static_cast<float>(Screen::height()))
        return nullptr;
    Ray ray = cam->ScreenPointToRay(p);
    auto hit = Raycast(ray, std::max(0.f, cam->farClip - cam->nearClip), Query::TapAreasOnly);
    return hit ? hit->object : nullptr;
}

std::optional<Vec2> TapPoint(const GameObject& object) {
    Camera* cam = Camera::main();
    if (!cam || object.IsDestroyed()) return std::nullopt;
    const Collider* area = nullptr;
    for (Collider* c : object.GetAll<Collider>())
        if (c->tapArea && c->IsPresent()) {
            area = c;
            break;
        }
    if (!area) return std::nullopt;
    Vec3 s = cam->WorldToScreenPoint(area->worldCenter());
    if (s.z < cam->nearClip || s.z > cam->farClip) return std::nullopt;
    if (s.x < 0 || s.y < 0 || s.x > static_cast<float>(Screen::width()) ||
        s.y > static_cast<float>(Screen::height()))
        return std::nullopt;
    return Vec2{s.x, s.y};
}

void SendTap(GameObject& object) {
    Deliver(object, [](Component& c) { c.OnTap(); });
}

void TapTracker::Press(Vec2 screenPoint) { pressed_ = Ref<GameObject>(TapTarget(screenPoint)); }

GameObject* TapTracker::Release(Vec2 screenPoint, bool send) {
    if (!pressed_) return nullptr;
    Ref<GameObject> pressed = *pressed_;
    pressed_.reset();
    GameObject* target = pressed.get();
    if (!target || TapTarget(screenPoint) != target) return nullptr;
    if (send) SendTap(*target);
    return target;
}

void SetDetectCollisions(GameObject& object, bool detect) {
    for (Collider* c : object.GetAll<Collider>()) c->detectCollisions = detect;
}

// --- contacts -------------------------------------------------------------------------------------------

void Step() {
    // 1. Who takes part this frame.
    std::vector<Entry> entries;
    entries.reserve(Registry().size());
    for (Collider* c : Registry()) {
        if (!c->detectCollisions || !c->IsPresent()) continue;
        GameObject& o = c->gameObject();
        entries.push_back({c, &o, IdOf(o), c->bounds(), c->isTrigger});
    }

    // 2. Broad phase: sort and sweep along the axis where the colliders are most spread out, so a battle
    //    line strung along x or a column marching along z both split into few candidate pairs.
    int axis = 0;
    if (!entries.empty()) {
        Vec3 lo = entries[0].box.center(), hi = lo;
        for (auto& e : entries) {
            lo = Vec3::Min(lo, e.box.center());
            hi = Vec3::Max(hi, e.box.center());
        }
        Vec3 spread = hi - lo;
        axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.z >= spread.y ? 2 : 1);
    }
    std::vector<uint32_t> order(entries.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return At(entries[a].box.min, axis) < At(entries[b].box.min, axis);
    });

    // 3. Narrow phase on the candidates; one contact per pair of objects however many colliders meet.
    std::map<PairKey, Contact> next;
    struct Began {
        PairKey key;
        GameObject *a, *b;  // valid to the end of this frame: removal waits for it
    };
    std::vector<Began> began;
    for (size_t i = 0; i < order.size(); ++i) {
        const Entry& a = entries[order[i]];
        float reach = At(a.box.max, axis);
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Entry& b = entries[order[j]];
            if (At(b.box.min, axis) > reach) break;
            if (!a.trigger && !b.trigger) continue;
            if (a.id == b.id || !a.box.Intersects(b.box)) continue;
            PairKey key = a.id < b.id ? PairKey{a.id, b.id} : PairKey{b.id, a.id};
            if (next.count(key)) continue;
            if (Related(*a.object, *b.object) || !Overlap(*a.collider, *b.collider)) continue;
            GameObject* first = a.id < b.id ? a.object : b.object;
            GameObject* second = a.id < b.id ? b.object : a.object;
            next.emplace(key, Contact{first, second});
            if (!gContacts.count(key)) began.push_back({key, first, second});
        }
    }

    // 4. Contacts that ended. A side already removed this frame is told nothing and its partner hears of
    //    it when the removal completes (Collider::OnDestroy), while the removed object is still in memory.
    std::vector<std::pair<GameObject*, GameObject*>> ended;
    for (auto& [key, contact] : gContacts) {
        if (next.count(key)) continue;
        GameObject* a = contact.a.get();
        GameObject* b = contact.b.get();
        if (!a && !b) continue;
        if (!a || !b) {
            next.emplace(key, contact);
            continue;
        }
        ended.emplace_back(a, b);
    }
    gContacts = std::move(next);

    // 5. The hooks, exits first so a unit crossing from one volume into another leaves before it arrives.
    //    Hooks may hide or remove anything; each side is checked again just before it is told.
    auto tell = [](const Ref<GameObject>& self, GameObject& other, bool enter) {
        if (GameObject* s = self.get(); s && s->activeInHierarchy())
            enter ? SendEnter(*s, other) : SendExit(*s, other);
    };
    for (auto [a, b] : ended) {
        Ref<GameObject> ra(a), rb(b);
        tell(ra, *b, false);
        tell(rb, *a, false);
    }
    for (auto& [key, a, b] : began) {
        auto it = gContacts.find(key);
        if (it == gContacts.end()) continue;
        Contact c = it->second;
        if (!c.a || !c.b) {  // removed by an earlier hook of this pass: it never arrived, so it never leaves
            gContacts.erase(it);
            continue;
        }
        tell(c.a, *b, true);
        tell(c.b, *a, true);  // a is still in memory even if a's own hook just removed it
    }
}

size_t ContactCount() { return gContacts.size(); }

bool InContact(const GameObject& a, const GameObject& b) {
    ObjectId x = IdOf(a), y = IdOf(b);
    return gContacts.count(x < y ? PairKey{x, y} : PairKey{y, x}) > 0;
}

void Install(Runtime& runtime) {
    gContacts.clear();
    runtime.AddSystem(Phase::Physics, [] { Step(); });
}

}  // namespace Physics

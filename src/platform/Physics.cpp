#include "platform/Physics.h"

#include <algorithm>
#include <utility>

#include "platform/Camera.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace {

std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}

// An object's identity for the contact table, and the order its contacts are told in: its order of
// making, which no later object repeats. (Not its slot: slots are reused in whatever order objects were
// freed, so a new effect somewhere would reorder every trigger after it, and the random draws those
// triggers make.)
using ObjectId = uint64_t;
ObjectId IdOf(const GameObject& o) { return o.serial(); }
using PairKey = std::pair<ObjectId, ObjectId>;  // smaller id first

struct Contact {
    PairKey key;
    Ref<GameObject> a, b;  // a has the smaller id
};
bool ByKey(const Contact& x, const Contact& y) { return x.key < y.key; }
// The contacts held, sorted by key.
std::vector<Contact> gContacts;

const Contact* FindContact(PairKey key) {
    auto it = std::lower_bound(gContacts.begin(), gContacts.end(), Contact{key, {}, {}}, ByKey);
    return it != gContacts.end() && it->key == key ? &*it : nullptr;
}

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

Vec3 ClosestOnBox(const Box& b, Vec3 p) {
    Vec3 d = p - b.c;
    Vec3 out = b.c;
    for (int i = 0; i < 3; ++i) {
        float e = At(b.e, i);
        out += b.axis[i] * Mathf::Clamp(Vec3::Dot(d, b.axis[i]), -e, e);
    }
    return out;
}

// A collider's world shape, worked out once per pass.
struct Shape {
    enum Kind { kSphere, kBox, kOther } kind = kOther;
    Vec3 c;
    float r = 0;
    Box box;
};

Shape ShapeOf(const Collider& c) {
    Shape s;
    if (c.kind() == Collider::Kind::Sphere) {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        s.kind = Shape::kSphere;
        s.c = sphere.worldCenter();
        s.r = sphere.worldRadius();
    } else if (c.kind() == Collider::Kind::Box) {
        s.kind = Shape::kBox;
        s.box = WorldBox(static_cast<const BoxCollider&>(c));
    }
    return s;
}

Bounds BoxBounds(const Box& b) {
    Vec3 ext;
    for (int i = 0; i < 3; ++i) {
        Vec3 a = b.axis[i] * At(b.e, i);
        ext += Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
    }
    return {b.c - ext, b.c + ext};
}

Bounds BoundsOf(const Shape& s, const Collider& c) {
    switch (s.kind) {
        case Shape::kSphere:
            return {s.c - Vec3{s.r, s.r, s.r}, s.c + Vec3{s.r, s.r, s.r}};
        case Shape::kBox:
            return BoxBounds(s.box);
        case Shape::kOther:
            break;
    }
    return c.bounds();
}

bool SphereMeets(const Shape& sphere, const Shape& other, const Collider& otherCollider) {
    Vec3 p = other.kind == Shape::kSphere
                 ? other.c
                 : (other.kind == Shape::kBox ? ClosestOnBox(other.box, sphere.c)
                                              : otherCollider.ClosestPoint(sphere.c));
    float r = sphere.r + (other.kind == Shape::kSphere ? other.r : 0.f);
    return (p - sphere.c).SqrLength() <= r * r;
}

bool Overlap(const Shape& sa, const Collider& a, const Shape& sb, const Collider& b) {
    if (sa.kind == Shape::kSphere) return SphereMeets(sa, sb, b);
    if (sb.kind == Shape::kSphere) return SphereMeets(sb, sa, a);
    if (sa.kind == Shape::kBox && sb.kind == Shape::kBox) return BoxesOverlap(sa.box, sb.box);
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
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) {
            SaveStore::Operation op;  // each contact or tap hook saved whole
            hook(*c);
        }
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
    Shape shape;
    bool trigger;
};

}  // namespace

// --- colliders ------------------------------------------------------------------------------------------

Collider::Collider() { Registry().push_back(this); }
Collider::Collider(Kind kind) : Collider() { kind_ = kind; }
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
    std::erase_if(gContacts, [&](const Contact& c) {
        if (c.key.first != id && c.key.second != id) return false;
        partners.push_back(c.key.first == id ? c.b : c.a);
        return true;
    });
    for (auto& partner : partners)
        if (GameObject* other = partner.get(); other && other->activeInHierarchy()) SendExit(*other, self);
}

float SphereCollider::worldRadius() const {
    Vec3 s = gameObject().lossyScale();
    // (The largest, the first of equals: as std::max of the three would pick, without its list.)
    return radius * std::max(std::max(std::fabs(s.x), std::fabs(s.y)), std::fabs(s.z));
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

Bounds BoxCollider::bounds() const { return BoxBounds(WorldBox(*this)); }

Vec3 BoxCollider::ClosestPoint(Vec3 p) const { return ClosestOnBox(WorldBox(*this), p); }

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

bool Overlaps(const Collider& a, const Collider& b) { return Overlap(ShapeOf(a), a, ShapeOf(b), b); }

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
    // 1. Who takes part this frame, with their world shapes. Only pairs with a trigger count: the
    //    triggers first, then the solid colliders whose boxes reach into the box around all of them
    //    (a battle's hundreds of soldiers against a gate's one volume).
    std::vector<Entry> entries;
    entries.reserve(Registry().size());
    auto gather = [&](bool triggers, const Bounds* reach) {
        for (Collider* c : Registry()) {
            if (c->isTrigger != triggers || !c->detectCollisions || !c->IsPresent()) continue;
            GameObject& o = c->gameObject();
            if (reach && c->kind() == Collider::Kind::Sphere) {
                // Most solid colliders are soldiers' spheres far from any trigger: their box is
                // measured first (as ShapeOf and BoundsOf would), the shape filled in only for those
                // that reach in.
                const auto& sphere = static_cast<const SphereCollider&>(*c);
                const Vec3 centre = sphere.worldCenter();
                const float r = sphere.worldRadius();
                const Bounds box{centre - Vec3{r, r, r}, centre + Vec3{r, r, r}};
                if (!box.Intersects(*reach)) continue;
                Shape shape;
                shape.kind = Shape::kSphere;
                shape.c = centre;
                shape.r = r;
                entries.push_back({c, &o, IdOf(o), box, shape, triggers});
                continue;
            }
            Shape shape = ShapeOf(*c);
            Bounds box = BoundsOf(shape, *c);
            if (!reach || box.Intersects(*reach)) entries.push_back({c, &o, IdOf(o), box, shape, triggers});
        }
    };
    gather(true, nullptr);
    if (!entries.empty()) {
        Bounds reach = entries[0].box;
        for (const Entry& e : entries) reach = {Vec3::Min(reach.min, e.box.min), Vec3::Max(reach.max, e.box.max)};
        gather(false, &reach);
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
    // The sweep reads only this compact list in order; the full entries are touched for real candidates.
    struct Span {
        float min, max;
        uint32_t index;
        bool trigger;
    };
    std::vector<Span> order(entries.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = {At(entries[i].box.min, axis), At(entries[i].box.max, axis), i, entries[i].trigger};
    std::sort(order.begin(), order.end(), [](const Span& x, const Span& y) {
        return x.min < y.min || (x.min == y.min && x.index < y.index);
    });

    // 3. Narrow phase on the candidates; one contact per pair of objects however many colliders meet.
    std::vector<Contact> next;
    for (size_t i = 0; i < order.size(); ++i) {
        const Span& sa = order[i];
        for (size_t j = i + 1; j < order.size() && order[j].min <= sa.max; ++j) {
            if (!sa.trigger && !order[j].trigger) continue;
            const Entry& a = entries[sa.index];
            const Entry& b = entries[order[j].index];
            if (a.id == b.id || !a.box.Intersects(b.box)) continue;
            if (!Overlap(a.shape, *a.collider, b.shape, *b.collider) || Related(*a.object, *b.object))
                continue;
            bool aFirst = a.id < b.id;
            next.push_back({aFirst ? PairKey{a.id, b.id} : PairKey{b.id, a.id}, aFirst ? a.object : b.object,
                            aFirst ? b.object : a.object});
        }
    }
    std::sort(next.begin(), next.end(), ByKey);
    next.erase(std::unique(next.begin(), next.end(),
                           [](const Contact& x, const Contact& y) { return x.key == y.key; }),
               next.end());

    // 4. Compare with the contacts held (both sorted). A side already removed this frame is told nothing
    //    here: its partner hears of it when the removal completes (Collider::OnDestroy), while the removed
    //    object is still in memory, so that contact is carried until then.
    struct Change {
        GameObject *a, *b;  // valid to the end of this frame: removal waits for it
    };
    std::vector<Change> ended, began;
    std::vector<Contact> carried;
    size_t i = 0, j = 0;
    while (i < gContacts.size() || j < next.size()) {
        if (j == next.size() || (i < gContacts.size() && gContacts[i].key < next[j].key)) {
            const Contact& old = gContacts[i++];
            GameObject* a = old.a.get();
            GameObject* b = old.b.get();
            if (a && b)
                ended.push_back({a, b});
            else if (a || b)
                carried.push_back(old);
        } else if (i == gContacts.size() || next[j].key < gContacts[i].key) {
            began.push_back({next[j].a.get(), next[j].b.get()});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    if (!carried.empty()) {
        next.insert(next.end(), carried.begin(), carried.end());
        std::sort(next.begin(), next.end(), ByKey);
    }
    gContacts = std::move(next);

    // 5. The hooks, exits first so a unit crossing from one volume into another leaves before it arrives.
    //    Hooks may hide or remove anything; each side is checked again just before it is told.
    auto tell = [](GameObject* self, GameObject& other, bool enter) {
        if (!self->IsDestroyed() && self->activeInHierarchy())
            enter ? SendEnter(*self, other) : SendExit(*self, other);
    };
    for (auto [a, b] : ended) {
        tell(a, *b, false);
        tell(b, *a, false);
    }
    for (auto [a, b] : began) {
        if (a->IsDestroyed() || b->IsDestroyed()) {
            // Removed by an earlier hook of this pass: it never arrived, so it never leaves.
            ObjectId x = IdOf(*a), y = IdOf(*b);
            std::erase_if(gContacts, [&](const Contact& c) { return c.key == PairKey{x, y}; });
            continue;
        }
        tell(a, *b, true);
        tell(b, *a, true);  // a is still in memory even if its own hook just removed it
    }
}

size_t ContactCount() { return gContacts.size(); }

bool InContact(const GameObject& a, const GameObject& b) {
    ObjectId x = IdOf(a), y = IdOf(b);
    return FindContact(x < y ? PairKey{x, y} : PairKey{y, x}) != nullptr;
}

void Install(Runtime& runtime) {
    gContacts.clear();
    runtime.AddSystem(Phase::Physics, [] { Step(); });
}

}  // namespace Physics

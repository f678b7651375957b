#pragma once
// Colliders, trigger contacts, ray and overlap queries, and world taps.
//
// A collider is a sphere or a box attached to an object, placed by the object's world position,
// rotation and scale. Its flags shape what it takes part in:
//   * enabled (the component's flag, the collider switch): off, the collider is not there at all;
//   * detectCollisions (the collision switch): off, it makes and keeps no trigger contacts, though it
//     is still seen by rays, overlaps and taps;
//   * isTrigger: a trigger volume reports contacts with any other collider it overlaps;
//   * tapArea: it receives taps (OnTap) through Physics::TapTarget.
//
// Contacts. Once per frame, in the physics phase (after Update, before routines), every pair of
// colliders on different objects that are both live, active, enabled and detecting collisions, and of
// which at least one is a trigger, is tested for overlap (an object never touches its own descendants or
// ancestors: a unit's child volume does not contact the unit). When two objects begin to overlap (through
// any of their colliders), OnTriggerEnter(other) goes to every active, enabled component of both; when
// they stop — they moved apart, or one side's collider was switched off, its object hidden or removed —
// OnTriggerExit(other) goes to every side that still exists and is active. A removed object gets no
// exit; its partners hear of it when the removal completes at the end of that frame. Hooks may move,
// hide or remove objects freely; the changes count from the next pass. The two sides of one contact
// are told in no promised order.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

class Runtime;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    bool detectCollisions = true;
    bool tapArea = false;
    Vec3 center;  // in the object's local space

    // Live, active, enabled, and in a scene that is running.
    bool IsPresent() const;
    // Tells the partners of a removed object that it has left; a collider of our own that overrides
    // this calls it.
    void OnDestroy() override;
    // The world box around the collider.
    virtual Bounds bounds() const = 0;
    // The nearest point of the collider to p (p itself when inside).
    virtual Vec3 ClosestPoint(Vec3 p) const = 0;
    // Distance along the ray (direction normalised) to where it enters the collider, if within
    // maxDistance; a ray starting inside hits at distance 0.
    virtual std::optional<float> Raycast(const Ray& ray, float maxDistance) const = 0;
    // The collider's centre in world space.
    Vec3 worldCenter() const;

    // Every collider object alive in memory, in order of creation (present or not).
    static const std::vector<Collider*>& All();

    // Which of the shapes below it is (the contact pass asks it of every collider every frame).
    enum class Kind : uint8_t { Other, Sphere, Box };
    Kind kind() const { return kind_; }

protected:
    explicit Collider(Kind kind);

private:
    Kind kind_ = Kind::Other;
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    float radius = 0.5f;  // scaled by the object's largest scale axis

    float worldRadius() const;
    Bounds bounds() const override;
    Vec3 ClosestPoint(Vec3 p) const override;
    std::optional<float> Raycast(const Ray& ray, float maxDistance) const override;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    Vec3 size{1, 1, 1};  // full edge lengths, scaled by the object's scale and turned by its rotation

    Vec3 worldHalfExtents() const;
    Bounds bounds() const override;
    Vec3 ClosestPoint(Vec3 p) const override;
    std::optional<float> Raycast(const Ray& ray, float maxDistance) const override;
};

struct RaycastHit {
    GameObject* object = nullptr;  // valid for the current call only: keep a Ref past it
    Collider* collider = nullptr;
    Vec3 point;
    float distance = 0;
};

namespace Physics {
// Which colliders a query sees; present colliders only, always.
enum class Query { All, TriggersExcluded, TapAreasOnly };

// The nearest present collider the ray enters within maxDistance.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                                  Query query = Query::All);
// Every present collider the ray enters within maxDistance, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                   Query query = Query::All);
// Whether two colliders' shapes touch or overlap now, whatever their switches.
bool Overlaps(const Collider& a, const Collider& b);
// Objects with a present collider touching the sphere, each once, in order of creation of their colliders.
std::vector<GameObject*> OverlapSphere(Vec3 center, float radius, Query query = Query::All);

// World taps. The object of the nearest present tap area under the screen point, seen through the main
// camera; null when there is no main camera or no tap area there.
GameObject* TapTarget(Vec2 screenPoint);
// The screen point of the centre of the object's first present tap area when that centre is in front of
// the main camera and on the screen; nullopt otherwise. The scripted driver taps there.
std::optional<Vec2> TapPoint(const GameObject& object);
// OnTap on every active, enabled component of the object.
void SendTap(GameObject& object);

// The tap rule for one pointer: a press and a release over the same tap area make a tap. Input feeds
// it the pointer's press and release; Release returns the tapped object (already sent OnTap when
// `send` is true), or null when the release is over another area, over nothing, or the pressed object
// went away.
class TapTracker {
public:
    void Press(Vec2 screenPoint);
    GameObject* Release(Vec2 screenPoint, bool send = true);
    void Cancel() { pressed_.reset(); }  // the press was taken by the UI, or the pointer left
    bool pressing() const { return pressed_.has_value(); }

private:
    std::optional<Ref<GameObject>> pressed_;  // empty Ref: pressed over no area
};

// The collision switch for every collider of an object (a unit that stops taking part in contacts when it
// dies).
void SetDetectCollisions(GameObject& object, bool detect);

// Runs the contact pass now (the runtime does it once a frame in the physics phase).
void Step();
// Contacts held at the moment (pairs of objects), for tests and benchmarks.
size_t ContactCount();
bool InContact(const GameObject& a, const GameObject& b);

// Forgets every contact and adds the contact pass to the runtime's physics phase.
void Install(Runtime& runtime);
}  // namespace Physics

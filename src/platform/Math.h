#pragma once
// Small vector and rotation maths for positions, rotations and cameras (Y is up, Z forward, X right:
// a left-handed frame, so a positive yaw turns forward toward +X, clockwise seen from above).
#include <algorithm>
#include <cmath>

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Infinity = HUGE_VALF;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// Blend from a to b; t is clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b as a fraction in [0, 1]; 0 when a equals b.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
// Steps from a toward b by at most maxStep, never past b.
inline float MoveTowards(float a, float b, float maxStep) {
    return std::fabs(b - a) <= maxStep ? b : a + (b > a ? maxStep : -maxStep);
}
// v wrapped into [0, length).
inline float Repeat(float v, float length) { return Clamp(v - std::floor(v / length) * length, 0.f, length); }
// The shortest signed turn in degrees from angle a to angle b, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.f);
    return d > 180.f ? d - 360.f : d;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowardsAngle(float a, float b, float maxStep) {
    return MoveTowards(a, a + DeltaAngle(a, b), maxStep);
}
// Equal within float rounding: 1e-6 relative, 1e-5 absolute near zero.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
}
inline float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
}  // namespace Mathf

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vec2{};
    }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // Steps from a toward b by at most maxStep, never past b.
    static Vec3 MoveTowards(Vec3 a, Vec3 b, float maxStep) {
        Vec3 d = b - a;
        float l = d.Length();
        return (l <= maxStep || l < 1e-6f) ? b : a + d / l * maxStep;
    }
    Vec3& operator*=(float s) { return *this = *this * s; }
    // Component by component.
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
    // The unsigned angle between two directions in degrees (0 when either is zero).
    static float Angle(Vec3 a, Vec3 b) {
        float d = std::sqrt(a.SqrLength() * b.SqrLength());
        if (d < 1e-12f) return 0;
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.f, 1.f)) * Mathf::Rad2Deg;
    }
    // v without its part along the plane's normal.
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
        float n2 = normal.SqrLength();
        return n2 < 1e-12f ? v : v - normal * (Dot(v, normal) / n2);
    }
    static Vec3 Up() { return {0, 1, 0}; }
    static Vec3 Forward() { return {0, 0, 1}; }
    static Vec3 Right() { return {1, 0, 0}; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(Quat a, Quat b) = default;
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Vec3::Cross(u, v) * 2.f;
        return v + t * q.w + Vec3::Cross(u, t);
    }
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        float r = degrees * 3.14159265358979f / 360.f;
        Vec3 a = axis.Normalized() * std::sin(r);
        return {a.x, a.y, a.z, std::cos(r)};
    }
    // Rotation by Euler angles in degrees, applied Z, then X, then Y (yaw last).
    static Quat Euler(float pitch, float yaw, float roll) {
        return AngleAxis(yaw, {0, 1, 0}) * AngleAxis(pitch, {1, 0, 0}) * AngleAxis(roll, {0, 0, 1});
    }
    Vec3 Forward() const { return *this * Vec3{0, 0, 1}; }
    Vec3 Up() const { return *this * Vec3{0, 1, 0}; }
    Vec3 Right() const { return *this * Vec3{1, 0, 0}; }

    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees of the turn that takes a to b (0..180).
    static float Angle(Quat a, Quat b) {
        float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
        return d >= 1.f - 1e-7f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
    }
    // The rotation whose forward is `forward` and whose up lies as close to `up` as it can. A zero forward
    // gives no rotation; a forward along `up` keeps the turn that brings +Z onto it most directly.
    static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
    // The shortest turn that takes direction a onto direction b.
    static Quat FromToRotation(Vec3 a, Vec3 b);
    // Spherical blend along the shorter arc, t clamped to [0, 1].
    static Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    // Linear blend of the components along the shorter arc, normalised; t clamped to [0, 1].
    static Quat Lerp(Quat a, Quat b, float t);
    // Turns from toward to by at most maxDegrees, never past it.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
        float angle = Angle(from, to);
        if (angle < 1e-4f) return to.Normalized();
        return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
    }
    // The Euler angles in degrees (x pitch, y yaw, z roll), each in [0, 360), such that
    // Euler(x, y, z) gives this rotation back.
    Vec3 EulerAngles() const;
    // The heading: the yaw in degrees, in (-180, 180], of where forward points on the ground.
    float Yaw() const {
        Vec3 f = Forward();
        if (f.x * f.x + f.z * f.z < 1e-10f) f = Up() * (f.y > 0 ? -1.f : 1.f);  // looking straight down/up
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
    // Only the heading of this rotation, upright.
    Quat YawOnly() const { return AngleAxis(Yaw(), {0, 1, 0}); }
    // Turning on the spot toward a direction: the rotation blends from current toward the look rotation of
    // `direction` by the fraction t (linear blend, clamped), and only the heading of the result is kept.
    // A direction without a ground part leaves the heading as it was.
    static Quat YawBlendTowards(Quat current, Vec3 direction, float t) {
        Vec3 flat{direction.x, 0, direction.z};
        if (flat.SqrLength() < 1e-12f) return current.YawOnly();
        return Lerp(current, LookRotation(direction), t).YawOnly();
    }
    // Turning on the spot toward a direction by at most maxDegrees of heading.
    static Quat YawRotateTowards(Quat current, Vec3 direction, float maxDegrees) {
        if (direction.x * direction.x + direction.z * direction.z < 1e-12f) return current.YawOnly();
        float from = current.Yaw();
        float to = std::atan2(direction.x, direction.z) * Mathf::Rad2Deg;
        return AngleAxis(Mathf::MoveTowardsAngle(from, to, maxDegrees), {0, 1, 0});
    }
};

inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 z = forward.Normalized();
    if (z.SqrLength() < 0.5f) return {};
    Vec3 x = Vec3::Cross(up, z);
    if (x.SqrLength() < 1e-10f) return FromToRotation({0, 0, 1}, z);
    x = x.Normalized();
    Vec3 y = Vec3::Cross(z, x);
    // Columns x, y, z of the rotation matrix to a quaternion.
    float m00 = x.x, m01 = y.x, m02 = z.x;
    float m10 = x.y, m11 = y.y, m12 = z.y;
    float m20 = x.z, m21 = y.z, m22 = z.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = 0.5f / std::sqrt(trace + 1.f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = 2.f * std::sqrt(1.f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = 2.f * std::sqrt(1.f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = 2.f * std::sqrt(1.f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

inline Quat Quat::FromToRotation(Vec3 a, Vec3 b) {
    a = a.Normalized();
    b = b.Normalized();
    if (a.SqrLength() < 0.5f || b.SqrLength() < 0.5f) return {};
    float d = Vec3::Dot(a, b);
    if (d < -1.f + 1e-6f) {
        // Opposite directions: half a turn about any axis square to a.
        Vec3 axis = Vec3::Cross({1, 0, 0}, a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross({0, 1, 0}, a);
        return AngleAxis(180.f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    return Quat{c.x, c.y, c.z, 1.f + d}.Normalized();
}

inline Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {  // nearly the same: a straight blend is exact enough and avoids dividing by ~0
        wa = 1.f - t;
        wb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .Normalized();
}

inline Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    float sign = Dot(a, b) < 0 ? -1.f : 1.f;
    float u = 1.f - t, v = t * sign;
    return Quat{u * a.x + v * b.x, u * a.y + v * b.y, u * a.z + v * b.z, u * a.w + v * b.w}.Normalized();
}

inline Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    Vec3 f = q.Forward(), r = q.Right(), u = q.Up();
    float pitch = std::asin(Mathf::Clamp(-f.y, -1.f, 1.f));
    float yaw, roll;
    if (std::fabs(f.y) < 0.99999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else {  // looking straight up or down: yaw and roll turn about the same axis, so roll takes none
        yaw = std::atan2(-r.z, r.x);
        roll = 0;
    }
    auto wrap = [](float radians) { return Mathf::Repeat(radians * Mathf::Rad2Deg, 360.f); };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

// A half line: points origin + direction × d for d ≥ 0. Queries normalise the direction.
struct Ray {
    Vec3 origin, direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

// The points p with Dot(normal, p) + distance = 0 (normal of unit length). Plane({0, 1, 0}, Vec3{}) is the
// ground through the origin; Plane({0, 0, 1}, Vec3{0, 0, z}) has distance −z.
struct Plane {
    Vec3 normal{0, 1, 0};
    float distance = 0;

    Plane() = default;
    Plane(Vec3 inNormal, float inDistance) : normal(inNormal.Normalized()), distance(inDistance) {}
    Plane(Vec3 inNormal, Vec3 inPoint)
        : normal(inNormal.Normalized()), distance(-Vec3::Dot(normal, inPoint)) {}

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(Vec3 p) const { return Vec3::Dot(normal, p) + distance; }
    Vec3 ClosestPointOnPlane(Vec3 p) const { return p - normal * GetDistanceToPoint(p); }
    // Where the ray's line meets the plane. enter is the distance along the ray and comes back even when
    // the answer is false: negative when the plane lies behind the origin, 0 when the ray runs parallel.
    bool Raycast(const Ray& ray, float& enter) const {
        Vec3 dir = ray.direction.Normalized();
        float denom = Vec3::Dot(normal, dir);
        if (std::fabs(denom) < 1e-7f) {
            enter = 0;
            return false;
        }
        enter = -GetDistanceToPoint(ray.origin) / denom;
        return enter > 0;
    }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4 a, Vec4 b) = default;
};

// A 4×4 matrix stored column-major (m[column × 4 + row]), the layout OpenGL and WebGL take as is. Vectors
// are columns: (A * B) * v applies B first.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    const float* data() const { return m; }
    friend bool operator==(const Mat4& a, const Mat4& b) = default;

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(Vec3 t) {
        Mat4 r;
        r(0, 3) = t.x;
        r(1, 3) = t.y;
        r(2, 3) = t.z;
        return r;
    }
    static Mat4 Scale(Vec3 s) {
        Mat4 r;
        r(0, 0) = s.x;
        r(1, 1) = s.y;
        r(2, 2) = s.z;
        return r;
    }
    static Mat4 Rotate(Quat q) {
        Mat4 r;
        Vec3 c[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            r(0, i) = c[i].x;
            r(1, i) = c[i].y;
            r(2, i) = c[i].z;
        }
        return r;
    }
    // Scale, then rotate, then move: an object's local-to-world placement.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) { return Translate(t) * Rotate(q) * Scale(s); }

    // Camera space (x right, y up, z forward, as our cameras see) to OpenGL clip space: depth near maps to
    // −1 and far to +1 after the divide by w = z. fovY is the vertical field of view in degrees.
    static Mat4 Perspective(float fovY, float aspect, float nearClip, float farClip) {
        float f = 1.f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
        Mat4 r;
        r(0, 0) = f / aspect;
        r(1, 1) = f;
        r(2, 2) = (farClip + nearClip) / (farClip - nearClip);
        r(2, 3) = -2.f * farClip * nearClip / (farClip - nearClip);
        r(3, 2) = 1.f;
        r(3, 3) = 0.f;
        return r;
    }
    // The box [left, right] × [bottom, top] × [near, far] of camera space to OpenGL clip space.
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearClip,
                             float farClip) {
        Mat4 r;
        r(0, 0) = 2.f / (right - left);
        r(1, 1) = 2.f / (top - bottom);
        r(2, 2) = 2.f / (farClip - nearClip);
        r(0, 3) = -(right + left) / (right - left);
        r(1, 3) = -(top + bottom) / (top - bottom);
        r(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
        return r;
    }
    // World to camera space for an eye looking at target (camera space: x right, y up, z toward target).
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up = {0, 1, 0}) {
        return View(eye, Quat::LookRotation(target - eye, up));
    }
    // World to camera space for a camera placed at position with rotation.
    static Mat4 View(Vec3 position, Quat rotation) {
        return Rotate(rotation.Normalized().Inverse()) * Translate(-position);
    }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, c);
                r(row, c) = s;
            }
        return r;
    }
    friend Vec4 operator*(const Mat4& a, Vec4 v) {
        return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
                a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
                a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
                a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
    }
    // A point through the full matrix, divided by w (for projections).
    Vec3 MultiplyPoint(Vec3 p) const {
        Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
        float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
        return {r.x / w, r.y / w, r.z / w};
    }
    // A point through the affine part only (placements and views).
    Vec3 MultiplyPoint3x4(Vec3 p) const {
        Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
        return {r.x, r.y, r.z};
    }
    Vec3 MultiplyVector(Vec3 v) const {
        Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
        return {r.x, r.y, r.z};
    }
    Mat4 Transposed() const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r(row, c) = (*this)(c, row);
        return r;
    }
    // The inverse; a singular matrix gives the identity.
    Mat4 Inverse() const;
};

inline Mat4 Mat4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (std::fabs(det) < 1e-20f) return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

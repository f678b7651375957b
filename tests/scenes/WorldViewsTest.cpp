// What the cameras show of the world: a soldier at the gate big enough to read on a phone in the gate
// defence's opening view, and where the invasion, the dungeon and the hunt are fought in theirs, and each building's close-up with nothing standing between the camera and
// the building, in both orientations.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/Camera.h"
#include "platform/Look.h"
#include "platform/Nav.h"
#include "scenes/BattleCommon.h"
#include "scenes/CityFixture.h"

namespace {

// The world placement of a Look part: the object's, then the part's own offset, turn and size.
struct PlacedPart {
    Vec3 position;
    Quat rotation;
    Vec3 size;  // world extents along the part's own axes
};
PlacedPart Place(const GameObject& o, const LookPart& part) {
    const Vec3 scale = o.lossyScale();
    Vec3 offset{part.offset.x * scale.x, part.offset.y * scale.y, part.offset.z * scale.z};
    return {o.position() + o.rotation() * offset, o.rotation() * part.rotation,
            {part.size.x * scale.x, part.size.y * scale.y, part.size.z * scale.z}};
}

// Where a ray first meets the part's box (every shape taken as the box around it), if it does.
std::optional<float> Hit(const Ray& ray, const PlacedPart& p) {
    const Quat back = p.rotation.Inverse();
    const Vec3 o = back * (ray.origin - p.position), d = back * ray.direction;
    const float half[3] = {p.size.x / 2, p.size.y / 2, p.size.z / 2};
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    float enter = 0, leave = 1e9f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ds[i]) < 1e-9f) {
            if (std::abs(os[i]) > half[i]) return std::nullopt;
            continue;
        }
        float a = (-half[i] - os[i]) / ds[i], b = (half[i] - os[i]) / ds[i];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    if (enter > leave) return std::nullopt;
    return enter;
}

bool Within(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

class WorldViewsTest : public CityFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        if (GetParam()) Screen::SetSize(720, 1280);
        else Screen::SetSize(1280, 720);
    }
    float ShorterSide() const { return static_cast<float>(std::min(Screen::width(), Screen::height())); }
    // A soldier of `kind` standing at `at` is a twentieth of the screen's shorter side tall through the
    // main camera (every part's box corners) and wholly on the screen.
    void ExpectReadable(BattleCommon::Kind kind, Vec3 at) {
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        GameObject& soldier = app.runtime().activeScene().Create("Figure");
        soldier.localPosition = at;
        const Look& look =
            BattleCommon::AddSoldierLook(soldier, kind, {0.2f, 0.4f, 0.9f, 1}, BattleCommon::TierTrim(1), 1);
        float top = -1e9f, bottom = 1e9f, left = 1e9f, right = -1e9f;
        for (const LookPart& part : look.parts) {
            PlacedPart p = Place(soldier, part);
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f}) {
                        Vec3 corner = p.position + p.rotation * Vec3{x * p.size.x, y * p.size.y, z * p.size.z};
                        Vec3 s = camera->WorldToScreenPoint(corner);
                        ASSERT_GT(s.z, 0);
                        top = std::max(top, s.y), bottom = std::min(bottom, s.y);
                        left = std::min(left, s.x), right = std::max(right, s.x);
                    }
        }
        EXPECT_GE(top - bottom, 0.05f * ShorterSide()) << "at " << at.x << ", " << at.z;
        // On screen, not under the edge.
        EXPECT_GT(bottom, 0);
        EXPECT_LT(top, static_cast<float>(Screen::height()));
        EXPECT_GT(left, 0);
        EXPECT_LT(right, static_cast<float>(Screen::width()));
        Destroy(soldier);
    }
};

TEST_P(WorldViewsTest, ASoldierAtTheGateReadsAtPhoneSizeInTheGateDefence) {
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 9);
    Load(Scenes::FightScene);
    // A player's infantryman just out of the gate, and an enemy's at the gate.
    struct Case {
        const char* who;
        BattleCommon::Kind kind;
        Vec3 at;
    };
    for (const Case& c : {Case{"infantry out of the gate", BattleCommon::Kind::Infantry, {0, 0, 4}},
                          Case{"spearman at the gate", BattleCommon::Kind::Spearman, {1.2f, 0, 2.2f}},
                          Case{"archer by the gate", BattleCommon::Kind::Archer, {-2.4f, 0, 3}}}) {
        SCOPED_TRACE(c.who);
        ExpectReadable(c.kind, c.at);
    }
}

// The expeditions' opening views hold the ground where the two sides meet (the squads' gathering
// point) close enough that a soldier there reads as well as at the gate.
TEST_P(WorldViewsTest, ASoldierWhereTheExpeditionsFightReadsAtPhoneSize) {
    const char* const scenes[] = {Scenes::InvasionScene, Scenes::DungeonScene, Scenes::MonsterHuntScene};
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        SaveStore::SetInt(Keys::EnemyGateHealth, 500);
        Load(scene);
        GameObject* rally = app.runtime().FindByName("RallyPoint");
        ASSERT_NE(rally, nullptr) << "the squads' gathering point";
        const Vec3 at = rally->position();
        for (float dx : {-1.5f, 1.5f}) ExpectReadable(BattleCommon::Kind::Infantry, at + Vec3{dx, 0, 0});
    }
}

TEST_P(WorldViewsTest, EachCloseUpSeesItsBuildingWithNothingInTheWay) {
    SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
    SaveStore::SetInt(Keys::TutorialProgress, 12);
    for (const auto& row : Buildings::Table) SaveStore::SetString(row.stateKey, Buildings::Built);
    LoadCity();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    for (const auto& row : Buildings::Table) {
        SCOPED_TRACE(row.tapName);
        const GameObject& point = *view().cameraPoint[static_cast<size_t>(row.plot)];
        const GameObject& building = Stage(row.plot, 2);
        ASSERT_TRUE(building.activeInHierarchy());
        const Look* look = building.Get<Look>();
        ASSERT_NE(look, nullptr);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const LookPart& part : look->parts) {
            if (part.color.a <= 0) continue;  // not drawn
            PlacedPart p = Place(building, part);
            lo = Vec3::Min(lo, p.position - p.size * 0.5f);
            hi = Vec3::Max(hi, p.position + p.size * 0.5f);
        }
        const Vec3 centre = (lo + hi) * 0.5f;
        // To the building's middle, and to the middle of each of its parts, so that a building half
        // behind something fails as well as one wholly hidden.
        std::vector<Vec3> aims{centre};
        for (const LookPart& part : look->parts)
            if (part.color.a > 0) aims.push_back(Place(building, part).position);
        const GameObject* plot = building.parent();
        for (Vec3 aim : aims) {
            const Ray ray{point.position(), (aim - point.position()).Normalized()};
            // Up to the building's first part on the way, or the aim (a farm's middle is the air over
            // its field).
            float own = (aim - point.position()).Length();
            for (const LookPart& part : look->parts)
                if (auto t = Hit(ray, Place(building, part))) own = std::min(own, *t);
            app.runtime().ForEachObject([&](GameObject& o) {
                if (!o.activeInHierarchy() || Within(o, *plot)) return;
                const Look* other = o.Get<Look>();
                // Walkers pass by.
                if (!other || !other->enabled() || o.Get<NavAgent>()) return;
                for (const LookPart& part : other->parts)
                    if (auto t = part.color.a > 0 ? Hit(ray, Place(o, part)) : std::nullopt) {
                        EXPECT_GE(*t, own) << o.name << " stands in front of the building";
                    }
            });
        }
        // Framed: the building's middle near the middle of the screen seen from its viewpoint.
        camera->gameObject().localPosition = point.position();
        camera->gameObject().localRotation = point.rotation();
        Vec3 v = camera->WorldToViewportPoint(centre);
        EXPECT_GT(v.z, 0);
        EXPECT_NEAR(v.x, 0.5f, 0.2f);
        EXPECT_NEAR(v.y, 0.5f, 0.25f);
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, WorldViewsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portrait" : "Landscape"; });

}  // namespace

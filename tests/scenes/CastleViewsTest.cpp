// What the castle mode's battles show of their field, upright and held sideways: a soldier where the
// fighting is (before the castle's gate, in the raided village's clearing) big enough to read on a phone
// in the default view, and no control, counter or text of the HUD over the castle's gate, over the strip
// where the waves come into sight, nor over the clearing where the raid is fought; and the headquarters
// wearing its upgrades.
#include <algorithm>
#include <optional>
#include <string>

#include "city/Building.h"
#include "platform/Camera.h"
#include "scenes/BattleCommon.h"
#include "scenes/CastleRoster.h"
#include "scenes/CityFixture.h"
#include "scenes/Common.h"
#include "scenes/HudClear.h"
#include "scenes/Looks.h"

using hud_clear::ExpectClear;
using hud_clear::ScreenShape;

namespace {

class CastleViewsTest : public CityFixture, public ::testing::WithParamInterface<ScreenShape> {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        SaveStore::SetInt(Keys::TutorialProgress, 12);
    }
    float ShorterSide() const { return static_cast<float>(std::min(Screen::width(), Screen::height())); }

    // The castle with a wave under way: the camera on the field.
    void StartCastleFight() {
        Load(Scenes::CastleScene);
        ASSERT_EQ(Pressed("GameManager.StartAttack"), "pressed");
        app.Step(0.5);
    }
    // A raid on the first village, three defenders, a squad's worth of points.
    void StartRaid() {
        SaveStore::SetInt(Keys::VillageToBeInvaded, 1);
        SaveStore::SetInt(Keys::InvasionDifficulty, 1);
        SaveStore::SetInt(Keys::DefendersCount, 3);
        SaveStore::SetInt(Keys::InvasionCommandPoints, 100);
        Load(Scenes::VillageScene);
        app.Step(0.5);
    }
    Vec3 At(const std::string& name) { return Find(name).position(); }

    // The screen rectangle of every part's box corners of a Look, through the main camera.
    static std::optional<ScreenRect> Extent(const GameObject& o, const Look& look) {
        const Camera* camera = Camera::main();
        if (!camera) return std::nullopt;
        ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
        const Vec3 scale = o.lossyScale();
        for (const LookPart& part : look.parts) {
            const Vec3 centre = o.position() + o.rotation() * Vec3{part.offset.x * scale.x, part.offset.y * scale.y,
                                                                   part.offset.z * scale.z};
            const Quat turn = o.rotation() * part.rotation;
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner{(i & 1 ? 0.5f : -0.5f) * part.size.x * scale.x,
                                  (i & 2 ? 0.5f : -0.5f) * part.size.y * scale.y,
                                  (i & 4 ? 0.5f : -0.5f) * part.size.z * scale.z};
                const Vec3 s = camera->WorldToScreenPoint(centre + turn * corner);
                if (s.z <= 0) return std::nullopt;
                r = {std::min(r.xMin, s.x), std::min(r.yMin, s.y), std::max(r.xMax, s.x), std::max(r.yMax, s.y)};
            }
        }
        return r;
    }

    // A soldier of the player's (the castle's peasant, as it is sent in) and of the enemy's (a spearman)
    // standing at each point: on the screen and at least a twentieth of its shorter side tall.
    void ExpectReadableSoldiersAt(std::initializer_list<std::pair<const char*, Vec3>> points) {
        const Template peasant = CastleRoster()[0];
        for (const auto& [where, at] : points) {
            for (bool ours : {true, false}) {
                SCOPED_TRACE(std::string(ours ? "our peasant " : "their spearman ") + where);
                GameObject* soldier = nullptr;
                if (ours) {
                    soldier = &peasant.Instantiate(at, Quat::Euler(0, 90, 0));
                } else {
                    soldier = &app.runtime().activeScene().Create("Figure");
                    soldier->localPosition = at;
                    BattleCommon::AddSoldierLook(*soldier, BattleCommon::Kind::Spearman, Colors::Enemy,
                                                 Colors::Iron, 1);
                }
                const Look* look = soldier->Get<Look>();
                ASSERT_NE(look, nullptr);
                const auto seen = Extent(*soldier, *look);
                ASSERT_TRUE(seen) << "behind the camera";
                EXPECT_GE(seen->height(), 0.05f * ShorterSide());
                EXPECT_GT(seen->xMin, 0);
                EXPECT_GT(seen->yMin, 0);
                EXPECT_LT(seen->xMax, static_cast<float>(Screen::width()));
                EXPECT_LT(seen->yMax, static_cast<float>(Screen::height()));
                Destroy(*soldier);
            }
        }
        app.Frame();
    }

    // The screen rectangle of a world box, clipped to the screen; empty when it is off the screen or
    // behind the camera. With `whole`, only a box all of which is on the screen counts.
    static std::optional<ScreenRect> Seen(Vec3 lo, Vec3 hi, bool whole = false) {
        const Camera* camera = Camera::main();
        if (!camera) return std::nullopt;
        ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (int i = 0; i < 8; ++i) {
            Vec3 s = camera->WorldToScreenPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
            if (s.z <= 0) return std::nullopt;
            r = {std::min(r.xMin, s.x), std::min(r.yMin, s.y), std::max(r.xMax, s.x), std::max(r.yMax, s.y)};
        }
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        if (whole && (r.xMin < 0 || r.yMin < 0 || r.xMax > w || r.yMax > h)) return std::nullopt;
        r = {std::max(r.xMin, 0.f), std::max(r.yMin, 0.f), std::min(r.xMax, w), std::min(r.yMax, h)};
        if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
        return r;
    }
};

TEST_P(CastleViewsTest, ASoldierBeforeTheCastleGateReadsAtPhoneSize) {
    StartCastleFight();
    // Where the squads come out, where the enemy strikes the gate, and the rally point up the road.
    ExpectReadableSoldiersAt({{"at the first squad's spawn", At("SpawnPoint0")},
                              {"at the last squad's spawn", At("SpawnPoint2")},
                              {"striking the gate", At("AttackTrans1")},
                              {"at the rally point", At("RallyPoint")}});
}

TEST_P(CastleViewsTest, ASoldierInTheRaidedVillagesClearingReadsAtPhoneSize) {
    StartRaid();
    const Vec3 rally = At("RallyPoint"), gathering = At("EnemySpawnPoint1");
    ExpectReadableSoldiersAt({{"at the rally point", rally},
                              {"where the two sides meet", rally + (gathering - rally) * 0.4f}});
    // The squads' way in and the defenders' gathering are in the picture, if not as close.
    for (const char* point : {"FriendlySpawnPoint1", "EnemySpawnPoint0", "EnemySpawnPoint3"}) {
        SCOPED_TRACE(point);
        const Vec3 at = At(point);
        EXPECT_TRUE(Seen(at - Vec3{0.5f, 0, 0.5f}, at + Vec3{0.5f, 0.5f, 0.5f}, true));
    }
}

TEST_P(CastleViewsTest, TheHudLeavesTheCastleGateAndTheWavesArrivalInSight) {
    StartCastleFight();
    const Vec3 gate = At("CastleGate");
    const auto gateSeen = Seen(gate + Vec3{-1, 0, -2.5f}, gate + Vec3{1, 5, 2.5f}, true);
    ASSERT_TRUE(gateSeen) << "the gate is in sight";
    ExpectClear(*gateSeen, "the gate");
    // The band across the enemy's spawn points, a soldier's height, moved down the road toward the gate
    // until it first shows whole: a view that keeps the spawn points beyond its edge sees them arrive there.
    Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 2.3f, -1e9f};
    for (int i = 0; i < 3; ++i) {
        const Vec3 at = At("EnemySpawnPoint" + std::to_string(i));
        lo = {std::min(lo.x, at.x - 2), 0, std::min(lo.z, at.z - 1)};
        hi = {std::max(hi.x, at.x + 2), 2.3f, std::max(hi.z, at.z + 1)};
    }
    std::optional<ScreenRect> arrival;
    for (float step = 0; step <= 60 && !arrival; step += 1)
        arrival = Seen(lo - Vec3{step, 0, 0}, hi - Vec3{step, 0, 0}, true);
    ASSERT_TRUE(arrival) << "the waves arrive in sight";
    ExpectClear(*arrival, "the waves' arrival");
}

TEST_P(CastleViewsTest, TheHudLeavesTheRaidsClearingInSight) {
    StartRaid();
    const Vec3 rally = At("RallyPoint"), gathering = At("EnemySpawnPoint1");
    const auto ground = Seen({rally.x - 4, 0, rally.z - 2}, {rally.x + 4, 2.3f, gathering.z});
    ASSERT_TRUE(ground) << "the clearing is in sight";
    ExpectClear(*ground, "the clearing between the rally point and the defenders");
}

// The headquarters wears its command point upgrades (both kinds counted): a banner on one more corner
// tower for each of the first four, a gilded finial from the fifth; a level out of all reason draws all
// of them and nothing else.
class CastleLooksTest : public CityFixture {};

TEST_F(CastleLooksTest, TheHeadquartersShowsItsUpgrades) {
    struct Case {
        int starting, regeneration;  // stored levels; regeneration starts at 1
        int banners;
        bool finial;
    };
    for (const Case& c : {Case{0, 1, 0, false}, Case{1, 1, 1, false}, Case{2, 2, 3, false}, Case{3, 2, 4, false},
                          Case{4, 2, 4, true}, Case{2147483647, -2147483647 - 1, 4, true}}) {
        SCOPED_TRACE(std::to_string(c.starting) + " and " + std::to_string(c.regeneration));
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        SaveStore::SetInt(Keys::BonusCommandPointsLevel, c.starting);
        SaveStore::SetInt(Building::kRegenerationLevel, c.regeneration);
        Load(Scenes::CastleScene);
        const Look* look = Find("headquarters").Get<Look>();
        ASSERT_NE(look, nullptr);
        ASSERT_GE(look->parts.size(), 9u);
        // The marks are the Look's last parts: four (pole, flag) pairs, then the finial.
        const size_t first = look->parts.size() - 9;
        int banners = 0;
        for (size_t i = 0; i < 4; ++i) {
            const bool pole = look->parts[first + 2 * i].color.a > 0, flag = look->parts[first + 2 * i + 1].color.a > 0;
            EXPECT_EQ(pole, flag) << "a banner is its pole and its flag";
            banners += flag ? 1 : 0;
        }
        EXPECT_EQ(banners, c.banners);
        EXPECT_EQ(look->parts.back().color.a > 0, c.finial);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CastleViewsTest,
                         ::testing::Values(ScreenShape{"Landscape", 1920, 1080}, ScreenShape{"Portrait", 1080, 1920}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The keep's defences on the wall: the wall archers and their bonus from "archerLevel", the arrow
// volley's damage from "towerLevel", its alternating towers and its cooldown; and the presentation
// helpers, the rising text and the self-removing effect.
#include <algorithm>
#include <vector>

#include "battle/ArrowBarrage.h"
#include "battle/BattleFixture.h"
#include "battle/CompanionScript2.h"
#include "battle/DestroyTimer.h"
#include "battle/FloatingText.h"
#include "platform/Ui.h"

namespace {

class DefensesTest : public BattleFixture {
protected:
    std::vector<BulletScript*> Bullets() { return app.runtime().FindObjectsOfType<BulletScript>(); }

    // Ten wall archers on a manager's wall, as the fight scene places them (hidden until the wall is built).
    std::vector<Ref<GameObject>> WallArchers(FightManager& manager, float fireRate = 1) {
        std::vector<Ref<GameObject>> archers;
        // The bullet's own damage is 0, so any health a target loses must come from the damage the
        // shooter gives it.
        Template bullet = BulletTemplate(0);
        for (int i = 0; i < 10; ++i) {
            GameObject& o = scene().Create("Wall archer " + std::to_string(i));
            o.localPosition = {static_cast<float>(i) * 3 - 15, 6, 0};
            CompanionScript2& shooter = o.Add<CompanionScript2>();
            shooter.bulletPrefab = bullet;
            shooter.fireRate = fireRate;
            o.SetActive(false);
            archers.emplace_back(&o);
        }
        // The list has to be in place before the frame that starts the manager, because that start
        // decides which archers are shown. The caller gets its own copy of the references to check
        // them.
        manager.archer = archers;
        return archers;
    }
};

TEST_F(DefensesTest, ArcherLevelAboveEightSharpensTheWallArchersAndShowsAtMostEight) {
    for (int level : {8, 11}) {
        SCOPED_TRACE("archerLevel " + std::to_string(level));
        // Saved before the manager is created, since the level is taken up when it starts. The two
        // values sit on either side of the rule: 8 gives no bonus, 11 gives one.
        SaveStore::SetInt("archerLevel", level);
        GameObject& o = scene().Create("FightManager");
        FightManager& manager = o.Add<FightManager>();
        std::vector<Ref<GameObject>> archers = WallArchers(manager);
        Frame();
        int shown = 0;
        for (auto& a : archers) shown += a->activeSelf();
        EXPECT_EQ(shown, 8);
        // The base damage is 5, and each level above 8 adds one: 11 - 8 = 3, so 5 + 3 = 8.
        float expected = level == 8 ? 5 : 8;
        for (int i = 0; i < 8; ++i) {
            const CompanionScript2& shooter = *archers[static_cast<size_t>(i)]->Get<CompanionScript2>();
            EXPECT_FLOAT_EQ(shooter.damage, expected);
            EXPECT_FLOAT_EQ(shooter.archerDamageBonus, level == 8 ? 0 : 3);
        }
        // They shoot what comes within 35 m, with their damage and no damage type.
        Healthscript& near =
            Make<Healthscript>(DummyTemplate(Tags::Enemy, 1000, UnitKinds::Cavalry), {0, 0, 30});
        // At 60 m this second enemy is beyond the archers' 35 m, so no bullet may have it as its
        // target.
        Make(DummyTemplate(Tags::Enemy, 1000), {0, 0, 60});
        Step(0.5);  // the next scan finds it; the shots leave in the frame after
        Frame();
        auto bullets = Bullets();
        ASSERT_EQ(bullets.size(), 8u);
        for (BulletScript* b : bullets) {
            EXPECT_EQ(b->target.get(), &near.gameObject());
            EXPECT_FLOAT_EQ(b->damage, expected);
            EXPECT_EQ(b->damageType, "");
        }
        Step(0.5);
        // Eight hits of 5 leave 960 and eight of 8 leave 936. A damage type that cavalry resists
        // would have taken only half of that.
        EXPECT_FLOAT_EQ(near.currentHealth, 1000 - 8 * expected);  // no counter: not half on cavalry
        // Both levels run in the same scene. Without this clearing, and the frame that completes
        // it, the second pass would count the first one's archers, enemies and bullets' targets.
        Destroy(o);
        for (auto& a : archers) Destroy(*a);
        for (GameObject* e : FindGameObjectsWithTag(Tags::Enemy)) Destroy(*e);
        Frame();
    }
}

TEST_F(DefensesTest, AWallArcherWithoutATargetWaitsAndFiresAtItsRate) {
    GameObject& o = scene().Create("Wall archer");
    o.localPosition = {0, 6, 0};
    CompanionScript2& shooter = o.Add<CompanionScript2>();
    shooter.bulletPrefab = BulletTemplate(0);
    shooter.fireRate = 2;
    Step(3);
    EXPECT_TRUE(Bullets().empty());
    // The countdown rests at 0 while there is nothing to shoot, so an archer that has waited is
    // ready at once and has not built up shots to release in a burst.
    EXPECT_FLOAT_EQ(shooter.fireCountdown, 0);
    Healthscript& foe = Make<Healthscript>(DummyTemplate(Tags::Enemy, 1000), {20, 0, 0});
    int frames = 0;
    while (Bullets().empty() && frames++ < 40) Frame();  // found at the next scan, shot at once
    // The scan comes every half second, which is 30 frames at 60 a second, and one more frame is
    // allowed for the shot. The loop's own limit of 40 only stops it from running forever.
    ASSERT_LE(frames, 31);
    // Then one every 0.5 s: the first five have landed 2.4 s later, the sixth is not yet fired.
    Step(2.4);
    // Shots leave at 0, 0.5, 1, 1.5 and 2 s after the first, so five hits of 5 leave 975. The
    // sixth is due at 2.5 s.
    EXPECT_FLOAT_EQ(foe.currentHealth, 1000 - 5 * 5);
    // A dot product of 0.9 allows about 25° of error. Tilting down to the target, 6 m lower and 20
    // m away, still gives about 0.96.
    EXPECT_GT(Vec3::Dot(o.forward(), Vec3{1, 0, 0}), 0.9f);  // turned toward it
}

struct VolleyCase {
    int towerLevel;
    float damage;
};

TEST_F(DefensesTest, TheVolleySendsAnArrowAtEveryEnemyFromTheTowersInTurn) {
    for (VolleyCase c : {VolleyCase{0, 15}, VolleyCase{3, 45}}) {
        SCOPED_TRACE("towerLevel " + std::to_string(c.towerLevel));
        SaveStore::SetInt("towerLevel", c.towerLevel);
        GameObject& t1 = scene().Create("Tower 1");
        t1.localPosition = {-20, 10, 0};
        GameObject& t2 = scene().Create("Tower 2");
        t2.localPosition = {20, 10, 0};
        GameObject& o = scene().Create("Volley");
        ArrowBarrage& volley = o.Add<ArrowBarrage>();
        // The arrow's own damage of 1 matches neither case, so the check on each bullet shows that
        // the volley overwrites it.
        volley.arrowPrefab = BulletTemplate(1);
        volley.towerShootPosition1 = &t1;
        volley.towerShootPosition2 = &t2;
        std::vector<Ref<GameObject>> enemies;
        // The order of creation matters: the test expects the arrows to take the enemies in this
        // order. The high health keeps all five alive to be measured at the end.
        for (int i = 0; i < 5; ++i)
            enemies.emplace_back(
                &Make(DummyTemplate(Tags::Enemy, 1000, UnitKinds::Cavalry), {float(i) * 4, 0, 60}));
        Frame();
        EXPECT_FLOAT_EQ(volley.damage, c.damage);
        volley.ShootArrowBarrage();
        EXPECT_FALSE(volley.canShoot);
        EXPECT_EQ(volley.enemyCount, 5);
        // One arrow now, then one every 0.1 s, tower 1 first and then in turn.
        std::vector<BulletScript*> seen;
        std::vector<Vec3> starts;
        for (int frame = 0; frame < 30; ++frame) {
            // Arrows stay in flight for many frames, so each is recorded once, by its address, in
            // the frame it first appears. After the push, `seen.size() - 1` is the index of its
            // enemy, 0 for the first arrow.
            for (BulletScript* b : Bullets())
                if (std::find(seen.begin(), seen.end(), b) == seen.end()) {
                    seen.push_back(b);
                    starts.push_back(b->gameObject().position());
                    EXPECT_FLOAT_EQ(b->damage, c.damage);
                    EXPECT_EQ(b->damageType, UnitKinds::Archer);
                    EXPECT_EQ(b->target.get(), enemies[seen.size() - 1].get());
                }
            Frame();
        }
        ASSERT_EQ(seen.size(), 5u);
        // Arrows at even places belong to tower 1 and those at odd places to tower 2. The towers
        // are 40 m apart, so 8 m allows for the arrow's start and first movement and still tells
        // them apart.
        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_LT(Vec3::Distance(starts[i], i % 2 == 0 ? t1.position() : t2.position()), 8);
        Step(1);
        // Archer damage counts half against cavalry: 15 takes 7.5 and leaves 992.5, 45 takes 22.5
        // and leaves 977.5.
        for (auto& e : enemies)
            EXPECT_FLOAT_EQ(e->Get<Healthscript>()->currentHealth, 1000 - c.damage * 0.5f);
        Destroy(o);
        for (auto& e : enemies) Destroy(*e);
        Frame();
    }
}

TEST_F(DefensesTest, AVolleyAtNoEnemiesFiresNothingButStillCoolsDown) {
    GameObject& canvas = scene().Create("Canvas");
    canvas.Add<UiCanvas>();
    GameObject& buttonObject = canvas.CreateChild("Volley button");
    buttonObject.Add<UiRect>();
    Button& button = buttonObject.Add<Button>();
    Image& icon = buttonObject.Add<Image>();
    icon.fillMethod = FillMethod::Radial360;
    GameObject& o = scene().Create("Volley");
    ArrowBarrage& volley = o.Add<ArrowBarrage>();
    volley.arrowPrefab = BulletTemplate(1);
    volley.skillButton = &button;
    volley.skillIcon = &icon;
    button.Bind("ArrowBarrage.ShootArrowBarrage", [&volley] { volley.ShootArrowBarrage(); });
    Frame();
    EXPECT_TRUE(button.interactable);
    // The icon shows the cooldown still to go: 0 when the volley is ready, 1 just after it was
    // used.
    EXPECT_FLOAT_EQ(icon.fillAmount, 0);
    volley.ShootArrowBarrage();
    Frame();
    EXPECT_EQ(volley.enemyCount, 0);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_FALSE(button.interactable);
    EXPECT_NEAR(icon.fillAmount, 1, 0.01f);
    Step(2.5);
    EXPECT_FALSE(button.interactable);
    // Halfway after 2.5 s, so the whole cooldown is 5 s. The next step brings the total to 5.1 s,
    // just past its end.
    EXPECT_NEAR(icon.fillAmount, 0.5f, 0.01f);
    Step(2.6);
    EXPECT_TRUE(volley.canShoot);
    EXPECT_TRUE(button.interactable);
    EXPECT_LE(icon.shownFill(), 0.01f);
}

TEST_F(DefensesTest, ARisingTextStandsAtThreeMetresAndClimbsWithGameTime) {
    Template text("Coins text", [](GameObject& o) {
        o.Add<WorldText>();
        o.Add<FloatingText>();
    });
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        Time::SetTimeScale(scale);
        // Made at height 10 on purpose: the text sets its own height to 3 and keeps only x and z
        // from where it was placed.
        GameObject& shown = Make(text, {4, 10, 7});
        shown.Get<FloatingText>()->SetValue(10);
        // The reference turns false when the object is destroyed, so it can be asked about the
        // text after `shown` itself may no longer be used.
        Ref<GameObject> alive = &shown;
        Frame();
        // The first frame already climbs, at 2.2 m per second of game time: 3 + 2.2 / 60 ≈ 3.037
        // at normal speed, and twice that rise at speed 2.
        const float first = 3 + scale / 60 * 2.2f;
        EXPECT_NEAR(shown.position().y, first, 1e-4f);
        EXPECT_FLOAT_EQ(shown.position().x, 4);
        EXPECT_FLOAT_EQ(shown.position().z, 7);
        EXPECT_EQ(shown.Get<WorldText>()->text, "+10");
        Vec3 angles = shown.rotation().EulerAngles();
        EXPECT_NEAR(angles.x, 35, 0.01f);
        // Angles are reported from 0 to 360, so a turn of -25° reads as 335.
        EXPECT_NEAR(angles.y, 335, 0.01f);
        // Half a real second: 1.1 m at speed 1, 2.2 m at speed 2 (4.4 m a real second).
        Step(0.5);
        EXPECT_NEAR(shown.position().y - first, 1.1f * scale, 1e-3f);
        // Gone 1.5 s of game time after its first frame.
        Step(1.5 / scale - 0.5 - 2.0 / 60);
        // The lifetime runs on game time, so it is 1.5 real seconds at scale 1 and 0.75 at scale
        // 2. The object must still exist two frames before the end and be gone after them.
        EXPECT_TRUE(alive);
        Step(2.0 / 60);
        EXPECT_FALSE(alive);
    }
    // The time scale is global and outlasts the loop, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(DefensesTest, AnEffectRemovesItselfAfterItsTimer) {
    Template spark("Spark", [](GameObject& o) { o.Add<DestroyTimer>().timer = 0.8f; });
    Ref<GameObject> shown = &Make(spark, {});
    Step(0.75);
    EXPECT_TRUE(shown);
    // 0.75 s is just short of the 0.8 s timer and 0.85 s just past it, so the removal is pinned to
    // a tenth of a second.
    Step(0.1);
    EXPECT_FALSE(shown);
}

}  // namespace

// Finding and reaching targets: the nearest wins, ties keep the first found, the reach marker of the
// nearest holds beyond range, ranged soldiers stop short, projectiles hit the point above the target;
// and the shared combat steps: the nearest within range, and the strike countdown's two rules (a unit
// whose countdown runs only while it has a target keeps what was left for the next foe, one whose
// countdown runs every frame strikes the next foe at once).
#include <cmath>
#include <map>
#include <vector>

#include "battle/BattleFixture.h"
#include "battle/Combat.h"

namespace {

// Places searchers, targets and projectiles in a small battle and checks which target is picked,
// where a soldier halts and when a shot lands. Targets come from TargetSearch, which answers
// either through a grid or through a plain walk over the objects, and both modes must agree down
// to the tie. Soldiers act on what their scans found, so the tests run frames or half seconds
// between changing the field and reading the result. Cases that loop destroy their objects and run
// a frame before the next pass, or leftovers would be found as targets.
class TargetingTest : public BattleFixture {
protected:
    // Skips objects that are marked destroyed but still visited by the walk. Each match adds 1
    // through the bool.
    size_t Count(const std::string& name) {
        size_t n = 0;
        app.runtime().ForEachObject([&](GameObject& o) { n += o.name == name && !o.IsDestroyed(); });
        return n;
    }
};

TEST_F(TargetingTest, TheNearestWinsAndATieKeepsTheOneTheTagSearchFindsFirst) {
    for (auto mode : {TargetSearch::Mode::Grid, TargetSearch::Mode::PlainWalk}) {
        SCOPED_TRACE(mode == TargetSearch::Mode::Grid ? "grid" : "plain walk");
        TargetSearch::SetMode(mode);
        Template dummy = DummyTemplate(Tags::Enemy);
        GameObject& far = Make(dummy, {0, 0, 8});
        // East and west are both 3 m from the soldier. East is made first, so it must win the tie.
        GameObject& east = Make(dummy, {3, 0, 0});
        GameObject& west = Make(dummy, {-3, 0, 0});
        PlayerInfantry& soldier = Make<PlayerInfantry>(PlayerTemplate({}), {0, 0, 0});
        Frame();
        EXPECT_EQ(soldier.target.get(), &east);
        // Without the first of the tied pair the other one wins; without both, the far one.
        Destroy(east);
        // The frame lets the destruction take effect before the search is asked again.
        Frame();
        TargetSearch::Found found = TargetSearch::Nearest(Tags::Enemy, {0, 0, 0});
        EXPECT_EQ(found.object, &west);
        EXPECT_FLOAT_EQ(found.distance, 3);
        Destroy(west);
        Frame();
        EXPECT_EQ(TargetSearch::Nearest(Tags::Enemy, {0, 0, 0}).object, &far);
        Destroy(far);
        Destroy(soldier.gameObject());
        Frame();
    }
}

TEST_F(TargetingTest, TheNearestBeyondRangeClearsTheTargetButKeepsItsReachMarker) {
    Template gatePoint("Gate point", [](GameObject& o) {
        o.tag = Tags::Enemy;
        o.Add<AttackDistance>();
    });
    GameObject& marker = Make(gatePoint, {0, 0, 20});
    PlayerInfantry& soldier = Make<PlayerInfantry>(PlayerTemplate({.stopping = 1.5f}), {0, 0, 0});
    Frame();
    EXPECT_FALSE(soldier.target);
    EXPECT_FLOAT_EQ(soldier.bonusAttackRange, 1);
    EXPECT_FLOAT_EQ(soldier.bonusNavmeshStopDist, 4);
    // 1.5 of its own plus the marker's 4. The bonus counts although the target is empty.
    EXPECT_FLOAT_EQ(soldier.agent->stoppingDistance, 5.5f);

    // Within range it becomes the target, and the reach grows by the marker in the next frame.
    marker.SetPosition({0, 0, 12});
    Step(0.5);
    Frame();
    EXPECT_EQ(soldier.target.get(), &marker);
    // The marker's bonus of 1 is part of this 3.
    EXPECT_FLOAT_EQ(soldier.meleeAttackRange, 3);

    // A plain enemy nearer than the marker takes the bonus away again.
    Make(DummyTemplate(Tags::Enemy), {0, 0, -24});
    // From here the plain enemy at -24 is 14 m away and the marker at 12 is 22 m away, so the
    // nearest changes.
    soldier.gameObject().SetPosition({0, 0, -10});
    Step(0.5);
    EXPECT_FLOAT_EQ(soldier.bonusAttackRange, 0);
    EXPECT_FLOAT_EQ(soldier.bonusNavmeshStopDist, 0);
    EXPECT_FLOAT_EQ(soldier.agent->stoppingDistance, 1.5f);
}

TEST_F(TargetingTest, ARangedPlayerSoldierStops14MetresShortAndFiresOnlyWithinItsReach) {
    // One reach on each side of the 14 m stop: 10 leaves the mage standing too far off to fire, 16
    // lets it hit.
    for (float reach : {10.f, 16.f}) {
        SCOPED_TRACE("reach " + std::to_string(reach));
        Healthscript& foe = Make<Healthscript>(DummyTemplate(Tags::Enemy), {0, 0, 40});
        PlayerInfantry& mage = Make<PlayerInfantry>(
            PlayerTemplate({.kind = UnitKinds::Mage, .reach = reach, .range = 60, .speed = 6},
                           BulletTemplate(7)),
            {0, 0, 0});
        // Closing from 40 m to 14 m at 6 m/s takes about 4.3 s, which leaves more than 3 s for
        // firing.
        Step(8);
        EXPECT_EQ(mage.target.get(), &foe.gameObject());
        EXPECT_FLOAT_EQ(mage.agent->stoppingDistance, 14);
        EXPECT_LE(mage.remainingDistance, 14);
        float d = Vec3::Distance(mage.gameObject().position(), foe.gameObject().position());
        EXPECT_NEAR(d, 14, 0.6f);
        if (reach < 14)
            EXPECT_FLOAT_EQ(foe.currentHealth, 100);
        else
            EXPECT_LT(foe.currentHealth, 100);
        Destroy(foe.gameObject());
        Destroy(mage.gameObject());
        Frame();
    }
}

TEST_F(TargetingTest, AnArcherStopsOnceItsPathIsWithinAttackRangeAndShootsOnItsInterval) {
    Healthscript& foe = Make<Healthscript>(DummyTemplate(Tags::Enemy, 1000, UnitKinds::Cavalry), {0, 0, 30});
    ArcherScript& archer = Make<ArcherScript>(
        ArcherTemplate({.kind = UnitKinds::Archer, .damage = 8, .rate = 2, .reach = 10, .range = 40},
                       BulletTemplate()),
        {0, 0, 0});
    bool shot = false;
    // Runs frame by frame to the first arrow, for at most 10 s, so the shot times below are
    // counted from a known frame.
    for (int i = 0; i < 60 * 10 && !shot; ++i) {
        Frame();
        shot = Count("Bullet") > 0;
    }
    ASSERT_TRUE(shot);
    EXPECT_TRUE(archer.agent->isStopped());
    EXPECT_LE(archer.remainingDistance, 10);
    EXPECT_NEAR(Vec3::Distance(archer.gameObject().position(), foe.gameObject().position()), 10, 0.3f);
    // 2 s between shots; each arrow of 8 does half on cavalry.
    Step(4.3);
    // Arrows leave at 0, 2 and 4 s after the loop ends, and 10 m of flight takes about 0.15 s, so
    // the third has landed by 4.3 s and a fourth has not been shot. Three hits of 4 leave 988.
    EXPECT_FLOAT_EQ(foe.currentHealth, 1000 - 3 * 4);
    Vec3 stood = archer.gameObject().position();
    Step(1);
    EXPECT_NEAR(Vec3::Distance(stood, archer.gameObject().position()), 0, 1e-3f);
}

TEST_F(TargetingTest, AProjectileHitsInTheFrameItReachesThePointAMetreAboveItsTarget) {
    // The way a projectile covers in one frame: 70 m/s at 60 frames a second, about 1.17 m.
    const float step = 70.f / 60.f;
    struct Case {
        const char* name;
        Vec3 start;  // relative to the target's origin
        int hitFrame;
    };
    // The aim is 1 m above the origin. The first start is 1.75 m from it, so one step falls short
    // and the second hits. The last is 1.5 m below the aim, which also takes two steps, though the
    // origin itself is only 0.5 m away and would be reached in one.
    const Case cases[] = {
        {"a step and a half out", {0, 1, 1.5f * step}, 2},
        {"just within one step", {0, 1 + 0.99f * step, 0}, 1},
        {"beside the origin, below the aim", {0, -0.5f, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Healthscript& foe = Make<Healthscript>(DummyTemplate(Tags::Enemy), {10, 0, 10});
        BulletScript& bullet = Make<BulletScript>(BulletTemplate(7), Vec3{10, 0, 10} + c.start);
        bullet.Seek(&foe.gameObject());
        // The reference turns false once the projectile is destroyed, so it can still be asked
        // after the hit.
        Ref<GameObject> shot = &bullet.gameObject();
        for (int frame = 1; frame <= c.hitFrame; ++frame) {
            Frame();
            EXPECT_EQ(foe.currentHealth, frame < c.hitFrame ? 100 : 93) << "frame " << frame;
            EXPECT_EQ(static_cast<bool>(shot), frame < c.hitFrame) << "frame " << frame;
        }
        Destroy(foe.gameObject());
        Frame();
    }
}

TEST_F(TargetingTest, AProjectileWhoseTargetIsGoneRemovesItselfWithoutEffect) {
    Healthscript& foe = Make<Healthscript>(DummyTemplate(Tags::Enemy), {0, 0, 30});
    BulletScript& aimed = Make<BulletScript>(BulletTemplate(), {0, 1, 0});
    aimed.Seek(&foe.gameObject());
    BulletScript& unaimed = Make<BulletScript>(BulletTemplate(), {0, 1, 0});
    Ref<GameObject> a = &aimed.gameObject(), u = &unaimed.gameObject();
    Frame();
    EXPECT_TRUE(a);
    // Without a target the projectile is gone after one frame, while the aimed one has 30 m to fly
    // and is still under way.
    EXPECT_FALSE(u);
    Destroy(foe.gameObject());
    Frame();
    Frame();
    EXPECT_FALSE(a);
}

TEST_F(TargetingTest, TheGridAnswersExactlyAsThePlainWalkDoes) {
    // A field with squads on a 1 m lattice (many equal distances), stragglers far off, hidden and
    // fallen units, and searchers inside and outside the crowd, over several frames of movement.
    Pcg32 rng(7);
    Template dummy = DummyTemplate(Tags::Enemy);
    std::vector<Ref<GameObject>> units;
    for (int i = 0; i < 400; ++i) {
        Vec3 at{static_cast<float>(rng.Range(-40, 40)), 0, static_cast<float>(rng.Range(-30, 60))};
        // Every fiftieth unit is thrown twelve times as far out, up to 480 m along x, so the grid
        // also has to deal with nearly empty space.
        if (i % 50 == 0) at = at * 12.f;
        units.emplace_back(&Make(dummy, at));
    }
    for (int i = 0; i < 400; i += 7) units[static_cast<size_t>(i)]->SetActive(false);
    Frame();
    for (int round = 0; round < 4; ++round) {
        // Starting at the round's number makes a different series fall each time, and the fallen
        // stay fallen, so the crowd thins from round to round.
        for (int i = round; i < 400; i += 11)
            if (GameObject* o = units[static_cast<size_t>(i)].get()) o->tag = Tags::DeadEnemy;
        // Whole-metre moves keep the units on the lattice, so equal distances go on occurring.
        for (int i = 0; i < 400; i += 5)
            if (GameObject* o = units[static_cast<size_t>(i)].get())
                o->SetPosition(o->position() + Vec3{static_cast<float>(rng.Range(-2, 3)), 0, 1});
        Frame();
        for (int q = 0; q < 300; ++q) {
            Vec3 from{rng.Range(-80.f, 80.f), rng.Range(0.f, 2.f), rng.Range(-60.f, 120.f)};
            // Every third query starts on a lattice point, where ties are likely. Every
            // seventeenth is then pushed twenty times farther out, beyond the crowd.
            if (q % 3 == 0)
                from = {static_cast<float>(rng.Range(-40, 40)), 0, static_cast<float>(rng.Range(-30, 60))};
            if (q % 17 == 0) from = from * 20.f;
            TargetSearch::SetMode(TargetSearch::Mode::PlainWalk);
            TargetSearch::Found walk = TargetSearch::Nearest(Tags::Enemy, from);
            TargetSearch::SetMode(TargetSearch::Mode::Grid);
            TargetSearch::Found grid = TargetSearch::Nearest(Tags::Enemy, from);
            // Comparing the objects, not just the distances, also checks that both modes break a
            // tie the same way. The distances must then match exactly, without a tolerance.
            ASSERT_EQ(grid.object, walk.object) << "round " << round << " query " << q;
            EXPECT_EQ(grid.distance, walk.distance);
        }
        // Units made in the middle of a frame are found at once.
        Vec3 fresh{1000 + static_cast<float>(round), 0, -1000};
        // No frame runs between making the unit and searching, so a grid built earlier in the
        // frame must not hide it.
        GameObject& made = Make(dummy, fresh);
        EXPECT_EQ(TargetSearch::Nearest(Tags::Enemy, fresh).object, &made);
    }
    EXPECT_FALSE(TargetSearch::Nearest("Nobody", {0, 0, 0}));
}

// Records the game time of every scan.
class ScanLog : public Component {
public:
    std::vector<double> at;
    void Start() override {
        TargetSearch::ScanEvery(*this, 0.5, [this] { at.push_back(Time::time()); });
    }
};

TEST_F(TargetingTest, ASquadMadeInOneFrameScansAtOnceThenSpreadOverAFewFramesOfEachInterval) {
    Step(0.37);  // the squad comes at no particular moment
    std::vector<ScanLog*> squad;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = scene().Create("Soldier");
        o.localPosition = {static_cast<float>(i % 8) * 1.5f, 0, static_cast<float>(i / 8) * 1.5f};
        squad.push_back(&o.Add<ScanLog>());
    }
    // Taken before the frame runs, so the first scan is due one deltaTime later.
    const double made = Time::time();
    Frame();
    Step(3);
    // The time can serve as a key because scans in the same frame read the same value.
    std::map<double, int> scansAt;  // after the first round: game time → scans
    for (ScanLog* unit : squad) {
        // The second scan comes at most 0.5 s after the first and the rest follow every 0.5 s, so
        // the sixth is due by 2.5 s of the 3 s run. The check also guards the indexing below.
        ASSERT_GE(unit->at.size(), 6u);
        EXPECT_NEAR(unit->at[0], made + Time::deltaTime(), 1e-9);  // at once, in the frame it starts
        // Only this second gap may be shorter than the interval. It is what spreads the squad, and
        // the later gaps keep the offset it gave.
        EXPECT_LE(unit->at[1] - unit->at[0], 0.5 + 1e-6);
        for (size_t k = 2; k < unit->at.size(); ++k) EXPECT_NEAR(unit->at[k] - unit->at[k - 1], 0.5, 1e-6);
        // The window is exactly one interval long and leaves out its end, so each soldier is
        // counted once in it.
        for (size_t k = 1; k < unit->at.size(); ++k)
            if (unit->at[k] >= made + 1 && unit->at[k] < made + 1.5) ++scansAt[unit->at[k]];
    }
    // Five frames of every half second scan; none of them does the scanning of most of the squad.
    EXPECT_EQ(scansAt.size(), 5u);
    // Forty scans over five frames average 8, and 20 would be half the squad.
    for (auto& [time, scans] : scansAt) EXPECT_LT(scans, 20) << "at " << time;
}

// ---- the shared combat steps -------------------------------------------------------------------------

// A unit that runs one melee frame against its foe every frame and counts its strikes.
class CountingStriker : public Component {
public:
    Ref<GameObject> foe;
    float countdown = 0;
    Combat::Countdown rule = Combat::Countdown::WhileTargeted;
    int strikes = 0;
    void Update() override {
        Combat::FaceAndStrike(gameObject(), foe.get(), 10, 2, 1, countdown, rule, [this] { ++strikes; });
    }
};

class CombatTest : public BattleFixture {
protected:
    GameObject& Put(const char* name, const char* tag, Vec3 at) {
        GameObject& o = scene().Create(name);
        o.tag = tag;
        o.localPosition = at;
        return o;
    }
};

TEST_F(CombatTest, TheNearestOfTheTagWithinRangeIsTakenAndNothingFartherIs) {
    GameObject& far = Put("Far", Tags::Enemy, {0, 0, 9});
    GameObject& near = Put("Near", Tags::Enemy, {0, 0, 4});
    Put("Friend", Tags::Player, {0, 0, 1});
    TargetSearch::Invalidate();  // tags given by hand, outside a template
    Frame();
    TargetSearch::Found found = Combat::NearestWithin(Tags::Enemy, {0, 0, 0}, 5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.object, &near);
    EXPECT_FALSE(Combat::NearestWithin(Tags::Enemy, {0, 0, 0}, 3.9f));  // the nearest is out of range

    GameObject& self = Put("Self", Tags::Player, {0, 0, 0});
    Ref<GameObject> target;
    target = &far;
    Ref<NavAgent> noLegs;
    Combat::ChaseNearest(self, Tags::Enemy, 3, target, noLegs, false);
    EXPECT_FALSE(target);  // none that near: the old target goes
    Combat::ChaseNearest(self, Tags::Enemy, 5, target, noLegs, false);
    EXPECT_EQ(target.get(), &near);
}

TEST_F(CombatTest, TheCountdownRuleDecidesWhetherTimeWithoutAFoeCounts) {
    struct Case {
        Combat::Countdown rule;
        int strikesWhenTheFoeComesBack;  // in the first frame it stands in reach again
    };
    for (Case c : {Case{Combat::Countdown::WhileTargeted, 0}, Case{Combat::Countdown::EveryFrame, 1}}) {
        SCOPED_TRACE(c.rule == Combat::Countdown::EveryFrame ? "every frame" : "while targeted");
        GameObject& foe = Put("Foe", Tags::Enemy, {0, 0, 1});
        CountingStriker& unit = Put("Unit", Tags::Player, {0, 0, 0}).Add<CountingStriker>();
        unit.rule = c.rule;
        unit.foe = &foe;
        Frame();
        EXPECT_EQ(unit.strikes, 1);  // a ready countdown strikes at once, then waits 1 / rate s
        Step(0.5);
        EXPECT_EQ(unit.strikes, 1);
        unit.foe.reset();
        Step(2);  // two seconds without a foe
        unit.foe = &foe;
        Frame();
        EXPECT_EQ(unit.strikes, 1 + c.strikesWhenTheFoeComesBack);
        Step(0.6);  // the rest of the held second
        EXPECT_EQ(unit.strikes, 2);
    }
}

TEST_F(CombatTest, AFoeOutOfReachIsFacedButNotStruck) {
    GameObject& foe = Put("Foe", Tags::Enemy, {3, 0, 0});
    CountingStriker& unit = Put("Unit", Tags::Player, {0, 0, 0}).Add<CountingStriker>();
    unit.foe = &foe;
    Step(1);
    EXPECT_EQ(unit.strikes, 0);
    Vec3 facing = unit.gameObject().rotation() * Vec3{0, 0, 1};
    EXPECT_GT(facing.x, 0.9f);  // turned toward the foe on its right
}

}  // namespace

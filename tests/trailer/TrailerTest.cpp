// The trailer: its director, camera, enemies and villagers on a small hand-built field, and the
// "Trailer" scene itself on its timetable, which keeps nothing in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/headless/Headless.h"
#include "core/Vocabulary.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Nav.h"
#include "platform/Physics.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "scenes/AllScenes.h"
#include "trailer/TrailerCamera.h"
#include "trailer/TrailerEnemy.h"
#include "trailer/TrailerPeasant.h"
#include "trailer/TrailerSceneManager.h"

namespace {

// Runs the trailer's director, camera, enemies and villagers frame by frame in a headless app and
// checks their movement, animation state, dust and log lines against game time. The base fixture
// opens an in-memory store, records written keys and lays a walkable field; its helpers place the
// pieces and wire up their references. Tests then run a first frame for the starts, or step
// straight through, and read the results. The derived fixture keeps the store and its observer but
// swaps the field for the registered trailer scene.
constexpr double kTrailerFrame = 1.0 / 60.0;

// The object must carry an Animator, since the pointer from Get is used unchecked.
int ConditionOf(const GameObject& o) { return o.Get<Animator>()->GetInteger("Condition"); }
// How far an agent has gone over the ground (the navigation mesh sets its height a hair above the field).
float Walked(const GameObject& o, Vec3 from) {
    // This is straight-line displacement with height dropped, not path length: an offset of (3,
    // 0.1, 4) gives 5, and an agent back at its start gives 0.
    Vec3 d = o.position() - from;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

class TrailerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Logs::Take();
        SaveStore::OpenInMemory();
        SaveStore::SetWriteObserver([this](std::string_view key) { writes.emplace_back(key); });
        scene().Create("Ground").Add<NavSurface>().size = {80, 80};
    }
    // The observer holds this fixture's pointer, so it is unhooked before the fixture's members
    // are destroyed; a later write would otherwise append to a dead vector.
    void TearDown() override { SaveStore::SetWriteObserver(nullptr); }
    Scene& scene() { return app.runtime().activeScene(); }

    TrailerSceneManager& AddDirector(const std::string& name = "Director") {
        return scene().Create(name).Add<TrailerSceneManager>();
    }
    GameObject& Point(const std::string& name, Vec3 at) {
        GameObject& o = scene().Create(name);
        o.localPosition = at;
        return o;
    }
    // The rig stands at the origin and starts on a separate "First" point. The order of targetsAt
    // matters, because the timetable tests expect targets[0] and then targets[1].
    TrailerCamera& AddCamera(std::vector<Vec3> targetsAt, Vec3 first = {0, 0, 10}) {
        GameObject& camera = Point("Camera", {});
        camera.Add<Camera>();
        auto& rig = camera.Add<TrailerCamera>();
        rig.currentTarget = Point("First", first);
        for (size_t i = 0; i < targetsAt.size(); ++i)
            rig.targets.push_back(Point("Target" + std::to_string(i), targetsAt[i]));
        return rig;
    }
    TrailerEnemy& AddEnemy(Vec3 at, Vec3 to) {
        GameObject& o = Point("Enemy", at);
        o.Add<NavAgent>().speed = 4;
        o.Add<SphereCollider>().radius = 0.4f;
        auto& enemy = o.Add<TrailerEnemy>();
        enemy.anim = o.Add<Animator>();
        enemy.destination = Point("EnemyDestination", to);
        return enemy;
    }
    // A villager whose dust puffs are counted, each with the game time it was raised at.
    TrailerPeasant& AddPeasant(Vec3 at, Vec3 to) {
        // The agent's speed of 5 is what the distance and time limits in the villager tests are
        // based on.
        GameObject& o = Point("Peasant", at);
        o.Add<NavAgent>().speed = 5;
        o.Add<SphereCollider>().radius = 0.4f;
        auto& peasant = o.Add<TrailerPeasant>();
        peasant.anim = o.Add<Animator>();
        peasant.peasantRallyPoint = Point("Rally", to);
        GameObject& heels = o.CreateChild("Heels");
        heels.localPosition = {0, 0, -0.4f};
        peasant.dustSpawnPosition = heels;
        // The builder runs once for each puff, so dustTimes gets one entry per puff, and the name
        // lets the scene be searched for leftovers.
        peasant.dustParticle = Template("Dust", [this](GameObject& dust) {
            dustTimes.push_back(Time::time());
            dust.name = "Dust";
        });
        return peasant;
    }
    // Runs frames until `done` holds (at most `limit` seconds); the game time it held at.
    double Until(const std::function<bool()>& done, double limit = 30) {
        // The condition is tested before each frame, so one that already holds costs no frame. A
        // timeout also just returns the current time, so callers must check the time or the
        // condition afterwards.
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) app.Frame();
        return Time::time();
    }

    Headless app;
    std::vector<std::string> writes;
    std::vector<double> dustTimes;
};

// ---- the timetable
// ---------------------------------------------------------------------------------------------

TEST_F(TrailerTest, TheCuesComeAtHalfASecondFourAndAHalfEightAndNinePointTwo) {
    auto& director = AddDirector();
    GameObject& ally = Point("Ally", {2, 0, 2});
    // Starting inactive makes the ally's activation a visible mark of the first cue.
    ally.SetActive(false);
    director.allies.push_back(ally);
    auto& rig = AddCamera({{-10, 0, 20}, {10, 0, 20}});
    TrailerEnemy& enemy = AddEnemy({-10, 0, 20}, {-10, 0, 0});
    TrailerPeasant& peasant = AddPeasant({10, 0, 20}, {30, 0, 0});
    app.Frame();
    const double start = Time::time();  // the frame the scene's starts ran in
    const Vec3 enemyAt = enemy.gameObject().position(), peasantAt = peasant.gameObject().position();

    // Each wait continues from where the last one stopped, so the cues must be awaited in time
    // order. The tolerance can be this tight because every cue falls on a whole frame at 60 a
    // second: 0.5 s is frame 30, 4.5 s is 270, 8 s is 480 and 9.2 s is 552.
    EXPECT_NEAR(Until([&] { return ally.activeSelf(); }) - start, 0.5, 1e-6);
    EXPECT_EQ(ConditionOf(enemy.gameObject()), 0);
    EXPECT_NEAR(Until([&] { return director.enemyStartMoving; }) - start, 4.5, 1e-6);
    EXPECT_EQ(rig.currentTarget.get(), rig.targets[0].get());
    // The flag is up, but the enemy's animation is expected to change only in the following frame,
    // hence the single frame run before the next check.
    EXPECT_EQ(ConditionOf(enemy.gameObject()), 0);
    EXPECT_LT(Walked(enemy.gameObject(), enemyAt), 1e-4f);  // stood still until the cue
    app.Frame();
    EXPECT_EQ(ConditionOf(enemy.gameObject()), 1);
    EXPECT_NEAR(Until([&] { return rig.currentTarget.get() == rig.targets[1].get(); }) - start, 8.0, 1e-6);
    EXPECT_FALSE(director.peasantsStartRunning);
    EXPECT_EQ(ConditionOf(peasant.gameObject()), 0);
    EXPECT_LT(Walked(peasant.gameObject(), peasantAt), 1e-4f);
    EXPECT_NEAR(Until([&] { return director.peasantsStartRunning; }) - start, 9.2, 1e-6);
    app.Step(1);
    EXPECT_EQ(ConditionOf(peasant.gameObject()), 1);
    // By now 5.7 s have passed since the enemy's cue, time enough at speed 4 to cover its 20-unit
    // route, so 10 leaves a wide margin. The villager has had one second at speed 5, against a
    // bound of 2.
    EXPECT_GT(Walked(enemy.gameObject(), enemyAt), 10);
    EXPECT_GT(Walked(peasant.gameObject(), peasantAt), 2);
    EXPECT_TRUE(writes.empty());
}

TEST_F(TrailerTest, TheCameraTurnsAtMostFortyTwoDegreesASecondUntilItFacesItsTarget) {
    AddDirector();
    // Seen from the origin the two targets lie about 178.6° apart, the longest kind of turn, yet
    // not exactly opposite, so there is still one shorter way round.
    auto& rig = AddCamera({{-20, 0, 0.5f}, {20, 0, -1}});
    GameObject& camera = rig.gameObject();
    app.Frame();
    float largest = 0;
    Quat last = camera.rotation();
    // Sixteen seconds take in the switch at 8 s and leave 8 s more, while a turn of 178.6° at 42°
    // a second needs about 4.3 s.
    for (int i = 0; i < 60 * 16; ++i) {
        app.Frame();
        largest = std::max(largest, Quat::Angle(last, camera.rotation()));
        last = camera.rotation();
    }
    // At 60 frames a second the limit is 0.7° a frame, so the largest step must lie between 0.69°
    // and 0.71°.
    EXPECT_LE(largest, 42.f / 60.f + 0.01f);  // the angle between two rotations is read to about 0.01°
    EXPECT_GT(largest, 42.f / 60.f - 0.01f);  // it did turn at full speed
    // It has come round, close to half a turn, to face the second target.
    Vec3 toward = (rig.targets[1]->position() - camera.position()).Normalized();
    EXPECT_LT(Vec3::Angle(camera.rotation().Forward(), toward), 0.1f);
}

TEST_F(TrailerTest, AShortTargetListLeavesTheCameraOnItsTargetAndTheCuesStillCome) {
    for (size_t count : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(count);
        auto& director = AddDirector("Director" + std::to_string(count));
        std::vector<Vec3> targetsAt(count, Vec3{-10, 0, 5});
        auto& rig = AddCamera(targetsAt);
        GameObject* first = rig.currentTarget.get();
        // Ten seconds pass every cue, including the camera's switch at 8 s that has no second
        // target to go to.
        app.Step(10);
        EXPECT_EQ(rig.currentTarget.get(), count == 0 ? first : rig.targets[0].get());
        EXPECT_TRUE(director.enemyStartMoving);
        EXPECT_TRUE(director.peasantsStartRunning);
        // The director has to be gone before the next pass, since a second one removes itself
        // while the first lives; the frame afterwards lets the destruction take effect.
        Destroy(director.gameObject());
        Destroy(rig.gameObject());
        app.Frame();
    }
}

TEST_F(TrailerTest, WithoutADirectorNobodyMoves) {
    auto& rig = AddCamera({{-10, 0, 20}, {10, 0, 20}});
    TrailerEnemy& enemy = AddEnemy({-10, 0, 20}, {-10, 0, 0});
    TrailerPeasant& peasant = AddPeasant({10, 0, 20}, {30, 0, 0});
    // Twelve seconds run past the last cue at 9.2 s, so standing still here is not just waiting.
    app.Step(12);
    EXPECT_LT(Walked(enemy.gameObject(), {-10, 0, 20}), 1e-4f);
    EXPECT_LT(Walked(peasant.gameObject(), {10, 0, 20}), 1e-4f);
    EXPECT_EQ(ConditionOf(enemy.gameObject()), 0);
    EXPECT_EQ(ConditionOf(peasant.gameObject()), 0);
    EXPECT_TRUE(dustTimes.empty());
    EXPECT_EQ(rig.currentTarget.get(), rig.targets[1].get());  // the camera keeps its own timetable
}

TEST_F(TrailerTest, ASecondDirectorRemovesItself) {
    auto& first = AddDirector("First");
    AddDirector("Second");
    app.Frame();
    EXPECT_EQ(TrailerSceneManager::instance.get(), &first);
    // The whole object goes, not only its component, and the director created first stays the
    // instance.
    EXPECT_EQ(app.runtime().FindByName("Second"), nullptr);
    EXPECT_NE(app.runtime().FindByName("First"), nullptr);
}

// ---- the villagers
// ---------------------------------------------------------------------------------------------

TEST_F(TrailerTest, AFleeingVillagerRaisesDustAfterAThirdOfASecondThenEveryQuarter) {
    auto& director = AddDirector();
    AddPeasant({0, 0, 0}, {30, 0, 0});
    app.Frame();
    // Calling the cue directly skips the 9.2 s wait.
    director.MakePeasantsRun();
    const double from = Time::time();  // the first running frame comes next
    app.Step(1.5);
    // Stops the test here if puffs are missing, since the lines below index into the list.
    ASSERT_GE(dustTimes.size(), 5u);
    // Half a frame is about 0.008 s, so only the nearest frame passes: the 18th for 0.3 s, then
    // every 15th for 0.25 s.
    EXPECT_NEAR(dustTimes[0] - from, 0.3, kTrailerFrame / 2);
    for (size_t i = 1; i < dustTimes.size(); ++i)
        EXPECT_NEAR(dustTimes[i] - dustTimes[i - 1], 0.25, kTrailerFrame / 2) << i;
    // The sixth puff would come at 1.55 s, just after the 1.5 s that were run.
    EXPECT_EQ(dustTimes.size(), 5u);  // 0.3, 0.55, 0.8, 1.05, 1.3
}

TEST_F(TrailerTest, AVillagerReachingTheDeleterSaysSoAndLeavesThePicture) {
    auto& director = AddDirector();
    TrailerPeasant& peasant = AddPeasant({0, 0, 0}, {30, 0, 0});
    GameObject& deleter = Point("Deleter", {12, 1, 0});
    deleter.tag = TrailerPeasant::kDeleterTag;
    auto& volume = deleter.Add<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2, 3, 10};
    // A volume with any other tag lets it run through.
    GameObject& other = Point("Other", {5, 1, 0});
    other.tag = Tags::Waypoint;
    auto& otherVolume = other.Add<BoxCollider>();
    otherVolume.isTrigger = true;
    otherVolume.size = {2, 3, 10};
    app.Frame();
    director.MakePeasantsRun();
    Until([&] { return !peasant.gameObject().activeSelf(); }, 10);
    EXPECT_FALSE(peasant.gameObject().activeSelf());
    // The deleter spans x from 11 to 13, and a villager of radius 0.4 first touches it near x =
    // 10.6, inside the accepted 10.4 to 11.6. The other volume, from 4 to 6, lies across the path
    // before it.
    EXPECT_NEAR(peasant.gameObject().position().x, 11, 0.6);
    auto lines = Logs::Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "peasant deleted"), 1);
}

// ---- the scene
// ----------------------------------------------------------------------------------------------------

class TrailerSceneTest : public TrailerTest {
protected:
    void SetUp() override {
        // The base setup comes first so that the store and its observer are in place before the
        // scene loads, and writes made while loading are caught too.
        TrailerTest::SetUp();
        RegisterAllScenes(app.runtime());
        app.runtime().LoadScene(Scenes::Trailer);
        app.Frame();  // the hand-built field goes at the end of this frame
        app.Frame();  // the trailer's first frame: its starts
    }
    std::vector<GameObject*> Tagged(const char* tag) { return app.runtime().FindGameObjectsWithTag(tag); }
};

TEST_F(TrailerSceneTest, TheSceneRunsItsTimetableAndKeepsNothing) {
    ASSERT_EQ(app.runtime().activeSceneName(), Scenes::Trailer);
    auto* rig = FindObjectOfType<TrailerCamera>();
    ASSERT_NE(rig, nullptr);
    ASSERT_EQ(rig->targets.size(), 2u);
    EXPECT_EQ(Camera::main(), rig->gameObject().Get<Camera>());
    EXPECT_TRUE(Tagged(Tags::Player).empty());  // the defenders come at 0.5 s
    auto enemies = Tagged(Tags::Enemy);
    auto peasants = Tagged("Peasant");
    ASSERT_FALSE(enemies.empty());
    ASSERT_FALSE(peasants.empty());
    const Vec3 enemyAt = enemies.front()->position();
    const Vec3 peasantAt = peasants.front()->position();
    app.Step(0.5);
    EXPECT_FALSE(Tagged(Tags::Player).empty());
    // The steps add up from the scene's first frame: 0.5, 4.5, 5.5, 9.1 and 10.1 s. Each pair
    // brackets a cue, so changing one step shifts all the later checks.
    app.Step(4);  // 4.5 s
    EXPECT_LT(Walked(*enemies.front(), enemyAt), 1e-4f);
    app.Step(1);
    EXPECT_GT(Walked(*enemies.front(), enemyAt), 1);
    for (GameObject* e : enemies) EXPECT_EQ(ConditionOf(*e), 1);
    app.Step(3.6);  // 9.1 s
    EXPECT_LT(Walked(*peasants.front(), peasantAt), 1e-4f);
    app.Step(1);
    EXPECT_GT(Walked(*peasants.front(), peasantAt), 1);
    // Every villager runs into the deleter and is gone; the dust they raised has gone too.
    Logs::Take();
    // Lines logged before this point were just discarded, so the count below holds only if no
    // villager reaches the deleter in the first 10.1 s.
    app.Step(12);
    EXPECT_TRUE(Tagged("Peasant").empty());
    auto lines = Logs::Take();
    EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), "peasant deleted")),
              peasants.size());
    EXPECT_EQ(app.runtime().FindByName("Dust"), nullptr);
    // Nothing was written, first-run values included.
    EXPECT_TRUE(writes.empty()) << writes.front();
    EXPECT_TRUE(SaveStore::Dump().empty());
}

}  // namespace

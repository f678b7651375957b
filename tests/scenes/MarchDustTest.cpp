// Dust under marching soldiers: one puff for each band walking together rather than one a soldier,
// none for soldiers that stand or fight, none at all on a crowded field, and never more than the pool.
#include <gtest/gtest.h>

#include "app/headless/Headless.h"
#include "core/Vocabulary.h"
#include "platform/Animator.h"
#include "scenes/Effects.h"

namespace {

class MarchDustTest : public ::testing::Test {
protected:
    // `count` soldiers of `tag` about `at`, within a metre of each other, showing `condition`.
    void Band(Vec3 at, int count, int condition, const char* tag = Tags::Player) {
        for (int i = 0; i < count; ++i) {
            GameObject& o = scene().Create("Soldier");
            o.tag = tag;
            o.SetPosition(at + Vec3{0.4f * static_cast<float>(i % 3), 0, 0.4f * static_cast<float>(i / 3)});
            o.Add<Animator>().SetInteger("Condition", condition);
        }
    }
    Scene& scene() { return app.runtime().activeScene(); }
    // Puffs showing just after a round of them.
    size_t AfterARound(MarchDust& dust) {
        app.Step(MarchDust::kEvery + 0.02);
        return dust.shown();
    }
    Headless app;
};

TEST_F(MarchDustTest, OnePuffForEachBandOnTheMarch) {
    MarchDust& dust = AddMarchDust(scene());
    Band({0.5f, 0, 0.5f}, 3, Condition::Moving);                  // a squad of ours
    Band({20.5f, 0, 30.5f}, 3, Condition::Moving, Tags::Enemy);  // one of theirs, far off
    Band({-20.5f, 0, 0.5f}, 3, Condition::Attacking);            // fighting: no dust
    Band({-40.5f, 0, 0.5f}, 3, Condition::Idle);                 // standing: none
    EXPECT_EQ(AfterARound(dust), 2u);
    // They fade in a moment when the bands stop walking.
    for (GameObject* o : FindGameObjectsWithTag(Tags::Player)) o->Get<Animator>()->SetInteger("Condition", 0);
    for (GameObject* o : FindGameObjectsWithTag(Tags::Enemy)) o->Get<Animator>()->SetInteger("Condition", 0);
    app.Step(MarchDust::kLife + 0.1);
    EXPECT_EQ(dust.shown(), 0u);
}

TEST_F(MarchDustTest, ACrowdedFieldRestsAndThePoolHasItsLimit) {
    MarchDust& dust = AddMarchDust(scene());
    // Forty bands apart from each other: more than the pool holds.
    for (int i = 0; i < 40; ++i) Band({8.5f * static_cast<float>(i), 0, 0.5f}, 3, Condition::Moving);
    EXPECT_EQ(AfterARound(dust), MarchDust::kPuffs);
    // Past the crowd's size: no new puffs, the old ones fade out.
    Band({0.5f, 0, 40.5f}, static_cast<int>(MarchDust::kCrowd), Condition::Moving);
    app.Step(MarchDust::kLife + 0.1);
    EXPECT_EQ(dust.shown(), 0u);
}

}  // namespace

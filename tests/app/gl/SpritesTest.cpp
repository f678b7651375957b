// Units as sprites: which cell shows a unit, where the atlas keeps its Looks' cells, and what the world's
// collection hands the renderer for a unit drawn so.
#include <gtest/gtest.h>

#include <set>

#include "app/headless/Headless.h"
#include "platform/Animator.h"
#include "platform/Look.h"
#include "render/Sprites.h"
#include "render/WorldDraw.h"

namespace {

using namespace render;

// A soldier of a few parts: legs that stride, a body, a head and a sword that strikes.
Look& AddSoldier(GameObject& o, Color body = {0.8f, 0.1f, 0.1f, 1}) {
    // Five parts in a fixed order, which the tests rely on: parts[2] is the body, and a soldier
    // drawn by its parts counts as 5 instances.
    auto& look = o.Add<Look>();
    look.Swinging(Shape::Box, {-0.15f, 0.4f, 0}, {0.2f, 0.8f, 0.2f}, {0.3f, 0.3f, 0.3f, 1}, {0, 0.8f, 0}, 30);
    // Changes the swing just added, so it must stay directly after its Swinging call and before
    // the next one.
    look.swings.back().motion = Motion::Stride;
    look.Swinging(Shape::Box, {0.15f, 0.4f, 0}, {0.2f, 0.8f, 0.2f}, {0.3f, 0.3f, 0.3f, 1}, {0, 0.8f, 0}, 30);
    look.swings.back().motion = Motion::CounterStride;
    // The only part whose colour the caller chooses. Two soldiers with the same body colour have
    // equal Looks, and another colour makes a different one.
    look.Part(Shape::Box, {0, 1.15f, 0}, {0.6f, 0.7f, 0.35f}, body);
    look.Part(Shape::Sphere, {0, 1.7f, 0}, {0.35f, 0.35f, 0.35f}, {0.9f, 0.75f, 0.6f, 1});
    look.Swinging(Shape::Box, {0.4f, 1.6f, 0.3f}, {0.06f, 0.06f, 0.9f}, {0.8f, 0.8f, 0.85f, 1}, {0.4f, 1.4f, 0}, 70);
    // The animator is what a test sets Condition on to make the soldier fall.
    o.Add<Animator>();
    return look;
}

TEST(SpritePoseTest, EachCellIsDrawnFromTheStateThatShowsIt) {
    // The pose a cell is drawn in is the one a unit in that state is shown with: otherwise a walking
    // soldier would show its strike.
    for (int pose = 0; pose < kSpritePoses; ++pose) {
        // The time goes to both calls because a state alone does not settle the pose: the same
        // dying state shows Stand at first and Fallen later.
        double now = 0;
        const PoseMemory::State s = SpritePoseState(pose, now);
        EXPECT_EQ(SpritePoseOf(s, now, 0), pose) << "pose " << pose;
    }
}

TEST(SpritePoseTest, AWalkGoesThroughEveryStepAndARisingUnitHasNoCell) {
    PoseMemory::State walking;
    // Setting both conditions alike describes a unit well into its walk, not one changing over
    // from something else.
    walking.condition = walking.previousCondition = 1;
    std::set<int> seen;
    // Fifty moments over one second, with 0.3 as the unit's own offset. Comparing the whole set
    // demands that each walking cell turns up and that no other cell does.
    for (double t = 0; t < 1; t += 0.02) seen.insert(SpritePoseOf(walking, t, 0.3f));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));

    PoseMemory::State striking;
    striking.condition = striking.previousCondition = 2;
    seen.clear();
    // The strike is sampled twice as finely as the walk, so that a cell shown only briefly is not
    // stepped over.
    for (double t = 0; t < 1; t += 0.01) seen.insert(SpritePoseOf(striking, t, 0));
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));

    PoseMemory::State dying;
    dying.condition = 3;
    // With the fall starting at 0, the times below are seconds since the unit began to die: 0.12
    // is midway, 5 is long after.
    dying.conditionSince = 0;
    EXPECT_EQ(SpritePoseOf(dying, 0.0, 0), sprite_pose::Stand) << "it has only begun to fall";
    EXPECT_EQ(SpritePoseOf(dying, 0.12, 0), sprite_pose::Falling);
    EXPECT_EQ(SpritePoseOf(dying, 5.0, 0), sprite_pose::Fallen);

    PoseMemory::State rising;
    // Enabled at 1 and asked about at 1.2, the unit is 0.2 seconds into its rise. The -1 means
    // that no cell shows it and its parts must be drawn.
    rising.enabledSince = 1;
    EXPECT_EQ(SpritePoseOf(rising, 1.2, 0), -1);
}

TEST(SpriteAtlasTest, HeadingsAreTheUnitsTurnFromTheLineItIsSeenAlongEighthByEighth) {
    // Seen along a line of yaw 30 (down at it from behind and to the left).
    const Vec3 along = Quat::AngleAxis(30, {0, 1, 0}) * Vec3{0, -0.6f, 1};
    struct Case {
        float yaw;
        int heading;
    };
    // The heading is the yaw less 30, rounded to the nearest 45 degrees and counted round from 0
    // to 7. So 52 is 22 off and stays 0, while 54 is 24 off and passes the 22.5 border to 1. A yaw
    // of -15 is 45 back and gives 7, the same as 345.
    for (Case c : {Case{30, 0}, {52, 0}, {54, 1}, {75, 1}, {-15, 7}, {210, 4}, {-150, 4}, {345, 7}})
        EXPECT_EQ(SpriteAtlas::HeadingOf(Quat::AngleAxis(c.yaw, {0, 1, 0}), along), c.heading) << "yaw " << c.yaw;
}

// Find adds a Look it has not met and returns its index, returns the old index for an equal Look,
// and returns -1 for one it will not take. The steps build on each other, so their order matters.
TEST(SpriteAtlasTest, OneEntryALookItsCellsApartAndOnlyUnitsThatAreWhole) {
    Headless app;
    Scene& scene = app.runtime().activeScene();
    SpriteAtlas atlas;
    atlas.SetView(Quat::Euler(40, 0, 0), {0, 1, 0});
    Look& a = AddSoldier(scene.Create("a"));
    Look& b = AddSoldier(scene.Create("b"));
    Look& blue = AddSoldier(scene.Create("c"), {0.1f, 0.2f, 0.9f, 1});
    EXPECT_EQ(atlas.Find(a), 0);
    EXPECT_EQ(atlas.Find(b), 0) << "the same parts: the same cells";
    EXPECT_EQ(atlas.Find(blue), 1);

    Look& ghost = AddSoldier(scene.Create("ghost"));
    // Changed before the first Find, since the atlas judges the Look as it is when asked.
    ghost.parts[2].color.a = 0.5f;
    EXPECT_EQ(atlas.Find(ghost), -1) << "a see-through part cannot be a picture's";
    Look& gate = AddSoldier(scene.Create("gate"));
    gate.pose = Pose::Gate;
    EXPECT_EQ(atlas.Find(gate), -1);

    // Fill the atlas: every cell of every Look its own, each page's Looks on it; one past is refused.
    std::set<std::pair<int, std::array<float, 2>>> cells;
    // Starts at 2 because the red and the blue soldier hold 0 and 1. The refused ghost and gate
    // used up no index, which the ASSERT on n also proves.
    for (int n = 2; n < kSpriteLooksPerPage * kSpritePagesMost; ++n) {
        // The blue channel grows by 0.01 each time, so no two of these Looks are equal and none
        // shares an entry.
        Look& l = AddSoldier(scene.Create("s"), {0.5f, 0.5f, float(n) / 100, 1});
        ASSERT_EQ(atlas.Find(l), n);
    }
    EXPECT_EQ(atlas.pages(), kSpritePagesMost);
    for (size_t e = 0; e < atlas.size(); ++e) {
        EXPECT_EQ(atlas.entry(int(e)).page, int(e) / kSpriteLooksPerPage);
        for (int pose = 0; pose < kSpritePoses; ++pose)
            for (int heading = 0; heading < kSpriteHeadings; ++heading) {
                // Corners are fractions of a page from 0 to 1, so a corner plus the cell's side
                // may not pass 1, apart from rounding.
                const auto c = atlas.CellCorner(atlas.entry(int(e)), pose, heading);
                EXPECT_GE(c[0], 0);
                EXPECT_LE(c[1] + SpriteAtlas::CellSide(), 1.f + 1e-6f);
                // The page belongs to the key because the same corner comes up again on each page.
                EXPECT_TRUE(cells.insert({atlas.entry(int(e)).page, c}).second) << "a cell used twice";
            }
    }
    Look& more = AddSoldier(scene.Create("more"), {0.1f, 0.9f, 0.1f, 1});
    // A full atlas turns away only new Looks; the ones it already holds are still found, as the
    // next line checks.
    EXPECT_EQ(atlas.Find(more), -1) << "a full atlas leaves the Look to its parts";
    EXPECT_EQ(atlas.Find(a), 0);
}

TEST(SpriteAtlasTest, EveryPoseFromEveryHeadingFitsInsideItsCell) {
    Headless app;
    SpriteAtlas atlas;
    atlas.SetView(Quat::Euler(45, 20, 0), {0, 1, 0});
    const int e = atlas.Find(AddSoldier(app.runtime().activeScene().Create("s")));
    ASSERT_EQ(e, 0);
    const auto& entry = atlas.entry(e);
    WorldFrame cell;
    for (int pose = 0; pose < kSpritePoses; ++pose)
        for (int heading = 0; heading < kSpriteHeadings; ++heading) {
            // Fills the frame with the figure posed for this cell and returns the matrix it is
            // drawn with. The one frame serves for all the cells in turn.
            const Mat4 vp = atlas.CellFrame(e, pose, heading, cell);
            ASSERT_GT(cell.InstanceCount(), 0u);
            // Rectangles are stored pose by pose, with all the headings of a pose together. With
            // eight headings, pose 2 at heading 3 is number 19. Each one holds left, bottom,
            // right, top.
            const auto& rect = entry.rect[size_t(pose * kSpriteHeadings + heading)];
            for (const auto& list : cell.opaque)
                for (const Instance& i : list) {
                    // The part's centre lies inside the figure's rectangle, and that inside the square.
                    const Vec3 p = vp.MultiplyPoint3x4({i.row[3], i.row[7], i.row[11]});
                    EXPECT_GT(p.x, rect[0]);
                    EXPECT_LT(p.x, rect[2]);
                    EXPECT_GT(p.y, rect[1]);
                    EXPECT_LT(p.y, rect[3]);
                    // Depth has to stay within -1 and 1 too, or the part would be clipped out of
                    // its picture.
                    EXPECT_GT(p.z, -1);
                    EXPECT_LT(p.z, 1);
                }
            EXPECT_GT(rect[0], -1) << "pose " << pose << ": the sphere holds the whole figure";
            EXPECT_LT(rect[2], 1);
            EXPECT_GT(rect[1], -1);
            EXPECT_LT(rect[3], 1);
        }
    // A fallen figure lies low: its sphere's centre is nearer the ground than a standing one's.
    EXPECT_LT(entry.centre[sprite_pose::Fallen].y, entry.centre[sprite_pose::Stand].y - 0.3f);
}

// SetView says whether the cells must be drawn again, and TakeUndrawn hands over the entries
// waiting for that and empties the list, so a second call right after returns nothing.
TEST(SpriteAtlasTest, ANewViewDrawsTheCellsAgainAndASmallTurnDoesNot) {
    Headless app;
    SpriteAtlas atlas;
    EXPECT_TRUE(atlas.SetView(Quat::Euler(40, 0, 0), {0, 1, 0}));
    atlas.Find(AddSoldier(app.runtime().activeScene().Create("s")));
    EXPECT_EQ(atlas.TakeUndrawn(), std::vector<int>{0});
    EXPECT_TRUE(atlas.TakeUndrawn().empty());
    // Off by 2 and 3 degrees, the old pictures still serve. The turn of 30 below is too much, and
    // the known entry is listed again.
    EXPECT_FALSE(atlas.SetView(Quat::Euler(42, 3, 0), {0, 1, 0}));
    EXPECT_TRUE(atlas.TakeUndrawn().empty());
    EXPECT_TRUE(atlas.SetView(Quat::Euler(40, 30, 0), {0, 1, 0}));
    EXPECT_EQ(atlas.TakeUndrawn(), std::vector<int>{0});
}

// A camera 10 up and 20 back that looks forward and down, and an atlas whose cells are seen along
// the same direction. The frame keeps a pointer to the atlas, so the two must live together.
class SpriteCollectTest : public ::testing::Test {
protected:
    SpriteCollectTest() {
        frame.detailView = WorldFrame::DetailView{{0, 10, -20}, Vec3{0, -0.5f, 1}.Normalized(), 700, 18, false};
        // Reads the view set on the line above, so the two cannot change places.
        atlas.SetView(Quat::LookRotation(frame.detailView->forward), {0, 1, 0});
        // The 80 is the height in pixels from which a unit is drawn by its parts again.
        frame.spriteView = WorldFrame::SpriteView{&atlas, 80};
    }
    // Collects, and again once the renderer would have drawn the cells of Looks new to the atlas.
    void Collect(double now = 0) {
        // The first pass enters new Looks in the atlas but still draws them by parts. TakeUndrawn
        // then counts them as drawn, and the second pass can use their sprites.
        CollectWorld(app.runtime(), now, memory, frame);
        if (!atlas.TakeUndrawn().empty()) CollectWorld(app.runtime(), now, memory, frame);
    }
    Scene& scene() { return app.runtime().activeScene(); }
    Headless app;
    PoseMemory memory;
    SpriteAtlas atlas;
    WorldFrame frame;
};

TEST_F(SpriteCollectTest, AUnitShorterThanTheLimitIsOneSpriteWithItsBarAndABuildingStaysShapes) {
    auto& soldier = scene().Create("soldier");
    soldier.localPosition = {3, 0, 10};
    soldier.localRotation = Quat::AngleAxis(90, {0, 1, 0});
    Look& look = AddSoldier(soldier);
    look.barFill = 0.5f;
    auto& hut = scene().Create("hut");
    hut.Add<Look>().Part(Shape::Box, {0, 1, 0}, {2, 2, 2}, {0.6f, 0.5f, 0.4f, 1});
    hut.Add<Animator>();
    // The hut has an animator as the soldier does; its pose is what keeps it as shapes.
    hut.Get<Look>()->pose = Pose::Still;
    // Called directly and not through Collect, to see the frame before any cell is drawn: 5 parts
    // of the soldier and 1 of the hut.
    CollectWorld(app.runtime(), 0, memory, frame);
    EXPECT_EQ(frame.SpriteCount(), 0u) << "till its cells are drawn a unit keeps its parts";
    EXPECT_EQ(frame.InstanceCount(), 6u);
    Collect();
    ASSERT_EQ(frame.SpriteCount(), 1u);
    EXPECT_EQ(frame.InstanceCount(), 1u) << "the hut's box, none of the soldier's parts";
    EXPECT_EQ(frame.bars.size(), 1u);
    EXPECT_EQ(frame.spriteShapes, 5u);
    const SpriteInstance& s = frame.sprites[0][0];
    const auto& e = atlas.entry(0);
    // Its sphere's centre, turned with the soldier: the standing figure's middle, about 1 m up.
    const Vec3 c = soldier.TransformPoint(e.centre[sprite_pose::Stand]);
    EXPECT_NEAR(s.centre[0], c.x, 1e-4f);
    EXPECT_NEAR(s.centre[1], c.y, 1e-4f);
    EXPECT_NEAR(s.centre[2], c.z, 1e-4f);
    EXPECT_NEAR(s.centre[1], 1.0f, 0.25f);
    // Seen from the eye off to its left: turned 90° from the camera, but less from that line.
    const auto cell = atlas.CellCorner(
        e, sprite_pose::Stand, SpriteAtlas::HeadingOf(soldier.rotation(), soldier.position() - frame.detailView->eye));
    // The line from the eye runs 3 across and 30 ahead, a yaw of about 6 degrees. The soldier's 90
    // is thus about 84 off it, which rounds to heading 2.
    EXPECT_EQ(s.cell[0], cell[0]);
    EXPECT_EQ(s.cell[1], cell[1]);
    EXPECT_EQ(s.alpha, 1);
}

TEST_F(SpriteCollectTest, ANearUnitALeaningOneAndOneInAFullAtlasAreDrawnByTheirParts) {
    auto& near = scene().Create("near");
    near.localPosition = {0, 0, -15};  // 5 m ahead: well over 80 px tall
    AddSoldier(near);
    auto& leaning = scene().Create("leaning");
    leaning.localPosition = {0, 0, 20};
    // Stands where the soldier of the next test does get a sprite, so the tilt and not the
    // distance is what rules it out: cells show figures upright.
    leaning.localRotation = Quat::AngleAxis(30, {1, 0, 0});
    AddSoldier(leaning);
    Collect();
    EXPECT_EQ(frame.SpriteCount(), 0u);
    EXPECT_EQ(frame.InstanceCount(), 10u);
}

TEST_F(SpriteCollectTest, AHurtUnitFlashesAndAFallenOneFadesOnItsSprite) {
    auto& soldier = scene().Create("soldier");
    soldier.localPosition = {0, 0, 20};
    Look& look = AddSoldier(soldier);
    look.barFill = 1;
    // Lets the memory see the full bar first. Without this pass the later half bar would be no
    // drop, and nothing would flash.
    Collect(0);
    look.barFill = 0.5f;
    Collect(0.05);
    ASSERT_EQ(frame.SpriteCount(), 1u);
    EXPECT_GT(frame.sprites[0][0].flash, 0.2f);
    soldier.Get<Animator>()->SetInteger("Condition", 3);
    // The memory notes the fall when it first sees the new condition, here at 1. The pass at 2.5
    // is then 1.5 seconds into it, partly faded; without this one the unit would only be starting
    // to fall.
    Collect(1);
    Collect(2.5);
    ASSERT_EQ(frame.SpriteCount(), 1u);
    const float alpha = frame.sprites[0][0].alpha;
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 1);
    // Heading 0, because the soldier is not turned and stands straight ahead of the camera.
    EXPECT_EQ(frame.sprites[0][0].cell[0],
              atlas.CellCorner(atlas.entry(0), sprite_pose::Fallen, 0)[0]);
}

}  // namespace

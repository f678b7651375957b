// A gate falling below a third of its health: its box in the fight's corner flashes red while it stays
// there, and the battle horn sounds once as it falls, not on every blow after; a gate whole again for the
// next fight is quiet and calm, and the next fall sounds the horn again.
#include "scenes/BattleScreens.h"
#include "scenes/FightSceneFixture.h"

namespace {

class GateAlarmTest : public FightSceneFixture {
protected:
    int Horns() {
        int horns = 0;
        for (const PlayedSound& s : Audio::TakePlayed()) horns += s.clip == Cues::StartFight;
        return horns;
    }
    Image& Box() { return *Find("GatePanel").Get<Image>(); }
    GateAlarm& Alarm() { return *Find("GatePanel").Get<GateAlarm>(); }
    // The box's colours over a second of play, a frame every twentieth.
    std::vector<Color> ColoursOverASecond() {
        std::vector<Color> seen;
        for (int i = 0; i < 20; ++i) {
            Step(0.05);
            seen.push_back(Box().color);
        }
        return seen;
    }
    static bool Reddened(const Color& c, const Color& calm) { return c.r > calm.r + 0.2f; }
};

TEST_F(GateAlarmTest, BelowAThirdTheGateFlashesAndTheHornSoundsOnce) {
    LoadFight();
    StartWithoutHero();
    Horns();  // the start's own horn
    const Color calm = Box().color;
    const float full = fight().maxGateHealth;
    ASSERT_GT(full, 0);

    struct Blow {
        const char* what;
        float healthAfter;  // share of the full gate
        int horns;
        bool flashing;
    };
    const Blow blows[] = {
        {"a scratch", 0.9f, 0, false},     {"just above the mark", 0.34f, 0, false},
        {"below the mark", 0.3f, 1, true}, {"another blow", 0.2f, 0, true},
        {"nearly down", 0.05f, 0, true},
    };
    for (const Blow& b : blows) {
        SCOPED_TRACE(b.what);
        fight().DamageGate(fight().gateHealth - b.healthAfter * full, "test");
        auto colours = ColoursOverASecond();
        EXPECT_EQ(Horns(), b.horns);
        EXPECT_EQ(Alarm().flashing(), b.flashing);
        int red = 0, plain = 0;
        for (const Color& c : colours) (Reddened(c, calm) ? red : plain) += 1;
        if (b.flashing) {
            EXPECT_GT(red, 0) << "it flashes red";
            EXPECT_GT(plain, 0) << "and back, rather than staying red";
        } else {
            EXPECT_EQ(red, 0);
        }
    }

    // Mended for the next fight: calm and armed again.
    fight().DamageGate(fight().gateHealth - full, "test");  // a blow of less than nothing mends it
    ColoursOverASecond();
    EXPECT_FALSE(Alarm().flashing());
    EXPECT_EQ(Box().color, calm);
    EXPECT_EQ(Horns(), 0);
    fight().DamageGate(0.8f * full, "test");
    ColoursOverASecond();
    EXPECT_EQ(Horns(), 1);
}

}  // namespace

// The king's progress in the city (the level from stored experience on every city start, skill points,
// the king panel) and in the castle (one level a frame, hero points spent once each).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "battle/GameManager.h"
#include "city/EconomyFixture.h"
#include "core/Vocabulary.h"
#include "military/HeroLevel.h"
#include "military/HeroScript.h"
#include "services/SoundManager.h"

namespace {

// Checks two separate ways of levelling the king. In the city, HeroLevel takes the stored
// experience at the start, or when more is added, and works off the whole surplus at once against
// a requirement computed from the level. In the castle, HeroScript takes one level a frame against
// a requirement that is itself stored and grows by 10. The city tests load the real city; the
// castle tests build a small scene by hand and step it frame by frame.
class HeroTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        SaveStore::SetInt(Keys::StandardStatsHaveBeenSet, 1);  // the values below are the player's own
    }
    // The instance is dereferenced unchecked, so the city must be loaded first.
    HeroLevel& Hero() { return *HeroLevel::instance; }
};

// Level L needs more than 25 × L + 100. Each level-up takes that amount off, adds one level and
// gives one skill point: from level 1 with 126, 126 − 125 leaves 1 at level 2.
TEST_F(HeroTest, TheCityStartLevelsTheKingFromStoredExperience) {
    struct Case {
        int level, exp;
        int wantLevel, wantExp, wantPoints;
    };
    const Case cases[] = {
        {1, 125, 1, 125, 0},   // at the requirement: strictly above is needed
        {1, 126, 2, 1, 1},     // one point above
        {1, 1000, 6, 125, 5},  // 875, 725, 550, 350, 125: five levels in one go, 125 is not above 250
        {4, 0, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        // The values are stored before the new runtime begins, because the levelling happens while
        // the city starts. The store outlives the runtime, which is how each case gets a start of
        // its own.
        SaveStore::SetInt(Keys::HeroLevel, c.level);
        SaveStore::SetInt(Keys::HeroLevelExp, c.exp);
        SaveStore::SetInt(Keys::SkillPoints, 0);
        NewRuntime();
        LoadCity();
        EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevel), c.wantLevel);
        EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), c.wantExp);
        EXPECT_EQ(SaveStore::GetInt(Keys::SkillPoints), c.wantPoints);
        // The resource bar's king shows the level and its bar the share of the next one.
        EXPECT_EQ(City().heroLevelText->text, std::to_string(c.wantLevel));
        // The share is taken against the level reached, not the one left: 125 of 250 at level 6 is
        // a half. In the first case 125 of 125 fills the bar without giving a level.
        EXPECT_FLOAT_EQ(Hero().heroHpRatioImage->fillAmount,
                        static_cast<float>(c.wantExp) / static_cast<float>(25 * c.wantLevel + 100));
    }
}

// A store edited by hand (or damaged) may hold any level and experience: the city starts without
// hanging, a level below 1 is played as 1 and stays as stored until the king really rises, and the end
// state is a level at a time's end state, written in a few store writes however many levels it is.
TEST_F(HeroTest, AbsurdStoredLevelsAndExperienceEndAsALevelAtATimeWouldInAFewWrites) {
    const int kMin = INT32_MIN, kMax = INT32_MAX;
    const std::pair<int, int> cases[] = {
        {kMin, 0},        {kMin, 1000}, {-5, 126}, {0, 126},  {0, 125},     {kMax, kMax},
        {kMax - 1, kMax}, {1, kMax},    {1, kMin}, {5, kMax}, {kMin, kMax}, {1000000, kMax},
    };
    for (auto [level, exp] : cases) {
        SCOPED_TRACE(std::to_string(level) + " " + std::to_string(exp));
        // The reference: a level at a time, in 64 bits, from the level the game plays.
        int64_t wantLevel = std::max(1, level), wantExp = exp, wantPoints = 0;
        while (wantLevel < kMax && wantExp > 25 * wantLevel + 100) {
            wantExp -= 25 * wantLevel + 100;
            ++wantLevel;
            ++wantPoints;
        }
        SaveStore::SetInt(Keys::HeroLevel, level);
        SaveStore::SetInt(Keys::HeroLevelExp, exp);
        SaveStore::SetInt(Keys::SkillPoints, 0);
        int writes = 0;
        SaveStore::SetWriteObserver([&](std::string_view key) {
            if (key == Keys::HeroLevel || key == Keys::HeroLevelExp || key == Keys::SkillPoints) ++writes;
        });
        NewRuntime();
        LoadCity();
        SaveStore::SetWriteObserver(nullptr);
        if (wantPoints == 0) {
            EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevel), level) << "rewritten without a level gained";
        } else {
            EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevel), wantLevel);
        }
        EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), wantExp);
        EXPECT_EQ(SaveStore::GetInt(Keys::SkillPoints), wantPoints);
        EXPECT_LE(writes, 3 * 2) << "a store round per level";  // the city start may level twice
    }
}

TEST_F(HeroTest, ExperienceAddedInTheCityLevelsAtOnce) {
    SaveStore::SetInt(Keys::HeroLevel, 1);
    LoadCity();
    // This takes the same path as the 1000 stored before a start, but with the city already
    // running: five requirements from 125 to 225 add up to 875 and leave 125.
    Hero().AddExp(1000);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevel), 6);
    EXPECT_EQ(SaveStore::GetInt(Keys::HeroLevelExp), 125);
    EXPECT_EQ(SaveStore::GetInt(Keys::SkillPoints), 5);
    EXPECT_EQ(City().heroLevelText->text, "6");
    // The panel's figures are those after the level-ups, not the 1000 that came in.
    EXPECT_EQ(Hero().levelExpText->text, "125 / 250");
    EXPECT_EQ(Hero().levelText->text, "Level: 6");
}

TEST_F(HeroTest, TheKingPanelShowsLevelHealthAttackAndSkillPoints) {
    // 70 is short of the 175 that level 3 needs, so loading the city changes none of these values.
    SaveStore::SetInt(Keys::HeroLevel, 3);
    SaveStore::SetInt(Keys::HeroLevelExp, 70);
    SaveStore::SetInt(Keys::SkillPoints, 2);
    LoadCity();
    ASSERT_TRUE(Press("CityBuilder.OpenHeroPanel").ok());
    Frame();
    EXPECT_TRUE(Shows("Level: 3"));
    EXPECT_TRUE(Shows("70 / 175"));
    EXPECT_TRUE(Shows("87"));    // 9 × 3 + 60
    EXPECT_TRUE(Shows("13.5"));  // 2.5 × 3 + 6
    EXPECT_TRUE(Shows("2"));
    EXPECT_FLOAT_EQ(Hero().progressImage->fillAmount, 70.f / 175);

    ASSERT_TRUE(Press("HeroLevel.ShowSkillpointInfo").ok());
    // The info panel takes the hero panel's place instead of lying over it, and its return control
    // brings the hero panel back.
    EXPECT_FALSE(Visible(*Hero().heroPanel));
    EXPECT_TRUE(Visible(*Hero().skillpointInfoPanel));
    ASSERT_TRUE(Press("HeroLevel.ReturnToHeroPanel").ok());
    EXPECT_TRUE(Visible(*Hero().heroPanel));
    ASSERT_TRUE(Press("CityBuilder.CloseHeroPanel").ok());
    EXPECT_TRUE(Visible(*City().gameplayPanel));
}

// The castle hero in a scene of its own, with the castle manager's button sound.
class CastleHeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        Scene& scene = app.runtime().activeScene();
        AddSound(scene);
        scene.Create("GameManager").Add<GameManager>();
        GameObject& object = scene.Create("Hero");
        hero = &object.Add<HeroScript>();
        // The script writes its figures into these texts, so each needs an object behind it before
        // the first frame runs.
        for (auto* text : {&hero->healthText, &hero->damageText, &hero->expBarText, &hero->heroPointsText,
                           &hero->heroLevelText, &hero->heroRegenText, &hero->bonusCommandPointsText})
            *text = Ref<Text>(object.CreateChild("Text").Add<Text>());
        app.Frame();
        // The manager's instance is read only after a frame has run, and the sounds played until
        // then are dropped so that a test counts just its own.
        hero->gameManager = GameManager::instance;
        Audio::ClearPlayed();
    }
    // Gives the click sound a name, so that button presses leave something to count in the list of
    // played sounds.
    static void AddSound(Scene& scene) {
        GameObject& o = scene.Create("SoundManager");
        o.Add<AudioSource>();
        o.Add<SoundManager>().clickButtonAudio = "click";
    }
    static int Get(const char* key) { return SaveStore::GetInt(key); }

    // The app owns the scene; hero only points into it and is valid as long as the app is.
    Headless app;
    HeroScript* hero = nullptr;
};

// The first frame takes 100 from 250 and raises the requirement to 110; the second takes 110 from
// 150, leaves 40 and raises it to 120. Each frame gives one hero point along with the level.
TEST_F(CastleHeroTest, ALargeSurplusGivesOneLevelAFrame) {
    SaveStore::SetInt("HeroExp", 250);
    SaveStore::SetInt("RequiredExp", 100);
    SaveStore::SetInt("HeroLevel", 1);
    SaveStore::SetInt("HeroPoints", 0);
    app.Frame();
    EXPECT_EQ(Get("HeroExp"), 150);
    EXPECT_EQ(Get("RequiredExp"), 110);
    EXPECT_EQ(Get("HeroLevel"), 2);
    EXPECT_EQ(Get("HeroPoints"), 1);
    app.Frame();
    EXPECT_EQ(Get("HeroExp"), 40);
    EXPECT_EQ(Get("RequiredExp"), 120);
    EXPECT_EQ(Get("HeroLevel"), 3);
    EXPECT_EQ(Get("HeroPoints"), 2);
    app.Frame();  // 40 is short of 120
    EXPECT_EQ(Get("HeroLevel"), 3);
    EXPECT_EQ(hero->expBarText->text, "40/120exp");
    EXPECT_EQ(hero->heroLevelText->text, "Level: 3");
    EXPECT_EQ(hero->heroPointsText->text, "free points: 2");
}

TEST_F(CastleHeroTest, HeroPointsBuyStatsOnceEach) {
    struct Case {
        std::function<void(HeroScript&)> spend;
        const char* key;
        int before, after;
    };
    // The steps differ by stat: damage and regeneration rise by 1, health and starting command
    // points by 4. The keys must be spelled exactly as the script stores them, odd letters
    // included.
    const Case cases[] = {{[](HeroScript& h) { h.UpgradeDamage(); }, "kingDamage", 6, 7},
                          {[](HeroScript& h) { h.UpgradeHealth(); }, "kingHealh", 40, 44},
                          {[](HeroScript& h) { h.UpgradeHealthRegen(); }, "HeroRegen", 2, 3},
                          {[](HeroScript& h) { h.UpgradeStartingCommandPoints(); }, "HeroBonusCP", 0, 4}};
    HeroScript& script = *hero;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SaveStore::SetInt(c.key, c.before);
        // With no point nothing happens, not even the sound.
        SaveStore::SetInt("HeroPoints", 0);
        // The frame lets the script take in the stored points, and the sounds so far are discarded
        // before the press that must stay silent.
        app.Frame();
        Audio::TakePlayed();
        c.spend(script);
        EXPECT_EQ(Get(c.key), c.before);
        EXPECT_EQ(Get("HeroPoints"), 0);
        EXPECT_TRUE(Audio::TakePlayed().empty());
        // One point pays for one step, also when pressed twice before the next refresh.
        SaveStore::SetInt("HeroPoints", 1);
        app.Frame();
        c.spend(script);
        // No frame runs between the two presses, so the first must itself use up the point;
        // otherwise the second would raise the stat again and play a second sound.
        c.spend(script);
        EXPECT_EQ(Get(c.key), c.after);
        EXPECT_EQ(Get("HeroPoints"), 0);
        EXPECT_EQ(Audio::TakePlayed().size(), 1u);
    }
}

TEST_F(CastleHeroTest, TheKingPanelSwapsWithTheNeutralPanel) {
    Scene& scene = app.runtime().activeScene();
    GameObject& king = scene.Create("KingPanel");
    GameObject& neutral = scene.Create("NeutralPanel");
    // The king's panel starts closed, so opening it has to change both panels.
    king.SetActive(false);
    hero->kingPanel = Ref<GameObject>(king);
    hero->neutralPanel = Ref<GameObject>(neutral);
    hero->OpenKingPanel();
    EXPECT_TRUE(king.activeSelf());
    EXPECT_FALSE(neutral.activeSelf());
    hero->CloseKingPanel();
    EXPECT_FALSE(king.activeSelf());
    EXPECT_TRUE(neutral.activeSelf());
    // One click for opening and one for closing.
    EXPECT_EQ(Audio::TakePlayed().size(), 2u);
}

}  // namespace

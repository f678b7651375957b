// The blacksmith in the city: which stat an upgrade raises, the even pick between two that can rise,
// the band and its maxed rule, the prices, the progress marks and the blacksmith's own upgrade.
#include "military/Blacksmith.h"
#include "military/MilitaryFixture.h"

namespace {

class BlacksmithTest : public MilitaryFixture {
protected:
    Blacksmith& Open() {
        Blacksmith& b = *Reopen(2).Get<Blacksmith>();
        return b;
    }
    static void SetInfantry(int damage, int health) {
        SaveStore::SetInt("InfantryDamageUpgradeLevel", damage);
        SaveStore::SetInt("InfantryHealthUpgradeLevel", health);
    }
    static void SetAll(int level) {
        for (const auto& k : Blacksmith::Kinds()) {
            SaveStore::SetInt(k.damageKey, level);
            SaveStore::SetInt(k.healthKey, level);
        }
    }
};

TEST_F(BlacksmithTest, WithDamageAtTheCapAnUpgradeRaisesHealth) {
    SetBuilding("blacksmith", 1);
    SetFunds(100000, 0);
    SaveStore::SetInt(Keys::UpgradeMaterials, 100);
    LoadCity();
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Random::Seed(seed);
        SetInfantry(5, 2);
        Open();
        ASSERT_EQ(Status("Blacksmith.VoidSwitchToUpgradeInfantry"), "pressed");
        ASSERT_EQ(Status("Blacksmith.UpgradeInfantry"), "pressed");
        EXPECT_EQ(Int("InfantryHealthUpgradeLevel"), 3);
        EXPECT_EQ(Int("InfantryDamageUpgradeLevel"), 5);
    }
    // Each upgrade counts for the day's blacksmith mission.
    EXPECT_EQ(Int("_DailyBlacksmithUpgrades"), 4);
}

// 400 upgrades from D = 3, H = 3 at B = 1: the share of damage raises is within 0.1 of one half, four
// standard deviations of a fair pick over 400 draws (0.025 each).
TEST_F(BlacksmithTest, WithBothStatsBelowTheCapThePickIsEven) {
    SetBuilding("blacksmith", 1);
    SetFunds(0, 0);
    LoadCity();
    Blacksmith& b = Open();
    constexpr int kDraws = 400;
    int damage = 0;
    for (int seed = 0; seed < kDraws; ++seed) {
        Random::Seed(static_cast<uint64_t>(seed) + 100);
        SetInfantry(3, 3);
        b.UpgradeInfantry();
        int d = Int("InfantryDamageUpgradeLevel"), h = Int("InfantryHealthUpgradeLevel");
        ASSERT_EQ(d + h, 7);  // exactly one rose
        damage += d == 4;
    }
    double share = static_cast<double>(damage) / kDraws;
    EXPECT_NEAR(share, 0.5, 0.1);
}

TEST_F(BlacksmithTest, AKindIsMaxedOnlyAtTheTopOfTheBand) {
    struct Case {
        int building, level;
        bool maxed;
    };
    LoadCity();
    for (Case c :
         {Case{2, 5, false}, Case{2, 10, true}, Case{1, 5, true}, Case{0, 0, true}, Case{1, 4, false}}) {
        SCOPED_TRACE(std::to_string(c.building) + " / " + std::to_string(c.level));
        SetBuilding("blacksmith", c.building);
        SetAll(c.level);
        Blacksmith& b = Open();
        EXPECT_EQ(b.infantryMaxed, c.maxed);
        EXPECT_EQ(b.mageMaxed, c.maxed);
    }
    // Not built: the build page, at 250 coins and 50 wood.
    SetBuilding("blacksmith", 0);
    SetAll(0);
    SetFunds(250, 49);
    GameObject& panel = Reopen(2);
    EXPECT_TRUE(Visible(*panel.Find("Sheet/NotBuilt")));
    EXPECT_FALSE(Visible(*panel.Find("Sheet/Built")));
    EXPECT_EQ(Status("Blacksmith.BuildBlacksmith"), "unresponsive");
    SetFunds(250, 50);
    Reopen(2);
    EXPECT_EQ(Status("Blacksmith.BuildBlacksmith"), "pressed");
    EXPECT_EQ(Int("Coins"), 0);
    EXPECT_EQ(Int("Wood"), 0);
    Step(3.1);
    EXPECT_EQ(Int("blacksmithLevel"), 1);
}

TEST_F(BlacksmithTest, AnUpgradeChargesTheShownPriceAndTheNextCosts220) {
    SetBuilding("blacksmith", 1);
    SetFunds(1000, 0);
    SaveStore::SetInt(Keys::UpgradeMaterials, 10);
    LoadCity();
    Blacksmith& b = Open();
    EXPECT_EQ(b.coinsUpgradeCost, 200);
    EXPECT_EQ(b.upgradeMaterialsUpgradeCost, 3);
    ASSERT_EQ(Status("Blacksmith.VoidSwitchToUpgradeSpearman"), "pressed");
    EXPECT_TRUE(Shows("200"));
    ASSERT_EQ(Status("Blacksmith.UpgradeSpearman"), "pressed");
    EXPECT_EQ(Int("Coins"), 800);
    EXPECT_EQ(Int(Keys::UpgradeMaterials), 7);
    EXPECT_EQ(Int("SpearmanDamageUpgradeLevel") + Int("SpearmanHealthUpgradeLevel"), 1);
    EXPECT_EQ(b.coinsUpgradeCost, 220);
    // The card went back to its picture; selecting it again shows the new price.
    EXPECT_TRUE(b.spearmanUnitImage->activeSelf());
    ASSERT_EQ(Status("Blacksmith.VoidSwitchToUpgradeSpearman"), "pressed");
    EXPECT_TRUE(Shows("220"));
    // One metal short: no upgrade.
    SaveStore::SetInt(Keys::UpgradeMaterials, 2);
    Open();
    ASSERT_EQ(Status("Blacksmith.VoidSwitchToUpgradeArcher"), "pressed");
    EXPECT_EQ(Status("Blacksmith.UpgradeArcher"), "unresponsive");
}

TEST_F(BlacksmithTest, BonusTextsAndMarksShowTheClimbInsideTheBand) {
    SetBuilding("blacksmith", 1);
    SaveStore::SetInt("CavalryDamageUpgradeLevel", 4);
    LoadCity();
    Blacksmith& b = Open();
    EXPECT_EQ(b.cavalryBonusDamageText->text, "+ 40%");
    EXPECT_EQ(b.cavalryBonusHealthText->text, "+ 0%");
    for (size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(b.cavalryDamageUpgrade[j]->activeSelf(), j < 4) << j;
        EXPECT_FALSE(b.cavalryHealthUpgrade[j]->activeSelf()) << j;
    }
    // In the second band, level 7 lights two marks.
    SetBuilding("blacksmith", 2);
    SaveStore::SetInt("CavalryDamageUpgradeLevel", 7);
    Open();
    EXPECT_EQ(b.cavalryBonusDamageText->text, "+ 70%");
    for (size_t j = 0; j < 5; ++j) EXPECT_EQ(b.cavalryDamageUpgrade[j]->activeSelf(), j < 2) << j;
}

TEST_F(BlacksmithTest, TheBlacksmithUpgradeIsOfferedOnceEveryKindIsMaxed) {
    SetBuilding("blacksmith", 1);
    SetAll(5);
    SaveStore::SetInt("MageHealthUpgradeLevel", 4);
    SetFunds(2250, 530);
    LoadCity();
    Open();
    EXPECT_EQ(Status("Blacksmith.UpgradeBlacksmith"), "hidden");
    SaveStore::SetInt("MageHealthUpgradeLevel", 5);
    Blacksmith& b = Open();
    EXPECT_TRUE(Visible(*b.upgradeBuildingButtonGO));
    EXPECT_EQ(b.upgradeBuildingCoinsText->text, "2250");
    EXPECT_EQ(b.upgradeBuildingWoodText->text, "530");
    SetFunds(2249, 530);
    Open();
    EXPECT_EQ(Status("Blacksmith.UpgradeBlacksmith"), "unresponsive");
    SetFunds(2250, 530);
    Open();
    // A maxed kind shows its maxed mark instead of an upgrade.
    ASSERT_EQ(Status("Blacksmith.VoidSwitchToUpgradeMage"), "pressed");
    EXPECT_TRUE(Visible(*b.maxedMageImage));
    EXPECT_EQ(Status("Blacksmith.UpgradeMage"), "hidden");
    EXPECT_EQ(Status("Blacksmith.UpgradeBlacksmith"), "pressed");
    EXPECT_EQ(Int("Coins"), 0);
    EXPECT_EQ(Int("Wood"), 0);
    Step(3.1);
    EXPECT_EQ(Int("blacksmithLevel"), 2);
    // The next band is open: the kinds can rise again and the offer is gone.
    SetFunds(10000, 0);
    SaveStore::SetInt(Keys::UpgradeMaterials, 10);
    Step(0.6);
    Open();
    EXPECT_EQ(Status("Blacksmith.UpgradeBlacksmith"), "hidden");
    ASSERT_EQ(Status("Blacksmith.VoidSwitchToUpgradeMage"), "pressed");
    EXPECT_EQ(Status("Blacksmith.UpgradeMage"), "pressed");
    EXPECT_EQ(Int("MageDamageUpgradeLevel") + Int("MageHealthUpgradeLevel"), 11);
}

}  // namespace

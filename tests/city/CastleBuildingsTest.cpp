// The castle's buildings, houses and chest in the castle scene: a purchase made once, a short purse
// closing a building's panel but not a house's, the headquarters' two upgrades, the houses' tax, and
// the chest's timer, also when the clock is set back.
#include "battle/GameManager.h"
#include "city/Building.h"
#include "city/Chest.h"
#include "city/HouseScript.h"
#include "platform/Clock.h"
#include "scenes/CityFixture.h"

namespace {

class CastleBuildingsTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        SaveStore::SetInt(Keys::StartingCommandPoints, 75);
        Load(Scenes::CastleScene);
    }
    void TearDown() override {
        Clock::UseSystemClock();
        CityFixture::TearDown();
    }
    template <class T>
    T& Of(const std::string& name) {
        return *Find(name).Get<T>();
    }
    static int Int(const char* key, int def = 0) { return SaveStore::GetInt(key, def); }
    bool PanelOpen(const std::string& name) { return Find(name + "Panel").activeSelf(); }
};

TEST_F(CastleBuildingsTest, TheBarracksIsBoughtOnceAndBringsItsFootmen) {
    SaveStore::SetInt(Keys::Silver, 1000);
    app.Frame();
    TapBuilding("barracks");
    ASSERT_TRUE(PanelOpen("barracks"));
    EXPECT_FALSE(GameManager::instance->canBuildingsBeClicked);
    EXPECT_TRUE(TextShown("Build 120"));
    EXPECT_EQ(Pressed("Building.Build"), "pressed");
    EXPECT_FALSE(PanelOpen("barracks"));
    EXPECT_EQ(Int("BarracksPurchased"), 1);
    EXPECT_EQ(Int("ItsFootmanResearched"), 1);
    EXPECT_EQ(Int(Keys::Silver), 880);
    EXPECT_TRUE(Find("barracks").Find("Stage2")->activeSelf());
    // Bought: the panel has no buy control any more, and the purchase itself refuses a second time.
    TapBuilding("barracks");
    EXPECT_EQ(Pressed("Building.Build"), "hidden");
    Of<Building>("barracks").Build();  // closes the panel too
    EXPECT_EQ(Int(Keys::Silver), 880);
    // The buildings whose masters have not come cannot be bought at all.
    TapBuilding("blacksmith");
    EXPECT_TRUE(PanelOpen("blacksmith"));
    EXPECT_NE(Pressed("Building.Build"), "pressed");
    EXPECT_EQ(Int("BlacksmithPurchased"), 0);
}

TEST_F(CastleBuildingsTest, AShortPurseClosesABuildingsPanelButLeavesAHousesOpen) {
    SaveStore::SetInt(Keys::Silver, 100);
    app.Frame();
    TapBuilding("archery");
    EXPECT_EQ(Pressed("Building.Build"), "pressed");
    EXPECT_FALSE(PanelOpen("archery"));
    EXPECT_EQ(Int("ArcheryPurchased"), 0);
    EXPECT_EQ(Int(Keys::Silver), 100);
    EXPECT_TRUE(GameManager::instance->canBuildingsBeClicked);

    TapBuilding("House2");
    EXPECT_EQ(Pressed("HouseScript.UpgradeHouse"), "pressed");
    EXPECT_TRUE(PanelOpen("House2"));
    EXPECT_EQ(Int("House2Purchased"), 0);
    // While one panel is open no other opens.
    Of<HouseScript>("House3").OpenHousePanel();
    EXPECT_FALSE(PanelOpen("House3"));
}

TEST_F(CastleBuildingsTest, TheHeadquartersSellsStartingPointsAndRegeneration) {
    SaveStore::SetInt(Keys::Silver, 300 + 6800);
    app.Frame();
    TapBuilding("headquarters");
    EXPECT_TRUE(TextShown("Starting command points: 75"));
    EXPECT_TRUE(TextShown("Cost 300"));
    EXPECT_TRUE(TextShown("Cost 6800"));
    EXPECT_EQ(Pressed("Building.UpgradeStartingCommandPoints"), "pressed");
    EXPECT_EQ(Int(Keys::BonusCommandPointsLevel), 1);
    EXPECT_TRUE(TextShown("Starting command points: 78"));
    EXPECT_TRUE(TextShown("Cost 355"));
    EXPECT_EQ(Pressed("Building.UpgradeCommandPointsRegeneration"), "pressed");
    EXPECT_EQ(Int("CommandPointsRegenerationLevel"), 2);
    EXPECT_EQ(Int(Keys::CommandPointsRegeneration, 10), 11);
    EXPECT_TRUE(TextShown("Command Points/sec11"));
    EXPECT_TRUE(TextShown("Cost 13300"));
    EXPECT_EQ(Int(Keys::Silver), 0);
    // With the silver spent, neither upgrade answers.
    EXPECT_EQ(Pressed("Building.UpgradeStartingCommandPoints"), "unresponsive");
    EXPECT_EQ(Pressed("Building.UpgradeCommandPointsRegeneration"), "unresponsive");
}

TEST_F(CastleBuildingsTest, AHouseBoughtWithItsExactPriceAddsItsTax) {
    SaveStore::SetInt(Keys::Silver, 800);
    SaveStore::SetInt(Keys::TaxAmount, 6);
    app.Frame();
    TapBuilding("House16");
    EXPECT_TRUE(TextShown("Build 800"));
    EXPECT_EQ(Pressed("HouseScript.UpgradeHouse"), "pressed");
    EXPECT_EQ(Int(Keys::Silver), 0);
    EXPECT_EQ(Int(Keys::TaxAmount), 9);
    EXPECT_EQ(Int("House16Purchased"), 1);
    EXPECT_FALSE(PanelOpen("House16"));
    EXPECT_TRUE(Find("House16").Find("Stage2")->activeSelf());

    // A house with no key of its own is never for sale.
    for (int id : {0, 17}) {
        HouseScript& stray = app.runtime().activeScene().Create("Stray").Add<HouseScript>();
        stray.houseID = id;
        SaveStore::SetInt(Keys::Silver, 5000);
        app.Frame();
        stray.UpgradeHouse();
        EXPECT_EQ(Int(Keys::Silver), 5000) << id;
        EXPECT_EQ(Int(Keys::TaxAmount), 9) << id;
        EXPECT_EQ(SaveStore::GetInt("House" + std::to_string(id) + "Purchased", -1), -1) << id;
    }
}

TEST_F(CastleBuildingsTest, TheChestCountsItsWaitAndAClockSetBackWaitsAnew) {
    EXPECT_EQ(Chest::TimerText(3725), "1h 02m 05s");
    EXPECT_EQ(Chest::TimerText(59.6), "0h 01m 00s");
    Clock::UseTestClock("2026-03-01 12:00:00", 0);
    Load(Scenes::CastleScene);
    Chest& chest = Of<Chest>("ChestControl");
    app.Frame();
    EXPECT_EQ(chest.chestTimer->text, "Ready");
    ASSERT_EQ(Pressed("Chest.ChestClick"), "pressed");
    EXPECT_EQ(Pressed("GameManager.CloseChestPanel"), "pressed");
    EXPECT_EQ(chest.chestTimer->text, "0h 00m 36s");
    Clock::Advance(20);
    app.Frame();
    EXPECT_EQ(chest.chestTimer->text, "0h 00m 16s");
    // Set back a day: nothing has been waited yet, and the wait is the whole wait, not a day of it.
    Clock::Advance(-86400);
    app.Frame();
    EXPECT_FALSE(chest.chestButton->interactable);
    EXPECT_EQ(chest.chestTimer->text, "0h 00m 36s");
    Clock::Advance(86400 + 17);
    app.Frame();
    EXPECT_EQ(chest.chestTimer->text, "Ready");
    EXPECT_TRUE(chest.chestButton->interactable);
}

}  // namespace

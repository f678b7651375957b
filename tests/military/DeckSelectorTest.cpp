// The battle deck on the gate defence's preparation screen: the slots, the menus, the prices it hands
// the deployment and the tiers it unlocks.
#include "scenes/FightSceneFixture.h"

namespace {

// Follows a unit choice from the store to the battlefield. Loading the fight makes the deck read
// the equipped tier of each kind, show its picture and price, and pass the price and the spawn
// index to the ally spawner, which charges command points for it. Tests store their values before
// LoadFight, then either press the menu's controls as a player would or call the deck directly.
// The direct calls reach cases that the locks or the menus would refuse.
class DeckSelectorTest : public FightSceneFixture {};

TEST_F(DeckSelectorTest, AnEmptyDeckShowsNoPicturesAndPricesNothingWithinReach) {
    LoadFight();
    DeckSelector& d = deck();
    for (Image* icon : {d.infantryIcon.get(), d.spearmanIcon.get(), d.archerIcon.get(), d.mageIcon.get(),
                        d.cavalryIcon.get()})
        EXPECT_EQ(icon->sprite, d.noUnitSprite);
    for (Text* text : {d.infantryCostText.get(), d.spearmanCostText.get(), d.archerCostText.get(),
                       d.mageCostText.get(), d.cavalryCostText.get()})
        EXPECT_EQ(text->text, "");
    // The infantry's far price has one digit less than the others'. Whole numbers of this size are
    // exact in a float, so equality is a fair check.
    EXPECT_EQ(ally().infantryCost, 99999);
    for (float cost : {ally().spearmanCost, ally().archerCost, ally().mageCost, ally().cavalryCost})
        EXPECT_EQ(cost, 999999);
    // Even a pool far past a long fight's cannot afford an empty kind.
    fight().StartFight();
    // 90000 is still below 99999, the lowest of the far prices, so after the next frame all five
    // buttons must stay off.
    FightManager::commandPoints = 90000;
    app.Frame();
    for (auto* b : {&ally().infatryButton, &ally().spearmanButton, &ally().archerButton, &ally().mageButton,
                    &ally().cavalryButton})
        EXPECT_FALSE((*b)->interactable);
}

TEST_F(DeckSelectorTest, CavalryTierTwoIsStoredShownChargedAndSpawned) {
    // Stored before loading so that the control for tier 2 accepts the press.
    SaveStore::SetInt("stablesLevel", 1);
    SaveStore::SetInt("CavalryTier2", 1);
    LoadFight();
    EXPECT_EQ(Pressed("DeckSelector.OpenCavalrySelectionMenu"), "pressed");
    EXPECT_EQ(Pressed("DeckSelector.EquipCavalry(2)"), "pressed");
    EXPECT_EQ(SaveStore::GetInt("equippedCavalry"), 2);
    EXPECT_EQ(deck().cavalryCostText->text, "33");
    EXPECT_EQ(deck().cavalryIcon->sprite, deck().cavalrySprite2);
    EXPECT_EQ(ally().cavalryCost, 33);
    EXPECT_EQ(ally().cavalrySpawnIndex, 2);

    fight().StartFight();
    app.Frame();
    // The pool is set once the fight is running, and one more frame lets the button see that 40
    // covers the price of 33.
    FightManager::commandPoints = 40;
    app.Frame();
    EXPECT_EQ(Pressed("AllySpawner.SpawnCavalery"), "pressed");
    // 40 less 33 leaves 7.
    EXPECT_NEAR(FightManager::commandPoints, 7, 0.1f);
    int cavalry = 0;
    // One press pays for a group of three. The name carries the tier, so units of another kind or
    // tier under the same tag are not counted.
    for (const std::string& name : Tagged(Tags::Player)) cavalry += name == "Cavalry2";
    EXPECT_EQ(cavalry, 3);
}

TEST_F(DeckSelectorTest, NoneForTheSpearmanStoresZeroAndTheFarPrice) {
    SaveStore::SetInt("equippedSpearman", 2);
    LoadFight();
    EXPECT_EQ(ally().spearmanCost, 13);
    // Tier 0 stands for no unit: the price goes from 13 back to the far one, and the picture and
    // price text are cleared as for an empty deck.
    deck().EquipSpearman(0);
    // With a default of -1, only a 0 that was really stored passes.
    EXPECT_EQ(SaveStore::GetInt("equippedSpearman", -1), 0);
    EXPECT_EQ(ally().spearmanCost, 999999);
    EXPECT_EQ(deck().spearmanCostText->text, "");
    EXPECT_EQ(deck().spearmanIcon->sprite, deck().noUnitSprite);
}

TEST_F(DeckSelectorTest, TierFourChangesNothingButClosesTheMenus) {
    SaveStore::SetInt("equippedInfantry", 1);
    LoadFight();
    deck().OpenInfantrySelectionMenu();
    ASSERT_TRUE(deck().infantrySelectionMenu->activeSelf());
    ASSERT_FALSE(deck().unitSelectionButtonContainer->activeSelf());
    EXPECT_EQ(Logs::Take(), std::vector<std::string>{"OpenInfantrySelectionMenu"});
    // The deck has controls for three tiers, so 4 can only come from a direct call. It must leave
    // the store, the shown price and the spawner's price at tier 1's 18, yet still end the
    // selection.
    deck().EquipInfantry(4);
    EXPECT_EQ(SaveStore::GetInt("equippedInfantry"), 1);
    EXPECT_EQ(deck().infantryCostText->text, "18");
    EXPECT_EQ(ally().infantryCost, 18);
    EXPECT_FALSE(deck().infantrySelectionMenu->activeSelf());
    EXPECT_TRUE(deck().unitSelectionButtonContainer->activeSelf());
    EXPECT_FALSE(deck().closeUnitMenusButton->activeSelf());
}

TEST_F(DeckSelectorTest, RestoringTheDeckIgnoresTheUnlockState) {
    // Archers of tier 3 equipped, then the archery range set back to nothing (the debug reset).
    SaveStore::SetInt("equippedArcher", 3);
    SaveStore::SetInt("archeryLevel", 0);
    LoadFight();
    EXPECT_EQ(deck().archerCostText->text, "22");
    EXPECT_EQ(ally().archerCost, 22);
    EXPECT_EQ(ally().archerSpawnIndex, 3);
    // The lock governs what can be chosen from the menu, not what is already equipped: tier 3
    // stays in the deck at its price of 22 while its button is off.
    EXPECT_FALSE(deck().archer3Button->interactable);
    EXPECT_TRUE(deck().lockTier3ArcherImage->activeSelf());
}

TEST_F(DeckSelectorTest, BarracksLevelOneUnlocksOnlyTheFirstInfantryAndSpearmanTiers) {
    SaveStore::SetInt("barracksLevel", 1);
    LoadFight();
    DeckSelector& d = deck();
    EXPECT_TRUE(d.infantry1Button->interactable);
    EXPECT_TRUE(d.spearman1Button->interactable);
    EXPECT_FALSE(d.lockTier1InfantryImage->activeSelf());
    EXPECT_FALSE(d.lockTier1SpearmanImage->activeSelf());
    // Five kinds of three tiers make fifteen buttons; these are the thirteen left after the two
    // that the barracks opened.
    for (auto* b : {&d.infantry2Button, &d.infantry3Button, &d.spearman2Button, &d.spearman3Button,
                    &d.archer1Button, &d.archer2Button, &d.archer3Button, &d.mage1button, &d.mage2button,
                    &d.mage3button, &d.cavalry1Button, &d.cavalry2Button, &d.cavalry3Button})
        EXPECT_FALSE((*b)->interactable);
    for (auto* lock : {&d.lockTier1ArcherImage, &d.lockTier1MageImage, &d.lockTier1CavalryImage,
                       &d.lockTier2InfantryImage})
        EXPECT_TRUE((*lock)->activeSelf());
    // As the player finds it: the infantry menu offers tier 1 and refuses tier 2.
    EXPECT_EQ(Pressed("DeckSelector.OpenInfantrySelectionMenu"), "pressed");
    // The refused press must store nothing, so the tier saved at the end is the 1 pressed after
    // it.
    EXPECT_EQ(Pressed("DeckSelector.EquipInfantry(2)"), "unresponsive");
    EXPECT_EQ(Pressed("DeckSelector.EquipInfantry(1)"), "pressed");
    EXPECT_EQ(SaveStore::GetInt("equippedInfantry"), 1);
}

TEST_F(DeckSelectorTest, TheDeckHidesDuringTheFightAndComesBackAfterIt) {
    SaveStore::SetInt("equippedInfantry", 2);
    LoadFight();
    fight().StartFight();
    app.Frame();
    // activeInHierarchy also counts a container hidden through its parent.
    EXPECT_FALSE(deck().unitSelectionContainer->activeInHierarchy());
    // Someone changed the stored deck meanwhile: preparation shows the stored one again.
    SaveStore::SetInt("equippedInfantry", 3);
    // Tier 2 was read at loading. Going neutral must read the store afresh, giving tier 3's price
    // of 22 and spawn index 3, and not bring back the deck held from before the fight.
    fight().GoNeutral();
    app.Frame();
    EXPECT_TRUE(deck().unitSelectionContainer->activeInHierarchy());
    EXPECT_EQ(deck().infantryCostText->text, "22");
    EXPECT_EQ(ally().infantrySpawnIndex, 3);
}

}  // namespace

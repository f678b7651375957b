/*
 * Binds the mage tower's panel to the shared MilitaryResearch templates, which do all the work on
 * this object's fields. Each method passes the object with whichever it needs of the tower's row
 * of save keys and the table of its own field names.
 */
#include "military/MageTowerResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// The order must follow MilitaryNames: level, coins, wood, locks. The first three have the same
// type, so a swap would still compile.
const MilitaryNames<MageTowerResearch> kNames{
    &MageTowerResearch::mageTowerLevel, &MageTowerResearch::upgradeMageTowerCoinsCost,
    &MageTowerResearch::upgradeMageTowerWoodCost, &MageTowerResearch::mageTowerTierLockImage};
}  // namespace

void MageTowerResearch::OnEnable() { MilitaryResearch::Opened(*this, kMageTowerRow, kNames); }
void MageTowerResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kMageTowerRow, kNames, level);
}
void MageTowerResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
// Uses the level stored in the field: at level 2 the price is 4200 coins and 1000 wood.
void MageTowerResearch::CalculateMageTowerUpgradeCost() {
    MilitaryResearch::CalculateUpgradeCost(*this, kNames);
}
void MageTowerResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void MageTowerResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void MageTowerResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kMageTowerRow);
}
void MageTowerResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kMageTowerRow, kNames, slot);
}
void MageTowerResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kMageTowerRow, kNames); }
void MageTowerResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kNames); }
void MageTowerResearch::Build() { MilitaryResearch::Build(*this, kMageTowerRow); }
void MageTowerResearch::UnlockMageTowerTiers() { MilitaryResearch::UnlockTiers(*this, kNames); }
void MageTowerResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

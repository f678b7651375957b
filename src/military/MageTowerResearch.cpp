/*
 * Binds the mage tower's panel to the shared MilitaryResearch templates. Each method passes the
 * object itself, adding the row where stored keys are needed and the member names where the
 * tower's own fields are, so the rules live in the templates and only the binding lives here.
 */
#include "military/MageTowerResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// The order must follow MilitaryNames. The first three members are all int, so swapping the two
// costs would still compile and would charge coins and wood the wrong way round.
const MilitaryNames<MageTowerResearch> kMageTowerNames{
    &MageTowerResearch::mageTowerLevel, &MageTowerResearch::upgradeMageTowerCoinsCost,
    &MageTowerResearch::upgradeMageTowerWoodCost, &MageTowerResearch::mageTowerTierLockImage};
}  // namespace

void MageTowerResearch::OnEnable() { MilitaryResearch::Opened(*this, kMageTowerRow, kMageTowerNames); }
void MageTowerResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kMageTowerRow, kMageTowerNames, level);
}
void MageTowerResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
void MageTowerResearch::CalculateMageTowerUpgradeCost() {
    MilitaryResearch::CalculateUpgradeCost(*this, kMageTowerNames);
}
void MageTowerResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void MageTowerResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void MageTowerResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kMageTowerRow);
}
// The slot is 2 or 2.1; another value unlocks and charges nothing, though the panel is still
// refreshed.
void MageTowerResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kMageTowerRow, kMageTowerNames, slot);
}
void MageTowerResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kMageTowerRow, kMageTowerNames); }
void MageTowerResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kMageTowerNames); }
void MageTowerResearch::Build() { MilitaryResearch::Build(*this, kMageTowerRow); }
void MageTowerResearch::UnlockMageTowerTiers() { MilitaryResearch::UnlockTiers(*this, kMageTowerNames); }
void MageTowerResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

/*
 * Gives the stables panel its behaviour by forwarding every method to the shared MilitaryResearch
 * functions, with the panel itself as first argument. Calls that depend on the building also pass
 * kStablesRow, the kNames table or both. No logic or state lives here, so a change in
 * MilitaryResearch reaches this panel directly.
 */
#include "military/StablesResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// Pointers to members, not values: the shared code reads this panel's own fields through them.
// Entries are matched by position, so keep level, coin cost, wood cost, lock image.
const MilitaryNames<StablesResearch> kNames{
    &StablesResearch::stablesLevel, &StablesResearch::upgradeStablesCoinsCost,
    &StablesResearch::upgradeStablesWoodCost, &StablesResearch::stablesTierLockImage};
}  // namespace

void StablesResearch::OnEnable() { MilitaryResearch::Opened(*this, kStablesRow, kNames); }
void StablesResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kStablesRow, kNames, level);
}
void StablesResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
void StablesResearch::CalculateStablesUpgradeCost() { MilitaryResearch::CalculateUpgradeCost(*this, kNames); }
void StablesResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void StablesResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void StablesResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kStablesRow);
}
void StablesResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kStablesRow, kNames, slot);
}
void StablesResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kStablesRow, kNames); }
void StablesResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kNames); }
void StablesResearch::Build() { MilitaryResearch::Build(*this, kStablesRow); }
void StablesResearch::UnlockStablesTiers() { MilitaryResearch::UnlockTiers(*this, kNames); }
void StablesResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

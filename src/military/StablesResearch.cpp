/*
 * Binds the MilitaryResearch routines to the stables. Each method passes this object along, with
 * the stables' row or the table of member pointers where the routine takes them, and keeps no rule
 * or state of its own. A change to how research, prices or panels behave therefore belongs in
 * those routines, not here.
 */
#include "military/StablesResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// These are pointers to members, not values, so one constant table serves whichever
// StablesResearch object is passed with it. Entries are matched by position: level, coin cost,
// wood cost, tier lock image.
const MilitaryNames<StablesResearch> kStablesNames{
    &StablesResearch::stablesLevel, &StablesResearch::upgradeStablesCoinsCost,
    &StablesResearch::upgradeStablesWoodCost, &StablesResearch::stablesTierLockImage};
}  // namespace

void StablesResearch::OnEnable() { MilitaryResearch::Opened(*this, kStablesRow, kStablesNames); }
void StablesResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kStablesRow, kStablesNames, level);
}
void StablesResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
void StablesResearch::CalculateStablesUpgradeCost() {
    MilitaryResearch::CalculateUpgradeCost(*this, kStablesNames);
}
void StablesResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void StablesResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void StablesResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kStablesRow);
}
void StablesResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kStablesRow, kStablesNames, slot);
}
void StablesResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kStablesRow, kStablesNames); }
void StablesResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kStablesNames); }
void StablesResearch::Build() { MilitaryResearch::Build(*this, kStablesRow); }
void StablesResearch::UnlockStablesTiers() { MilitaryResearch::UnlockTiers(*this, kStablesNames); }
void StablesResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

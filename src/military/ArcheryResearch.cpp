/*
 * Binds the archery panel to the research logic shared through MilitaryResearch: each method
 * passes the panel itself and holds no rules of its own. Where the shared code needs them,
 * kArcheryRow and kNames go along, the latter telling it which of the panel's fields to use.
 */
#include "military/ArcheryResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// These are pointers to members, not values, so one constant table serves every panel object. They
// are matched by position and must stay in the order MilitaryNames declares its fields.
const MilitaryNames<ArcheryResearch> kNames{
    &ArcheryResearch::archeryLevel, &ArcheryResearch::upgradeArcheryCoinsCost,
    &ArcheryResearch::upgradeArcheryWoodCost, &ArcheryResearch::archeryTierLockImage};
}  // namespace

void ArcheryResearch::OnEnable() { MilitaryResearch::Opened(*this, kArcheryRow, kNames); }
void ArcheryResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kArcheryRow, kNames, level);
}
void ArcheryResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
void ArcheryResearch::CalculateArcheryUpgradeCost() { MilitaryResearch::CalculateUpgradeCost(*this, kNames); }
void ArcheryResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void ArcheryResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void ArcheryResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kArcheryRow);
}
void ArcheryResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kArcheryRow, kNames, slot);
}
void ArcheryResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kArcheryRow, kNames); }
void ArcheryResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kNames); }
void ArcheryResearch::Build() { MilitaryResearch::Build(*this, kArcheryRow); }
void ArcheryResearch::UnlockArcheryTiers() { MilitaryResearch::UnlockTiers(*this, kNames); }
void ArcheryResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

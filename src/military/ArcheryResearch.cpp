/*
 * Binds the archery panel to the rules shared by the military buildings. Each method hands the
 * panel itself to a MilitaryResearch function, adding kArcheryRow, kArcheryNames or both where the
 * shared code needs them, so the panel's own fields hold the state and no rule is worked out here.
 */
#include "military/ArcheryResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// Member pointers are matched by position. The level and both costs are all int members, so
// swapping them would still compile and make the shared code use the wrong field.
const MilitaryNames<ArcheryResearch> kArcheryNames{
    &ArcheryResearch::archeryLevel, &ArcheryResearch::upgradeArcheryCoinsCost,
    &ArcheryResearch::upgradeArcheryWoodCost, &ArcheryResearch::archeryTierLockImage};
}  // namespace

void ArcheryResearch::OnEnable() { MilitaryResearch::Opened(*this, kArcheryRow, kArcheryNames); }
void ArcheryResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kArcheryRow, kArcheryNames, level);
}
void ArcheryResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
void ArcheryResearch::CalculateArcheryUpgradeCost() {
    MilitaryResearch::CalculateUpgradeCost(*this, kArcheryNames);
}
void ArcheryResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void ArcheryResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void ArcheryResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kArcheryRow);
}
// The slot stays a float because the second research control is numbered 2.1; an int would merge
// it with slot 2.
void ArcheryResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kArcheryRow, kArcheryNames, slot);
}
void ArcheryResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kArcheryRow, kArcheryNames); }
void ArcheryResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kArcheryNames); }
void ArcheryResearch::Build() { MilitaryResearch::Build(*this, kArcheryRow); }
void ArcheryResearch::UnlockArcheryTiers() { MilitaryResearch::UnlockTiers(*this, kArcheryNames); }
void ArcheryResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

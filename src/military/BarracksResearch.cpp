/*
 * Forwards the panel's actions to the shared MilitaryResearch functions, handing over this
 * component and, where a function needs them, the barracks row and the member names. The state
 * stays in this component's fields while the rules live in the shared functions, so a rule changed
 * there reaches their other callers too.
 */
#include "military/BarracksResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// Entries are matched by position: level, coin cost, wood cost, lock images. The first three all
// point to int members, so swapping them would still compile and set the wrong field.
const MilitaryNames<BarracksResearch> kNames{
    &BarracksResearch::barracksLevel, &BarracksResearch::upgradeBarracksCoinsCost,
    &BarracksResearch::upgradeBarracksWoodCost, &BarracksResearch::barracksTierLockImage};
}  // namespace

void BarracksResearch::OnEnable() { MilitaryResearch::Opened(*this, kBarracksRow, kNames); }
void BarracksResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kBarracksRow, kNames, level);
}
void BarracksResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
void BarracksResearch::CalculateBarracksUpgradeCost() {
    MilitaryResearch::CalculateUpgradeCost(*this, kNames);
}
void BarracksResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void BarracksResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void BarracksResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kBarracksRow);
}
void BarracksResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kBarracksRow, kNames, slot);
}
void BarracksResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kBarracksRow, kNames); }
void BarracksResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kNames); }
void BarracksResearch::Build() { MilitaryResearch::Build(*this, kBarracksRow); }
void BarracksResearch::UnlockBaracksTiers() { MilitaryResearch::UnlockTiers(*this, kNames); }
void BarracksResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

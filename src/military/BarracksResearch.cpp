/*
 * Gives the barracks panel its entry points and forwards each one to the shared MilitaryResearch
 * functions. A call passes the panel itself and, where the function needs them, the barracks' row
 * and the table of its own field names. The panel object holds the state, so no rule is decided
 * here.
 */
#include "military/BarracksResearch.h"

#include "military/MilitaryResearch.h"

namespace {
// These are pointers to members, applied to whichever panel is passed along, so the table itself
// holds no amounts. Order matters: level, coins and wood are all int members, and swapping two
// would still compile.
const MilitaryNames<BarracksResearch> kBarracksNames{
    &BarracksResearch::barracksLevel, &BarracksResearch::upgradeBarracksCoinsCost,
    &BarracksResearch::upgradeBarracksWoodCost, &BarracksResearch::barracksTierLockImage};
}  // namespace

void BarracksResearch::OnEnable() { MilitaryResearch::Opened(*this, kBarracksRow, kBarracksNames); }
void BarracksResearch::ShowResearchPanel(int level) {
    MilitaryResearch::ShowResearchPanel(*this, kBarracksRow, kBarracksNames, level);
}
void BarracksResearch::CheckResources() { MilitaryResearch::CheckResources(*this); }
void BarracksResearch::CalculateBarracksUpgradeCost() {
    MilitaryResearch::CalculateUpgradeCost(*this, kBarracksNames);
}
void BarracksResearch::SelectUnitIcons() { MilitaryResearch::SelectUnitIcons(*this); }
void BarracksResearch::SelectUnitStats(int index) { MilitaryResearch::SelectUnitStats(*this, index); }
void BarracksResearch::CheckIfUnitItsResearched() {
    MilitaryResearch::CheckIfUnitItsResearched(*this, kBarracksRow);
}
void BarracksResearch::ResearchUnit(float slot) {
    MilitaryResearch::ResearchUnit(*this, kBarracksRow, kBarracksNames, slot);
}
void BarracksResearch::Upgrade() { MilitaryResearch::Upgrade(*this, kBarracksRow, kBarracksNames); }
void BarracksResearch::SubstractMoney() { MilitaryResearch::SubstractMoney(*this, kBarracksNames); }
void BarracksResearch::Build() { MilitaryResearch::Build(*this, kBarracksRow); }
void BarracksResearch::UnlockBaracksTiers() { MilitaryResearch::UnlockTiers(*this, kBarracksNames); }
void BarracksResearch::CloseAllPanels() { MilitaryResearch::CloseAllPanels(*this); }

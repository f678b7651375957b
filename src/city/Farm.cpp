/*
 * Hands the farm's panel work to the shared ProductionPanel functions, passing itself and, where a
 * call depends on the building, kFarmRow.
 */
#include "city/Farm.h"

#include "city/ProductionPanel.h"

void Farm::Awake() {
    // Must run before the built page is first shown, while both fields still hold the scene's
    // values.
    firstCoinsCost = coinsUpgradeCost;
    firstWoodCost = woodUpgradeCost;
}

void Farm::OnEnable() { ProductionPanel::Shown(*this, kFarmRow); }
void Farm::CloseAllPanels() { ProductionPanel::CloseAllPanels(*this); }
void Farm::ShowResearchPanel(int level) { ProductionPanel::ShowResearchPanel(*this, kFarmRow, level); }
void Farm::ShowProductionText() { ProductionPanel::ShowProductionText(*this, kFarmRow); }
void Farm::CheckIfHaveMoney() { ProductionPanel::CheckIfHaveMoney(*this); }
void Farm::CheckResources() { ProductionPanel::CheckResources(*this); }
void Farm::SubstractMoney() { ProductionPanel::SubstractMoney(*this); }
void Farm::Upgrade() { ProductionPanel::Upgrade(*this, kFarmRow); }

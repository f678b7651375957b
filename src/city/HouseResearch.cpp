/*
 * Hands the houses' panel work to the shared ProductionPanel functions, passing itself and, where
 * a call depends on the building, kHousesRow. It keeps no logic of its own beyond saving the
 * configured price.
 */
#include "city/HouseResearch.h"

#include "city/ProductionPanel.h"

void HouseResearch::Awake() {
    // Must run before the built page is first shown, while both fields still hold the scene's
    // values.
    firstCoinsCost = coinsUpgradeCost;
    firstWoodCost = woodUpgradeCost;
}

void HouseResearch::OnEnable() { ProductionPanel::Shown(*this, kHousesRow); }
void HouseResearch::CloseAllPanels() { ProductionPanel::CloseAllPanels(*this); }
void HouseResearch::ShowResearchPanel(int level) {
    ProductionPanel::ShowResearchPanel(*this, kHousesRow, level);
}
void HouseResearch::ShowProductionText() { ProductionPanel::ShowProductionText(*this, kHousesRow); }
void HouseResearch::CheckIfHaveMoney() { ProductionPanel::CheckIfHaveMoney(*this); }
void HouseResearch::CheckResources() { ProductionPanel::CheckResources(*this); }
void HouseResearch::SubstractMoney() { ProductionPanel::SubstractMoney(*this); }
void HouseResearch::Upgrade() { ProductionPanel::Upgrade(*this, kHousesRow); }

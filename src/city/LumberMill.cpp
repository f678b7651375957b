/*
 * Hands the lumber mill's panel work to the shared ProductionPanel functions, passing itself and,
 * where a call depends on the building, kLumberMillRow. Its only own step is saving the configured
 * price.
 */
#include "city/LumberMill.h"

#include "city/ProductionPanel.h"

void LumberMill::Awake() {
    // Must run before the built page is first shown, while both fields still hold the scene's
    // values.
    firstCoinsCost = coinsUpgradeCost;
    firstWoodCost = woodUpgradeCost;
}

void LumberMill::OnEnable() { ProductionPanel::Shown(*this, kLumberMillRow); }
void LumberMill::CloseAllPanels() { ProductionPanel::CloseAllPanels(*this); }
void LumberMill::ShowResearchPanel(int level) {
    ProductionPanel::ShowResearchPanel(*this, kLumberMillRow, level);
}
void LumberMill::ShowProductionText() { ProductionPanel::ShowProductionText(*this, kLumberMillRow); }
void LumberMill::CheckIfHaveMoney() { ProductionPanel::CheckIfHaveMoney(*this); }
void LumberMill::CheckResources() { ProductionPanel::CheckResources(*this); }
void LumberMill::SubstractMoney() { ProductionPanel::SubstractMoney(*this); }
void LumberMill::Upgrade() { ProductionPanel::Upgrade(*this, kLumberMillRow); }

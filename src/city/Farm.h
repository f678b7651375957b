#pragma once
// The farm's panel: food per minute, per offline hour and the 3-hour cap, and the next level's price.
// Page 0 offers the first construction at the price configured in the scene (coinsUpgradeCost and
// woodUpgradeCost as set there); page 1 shows the built building. Everything is read afresh from the
// store each time the panel is shown.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class Farm : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;     // page 0: not built; page 1: built
    Ref<Button> upgradeButton;                      // page 1's upgrade control
    int coinsUpgradeCost = 0, woodUpgradeCost = 0;  // configured: the first construction's price
    int currentCoins = 0, currentWood = 0;
    Ref<Text> onlineProductionText, offlinePorductionText, productionCapText, buildingLevelText,
        woodUpgradeCostText, coinsUpgradeCostText;
    int onlineProduction = 0, offlineProductionPerHour = 0, offlineProductionCap = 0;

    // Page 0: its build control and the first construction's price.
    Ref<Button> buildButton;
    Ref<Text> buildCoinsCostText, buildWoodCostText;
    // The configured first-construction price, kept when the built page recomputes the fields above.
    int firstCoinsCost = 0, firstWoodCost = 0;

    void Awake() override;
    void OnEnable() override;  // the panel is shown

    void CloseAllPanels();
    void ShowResearchPanel(int level);
    void ShowProductionText();
    void CheckIfHaveMoney();
    void CheckResources();
    void SubstractMoney();
    void Upgrade();
};

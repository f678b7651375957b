#pragma once
// The granary's panel: the food capacity, 1000 + 200 per level, and the price of the next level
// (also of the first construction, which has its own price in the table). One page; its control reads
// "Build" before the granary stands and "Upgrade" after.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class Granary : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;  // one page
    Ref<Button> upgradeButton;
    int coinsUpgradeCost = 0, woodUpgradeCost = 0;
    int currentCoins = 0, currentWood = 0;
    Ref<Text> foodCapText, buildingLevelText, woodUpgradeCostText, coinsUpgradeCostText;
    Ref<Text> upgradeButtonText;  // the control's caption
    int foodCap = 0;
    int granaryLevel = 0;

    void OnEnable() override;  // the panel is shown

    void CloseAllPanels();
    void ShowResearchPanel(int level = 0);  // the level is read from the store; the argument is ignored
    void CheckIfHaveMoney();
    void CheckResources();
    void SubstractMoney();
    void Upgrade();
};

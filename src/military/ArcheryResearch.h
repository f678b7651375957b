#pragma once
// The archery range's panel: archers. Its two research slots unlock tiers 2 and 3.
// The rules are the four military buildings' shared ones (military/MilitaryResearch.h).
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class ArcheryResearch : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;  // [0] not built, [1] built
    Ref<Button> upgradeButton;                   // the building upgrade
    Ref<GameObject> upgradeButtonGO;             // its container, hidden at the top level
    Ref<Button> buildButton;  // page 0's build control, answering from 400 coins and 100 wood
    std::vector<Ref<Button>> unitResearchButton;         // [0] slot 2, [1] slot 2.1
    std::vector<int> unitResearchCost;                   // coins, indexed like the research controls
    std::vector<Ref<GameObject>> unresearchedUnitImage;  // overlays, indexed like the research controls
    std::vector<Ref<GameObject>> unitIcon, unitStats;    // the unit cards: each shows one of the two
    std::vector<Ref<GameObject>> archeryTierLockImage;
    int upgradeArcheryCoinsCost = 0, upgradeArcheryWoodCost = 0;
    int currentCoins = 0, currentWood = 0;
    int archeryLevel = 0;  // read when the panel opens
    int maxArcheryLevel = 4;
    Ref<Text> coinsUpgradeCostText, woodUpgradeCostText, currentCoinsText, currentWoodText, levelText;

    void OnEnable() override;  // the panel is shown

    void ShowResearchPanel(int level);
    void CheckResources();
    void CalculateArcheryUpgradeCost();
    void SelectUnitIcons();
    void SelectUnitStats(int index);
    void CheckIfUnitItsResearched();
    void ResearchUnit(float slot);
    void Upgrade();
    void SubstractMoney();
    void Build();
    void UnlockArcheryTiers();
    void CloseAllPanels();
};

#pragma once
// The barracks' panel: infantry and spearmen. Its two research slots unlock tier 2 of each kind.
// The rules are the four military buildings' shared ones (military/MilitaryResearch.h).
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class BarracksResearch : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;          // [0] not built, [1] built
    Ref<Button> upgradeButton;                           // the building upgrade
    Ref<GameObject> upgradeButtonGO;                     // its container, hidden at the top level
    std::vector<Ref<Button>> unitResearchButton;         // [0] slot 2, [1] slot 2.1
    std::vector<int> unitResearchCost;                   // coins, indexed like the research controls
    std::vector<Ref<GameObject>> unresearchedUnitImage;  // overlays, indexed like the research controls
    std::vector<Ref<GameObject>> unitIcon, unitStats;    // the unit cards: each shows one of the two
    std::vector<Ref<GameObject>> barracksTierLockImage;
    int upgradeBarracksCoinsCost = 0, upgradeBarracksWoodCost = 0;
    int currentCoins = 0, currentWood = 0;
    int barracksLevel = 0;  // read when the panel opens
    int maxBarracksLevel = 4;
    Ref<Text> coinsUpgradeCostText, woodUpgradeCostText, currentCoinsText, currentWoodText, levelText;

    void OnEnable() override;  // the panel is shown

    void ShowResearchPanel(int level);
    void CheckResources();
    void CalculateBarracksUpgradeCost();
    void SelectUnitIcons();
    void SelectUnitStats(int index);
    void CheckIfUnitItsResearched();
    void ResearchUnit(float slot);
    void Upgrade();
    void SubstractMoney();
    void Build();
    void UnlockBaracksTiers();
    void CloseAllPanels();
};

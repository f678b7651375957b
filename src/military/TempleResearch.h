#pragma once
// The temple's panel: built once, for a price; nothing else in the game reads its level.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class TempleResearch : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;  // [0] not built, [1] built
    std::vector<Ref<Button>> upgradeButton;
    std::vector<int> coinsCost, woodCost;  // indexed like the controls
    int currentCoins = 0, currentWood = 0;

    // What building from level 0 charges.
    static constexpr int kBuildCoins = 100, kBuildWood = 100;

    void OnEnable() override;

    void ShowResearchPanel(int level);
    void CheckIfHaveMoney(int index);
    void Upgrade();
    void SubstractMoney();
    void CheckResources();
    void CloseAllPanels();
};

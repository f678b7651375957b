#pragma once
// The library's panel: built once, free; built, it holds the game's credits and a guide to the units.
// Nothing else in the game reads its level.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class LibraryResearch : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;  // [0] not built, [1] built
    std::vector<Ref<Button>> upgradeButton;
    std::vector<int> coinsCost, woodCost;  // indexed like the controls
    int currentCoins = 0, currentWood = 0;
    Ref<GameObject> creditsPanel, unitInfoPanel;

    void OnEnable() override;

    void ShowResearchPanel(int level);
    void CheckIfHaveMoney(int index);
    void Upgrade();
    void CheckResources();
    void OpenCreditsPanel();
    void CloseCreditsPanel();
    void OpenUnitInfoPanel();
    void CloseUnitInfoPanel();
    void CloseAllPanels();
};

#pragma once
// The developer's panel: it edits the stored game directly — adds resources, moves the gate-defence
// wave on, puts every city building into construction or back to unbuilt, erases the whole save, and
// records a chosen tier per soldier kind. It has no rules of its own beyond writing keys; after each
// building change the city redraws its plots.
#include <array>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class CityBuilder;

class DebugScreen : public Component {
public:
    // The panel it swaps with (the menu it is opened from) and its own panel.
    Ref<GameObject> gameplayPanel, debugPanel;
    int food = 0, wood = 0, gems = 0, coins = 0;  // balances last read
    int currentWave = 1;
    Ref<Text> currentWaveLevelText;
    Ref<Text> balancesText;  // the balances last read, one line
    Ref<CityBuilder> cityBuilder;
    // The panel's two pages: the game's state, and the tiers.
    Ref<GameObject> statePage, tierPage;
    // Tier controls 1, 2 and 3 of each kind.
    using TierButtons = std::array<Ref<Button>, 3>;
    TierButtons infantryButton, spearmanButton, archerButton, cavalryButton, mageButton;

    // Opening the panel.
    void OnEnable() override;

    void OpenDebugPanel();
    void CloseDebugPanel();
    void UpdateResourceStats();
    void AddFood(int amount);
    void AddWood(int amount);
    void Addgems(int amount);
    void AddCoins(int amount);
    void AddUpgradeMaterials(int amount);
    void AddUpgradeDust(int amount);
    void AddMoney();
    void AddWaveLevel();
    void ResetGame();
    void DeleteAllBuildings();
    void BuildAll();
    void ResetBuildingStates();
    void SelectInfantryTier(int tier);
    void SelectSpearmanTier(int tier);
    void SelectArcherTier(int tier);
    void SelectCavalryTier(int tier);
    void SelectMageTier(int tier);
    void CheckUnitTiers();
    void ShowStatePage();
    void ShowTierPage();

private:
    void GetResourceStats();
    void SelectTier(const char* key, int tier);
    void RedrawCity();
};

#pragma once
// The keep's panel: the city's defences for the gate battle — the wall (gate health), the wall archers
// and the arrow towers, each raised with coins. Their levels add up to a defence power; the keep itself
// is raised with coins and wood once the power reaches what its level asks, and each keep level lifts
// the ceiling of all three defences.
#include "platform/GameObject.h"
#include "platform/Ui.h"

class KeepReseach : public Component {
public:
    Ref<GameObject> unbuiltPanel, builtPanel;
    Ref<GameObject> wallSection, archerSection, towerSection;
    // At a ceiling the lock covers its section, and its upgrade control stops answering as well.
    Ref<GameObject> wallLockImage, archerLockImage, towerLockImage;
    Ref<GameObject> unresearchedArcherImage, unresearchedTowerImage;  // while a section is not yet open

    int currentCoins = 0, currentWood = 0;
    int upgradePower = 0, requiredUpgradePower = 0;
    int upgradeWallCost = 0, upgradeArcherCost = 0, upgradeTowerCost = 0;
    int wallLevel = 0, archerLevel = 0, towerLevel = 0;
    int coinUpgradeKeepCost = 0, woodUpgradeKeepCost = 0;
    int archerDamageBonus = 0;  // 0 until the archers pass level 8
    int requiredKeepLvForWall = 0, requiredKeepLvForArchers = 0, requiredKeepLvForTowers = 0;

    Ref<Text> currentCoinsText, currentWoodText, upgradePowerText, coinsUpgradeKeepCostText,
        woodUpgradeKeepCostText, keepLevelText, wallLevelText, archerLevelText, towerLevelText, wallHpText,
        towerDamageText, archerDmgText, archerCountText, towerCountText, upgradeWallCostText,
        upgradeArchersCostText, upgradeTowerCostText;
    Ref<Button> upgradeKeepButton, upgradeWallButton, upgradeArchersButton, upgradeTowersButton;

    void OnEnable() override;

    void ShowResearchPanel();
    void SetStats();
    void CheckResources();
    void CheckIfUpgradesAreLocked();
    void SubstractMoney(int coins, int wood);
    void CloseAllPanels();

    void Build();
    void Upgrade();
    void UpgradeWall();
    void UpgradeArchers();
    void UpgradeTowers();
    void CloseKeep();

    // The defence power the keep's next upgrade asks for at keep level k.
    static int RequiredPower(int k);
    static int DefencePower(int wall, int archers, int towers);
};

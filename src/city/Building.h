#pragma once
// A castle building, bought once with silver. A tap opens its purchase panel (one panel at a time);
// the barracks, archery range and stable sell their building together with the research of their
// soldier kind. The headquarters sells no building but two command point upgrades.
#include <string>

#include "core/Accounts.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class GameManager;

class Building : public Component {
public:
    std::string buildingName;        // "barracks", "archery", ..., "headquarters"
    Ref<GameObject> stage1, stage2;  // not bought, bought
    Ref<GameObject> buyPanel;
    Ref<Button> buyButton;
    int cost = 0;
    int silver = 0;
    Ref<GameManager> gameManager;
    Ref<UiCanvas> primaryCanvas;
    Ref<Text> buyButtonText;
    Ref<Text> startingCommandpointsText, upgradeCommandPointsTextCost, commandPointsRegeneration,
        upgradeCommandPointsRegenerationCost;
    // The headquarters' two upgrade controls: they answer while the silver covers their price.
    Ref<Button> upgradeStartingCommandPointsButton, upgradeCommandPointsRegenerationButton;

    static constexpr const char* kRegenerationLevel = "CommandPointsRegenerationLevel";
    static int StartingPointsPrice(int level) { return Accounts::PerLevel(55, level, 300); }
    static int RegenerationPrice(int level) { return Accounts::PerLevel(6500, level, 300); }

    void Start() override;
    void Update() override;
    void OnTap() override;

    void OpenHousePanel();
    void ClosePurchasePanel();
    void Build();
    void purchaseBarracks();
    void purchaseArcheryRange();
    void purchaseStable();
    void purchaseBlacksmith();
    void purchaseLibrary();
    void purchaseMarket();
    void purchaseMageTower();
    void purchaseWorkshop();
    void purchaseTemple();
    void checkForBuildings();
    void ResearchFootman();
    void ResearchArcher();
    void ResearchCavalery();
    void UpgradeStartingCommandPoints();
    void UpgradeCommandPointsRegeneration();

    // The purchase flag of a building name, or null for the headquarters and unknown names.
    static const char* FlagOf(const std::string& name);

private:
    GameManager* Manager() const;
    // Charges the cost and sets the flag, once.
    void Purchase(const char* flag);
};

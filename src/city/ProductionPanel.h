#pragma once
// The logic the farm, the lumber mill and the houses share: one layout, one set of rules, different
// numbers. Each of the three panel classes holds the fields and calls these with its own row.
//
// A panel has two pages: page 0 while the building is not built (the first construction, at the price
// configured in the scene) and page 1 once it is (level, figures and the next level's price). Both pages'
// build controls get the same funds check, so the player can never build on credit.
#include <string>
#include <vector>

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Ui.h"
#include "platform/UiHelpers.h"

struct ProductionRow {
    const Accounts::Income* income;  // the session's rate, which the figures show; the building's keys
    const char* levelLabel;          // "Farm lv: "
    int coinsPerLevel, coinsBase;
    int woodPerLevel, woodBase;

    const char* levelKey() const { return income->building->levelKey; }
    const char* construction() const { return income->building->construction; }
};

inline constexpr ProductionRow kFarmRow{&Accounts::FoodIncome, "Farm lv: ", 1000, 500, 300, 200};
inline constexpr ProductionRow kLumberMillRow{&Accounts::WoodIncome, "Lumbermill lv: ", 1500, 500, 100, 200};
inline constexpr ProductionRow kHousesRow{&Accounts::CoinsIncome, "Houses lv: ", 1000, 500, 300, 200};

namespace ProductionPanel {

template <class P>
void CloseAllPanels(P& p) {
    for (auto& page : p.researchPanel)
        if (GameObject* o = page.get()) o->SetActive(false);
}

template <class P>
void ShowProductionText(P& p, const ProductionRow& row) {
    p.onlineProduction = Accounts::PerMinute(*row.income);
    p.offlineProductionPerHour = Accounts::Payout(*row.income, 10, 1);  // ten 6-minute periods an hour
    p.offlineProductionCap = Accounts::Payout(*row.income, 30, 1);      // 30 periods, 3 hours
    SetText(p.onlineProductionText, std::to_string(p.onlineProduction) + "/ Min");
    SetText(p.offlinePorductionText, std::to_string(p.offlineProductionPerHour) + "/ Hour");
    SetText(p.productionCapText, std::to_string(p.offlineProductionCap));
}

template <class P>
void CheckResources(P& p) {
    p.currentCoins = SaveStore::GetInt(Keys::Coins);
    p.currentWood = SaveStore::GetInt(Keys::Wood);
}

template <class P>
void CheckIfHaveMoney(P& p) {
    CheckResources(p);
    bool enough = p.currentCoins >= p.coinsUpgradeCost && p.currentWood >= p.woodUpgradeCost;
    if (Button* b = p.upgradeButton.get()) b->interactable = enough;
    if (Button* b = p.buildButton.get()) b->interactable = enough;
}

template <class P>
void ShowResearchPanel(P& p, const ProductionRow& row, int level) {
    CloseAllPanels(p);
    if (level == 0) {
        // The first construction: the scene's price, shown and guarded on page 0.
        p.coinsUpgradeCost = p.firstCoinsCost;
        p.woodUpgradeCost = p.firstWoodCost;
        SetText(p.buildCoinsCostText, std::to_string(p.coinsUpgradeCost));
        SetText(p.buildWoodCostText, std::to_string(p.woodUpgradeCost));
        if (!p.researchPanel.empty())
            if (GameObject* page = p.researchPanel[0].get()) page->SetActive(true);
        CheckIfHaveMoney(p);
        return;
    }
    if (p.researchPanel.size() > 1)
        if (GameObject* page = p.researchPanel[1].get()) page->SetActive(true);
    SetText(p.buildingLevelText, row.levelLabel + std::to_string(level));
    p.coinsUpgradeCost = Accounts::PerLevel(row.coinsPerLevel, level, row.coinsBase);
    p.woodUpgradeCost = Accounts::PerLevel(row.woodPerLevel, level, row.woodBase);
    SetText(p.coinsUpgradeCostText, std::to_string(p.coinsUpgradeCost));
    SetText(p.woodUpgradeCostText, std::to_string(p.woodUpgradeCost));
    CheckIfHaveMoney(p);
}

template <class P>
void Shown(P& p, const ProductionRow& row) {
    int level = SaveStore::GetInt(row.levelKey());
    CloseAllPanels(p);
    ShowProductionText(p, row);
    ShowResearchPanel(p, row, level);
}

// Charges the price the panel holds, without checking again: the control's responsiveness guarded it.
template <class P>
void SubstractMoney(P& p) {
    Accounts::Spend(Keys::Coins, p.coinsUpgradeCost);
    Accounts::Spend(Keys::Wood, p.woodUpgradeCost);
}

template <class P>
void Upgrade(P& p, const ProductionRow& row) {
    CheckResources(p);
    SubstractMoney(p);
    ShowResearchPanel(p, row, SaveStore::GetInt(row.levelKey()));  // the level rises when the site completes
    if (CityBuilder* city = CityBuilder::instance.get()) {
        city->ClosePreviousCanvas();
        city->Upgrade(row.construction());
    }
}

}  // namespace ProductionPanel

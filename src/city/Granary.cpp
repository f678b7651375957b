/*
 * Fills one page with the stored granary level, the food capacity and the next price, and starts
 * construction on request. Showing the page reads the store, works out both costs and then sets
 * the button by comparing the balances with those costs. Upgrade spends the costs, redraws the
 * page and hands the site to CityBuilder.
 */
#include "city/Granary.h"

#include <string>

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

void Granary::OnEnable() { ShowResearchPanel(); }

void Granary::CloseAllPanels() {
    for (auto& page : researchPanel)
        if (GameObject* o = page.get()) o->SetActive(false);
}

void Granary::ShowResearchPanel(int /*level*/) {
    granaryLevel = SaveStore::GetInt(Buildings::Granary.levelKey);
    foodCap = Accounts::FoodCapacity();
    if (!researchPanel.empty())
        if (GameObject* page = researchPanel[0].get()) page->SetActive(true);
    SetText(buildingLevelText, "Granary lv: " + std::to_string(granaryLevel));
    SetText(foodCapText, std::to_string(foodCap));
    coinsUpgradeCost = Accounts::PerLevel(1200, granaryLevel, 1000);
    woodUpgradeCost = Accounts::PerLevel(250, granaryLevel, 400);
    SetText(coinsUpgradeCostText, std::to_string(coinsUpgradeCost));
    SetText(woodUpgradeCostText, std::to_string(woodUpgradeCost));
    // Must follow the two cost assignments, because the comparison reads the cost fields and does
    // not work the price out again.
    CheckIfHaveMoney();
    SetText(upgradeButtonText, granaryLevel == 0 ? "Build" : "Upgrade");
}

void Granary::CheckResources() {
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentWood = SaveStore::GetInt(Keys::Wood);
}

void Granary::CheckIfHaveMoney() {
    CheckResources();
    // Both balances must cover their price; a balance exactly equal to it is enough.
    if (Button* b = upgradeButton.get())
        b->interactable = currentCoins >= coinsUpgradeCost && currentWood >= woodUpgradeCost;
}

void Granary::SubstractMoney() {
    Accounts::Spend(Keys::Coins, coinsUpgradeCost);
    Accounts::Spend(Keys::Wood, woodUpgradeCost);
}

void Granary::Upgrade() {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->UpdateResourceText();
    CheckResources();
    // Spending comes before the page is redrawn, so that the button is then judged against what is
    // left.
    SubstractMoney();
    CloseAllPanels();
    ShowResearchPanel();  // the level rises when the site completes
    if (city) {
        city->ClosePreviousCanvas();
        city->Upgrade(Buildings::Granary.construction);
    }
}

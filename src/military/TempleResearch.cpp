/*
 * Shows the temple page that fits the stored level and takes the price when the temple is built
 * from level 0. OnEnable and Upgrade both hide the pages before calling ShowResearchPanel, because
 * that method turns a page on and never turns one off. Balances pass from the save through
 * CheckResources into currentCoins and currentWood, which the price test then compares.
 */
#include "military/TempleResearch.h"

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

namespace {

void ShowPage(const std::vector<Ref<GameObject>>& pages, size_t i) {
    if (i < pages.size())
        if (GameObject* page = pages[i].get()) page->SetActive(true);
}
}  // namespace

void TempleResearch::OnEnable() {
    int level = SaveStore::GetInt(Buildings::Temple.levelKey);
    CloseAllPanels();
    ShowResearchPanel(level);
}

void TempleResearch::ShowResearchPanel(int level) {
    CheckResources();
    if (level == 1) {
        ShowPage(researchPanel, 1);
    } else if (level == 0) {
        CheckIfHaveMoney(0);
        ShowPage(researchPanel, 0);
    }
}

void TempleResearch::CheckIfHaveMoney(int index) {
    CheckResources();
    if (index < 0 || static_cast<size_t>(index) >= upgradeButton.size()) return;
    auto i = static_cast<size_t>(index);
    // An index past the end of a price list reads as a price of 0, so the lists may be shorter
    // than upgradeButton.
    int coins = i < coinsCost.size() ? coinsCost[i] : 0;
    int wood = i < woodCost.size() ? woodCost[i] : 0;
    if (Button* b = upgradeButton[i].get()) b->interactable = currentCoins >= coins && currentWood >= wood;
}

void TempleResearch::Upgrade() {
    // The price is taken at level 0 alone, and before UpdateResourceText, so the city's figures
    // are refreshed after the charge.
    if (SaveStore::GetInt(Buildings::Temple.levelKey) == 0) SubstractMoney();
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->UpdateResourceText();
    CloseAllPanels();
    ShowResearchPanel(SaveStore::GetInt(Buildings::Temple.levelKey));
    if (city) {
        city->ClosePreviousCanvas();
        city->Upgrade("temple");
    }
}

void TempleResearch::SubstractMoney() {
    Accounts::Spend(Keys::Coins, kBuildCoins);
    Accounts::Spend(Keys::Wood, kBuildWood);
}

void TempleResearch::CheckResources() {
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentWood = SaveStore::GetInt(Keys::Wood);
}

void TempleResearch::CloseAllPanels() {
    for (auto& page : researchPanel)
        if (GameObject* o = page.get()) o->SetActive(false);
}

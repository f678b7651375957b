/*
 * Switches the library between its unbuilt and built pages by the stored level, and opens the
 * credits and unit guide from the built one. Opening first hides everything and then shows the
 * page for the level, so nothing left from an earlier visit stays up. Construction itself is
 * handed to CityBuilder.
 */
#include "military/LibraryResearch.h"

#include "city/CityBuilder.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {}  // namespace

void LibraryResearch::OnEnable() {
    int level = SaveStore::GetInt(Buildings::Library.levelKey);
    CloseAllPanels();
    ShowResearchPanel(level);
}

void LibraryResearch::ShowResearchPanel(int level) {
    // Both pages must be present before either is touched. A level other than 0 or 1 changes
    // nothing, which after CloseAllPanels leaves both hidden.
    if (researchPanel.size() < 2) return;
    if (level == 1) {
        Show(researchPanel[1], true);
        Show(researchPanel[0], false);
    } else if (level == 0) {
        Show(researchPanel[0], true);
        Show(researchPanel[1], false);
    }
}

void LibraryResearch::CheckIfHaveMoney(int index) {
    CheckResources();
    if (index < 0 || static_cast<size_t>(index) >= upgradeButton.size()) return;
    auto i = static_cast<size_t>(index);
    // A control without an entry in a price list counts as costing 0 of that resource.
    int coins = i < coinsCost.size() ? coinsCost[i] : 0;
    int wood = i < woodCost.size() ? woodCost[i] : 0;
    if (Button* b = upgradeButton[i].get()) b->interactable = currentCoins >= coins && currentWood >= wood;
}

void LibraryResearch::Upgrade() {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->UpdateResourceText();
    CloseAllPanels();
    ShowResearchPanel(SaveStore::GetInt(Buildings::Library.levelKey));
    if (city) {
        city->CloseLibraryCanvas();
        city->Upgrade("library");
    }
}

void LibraryResearch::CheckResources() {
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentWood = SaveStore::GetInt(Keys::Wood);
}

void LibraryResearch::OpenCreditsPanel() {
    Show(creditsPanel, true);
    // The credits take the place of the built page, and closing them brings it back; the unit
    // guide opens without hiding it.
    if (researchPanel.size() > 1) Show(researchPanel[1], false);
    SoundManager::Click();
}

void LibraryResearch::CloseCreditsPanel() {
    Show(creditsPanel, false);
    if (researchPanel.size() > 1) Show(researchPanel[1], true);
    SoundManager::Click();
}

void LibraryResearch::OpenUnitInfoPanel() {
    Show(unitInfoPanel, true);
    SoundManager::Click();
}

void LibraryResearch::CloseUnitInfoPanel() {
    Show(unitInfoPanel, false);
    SoundManager::Click();
}

// The credits and the unit guide close too: a library left with either open reopens on its own page.
void LibraryResearch::CloseAllPanels() {
    for (auto& page : researchPanel) Show(page, false);
    Show(creditsPanel, false);
    Show(unitInfoPanel, false);
}

/*
 * Runs the chest panel: buying chests with coins, opening one or five, and paying out a random
 * reward for each. The save holds the real chest count and balances; the fields are copies that
 * CountChests and CheckAndUpdateResources reload, so these must run after a change for the
 * controls to be right. Opening goes from the count to the reveal panel to Reward, which credits
 * at once, and Collect then returns to the normal page.
 */
#include "military/WorkshopResearch.h"

#include <string>

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "military/HeroLevel.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {

// Gives null for a place the list does not have, so the five icon lists may have different
// lengths.
GameObject* At(const std::vector<Ref<GameObject>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}
}  // namespace

void WorkshopResearch::OnEnable() {
    currentPanelLevel = SaveStore::GetInt(Buildings::Workshop.levelKey);
    Log("workshop level :", currentPanelLevel);
    CloseAllPanels();
    ShowResearchPanel(currentPanelLevel);
    CountChests();
    CheckIfHaveMoney();
}

// Turns on one page and hides none, so callers close the others first. A level other than 0 or 1
// shows no page at all.
void WorkshopResearch::ShowResearchPanel(int level) {
    CheckAndUpdateResources();
    if (level == 1) {
        if (researchPanel.size() > 1) Show(researchPanel[1], true);
    } else if (level == 0) {
        CheckIfHaveMoney();
        if (!researchPanel.empty()) Show(researchPanel[0], true);
    }
}

void WorkshopResearch::CountChests() {
    chestCount = SaveStore::GetInt(Keys::ChestCount);
    SetText(chestCountText, std::to_string(chestCount));
    SetInteractable(openChestButton, chestCount > 0);
    // With 4 chests the single control answers and this one does not; exactly 5 is enough.
    bool five = chestCount >= 5;
    SetInteractable(open5ChestsButton, five);
    Log(five ? "have money for 5 chests" : "does not have money for 5 chests");
}

void WorkshopResearch::CheckIfHaveMoney() {
    CheckAndUpdateResources();
    SetInteractable(buy1chestButton, currentCoins >= oneChestCost);
    SetInteractable(buy5chestsButton, currentCoins >= fiveChestsCost);
}

void WorkshopResearch::CheckAndUpdateResources() {
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentWood = SaveStore::GetInt(Keys::Wood);
    SetText(coinsAmountText, std::to_string(currentCoins));
}

// One draw picks both the icon and the currency, so the order of `icons` has to match the switch:
// a draw of 2 lights icons[1], the wood icon, and credits wood in case 2. The caller hides the old
// icons beforehand, since this method only turns one on.
void WorkshopResearch::Reward(const std::vector<GameObject*>& icons, const Ref<Text>& amountText) {
    int draw = Random::Range(1, 5);
    // Keeps draw - 1 within the four entries that both callers pass.
    if (draw >= 1 && draw <= 4)
        if (GameObject* icon = icons[static_cast<size_t>(draw - 1)]) icon->SetActive(true);
    int amount = 0;
    switch (draw) {
        case 1: {
            amount = Random::Range(200, 800);
            Log("Chose exp");
            // Without a king display (outside the city) the experience still counts; the king's level
            // takes it up at the next city start.
            if (HeroLevel* hero = heroLevel ? heroLevel.get() : HeroLevel::instance.get())
                hero->AddExp(amount);
            else
                Accounts::Add(Keys::HeroLevelExp, amount);
            // The city's experience display is refreshed after the credit, whichever of the two
            // ways it was made.
            if (CityBuilder* city = CityBuilder::instance.get()) city->SetHeroLevelExpRatio();
            break;
        }
        case 2:
            amount = Random::Range(600, 1500);
            Log("Chose wood");
            Accounts::Add(Keys::Wood, amount);
            break;
        case 3:
            amount = Random::Range(25, 80);
            Log("Chose materials");
            Accounts::Add(Keys::UpgradeMaterials, amount);
            break;
        default:
            amount = Random::Range(12, 40);
            Log("Chose gems");
            Accounts::Add(Keys::Gems, amount);
            break;
    }
    SetText(amountText, std::to_string(amount));
}

void WorkshopResearch::ChoseResource() {
    // All seven kinds are hidden first; otherwise the icon of an earlier chest would stay lit
    // beside the new one.
    for (const Ref<GameObject>* icon : {&foodIcon, &coinsIcon, &woodIcon, &gemsIcon, &expIcon,
                                        &blacksmithUpgradeMaterialsIcon, &blacksmithUpgradeDustIcon})
        Show(*icon, false);
    Reward({expIcon.get(), woodIcon.get(), blacksmithUpgradeMaterialsIcon.get(), gemsIcon.get()},
           resourceAmountText);
}

void WorkshopResearch::Chose5Resources() {
    // Always makes five independent draws, matching the five chests Open5ChestS takes. A place
    // with no icon or amount text is still drawn and credited, and the same kind may come up more
    // than once.
    for (size_t i = 0; i < 5; ++i) {
        for (auto* list : {&_5foodIcon, &_5coinsIcon, &_5woodIcon, &_5gemsIcon, &_5expIcon,
                           &_5blacksmithUpgradeMaterialsIcon, &_5blacksmithUpgradeDustIcon})
            if (GameObject* icon = At(*list, i)) icon->SetActive(false);
        Reward(
            {At(_5expIcon, i), At(_5woodIcon, i), At(_5blacksmithUpgradeMaterialsIcon, i), At(_5gemsIcon, i)},
            i < _5resourceAmountText.size() ? _5resourceAmountText[i] : Ref<Text>());
    }
}

void WorkshopResearch::CloseAllPanels() {
    for (auto& page : researchPanel) Show(page, false);
}

void WorkshopResearch::Upgrade() {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->UpdateResourceText();
    CloseAllPanels();
    // The page follows the level stored at this point, before city->Upgrade is called below.
    ShowResearchPanel(SaveStore::GetInt(Buildings::Workshop.levelKey));
    if (city) {
        city->ClosePreviousCanvas();
        city->Upgrade("workshop");
    }
}

// Expects at least one chest, the condition under which CountChests enables openChestButton. The
// chest is taken before the reward is drawn, and the normal pages are hidden before the reveal
// panel opens.
void WorkshopResearch::OpenChest() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayOpenChestSound();
    chestCount = Accounts::Add(Keys::ChestCount, -1);
    CountChests();
    CloseAllPanels();
    Show(openChestPanel, true);
    ChoseResource();
}

void WorkshopResearch::Open5ChestS() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayOpenChestSound();
    chestCount = Accounts::Add(Keys::ChestCount, -5);
    CountChests();
    CloseAllPanels();
    Show(open5ChestsPanel, true);
    Chose5Resources();
}

// Closes the reveal and credits nothing, as Reward has already paid. `amount` tells which reveal
// was open, and values other than 1 and 5 are ignored.
void WorkshopResearch::Collect(int amount) {
    if (amount != 1 && amount != 5) return;
    Show(openChestPanel, false);
    Show(open5ChestsPanel, false);
    ShowResearchPanel(SaveStore::GetInt(Buildings::Workshop.levelKey));
    // The five-chest icons are left as they are here, because Chose5Resources hides each place's
    // icons before its next draw.
    if (amount == 1)
        for (const Ref<GameObject>* icon : {&foodIcon, &coinsIcon, &woodIcon, &gemsIcon, &expIcon,
                                            &blacksmithUpgradeMaterialsIcon, &blacksmithUpgradeDustIcon})
            Show(*icon, false);
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateResourceText();
}

void WorkshopResearch::Purchase1Chest() {
    Accounts::Spend(Keys::Coins, oneChestCost);
    Accounts::Add(Keys::ChestCount, 1);
    CountChests();
    CheckAndUpdateResources();
    if (SoundManager* s = SoundManager::instance.get()) s->PlayBuyChestAudio();
    // Runs after the coins are spent so the buy controls follow the new balance: at a price of
    // 100, a balance of 150 drops to 50 and the control switches off.
    CheckIfHaveMoney();
}

void WorkshopResearch::Purchase5Chests() {
    // The price of five is a setting of its own, not five times oneChestCost.
    Accounts::Spend(Keys::Coins, fiveChestsCost);
    Accounts::Add(Keys::ChestCount, 5);
    CountChests();
    CheckAndUpdateResources();
    if (SoundManager* s = SoundManager::instance.get()) s->PlayBuyChestAudio();
    CheckIfHaveMoney();
}

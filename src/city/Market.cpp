/*
 * Runs the market sheet: it picks the page for the stored level, trades gems for resources and
 * counts down to the next free chest. Each trade panel opens through OpenBuyPanel and each
 * purchase goes through Buy, so labels, tier controls and the city's resource bar are refreshed in
 * one place. The store holds the balances and the time the chest was taken; nothing is cached here
 * between calls. A once-a-second repeat redraws the chest timer from that stored time.
 */
#include "city/Market.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "city/CityBuilder.h"
#include "city/PlayerSession.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Clock.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {

// Writes to the first label only, and tolerates an empty list or an unset label.
void SetFirst(const std::vector<Ref<Text>>& labels, int value) {
    if (!labels.empty())
        if (Text* t = labels[0].get()) t->text = std::to_string(value);
}

// Reading outside the list gives 0 instead of undefined behaviour, which matters because the tier
// lists are filled in the scene and may have any length.
int At(const std::vector<int>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : 0;
}

}  // namespace

void Market::Start() {
    // UpdateTexts works out the remaining time from the stored date on every run, so a late or
    // missed tick does not make the countdown drift.
    Repeat(1, [this] { UpdateTexts(); });
}

void Market::OnEnable() {
    int level = SaveStore::GetInt(Buildings::Market.levelKey);
    for (auto& page : researchPanel) Show(page, false);
    Show(buyFoodPanel, false);
    Show(buyWoodPanel, false);
    Show(buyCoinsPanel, false);
    Show(animatedChestGO, false);  // a flight cut short by closing the panel does not hang on
    CheckResources();              // the trading page's gem count is right before any trade panel opens
    if (level == 0 || level == 1) ShowPage(level);  // any other level shows no page
}

void Market::ShowPage(int index) {
    // An index without a page is ignored, so a sheet set up with fewer pages shows nothing instead
    // of reading past the list.
    if (index >= 0 && index < static_cast<int>(researchPanel.size()))
        Show(researchPanel[static_cast<size_t>(index)], true);
}

void Market::HidePagesAndPanels() {
    for (auto& page : researchPanel) Show(page, false);
    for (const Ref<GameObject>* panel : {&buyFoodPanel, &buyWoodPanel, &buyCoinsPanel, &buyMetalPanel})
        Show(*panel, false);
}

// ---- building the market --------------------------------------------------------------------------------

void Market::Upgrade() {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->UpdateResourceText();
    // OnEnable is called directly as a full reset: it hides the pages and shows the one for the
    // level in the store, which has not risen yet.
    OnEnable();  // the page for the unchanged level
    if (!city) return;
    city->ClosePreviousCanvas();
    city->Upgrade(Buildings::Market.construction);
    city->CheckIfCanPurchaseResources(kShortcutCheckDelay);  // the shortcuts appear with the finished market
}

void Market::SubstractMoney() {
    int level = SaveStore::GetInt(Buildings::Market.levelKey);
    int price = level == 0 ? 100 : level == 1 ? 200 : 0;
    Accounts::Spend(Keys::Coins, price);
    Accounts::Spend(Keys::Wood, price);
}

// ---- labels and tier controls ---------------------------------------------------------------------------

void Market::CheckResources() {
    UpdateGemsText();
    SetFirst(coinsAmountText, SaveStore::GetInt(Keys::Coins));
    SetFirst(woodAmountText, SaveStore::GetInt(Keys::Wood));
    SetFirst(foodAmountText, SaveStore::GetInt(Keys::Food));
    SetFirst(metalAmountText, SaveStore::GetInt(Keys::UpgradeMaterials));
    if (Text* t = granaryCapacityText.get()) t->text = GranaryLine(Accounts::FoodCapacity());
}

std::string Market::GranaryLine(int capacity) {
    return std::string("Granary holds ").append(std::to_string(capacity)).append("; extra food spoils");
}

void Market::UpdateGemsText() {
    // The text is built once and written to every gem label, so that all pages and panels show the
    // same count.
    std::string gems = std::to_string(SaveStore::GetInt(Keys::Gems));
    for (auto& label : gemsAmountText)
        if (Text* t = label.get()) t->text = gems;
}

std::vector<Ref<Button>> Market::TierButtons() const {
    // The order is a contract with CheckIfHaveMoneyToBuy: three tiers of food, then wood, coins
    // and metal, smallest tier first. Wood at tier 2 is index 1 * 3 + 2 = 5, which is
    // buy10000WoodButton. Moving an entry would put the wrong threshold on a control.
    return {buy2000FoodButton,   buy5000FoodButton,  buy10000FoodButton, buy2000WoodButton,
            buy5000WoodButton,   buy10000WoodButton, buy2000CoinsButton, buy5000CoinsButton,
            buy10000CoinsButton, buy10MetalButton,   buy25MetalButton,   buy50MetalButton};
}

void Market::DeactivateAllButtons() {
    for (auto& b : TierButtons())
        if (Button* button = b.get()) button->interactable = false;
}

void Market::CheckIfHaveMoneyToBuy() {
    // Every control starts disabled and is then set from the gem count. With 50 gems, food, wood
    // and coins respond at tiers 0 and 1 (20 and 45), while metal responds only at tier 0 (36).
    DeactivateAllButtons();
    int gems = SaveStore::GetInt(Keys::Gems);
    auto all = TierButtons();
    for (int tier = 0; tier < 3; ++tier) {
        for (int resource = 0; resource < 3; ++resource)  // food, wood, coins
            if (Button* b = all[static_cast<size_t>(resource * 3 + tier)].get())
                b->interactable = gems >= kResourceThresholds[tier];
        // The metal controls begin at index 9, after the nine resource controls, and have
        // thresholds of their own.
        if (Button* b = all[static_cast<size_t>(9 + tier)].get())
            b->interactable = gems >= kMetalThresholds[tier];
    }
}

// ---- buying panels --------------------------------------------------------------------------------------

void Market::OpenBuyPanel(const Ref<GameObject>& panel, bool throughCity) {
    // Balances and tier controls are brought up to date before the panel appears, so it never
    // opens with the state of an earlier visit.
    CheckResources();
    CheckIfHaveMoneyToBuy();
    if (throughCity)
        if (CityBuilder* city = CityBuilder::instance.get()) city->OpenMarketCanvas();
    // Hiding follows the opening of the city's market canvas. If that step enables this component,
    // OnEnable shows the page for the level, and the page would otherwise stay visible behind the
    // trade panel.
    HidePagesAndPanels();
    if (!throughCity) ShowPage(1);  // the metal trades lie over the trading page
    Show(panel, true);
    SoundManager::Click();
}

void Market::OpenBuyFoodPanel() { OpenBuyPanel(buyFoodPanel, true); }
void Market::OpenBuyWoodPanel() { OpenBuyPanel(buyWoodPanel, true); }
void Market::OpenBuyCoinsPanel() { OpenBuyPanel(buyCoinsPanel, true); }
// Metal does not open the market canvas itself, so the sheet must already be on screen; the
// FromCity variant opens it first.
void Market::OpenBuyUpgradeMetalPanel() { OpenBuyPanel(buyMetalPanel, false); }

void Market::OpenBuyUpgradeMetalPanelFromCity() {
    if (CityBuilder* city = CityBuilder::instance.get()) city->OpenMarketCanvas();
    OpenBuyUpgradeMetalPanel();
}

void Market::CloseBuyPanel() {
    // All pages and panels are hidden whichever one was open, which is why the four close methods
    // can share this code.
    HidePagesAndPanels();
    SoundManager::Click();
    // With every page hidden the market sheet would stand empty: the player is back in the city.
    if (CityBuilder* city = CityBuilder::instance.get()) city->CloseMarketCanvas();
}

void Market::CloseBuyFoodPanel() { CloseBuyPanel(); }
void Market::CloseBuyWoodPanel() { CloseBuyPanel(); }
void Market::CloseBuyCoinsPanel() { CloseBuyPanel(); }
void Market::CloseBuyUpgradeMetalPanel() { CloseBuyPanel(); }

void Market::BackToMarket() {
    for (const Ref<GameObject>* panel : {&buyFoodPanel, &buyWoodPanel, &buyCoinsPanel, &buyMetalPanel})
        Show(*panel, false);
    // Unlike CloseBuyPanel, this stays inside the market: the trading page is shown and the city's
    // canvas is left alone.
    ShowPage(1);
    SoundManager::Click();
}

// ---- trades ---------------------------------------------------------------------------------------------

void Market::Buy(const char* key, const std::vector<int>& cost, const std::vector<int>& amount, int tier) {
    // The balance is read afresh and compared with the configured price. The button thresholds are
    // separate constants, so an enabled control alone does not decide whether the trade goes
    // through.
    int gems = SaveStore::GetInt(Keys::Gems);
    int price = At(cost, tier);
    // A tier outside the lists costs nothing and gives nothing.
    if (tier >= 0 && tier < static_cast<int>(cost.size()) && gems >= price) {
        Accounts::Add(key, At(amount, tier));
        Accounts::Spend(Keys::Gems, price);
        if (SoundManager* s = SoundManager::instance.get()) s->PlayBuyChestAudio();
    }
    // Refreshed after the gems are spent, since one purchase can put other tiers out of reach.
    // Going from 50 gems to 30, for example, disables the 45-gem tier. It also runs after a
    // refused trade, which corrects a control left enabled by an old count.
    CheckIfHaveMoneyToBuy();
    CheckResources();
    // The city's resource bar waits under the market: it shows the trade when the market closes.
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateResourceText();
}

void Market::BuyFood(int tier) { Buy(Keys::Food, buyFoodCost, buyFoodAmount, tier); }
void Market::BuyWood(int tier) { Buy(Keys::Wood, buyWoodCost, buyWoodAmount, tier); }
void Market::BuyCoins(int tier) { Buy(Keys::Coins, buyCoinsCost, buyCoinsAmount, tier); }
void Market::BuyMetal(int tier) { Buy(Keys::UpgradeMaterials, buyMetalCost, buyMetalAmount, tier); }

// ---- the free chest -------------------------------------------------------------------------------------

void Market::UpdateTexts() {
    std::string taken = SaveStore::GetString(Keys::FreeChestCollected);
    if (taken.empty()) return;  // never taken: the control and label keep their first state
    // Parse gives no value for text it cannot read; the remaining time then becomes 0 and the
    // chest is offered.
    auto when = DateTime::Parse(taken);
    // An unreadable time counts as long ago, as an absent one would for the daily timers.
    double r = when ? static_cast<double>(kChestWaitSeconds - (Clock::Now() - *when)) : 0.0;
    if (r > 0) {
        // Splits the remaining seconds into hours, minutes and seconds. If the chest was taken
        // 82739 s ago, 86400 - 82739 = 3661 s remain, giving 1 h, 1 min and 1 s, shown as
        // "01:01:01".
        int h = static_cast<int>(std::floor(r / 3600));
        int m = static_cast<int>(std::floor((r - 3600.0 * h) / 60));
        int s = static_cast<int>(std::floor(r - 3600.0 * h - 60.0 * m));
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
        if (Button* b = collectFreeChestButton.get()) b->interactable = false;
        if (Text* t = chestTimerText.get()) t->text = text;
        Show(normalChestImage, false);
        Show(fadedChestImage, true);
    } else {
        // Reached when exactly 0 s remain as well, so the chest is ready at the full 24 hours.
        if (Button* b = collectFreeChestButton.get()) b->interactable = true;
        if (Text* t = chestTimerText.get()) t->text = "Ready";
        Show(normalChestImage, true);
        Show(fadedChestImage, false);
    }
}

void Market::CollectFreeChest() {
    // The time is stored before UpdateTexts runs below, because that method reads it back to
    // decide between the countdown and "Ready".
    if (PlayerSession* session = PlayerSession::Instance.get()) session->SetCollectedChestTime();
    Accounts::Add(Keys::ChestCount, 1);
    if (SoundManager* s = SoundManager::instance.get()) s->PlayOpenChestSound();
    Show(normalChestImage, false);
    Show(fadedChestImage, true);
    UpdateTexts();  // the countdown starts at once, not on the next second
    // The flight runs as a routine, so the reward is already counted while the animation plays.
    StartRoutine(FlyChest());
}

Routine Market::FlyChest() {
    GameObject* chest = animatedChestGO.get();
    GameObject* from = normalChestImage.get();
    // Without a chest to animate there is nothing to do; the reward does not depend on the flight.
    if (!chest) co_return;
    if (from) {
        // Both sit in the same sheet: the flying chest takes the resting chest's place.
        UiRect* to = chest->Get<UiRect>();
        const UiRect* at = from->Get<UiRect>();
        if (to && at) {
            to->anchorMin = at->anchorMin;
            to->anchorMax = at->anchorMax;
            to->pivot = at->pivot;
            to->anchoredPosition = at->anchoredPosition;
        }
        // The position is set as well, which places the chest even when one of the two objects has
        // no UiRect.
        chest->SetPosition(from->position());
    }
    // Shown only after it has been placed, so it does not flash at the spot where it was last
    // left.
    chest->SetActive(true);
    co_await Wait(2.5);
    // The reference is resolved again because the object may have been destroyed during the 2.5 s
    // wait; the pointer taken before the wait must not be used here.
    if (GameObject* c = animatedChestGO.get()) c->SetActive(false);
}

/*
 * Sells one house for silver and keeps its stage models and buy button in step with the store.
 * Tapping opens the purchase panel, UpgradeHouse takes the silver and records the purchase, and
 * Update swaps the models on a later frame.
 */
#include "city/HouseScript.h"

#include <string>

#include "battle/GameManager.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

namespace {
// House 7, for example, is stored under "House7Purchased".
std::string HouseKey(int id) { return "House" + std::to_string(id) + "Purchased"; }
}  // namespace

GameManager* HouseScript::Manager() const {
    // The reference set on the house wins; the global instance is only the fallback, and the
    // result may still be null.
    return gameManager ? gameManager.get() : GameManager::instance.get();
}

void HouseScript::Start() { Show(buyPanel, false); }

void HouseScript::Update() {
    GetHousePlayerPrefs();
    if (houseUpgraded > 0) {
        Show(stage1, false);
        Show(stage2, true);
        if (Button* b = buyButton.get()) b->gameObject().SetActive(false);
    } else if (houseUpgraded == 0) {
        SetText(buyButtonText, "Build " + std::to_string(cost));
    }
}

void HouseScript::GetHousePlayerPrefs() {
    if (HasKey()) houseUpgraded = SaveStore::GetInt(HouseKey(houseID));
}

void HouseScript::SetHousePlayerPrefs() {
    if (HasKey()) SaveStore::SetInt(HouseKey(houseID), 1);
}

void HouseScript::OnTap() { OpenHousePanel(); }

void HouseScript::OpenHousePanel() {
    if (GameManager* manager = Manager()) manager->OpenPurchasePanel(buyPanel, primaryCanvas);
}

void HouseScript::CloseHousePanel() {
    if (GameManager* manager = Manager()) {
        manager->ClosePurchasePanel(buyPanel, primaryCanvas);
    } else {
        // With no manager to close the panel, the house hides it and makes the canvas respond
        // again itself.
        Show(buyPanel, false);
        if (UiCanvas* canvas = primaryCanvas.get()) canvas->interactable = true;
    }
}

void HouseScript::UpgradeHouse() {
    // A house without a key of its own is never for sale.
    if (!HasKey()) return;
    // The store is read again before the sale, so a house already bought cannot be charged twice.
    // At a cost of 800, 799 silver is refused and 800 is accepted.
    GetHousePlayerPrefs();
    if (houseUpgraded != 0 || SaveStore::GetInt(Keys::Silver) < cost) return;
    if (GameManager* manager = Manager())
        manager->AddSilver(-cost);
    else
        Accounts::Spend(Keys::Silver, cost);
    SetHousePlayerPrefs();
    houseUpgraded = 1;
    Accounts::Add(Keys::TaxAmount, kTaxPerHouse);
    CloseHousePanel();
}

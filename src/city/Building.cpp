/*
 * Handles the castle's buildings and the headquarters' two upgrades, with the save store as the
 * shared state. One table links a building's name to its purchase flag and, for some, a research
 * key; Update reads the flags and balances each frame to set models, texts and buttons. Purchases
 * and upgrades only write to the store, and the display follows on a later Update. The
 * headquarters has no row in the table, so the lookups return null for it and its upgrades go
 * through their own methods.
 */
#include "city/Building.h"

#include <string_view>

#include "battle/GameManager.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

namespace {
struct Row {
    const char* name;
    const char* flag;
    const char* research;  // also set by the purchase, or null
    bool sold;             // its buy control is offered
};
// The purchase and research methods further down address these rows by number, so a row may not be
// moved or inserted without changing them.
constexpr Row kBuildings[] = {
    {"barracks", "BarracksPurchased", Keys::CastleResearch[1], true},
    {"archery", "ArcheryPurchased", Keys::CastleResearch[2], true},
    {"stable", "StablePurchased", Keys::CastleResearch[5], true},
    {"blacksmith", "BlacksmithPurchased", nullptr, false},
    {"library", "LibraryPurchased", nullptr, false},
    {"market", "MarketPurchased", nullptr, false},
    {"magetower", "MageTowerPurchased", nullptr, false},
    {"workshop", "WorkshopPurchased", nullptr, false},
    {"temple", "TemplePurchased", nullptr, false},
};
// Compares the text of the names and returns a pointer into the constant table, which stays valid
// for the whole run. An unknown name gives null.
const Row* RowOf(const std::string& name) {
    for (const Row& row : kBuildings)
        if (name == row.name) return &row;
    return nullptr;
}
constexpr const char* kHeadquarters = "headquarters";
}  // namespace

const char* Building::FlagOf(const std::string& name) {
    const Row* row = RowOf(name);
    return row ? row->flag : nullptr;
}

GameManager* Building::Manager() const {
    return gameManager ? gameManager.get() : GameManager::instance.get();
}

void Building::Start() {
    // Starts with the control hidden; checkForBuildings shows it again for a sold building whose
    // flag is 0. For the rows that are not sold it stays hidden.
    if (buildingName != kHeadquarters)
        if (Button* b = buyButton.get()) b->gameObject().SetActive(false);
}

void Building::Update() {
    silver = SaveStore::GetInt(Keys::Silver);
    checkForBuildings();
    const Row* row = RowOf(buildingName);
    if (row && row->sold) SetText(buyButtonText, "Build " + std::to_string(cost));
    if (buildingName == kHeadquarters) {
        int level = SaveStore::GetInt(Keys::BonusCommandPointsLevel);
        // The default of 1 has to match the one in UpgradeCommandPointsRegeneration, or a new
        // player would be shown one price and charged another.
        int regen = SaveStore::GetInt(kRegenerationLevel, 1);
        // Three points per bonus level on top of the stored base: level 4 with a base of 10 shows
        // 22.
        SetText(startingCommandpointsText,
                "Starting command points: " + std::to_string(Accounts::PerLevel(
                                                  3, level, SaveStore::GetInt(Keys::StartingCommandPoints))));
        SetText(upgradeCommandPointsTextCost, "Cost " + std::to_string(StartingPointsPrice(level)));
        SetText(commandPointsRegeneration, "Command Points/sec" + std::to_string(SaveStore::GetInt(
                                                                      Keys::CommandPointsRegeneration, 10)));
        SetText(upgradeCommandPointsRegenerationCost, "Cost " + std::to_string(RegenerationPrice(regen)));
        SetInteractable(upgradeStartingCommandPointsButton, silver >= StartingPointsPrice(level));
        SetInteractable(upgradeCommandPointsRegenerationButton, silver >= RegenerationPrice(regen));
    }
}

void Building::checkForBuildings() {
    const Row* row = RowOf(buildingName);
    if (!row) return;
    int flag = SaveStore::GetInt(row->flag);
    GameObject* control = buyButton ? &buyButton->gameObject() : nullptr;
    // Owned swaps the first stage for the second. A flag that is neither 1 nor 0 changes nothing
    // on screen.
    if (flag == 1) {
        Show(stage1, false);
        Show(stage2, true);
        if (row->sold && control) control->SetActive(false);
    } else if (flag == 0 && row->sold && control) {
        control->SetActive(true);
    }
}

void Building::OnTap() { OpenHousePanel(); }

void Building::OpenHousePanel() {
    if (GameManager* manager = Manager()) manager->OpenPurchasePanel(buyPanel, primaryCanvas);
}

void Building::ClosePurchasePanel() {
    if (GameManager* manager = Manager()) {
        manager->ClosePurchasePanel(buyPanel, primaryCanvas);
    } else {
        // With no manager to do it, the panel is hidden here and the canvas behind it takes input
        // again.
        Show(buyPanel, false);
        if (UiCanvas* canvas = primaryCanvas.get()) canvas->interactable = true;
    }
}

void Building::Purchase(const char* flag) {
    // Checks the store and not the silver field, which may be a frame old. A flag already set ends
    // the call, so a building is not paid for twice; silver equal to the cost is enough.
    if (SaveStore::GetInt(Keys::Silver) < cost || SaveStore::GetInt(flag) != 0) return;
    Accounts::Spend(Keys::Silver, cost);
    SaveStore::SetInt(flag, 1);
    // Finds the row by the text of its flag, since only the flag is passed in. Rows with a null
    // research key are skipped, so buying the market, for example, sets its flag alone.
    for (const Row& row : kBuildings)
        if (row.research && std::string_view(row.flag) == flag) SaveStore::SetInt(row.research, 1);
}

void Building::Build() {
    if (const Row* row = RowOf(buildingName)) Purchase(row->flag);
    // Closes the panel whether or not the purchase went through.
    ClosePurchasePanel();
}

void Building::purchaseBarracks() { Purchase(kBuildings[0].flag); }
void Building::purchaseArcheryRange() { Purchase(kBuildings[1].flag); }
void Building::purchaseStable() { Purchase(kBuildings[2].flag); }
void Building::purchaseBlacksmith() { Purchase(kBuildings[3].flag); }
void Building::purchaseLibrary() { Purchase(kBuildings[4].flag); }
void Building::purchaseMarket() { Purchase(kBuildings[5].flag); }
void Building::purchaseMageTower() { Purchase(kBuildings[6].flag); }
void Building::purchaseWorkshop() { Purchase(kBuildings[7].flag); }
void Building::purchaseTemple() { Purchase(kBuildings[8].flag); }
// These three set the research key alone and leave the purchase flag as it is. They work for rows
// 0 to 2 only, as the later rows hold a null key.
void Building::ResearchFootman() { SaveStore::SetInt(kBuildings[0].research, 1); }
void Building::ResearchArcher() { SaveStore::SetInt(kBuildings[1].research, 1); }
void Building::ResearchCavalery() { SaveStore::SetInt(kBuildings[2].research, 1); }

void Building::UpgradeStartingCommandPoints() {
    int level = SaveStore::GetInt(Keys::BonusCommandPointsLevel);
    // The price comes from the level before the rise, the same figure Update shows on the button.
    int price = StartingPointsPrice(level);
    if (SaveStore::GetInt(Keys::Silver) < price) return;
    Accounts::Spend(Keys::Silver, price);
    // Adds one to the level: 4 becomes 5, and the shown starting points go up by 3.
    SaveStore::SetInt(Keys::BonusCommandPointsLevel, Accounts::PerLevel(1, level, 1));
}

void Building::UpgradeCommandPointsRegeneration() {
    int level = SaveStore::GetInt(kRegenerationLevel, 1);
    int price = RegenerationPrice(level);
    if (SaveStore::GetInt(Keys::Silver) < price) return;
    Accounts::Spend(Keys::Silver, price);
    SaveStore::SetInt(kRegenerationLevel, Accounts::PerLevel(1, level, 1));
    // The level sets the price and this key holds the rate, so both rise by one together: the
    // first upgrade takes the level from 1 to 2 and the rate from 10 to 11.
    SaveStore::SetInt(Keys::CommandPointsRegeneration,
                      Accounts::PerLevel(1, SaveStore::GetInt(Keys::CommandPointsRegeneration, 10), 1));
}

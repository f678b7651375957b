/*
 * Edits the saved game directly, then brings what is on display back into step with it. The store
 * is the source of truth: resource adders write through Accounts and re-read the balances,
 * building actions rewrite one key for each table row and have the city redraw, and a tier choice
 * is saved before the buttons are set from the saved value. References to panels, texts and the
 * city are optional, and an empty one skips only its own update.
 */
#include "military/DebugScreen.h"

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"

namespace {
// The level keys of the direct-build farms on plots 13 and 14, which the building reset also clears
// beside every building's own level key.
const char* const kExtraFarmLevelKeys[] = {"farm2Level", "farm3Level"};
// The tier the debug screen has picked for each kind (1 to 3; absent reads as 1).
constexpr const char* kInfantryTier = "InfantryTier";
constexpr const char* kSpearmanTier = "SpearmanTier";
constexpr const char* kArcherTier = "ArcherTier";
constexpr const char* kCavalryTier = "CavalryTier";
constexpr const char* kMageTier = "MageTier";
}  // namespace

void DebugScreen::OnEnable() {
    GetResourceStats();
    // A save without a wave key reads as wave 1.
    currentWave = SaveStore::GetInt(Keys::Level, 1);
    if (currentWaveLevelText) currentWaveLevelText->text = std::to_string(currentWave);
    CheckUnitTiers();
}

void DebugScreen::OpenDebugPanel() {
    if (debugPanel) debugPanel->SetActive(true);
    if (gameplayPanel) gameplayPanel->SetActive(false);
}

void DebugScreen::CloseDebugPanel() {
    if (gameplayPanel) gameplayPanel->SetActive(true);
    if (debugPanel) debugPanel->SetActive(false);
    // Balances may have changed while the panel was open, so the city's own resource text is
    // brought up to date on the way out.
    if (CityBuilder* city = cityBuilder.get()) city->UpdateResourceText();
}

void DebugScreen::UpdateResourceStats() { GetResourceStats(); }

void DebugScreen::GetResourceStats() {
    food = SaveStore::GetInt(Keys::Food);
    wood = SaveStore::GetInt(Keys::Wood);
    gems = SaveStore::GetInt(Keys::Gems);
    coins = SaveStore::GetInt(Keys::Coins);
    if (balancesText)
        balancesText->text = "Coins " + std::to_string(coins) + "   Food " + std::to_string(food) +
                             "   Wood " + std::to_string(wood) + "   Gems " + std::to_string(gems);
}

// The fields and the label are only a copy of the store, so the read after the addition is what
// makes the new balance show. The wood, gem and coin adders work the same way.
void DebugScreen::AddFood(int amount) {
    GetResourceStats();
    Accounts::Add(Keys::Food, amount);
    GetResourceStats();
}
void DebugScreen::AddWood(int amount) {
    GetResourceStats();
    Accounts::Add(Keys::Wood, amount);
    GetResourceStats();
}
void DebugScreen::Addgems(int amount) {
    GetResourceStats();
    Accounts::Add(Keys::Gems, amount);
    GetResourceStats();
}
void DebugScreen::AddCoins(int amount) {
    GetResourceStats();
    Accounts::Add(Keys::Coins, amount);
    GetResourceStats();
}
// Materials and dust are not part of the balances line, so these two adders have nothing to
// re-read.
void DebugScreen::AddUpgradeMaterials(int amount) { Accounts::Add(Keys::UpgradeMaterials, amount); }
void DebugScreen::AddUpgradeDust(int amount) { Accounts::Add(Keys::BlacksmithUpgradeDust, amount); }

void DebugScreen::AddMoney() {
    AddCoins(10000);
    AddFood(10000);
    AddWood(10000);
    Addgems(10000);
    AddUpgradeMaterials(50);
    AddUpgradeDust(50);
}

void DebugScreen::AddWaveLevel() {
    // The sum is formed in 64 bits, so adding one to the largest int cannot overflow before
    // Saturate turns it back into an int.
    currentWave = Accounts::Saturate(static_cast<int64_t>(currentWave) + 1);
    SaveStore::SetInt(Keys::Level, currentWave);
    if (currentWaveLevelText) currentWaveLevelText->text = std::to_string(currentWave);
}

// The erase has to come first, because the balances are then read from the emptied store.
void DebugScreen::ResetGame() {
    SaveStore::DeleteAll();
    RedrawCity();
    GetResourceStats();
}

void DebugScreen::DeleteAllBuildings() {
    for (const auto& row : Buildings::Table) SaveStore::SetInt(row.levelKey, 0);
    for (const char* key : kExtraFarmLevelKeys) SaveStore::SetInt(key, 0);
    RedrawCity();
}

// Only the state keys are written here; the level keys keep their values.
void DebugScreen::BuildAll() {
    for (const auto& row : Buildings::Table) SaveStore::SetString(row.stateKey, Buildings::Building);
    RedrawCity();
}

void DebugScreen::ResetBuildingStates() {
    for (const auto& row : Buildings::Table) SaveStore::SetString(row.stateKey, "");
    RedrawCity();
}

void DebugScreen::RedrawCity() {
    if (CityBuilder* city = cityBuilder.get()) city->InitiateBuildings();
}

// The tier must be stored before CheckUnitTiers runs, because that method takes the choice from
// the store and not from an argument.
void DebugScreen::SelectTier(const char* key, int tier) {
    SaveStore::SetInt(key, tier);
    CheckUnitTiers();
}
void DebugScreen::SelectInfantryTier(int tier) { SelectTier(kInfantryTier, tier); }
void DebugScreen::SelectSpearmanTier(int tier) { SelectTier(kSpearmanTier, tier); }
void DebugScreen::SelectArcherTier(int tier) { SelectTier(kArcherTier, tier); }
void DebugScreen::SelectCavalryTier(int tier) { SelectTier(kCavalryTier, tier); }
void DebugScreen::SelectMageTier(int tier) { SelectTier(kMageTier, tier); }

void DebugScreen::CheckUnitTiers() {
    struct Kind {
        const char* key;
        // A pointer to member lets one loop serve all five button sets; it is bound to this object
        // inside the loop.
        TierButtons DebugScreen::*buttons;
    };
    const Kind kinds[] = {{kInfantryTier, &DebugScreen::infantryButton},
                          {kSpearmanTier, &DebugScreen::spearmanButton},
                          {kArcherTier, &DebugScreen::archerButton},
                          {kCavalryTier, &DebugScreen::cavalryButton},
                          {kMageTier, &DebugScreen::mageButton}};
    for (const Kind& kind : kinds) {
        TierButtons& buttons = this->*kind.buttons;
        // All three are enabled first, otherwise the button of the previous choice would stay
        // disabled after a new one is picked.
        for (auto& b : buttons)
            if (b) b->interactable = true;
        int tier = SaveStore::GetInt(kind.key, 1);
        // The chosen tier's button is the disabled one: a stored 2 disables index 1. A stored
        // value outside 1 to 3, such as 0 or 4, leaves all three enabled.
        if (tier >= 1 && tier <= 3 && buttons[static_cast<size_t>(tier - 1)])
            buttons[static_cast<size_t>(tier - 1)]->interactable = false;
    }
}

void DebugScreen::ShowStatePage() {
    if (statePage) statePage->SetActive(true);
    if (tierPage) tierPage->SetActive(false);
}

void DebugScreen::ShowTierPage() {
    if (tierPage) tierPage->SetActive(true);
    if (statePage) statePage->SetActive(false);
}

/*
 * Turns the stored wall, archer, tower and keep levels into the keep panel's prices, captions,
 * locks and control states, and carries out the purchases made there. Opening the panel picks a
 * page and then runs SetStats, which rereads the store, refills the fields and ends with the
 * locks. The purchase methods charge the costs SetStats last left in those fields, so it has to
 * run before them. A defence purchase is applied here and redraws the panel, while building or
 * raising the keep is handed to CityBuilder and closes it.
 */
#include "military/KeepReseach.h"

#include <algorithm>
#include <string>

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {

// The int64_t factor makes the whole sum 64-bit before it is narrowed. Linear(100, 3, 300) is 600.
int Linear(int64_t a, int level, int64_t b) { return Accounts::Saturate(a * level + b); }
}  // namespace

int KeepReseach::RequiredPower(int k) {
    if (k == 1) return 5;
    if (k == 2) return 15;
    if (k == 3) return 30;
    // The requirement climbs by 18 a level from here: 48 at level 4, 66 at level 5. With all three
    // defences at their ceilings the power is 6k + 2(3k - 3) + 3(2k - 2) = 18k - 12, so from level
    // 3 the requirement stays 12 below what can be reached. Changing a ceiling or a weight shifts
    // that margin.
    return Linear(18, k, -24);
}

// An archer level weighs as much as two wall levels and a tower level as three: wall 6, archers 3
// and towers 2 give 6 + 6 + 6 = 18.
int KeepReseach::DefencePower(int wall, int archers, int towers) {
    return Accounts::Saturate(static_cast<int64_t>(wall) + 2 * static_cast<int64_t>(archers) +
                              3 * static_cast<int64_t>(towers));
}

void KeepReseach::OnEnable() {
    ShowResearchPanel();
    SetStats();
}

void KeepReseach::ShowResearchPanel() {
    int k = SaveStore::GetInt(Buildings::Keep.levelKey);
    CheckResources();
    CloseAllPanels();
    if (k != 0)
        Show(builtPanel, true);
    else
        Show(unbuiltPanel, true);
}

void KeepReseach::CheckResources() {
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentWood = SaveStore::GetInt(Keys::Wood);
    SetText(currentCoinsText, std::to_string(currentCoins));
    SetText(currentWoodText, std::to_string(currentWood));
}

void KeepReseach::SetStats() {
    CheckResources();
    wallLevel = SaveStore::GetInt(Keys::WallLevel);
    archerLevel = SaveStore::GetInt(Keys::ArcherLevel);
    towerLevel = SaveStore::GetInt(Keys::TowerLevel);
    SetText(wallLevelText, "Wall lv: " + std::to_string(wallLevel));
    SetText(archerLevelText, "Archers lv: " + std::to_string(archerLevel));
    SetText(towerLevelText, "Towers lv: " + std::to_string(towerLevel));

    // Prices are for the next level, worked from the present one: a wall at level 0 costs 300, at
    // level 4 it costs 700.
    upgradeWallCost = Linear(100, wallLevel, 300);
    upgradeArcherCost = Linear(200, archerLevel, 500);
    upgradeTowerCost = Linear(300, towerLevel, 700);
    SetText(upgradeWallCostText, std::to_string(upgradeWallCost));
    SetText(upgradeArchersCostText, std::to_string(upgradeArcherCost));
    SetText(upgradeTowerCostText, std::to_string(upgradeTowerCost));
    SetText(wallHpText, "Wall hp: " + std::to_string(Linear(150, wallLevel, 200)));
    SetText(towerDamageText, "Damage / shot: " + std::to_string(Linear(10, towerLevel, 15)));

    // Taken afresh each time, so levels read lower than before (a reset game) show the plain damage again.
    archerDamageBonus = archerLevel > 8 ? archerLevel - 8 : 0;
    SetText(archerDmgText, "Damage: " + std::to_string(Accounts::Saturate(int64_t{archerDamageBonus} + 5)));

    int k = SaveStore::GetInt(Buildings::Keep.levelKey);
    SetText(keepLevelText, "Keep lv " + std::to_string(k));
    coinUpgradeKeepCost = Linear(500, k, 1000);
    woodUpgradeKeepCost = Linear(50, k, 200);
    SetText(coinsUpgradeKeepCostText, std::to_string(coinUpgradeKeepCost));
    SetText(woodUpgradeKeepCostText, std::to_string(woodUpgradeKeepCost));

    upgradePower = DefencePower(wallLevel, archerLevel, towerLevel);
    requiredUpgradePower = RequiredPower(k);
    // Both figures are shown tenfold, but the test below compares the plain ones: power 18 against
    // 15 reads "180/150".
    SetText(upgradePowerText, "Defense power: " + std::to_string(Accounts::Product(upgradePower, 10)) + "/" +
                                  std::to_string(Accounts::Product(requiredUpgradePower, 10)));

    // The archer count stops at 8, where the damage bonus takes over: level 11 shows "8/8" and
    // damage 8.
    SetText(archerCountText, "Count: " + std::to_string(std::min(archerLevel, 8)) + "/8");
    SetText(towerCountText, towerLevel <= 0 ? "Count: 0/2" : towerLevel == 1 ? "Count: 1/2" : "Count: 2/2");

    SetInteractable(upgradeKeepButton, upgradePower >= requiredUpgradePower &&
                                           currentCoins >= coinUpgradeKeepCost &&
                                           currentWood >= woodUpgradeKeepCost);
    SetInteractable(upgradeWallButton, currentCoins >= upgradeWallCost);
    SetInteractable(upgradeArchersButton, currentCoins >= upgradeArcherCost);
    SetInteractable(upgradeTowersButton, currentCoins >= upgradeTowerCost);
    // This has to come after the price tests, which would otherwise light a control that its
    // ceiling had put out.
    CheckIfUpgradesAreLocked();
}

// A lock shown at its ceiling also stops its control: covered or not, nothing rises past the ceiling.
void KeepReseach::CheckIfUpgradesAreLocked() {
    int k = SaveStore::GetInt(Buildings::Keep.levelKey);
    auto lock = [](const Ref<GameObject>& image, const Ref<Button>& control, bool locked) {
        Show(image, locked);
        // Only ever switches the control off, so below the ceiling the result of the price test
        // stands.
        if (locked) SetInteractable(control, false);
    };
    Show(wallSection, true);
    // Six wall levels for each keep level: keep 2 stops the wall at 12.
    lock(wallLockImage, upgradeWallButton, wallLevel >= Linear(6, k, 0));
    if (k < 2) {
        Show(archerSection, false);
        Show(archerLockImage, false);
        Show(towerSection, false);
        Show(towerLockImage, false);
        Show(unresearchedArcherImage, true);
        Show(unresearchedTowerImage, true);
        Log("keep < 2");
        return;
    }
    Show(archerSection, true);
    // Archers open at keep 2 with a ceiling of 3, and gain three more with each keep level.
    lock(archerLockImage, upgradeArchersButton, archerLevel >= Linear(3, k, -3));
    Show(unresearchedArcherImage, false);
    if (k == 2) {
        Show(towerSection, false);
        Show(towerLockImage, false);
        Show(unresearchedTowerImage, true);
        return;
    }
    Show(towerSection, true);
    // Towers open at keep 3 with a ceiling of 4, then gain two a level.
    lock(towerLockImage, upgradeTowersButton, towerLevel >= Linear(2, k, -2));
    Show(unresearchedTowerImage, false);
}

void KeepReseach::SubstractMoney(int coins, int wood) {
    Accounts::Spend(Keys::Coins, coins);
    Accounts::Spend(Keys::Wood, wood);
}

void KeepReseach::CloseAllPanels() {
    Show(unbuiltPanel, false);
    Show(builtPanel, false);
}

void KeepReseach::Build() {
    CloseAllPanels();
    CityBuilder* city = CityBuilder::instance.get();
    if (city) {
        city->ClosePreviousCanvas();
        city->Upgrade("keep");
    }
}

// The payment goes first, so the city's resource text is refreshed from the reduced balance.
void KeepReseach::Upgrade() {
    SubstractMoney(coinUpgradeKeepCost, woodUpgradeKeepCost);
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->UpdateResourceText();
    CloseAllPanels();
    if (city) {
        city->ClosePreviousCanvas();
        city->Upgrade("keep");
    }
}

namespace {
// The new level and the payment are stored before SetStats, which reads both back to show the next
// price and any ceiling just reached.
void Raise(KeepReseach& keep, const char* key, int cost, const char* line) {
    Accounts::Add(key, 1);
    Accounts::Spend(Keys::Coins, cost);
    Log(line);
    keep.SetStats();
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBuyChestAudio();
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateResourceText();
}
}  // namespace

void KeepReseach::UpgradeWall() { Raise(*this, Keys::WallLevel, upgradeWallCost, "upgrade wall"); }
void KeepReseach::UpgradeArchers() { Raise(*this, Keys::ArcherLevel, upgradeArcherCost, "upgrade archers"); }
void KeepReseach::UpgradeTowers() { Raise(*this, Keys::TowerLevel, upgradeTowerCost, "upgrade towers"); }

void KeepReseach::CloseKeep() {
    CloseAllPanels();
    if (CityBuilder* city = CityBuilder::instance.get()) city->ClosePreviousCanvas();
}

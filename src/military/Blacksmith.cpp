/*
 * Drives the five soldier cards and the building's own upgrade from one table of member pointers,
 * so a single loop or index serves each kind. The save store holds the real levels and balances;
 * the fields are copies, reread after something is written. Opening the panel loads those copies,
 * draws progress, resets the cards, picks the page and finally works out which kinds are maxed. An
 * upgrade raises a stored level, pays, then rereads and redraws. It relies on the band floor and
 * prices left by the previous ShowUpgradeProgress and CalculateUpgradeCost, so those must run
 * first.
 */
#include "military/Blacksmith.h"

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {
// A missing object counts as inactive, so SwitchTo takes its closing branch for a card without a
// picture.
bool ActiveSelf(const Ref<GameObject>& object) { return object && object->activeSelf(); }
}  // namespace

// Built once, on the first call, and shared from then on. The position in the array is the number
// that SwitchTo and UpgradeKind take, so the entries must keep the order used by the numbered
// calls below. Inside an entry, many neighbouring members have the same type: a swapped damage and
// health pair would compile and show or raise the wrong stat.
const std::array<Blacksmith::Kind, 5>& Blacksmith::Kinds() {
    using B = Blacksmith;
    static const std::array<Kind, 5> kinds = {
        Kind{RosterKeys::City[0].damageLevel, RosterKeys::City[0].healthLevel, &B::infantryDamageUpgradeLevel,
             &B::infantryHealthUpgradeLevel, &B::infantryMaxed, &B::infantryUnitImage,
             &B::infantryUpgradePartImage, &B::maxedInfantryImage, &B::switchInfantryButton,
             &B::infantryUpgradeButton, &B::infantryDamageUpgrade, &B::infantryHealthUpgrade,
             &B::infantryBonusDamageText, &B::infantryBonusHealthText},
        Kind{RosterKeys::City[1].damageLevel, RosterKeys::City[1].healthLevel, &B::spearmanDamageUpgradeLevel,
             &B::spearmanHealthUpgradeLevel, &B::spearmanMaxed, &B::spearmanUnitImage,
             &B::spearmanUpgradePartImage, &B::maxedSpearmanImage, &B::switchSpearmanButton,
             &B::spearmanUpgradeButton, &B::spearmanDamageUpgrade, &B::spearmanHealthUpgrade,
             &B::spearmanBonusDamageText, &B::spearmanBonusHealthText},
        Kind{RosterKeys::City[2].damageLevel, RosterKeys::City[2].healthLevel, &B::archerDamageUpgradeLevel,
             &B::archerHealthUpgradeLevel, &B::archerMaxed, &B::archerUnitImage, &B::archerUpgradePartImage,
             &B::maxedArcherImage, &B::switchArcherButton, &B::archerUpgradeButton, &B::archerDamageUpgrade,
             &B::archerHealthUpgrade, &B::archerBonusDamageText, &B::archerBonusHealthText},
        Kind{RosterKeys::City[3].damageLevel, RosterKeys::City[3].healthLevel, &B::cavalryDamageUpgradeLevel,
             &B::cavalryHealthUpgradeLevel, &B::cavalryMaxed, &B::cavalryUnitImage,
             &B::cavalryUpgradePartImage, &B::maxedCavalryImage, &B::switchCavalryButton,
             &B::cavalryUpgradeButton, &B::cavalryDamageUpgrade, &B::cavalryHealthUpgrade,
             &B::cavalryBonusDamageText, &B::cavalryBonusHealthText},
        Kind{RosterKeys::City[4].damageLevel, RosterKeys::City[4].healthLevel, &B::mageDamageUpgradeLevel,
             &B::mageHealthUpgradeLevel, &B::mageMaxed, &B::mageUnitImage, &B::mageUpgradePartImage,
             &B::maxedMageImage, &B::switchMageButton, &B::mageUpgradeButton, &B::mageDamageUpgrade,
             &B::mageHealthUpgrade, &B::mageBonusDamageText, &B::mageBonusHealthText}};
    return kinds;
}

void Blacksmith::VoidSwitchToUpgradeInfantry() { SwitchTo(0); }
void Blacksmith::UpgradeInfantry() { UpgradeKind(0); }
void Blacksmith::VoidSwitchToUpgradeSpearman() { SwitchTo(1); }
void Blacksmith::UpgradeSpearman() { UpgradeKind(1); }
void Blacksmith::VoidSwitchToUpgradeArcher() { SwitchTo(2); }
void Blacksmith::UpgradeArcher() { UpgradeKind(2); }
void Blacksmith::VoidSwitchToUpgradeCavalry() { SwitchTo(3); }
void Blacksmith::UpgradeCavalry() { UpgradeKind(3); }
void Blacksmith::VoidSwitchToUpgradeMage() { SwitchTo(4); }
void Blacksmith::UpgradeMage() { UpgradeKind(4); }

// The levels are loaded first because ShowUpgradeProgress draws its texts and marks from the
// fields. CheckIfUnitsAreMaxed comes last because it recomputes the maxed flags and so settles
// whether the building upgrade shows.
void Blacksmith::OnEnable() {
    GetUnitUpgradeLevels();
    UpdateResources();
    ShowUpgradeProgress();
    selectedUnitIndex = 0;
    // Every card opens on its picture: a kind left selected would otherwise keep a maxed mark from an
    // earlier band, with its selection control off.
    ResetCards();
    ShowReasearchPanel();
    CheckIfUnitsAreMaxed();
}

void Blacksmith::GetUnitUpgradeLevels() {
    for (const Kind& k : Kinds()) {
        this->*k.damage = SaveStore::GetInt(k.damageKey);
        this->*k.health = SaveStore::GetInt(k.healthKey);
    }
}

// The balances are snapshots and go stale as soon as something is spent, so UpgradeKind calls this
// again after paying.
void Blacksmith::UpdateResources() {
    currentUpgradeDust = SaveStore::GetInt(Keys::BlacksmithUpgradeDust);
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentWood = SaveStore::GetInt(Keys::Wood);
    currentUpgradeMaterials = SaveStore::GetInt(Keys::UpgradeMaterials);
    SetText(upgradeDustText, std::to_string(currentUpgradeDust));
    SetText(coinsText, std::to_string(currentCoins));
    SetText(woodText, std::to_string(currentWood));
    SetText(upgradeMaterialsText, std::to_string(currentUpgradeMaterials));
}

void Blacksmith::ShowReasearchPanel() {
    CloseAllPanels();
    buildingLevel = SaveStore::GetInt(Buildings::Blacksmith.levelKey);
    // Level 0 means not built yet. Both pages were hidden above, so exactly one choice is made
    // here, and the size checks let a panel with fewer pages pass.
    if (buildingLevel != 0) {
        if (researchPanel.size() > 1) Show(researchPanel[1], true);
    } else {
        if (!researchPanel.empty()) Show(researchPanel[0], true);
        SetText(buildBlacksmithCoinsCostText, std::to_string(kBuildCoins));
        SetText(buildBlacksmithWoodCostText, std::to_string(kBuildWood));
        currentCoins = SaveStore::GetInt(Keys::Coins);
        currentWood = SaveStore::GetInt(Keys::Wood);
        SetInteractable(buildBlacksmithButton, currentWood >= kBuildWood && currentCoins >= kBuildCoins);
    }
    SetText(blacksmithLevelText, "Blacksmith lv " + std::to_string(buildingLevel));
}

// Texts and marks use the level fields as they stand on entry, so callers run GetUnitUpgradeLevels
// beforehand; the reread further down only serves the price.
void Blacksmith::ShowUpgradeProgress() {
    for (const Kind& k : Kinds()) {
        // Ten percent a level: level 3 reads "+ 30%".
        SetText(this->*k.bonusDamageText,
                "+ " + std::to_string(Accounts::Product(this->*k.damage, 10)) + "%");
        SetText(this->*k.bonusHealthText,
                "+ " + std::to_string(Accounts::Product(this->*k.health, 10)) + "%");
    }
    // Worked out in 64 bits, then narrowed. Building level 1 gives 0 and level 2 gives 5;
    // UpgradeKind later adds 5 to this for its ceiling.
    minimumAmount =
        Accounts::Saturate(5 * static_cast<int64_t>(SaveStore::GetInt(Buildings::Blacksmith.levelKey)) - 5);
    // Each mark lights once the stat has climbed past it inside the current band.
    for (const Kind& k : Kinds()) {
        auto marks = [&](const std::vector<Ref<GameObject>>& list, int level) {
            // With a floor of 5 and a stat at 7, 6 is compared with 5, 6 and 7, so the first two
            // marks light. Marks beyond the fifth are left alone, as a band has five levels.
            for (size_t j = 0; j < list.size() && j < 5; ++j)
                Show(list[j], static_cast<int64_t>(level) - 1 >=
                                  static_cast<int64_t>(minimumAmount) + static_cast<int64_t>(j));
        };
        marks(this->*k.damageMarks, this->*k.damage);
        marks(this->*k.healthMarks, this->*k.health);
    }
    GetUnitUpgradeLevels();
    // These flags date from the last CheckIfUnitsAreMaxed. OnEnable and UpgradeKind run that check
    // again afterwards, which corrects the control if a level has just changed.
    bool allMaxed = true;
    for (const Kind& k : Kinds()) allMaxed = allMaxed && this->*k.maxed;
    Show(upgradeBuildingButtonGO, allMaxed);
    CalculateUpgradeCost();
}

// One price holds for all five kinds, since it grows with the sum of their ten levels. At building
// level 1 with infantry at 3 and 2 and the rest at 0, an upgrade costs 20 × 5 + 200 = 300 coins
// and 3 materials. The next one costs 320 coins, whichever kind is chosen.
void Blacksmith::CalculateUpgradeCost() {
    buildingLevel = SaveStore::GetInt(Buildings::Blacksmith.levelKey);
    upgradeMaterialsUpgradeCost = Accounts::Saturate(static_cast<int64_t>(buildingLevel) + 2);
    int64_t sum = 0;
    for (const Kind& k : Kinds()) sum += static_cast<int64_t>(this->*k.damage) + this->*k.health;
    coinsUpgradeCost = Accounts::Saturate(20 * sum + 200);
    for (size_t i = 0; i < coinsUpgradeCostText.size(); ++i) {
        SetText(coinsUpgradeCostText[i], std::to_string(coinsUpgradeCost));
        // The two text lists are filled separately and may differ in length, so the second has its
        // own bound.
        if (i < upgradeMaterialsUpgradeCostText.size())
            SetText(upgradeMaterialsUpgradeCostText[i], std::to_string(upgradeMaterialsUpgradeCost));
    }
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentUpgradeMaterials = SaveStore::GetInt(Keys::UpgradeMaterials);
    bool enough = currentCoins >= coinsUpgradeCost && currentUpgradeMaterials >= upgradeMaterialsUpgradeCost;
    for (const Kind& k : Kinds()) SetInteractable(this->*k.upgradeButton, enough);
}

void Blacksmith::CheckIfUnitsAreMaxed() {
    GetUnitUpgradeLevels();
    buildingLevel = SaveStore::GetInt(Buildings::Blacksmith.levelKey);
    Log("blacksmith level: ", buildingLevel);
    int64_t m = 5 * static_cast<int64_t>(buildingLevel) - 5;
    bool all = true;
    for (const Kind& k : Kinds()) {
        int d = this->*k.damage, h = this->*k.health;
        // Being a multiple of five is not enough, because the end of the previous band is one too.
        // At building level 2, m is 5: a stat at 5 fails the first test, 8 fails the remainder
        // test, and 10 passes both.
        this->*k.maxed = d > m && h > m && d % 5 == 0 && h % 5 == 0;
        all = all && this->*k.maxed;
    }
    if (all) {
        Show(upgradeBuildingButtonGO, true);
        CheckBuildingUpgradeCost();
        Log("all upgrades done!");
    } else {
        Show(upgradeBuildingButtonGO, false);
        Log("not all upgrades done!");
    }
}

// Building level 1 asks for 750 + 1500 = 2250 coins and 180 + 350 = 530 wood. Both balances must
// cover their cost before the control is enabled.
void Blacksmith::CheckBuildingUpgradeCost() {
    buildingLevel = SaveStore::GetInt(Buildings::Blacksmith.levelKey);
    currentCoins = SaveStore::GetInt(Keys::Coins);
    currentWood = SaveStore::GetInt(Keys::Wood);
    finalUpgradeBuildingCoinsCost = Accounts::Saturate(750 * static_cast<int64_t>(buildingLevel) + 1500);
    finalUpgradeBuildingWoodCost = Accounts::Saturate(180 * static_cast<int64_t>(buildingLevel) + 350);
    bool enough =
        currentWood >= finalUpgradeBuildingWoodCost && currentCoins >= finalUpgradeBuildingCoinsCost;
    SetInteractable(buildingUpgradeButton, enough);
    Log(enough ? "have money to upgrade the blacksmith" : "don't have money to upgrade the blacksmith");
    SetText(upgradeBuildingCoinsText, std::to_string(finalUpgradeBuildingCoinsCost));
    SetText(upgradeBuildingWoodText, std::to_string(finalUpgradeBuildingWoodCost));
}

void Blacksmith::ResetCards() {
    for (const Kind& k : Kinds()) {
        Show(this->*k.unitImage, true);
        Show(this->*k.upgradePart, false);
        Show(this->*k.maxedImage, false);
        SetInteractable(this->*k.switchButton, true);
    }
}

void Blacksmith::DeselectUnits() {
    ResetCards();
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

// Opens the card if its picture is showing, otherwise folds it back. Prices and maxed flags are
// refreshed first, because the opened card chooses between its upgrade part and its maxed image by
// that flag.
void Blacksmith::SwitchTo(int kind) {
    const Kind& k = Kinds()[static_cast<size_t>(kind)];
    CalculateUpgradeCost();
    CheckIfUnitsAreMaxed();
    if (ActiveSelf(this->*k.unitImage)) {
        // Resetting every card keeps at most one open. It has to come before this card's picture
        // is hidden, or it would bring the picture back.
        DeselectUnits();
        Show(this->*k.unitImage, false);
        bool maxed = this->*k.maxed;
        Show(this->*k.upgradePart, !maxed);
        Show(this->*k.maxedImage, maxed);
        SetInteractable(this->*k.switchButton, false);
    } else {
        Show(this->*k.unitImage, true);
        Show(this->*k.maxedImage, false);
        Show(this->*k.upgradePart, false);
        SetInteractable(this->*k.switchButton, true);
    }
}

void Blacksmith::UpgradeKind(int kind) {
    const Kind& k = Kinds()[static_cast<size_t>(kind)];
    int d = SaveStore::GetInt(k.damageKey), h = SaveStore::GetInt(k.healthKey);
    // With a floor of 5 the ceiling is 10: health at 10 and damage at 8 leaves only damage to
    // raise, while 9 and 8 leaves the pick to chance. Levels come straight from the store here,
    // not from the fields.
    int64_t cap = static_cast<int64_t>(minimumAmount) + 5;
    const char* raised = nullptr;
    if (h < cap && d >= cap) {
        raised = k.healthKey;
    } else if (h < cap && d < cap) {
        raised = Random::Range(0, 2) == 1 ? k.damageKey : k.healthKey;
    } else if (d < cap) {
        raised = k.damageKey;
    }
    if (raised) {
        Accounts::Add(raised, 1);
        DailyCounters::AddBlacksmithUpgrades(1);
    }
    // Pays the price the player was shown. It must precede ShowUpgradeProgress, which recalculates
    // the cost from the raised levels and would make this upgrade 20 coins dearer.
    SubrstractMoney();

    GetUnitUpgradeLevels();
    ShowUpgradeProgress();
    // The card being upgraded is open, its picture hidden, so this call folds it back to the
    // picture and refreshes the maxed flags.
    SwitchTo(kind);
    UpdateResources();
    CheckBuildingUpgradeCost();
    if (AudioSource* source = audioSource.get()) source->PlayOneShot(upgradeAudio, 1);
    CheckIfUnitsAreMaxed();
}

void Blacksmith::SubrstractMoney() {
    Accounts::Spend(Keys::UpgradeMaterials, upgradeMaterialsUpgradeCost);
    Accounts::Spend(Keys::Coins, coinsUpgradeCost);
    Log("Substracted money");
}

void Blacksmith::SubstractMoneyForBuildingUpgrade() {
    CheckBuildingUpgradeCost();
    Accounts::Spend(Keys::Coins, finalUpgradeBuildingCoinsCost);
    Accounts::Spend(Keys::Wood, finalUpgradeBuildingWoodCost);
}

void Blacksmith::UpgradeBlacksmith() {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->Upgrade("blacksmith");
    SubstractMoneyForBuildingUpgrade();
    CloseAllPanels();
    ShowReasearchPanel();
    if (city) city->ClosePreviousCanvas();
}

// Charges the same two constants that ShowReasearchPanel prints and tests before enabling the
// control, so the price shown and the price paid cannot drift apart. The page is then chosen again
// from the stored level.
void Blacksmith::BuildBlacksmith() {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->Upgrade("blacksmith");
    Accounts::Spend(Keys::Coins, kBuildCoins);
    Accounts::Spend(Keys::Wood, kBuildWood);
    CloseAllPanels();
    ShowReasearchPanel();
    if (city) city->ClosePreviousCanvas();
}

void Blacksmith::Close() {
    CloseAllPanels();
    if (CityBuilder* city = CityBuilder::instance.get()) city->ClosePreviousCanvas();
}

// Hides the pages only. The cards keep their state until OnEnable resets them.
void Blacksmith::CloseAllPanels() {
    for (auto& page : researchPanel) Show(page, false);
}

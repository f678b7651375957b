#pragma once
// The logic the barracks, archery range, stables and mage tower share: one layout, one set of rules,
// different keys. Each of the four panel classes holds the fields (some named after its building) and
// calls these with its own row and the names of those fields.
//
// Page 0 is the unbuilt building with its build control; page 1 the built one: its level, the next
// level's price and two research slots. Slot 2 unlocks tier 2 of the building's kind; slot 2.1 tier 3
// (the barracks: tier 2 of its second kind). Each slot has an overlay marking the unit unresearched,
// which carries that slot's research control, so a researched slot has nothing left to press.
#include <cmath>
#include <string>
#include <vector>

#include "city/CityBuilder.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Ui.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

struct MilitaryRow {
    const char* levelKey;      // "barracksLevel"
    const char* construction;  // "barracks"
    const char* levelLabel;    // "Barracks lv: "
    const char* slot2Key;      // "InfantryTier2"
    const char* slot21Key;     // "SpearmanTier2"
    bool guardsBuild;          // the build control asks for 400 coins and 100 wood, and the build charges it
    bool rereadsLevelForText;  // the mage tower reads its level afresh for the level text
};

// The barracks' two slots unlock tier 2 of its two kinds; nothing unlocks their tier 3.
inline constexpr MilitaryRow kBarracksRow{Buildings::Barracks.levelKey,
                                          Buildings::Barracks.construction,
                                          "Barracks lv: ",
                                          RosterKeys::Infantry.tier2,
                                          RosterKeys::Spearman.tier2,
                                          false,
                                          false};
inline constexpr MilitaryRow kArcheryRow{Buildings::Archery.levelKey,
                                         Buildings::Archery.construction,
                                         "Archery lv: ",
                                         RosterKeys::Archer.tier2,
                                         RosterKeys::Archer.tier3,
                                         true,
                                         false};
inline constexpr MilitaryRow kStablesRow{Buildings::Stables.levelKey,
                                         Buildings::Stables.construction,
                                         "Stables lv: ",
                                         RosterKeys::Cavalry.tier2,
                                         RosterKeys::Cavalry.tier3,
                                         true,
                                         false};
inline constexpr MilitaryRow kMageTowerRow{Buildings::MageTower.levelKey,
                                           Buildings::MageTower.construction,
                                           "Mage tower lv: ",
                                           RosterKeys::Mage.tier2,
                                           RosterKeys::Mage.tier3,
                                           true,
                                           true};

// The fields of a panel class that carry its building's name.
template <class P>
struct MilitaryNames {
    int P::*level;                               // barracksLevel: the level read when the panel opened
    int P::*coinsCost;                           // upgradeBarracksCoinsCost
    int P::*woodCost;                            // upgradeBarracksWoodCost
    std::vector<Ref<GameObject>> P::*tierLocks;  // barracksTierLockImage
};

namespace MilitaryResearch {

inline constexpr int kBuildCoins = 400, kBuildWood = 100;
inline constexpr int kTopLevel = 4;  // no upgrade is offered at this level

template <class T>
T* At(const std::vector<Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}
inline int CostAt(const std::vector<int>& list, size_t i) { return i < list.size() ? list[i] : 0; }
// The slot values the research controls pass: 2 and 2.1, as floats.
inline bool IsSlot(float slot, float value) { return std::fabs(slot - value) < 1e-4f; }

template <class P>
void CloseAllPanels(P& p) {
    for (auto& page : p.researchPanel) Show(page, false);
}

template <class P>
void CheckResources(P& p) {
    p.currentCoins = SaveStore::GetInt(Keys::Coins);
    p.currentWood = SaveStore::GetInt(Keys::Wood);
    SetText(p.currentCoinsText, std::to_string(p.currentCoins));
    SetText(p.currentWoodText, std::to_string(p.currentWood));
}

template <class P>
void CalculateUpgradeCost(P& p, const MilitaryNames<P>& n) {
    int level = p.*n.level;
    p.*n.coinsCost = Accounts::Saturate(1700 * static_cast<int64_t>(level) + 800);
    p.*n.woodCost = Accounts::Saturate(400 * static_cast<int64_t>(level) + 200);
    SetText(p.coinsUpgradeCostText, std::to_string(p.*n.coinsCost));
    SetText(p.woodUpgradeCostText, std::to_string(p.*n.woodCost));
    bool enough = p.currentCoins >= p.*n.coinsCost && p.currentWood >= p.*n.woodCost;
    Log(enough ? "have money" : "don't have money");
    if (Button* b = p.upgradeButton.get()) b->interactable = enough;
}

template <class P>
void SelectUnitIcons(P& p) {
    for (auto& icon : p.unitIcon) Show(icon, true);
    for (auto& stats : p.unitStats) Show(stats, false);
}

template <class P>
void SelectUnitStats(P& p, int index) {
    SelectUnitIcons(p);
    if (index < 0) return;
    auto i = static_cast<size_t>(index);
    if (i < p.unitIcon.size()) Show(p.unitIcon[i], false);
    if (i < p.unitStats.size()) Show(p.unitStats[i], true);
}

// One slot's state: researched, its overlay goes; otherwise the overlay stays and its control answers
// only when the coins reach the price.
template <class P>
void CheckSlot(P& p, size_t slot, const char* key, const char* name) {
    if (SaveStore::GetInt(key) > 0) {
        if (GameObject* overlay = At(p.unresearchedUnitImage, slot)) overlay->SetActive(false);
        return;
    }
    if (GameObject* overlay = At(p.unresearchedUnitImage, slot)) overlay->SetActive(true);
    bool enough = p.currentCoins >= CostAt(p.unitResearchCost, slot);
    Log(enough ? "have money to research unit " : "don't money to research unit ", name);
    if (Button* b = At(p.unitResearchButton, slot)) b->interactable = enough;
}

// Both slots are managed in all four buildings: a second research control left as laid out would take
// coins the player does not have, and its overlay would still say "not researched" after the research.
template <class P>
void CheckIfUnitItsResearched(P& p, const MilitaryRow& row) {
    CheckSlot(p, 0, row.slot2Key, "2");
    CheckSlot(p, 1, row.slot21Key, "2.1");
}

// The second research opens from building level 2: tier-lock object [0] holds its control and covers
// the note that says so.
template <class P>
void UnlockTiers(P& p, const MilitaryNames<P>& n) {
    if (GameObject* lock = At(p.*n.tierLocks, 0)) lock->SetActive(p.*n.level > 1);
}

template <class P>
void ShowResearchPanel(P& p, const MilitaryRow& row, const MilitaryNames<P>& n, int level) {
    int shownLevel = row.rereadsLevelForText ? SaveStore::GetInt(row.levelKey) : p.*n.level;
    SetText(p.levelText, row.levelLabel + std::to_string(shownLevel));
    CheckResources(p);
    if (level != 0) {
        if (GameObject* page = At(p.researchPanel, 1)) page->SetActive(true);
        CalculateUpgradeCost(p, n);
    } else {
        if (GameObject* page = At(p.researchPanel, 0)) page->SetActive(true);
        if constexpr (requires { p.buildButton; })
            if (row.guardsBuild)
                if (Button* b = p.buildButton.get())
                    b->interactable = p.currentCoins >= kBuildCoins && p.currentWood >= kBuildWood;
    }
    SelectUnitIcons(p);
    if (level == kTopLevel)
        Show(p.upgradeButtonGO, false);
    else if (level < kTopLevel)
        Show(p.upgradeButtonGO, true);
    CheckIfUnitItsResearched(p, row);
    UnlockTiers(p, n);
}

template <class P>
void Opened(P& p, const MilitaryRow& row, const MilitaryNames<P>& n) {
    p.*n.level = SaveStore::GetInt(row.levelKey);
    CloseAllPanels(p);
    ShowResearchPanel(p, row, n, p.*n.level);
}

// The operation trusts its control: the slot's control answers only while the coins reach its price.
template <class P>
void ResearchUnit(P& p, const MilitaryRow& row, const MilitaryNames<P>& n, float slot) {
    if (IsSlot(slot, 2.f)) {
        SaveStore::SetInt(row.slot2Key, 1);
        Accounts::Spend(Keys::Coins, CostAt(p.unitResearchCost, 0));
    } else if (IsSlot(slot, 2.1f)) {
        SaveStore::SetInt(row.slot21Key, 1);
        Accounts::Spend(Keys::Coins, CostAt(p.unitResearchCost, 1));
    }
    CheckResources(p);
    if (GameObject* page = At(p.researchPanel, 1)) page->SetActive(true);
    CalculateUpgradeCost(p, n);
    SelectUnitIcons(p);
    CheckIfUnitItsResearched(p, row);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOpenChestSound();
    if (CityBuilder* city = CityBuilder::instance.get()) city->UpdateResourceText();
}

template <class P>
void SubstractMoney(P& p, const MilitaryNames<P>& n) {
    CalculateUpgradeCost(p, n);
    Accounts::Spend(Keys::Coins, p.*n.coinsCost);
    Accounts::Spend(Keys::Wood, p.*n.woodCost);
}

template <class P>
void Upgrade(P& p, const MilitaryRow& row, const MilitaryNames<P>& n) {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->Upgrade(row.construction);  // the level rises when the site completes
    SubstractMoney(p, n);
    CloseAllPanels(p);
    ShowResearchPanel(p, row, n, SaveStore::GetInt(row.levelKey));
    if (city) city->ClosePreviousCanvas();
}

// Building charges what the build control asks for where the control asks for anything (the archery
// range, stables and mage tower); the barracks' build control asks nothing and charges nothing.
template <class P>
void Build(P& p, const MilitaryRow& row) {
    CityBuilder* city = CityBuilder::instance.get();
    if (city) city->Upgrade(row.construction);
    if (row.guardsBuild) {
        Accounts::Spend(Keys::Coins, kBuildCoins);
        Accounts::Spend(Keys::Wood, kBuildWood);
    }
    CloseAllPanels(p);
    if (city) city->ClosePreviousCanvas();
}

}  // namespace MilitaryResearch

/*
 * Shows and sells the castle's defences, with the stored levels as the single source of truth.
 * Update reads the levels every frame, writes the prices and sets the visible stages and buttons
 * from them. An upgrade method works out its price from the store and passes it to Buy, which
 * takes the silver and writes the new level. It changes no visuals itself; the next Update picks
 * the new level up.
 */
#include "battle/BuildManager.h"

#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

void BuildManager::Start() {
    watchTowerLevel = SaveStore::GetInt(kWatchtowerLevel);
    Log("wt level: ", watchTowerLevel);
}

void BuildManager::Update() {
    silver = SaveStore::GetInt(Keys::Silver);
    // The wall and the wall archers start at level 1 when nothing is stored, the other defences at
    // 0. The upgrade methods must use the same defaults, or label and charge would differ.
    wallLevel = SaveStore::GetInt(Keys::CastleWallLevel, 1);
    outpostLevel = SaveStore::GetInt(kOutpostLevel);
    spikeTrapLevel = SaveStore::GetInt(kSpikeTrapLevel);
    wallArcherLevel = SaveStore::GetInt(kWallArchersLevel, 1);

    // These constants are repeated in the upgrade methods and must be changed in both places, or
    // the label would show another price than the one taken.
    archerCost = Accounts::PerLevel(1000, wallArcherLevel, -900);
    wallCost = Accounts::PerLevel(500, wallLevel);
    watchtowerCost = Accounts::PerLevel(1800, watchTowerLevel, 300);
    SetText(wallText, std::to_string(wallCost));
    SetText(archerText, std::to_string(archerCost));
    SetText(watchtowerText, std::to_string(watchtowerCost));
    SetText(outpostText, std::to_string(OutpostCost(outpostLevel)));
    SetText(spikeTrapText, std::to_string(SpikeTrapCost(spikeTrapLevel)));

    Watchtowers();
    WallArchers();
    OutpostsAndTraps();

    int wall = SaveStore::GetInt(Keys::CastleWallLevel);
    // Wall levels up to 5 show stage 0, 6 to 10 stage 1, and 11 upwards stage 2.
    int stage = wall <= 5 ? 0 : wall <= 10 ? 1 : 2;
    for (int i = 0; i < 3 && i < static_cast<int>(wallStage.size()); ++i) Show(wallStage[i], i == stage);
}

void BuildManager::Watchtowers() {
    watchTowerLevel = SaveStore::GetInt(kWatchtowerLevel);
    SetInteractable(upgradeWatchtowerButton, watchTowerLevel < 6);
    // A level outside 0 to 6 has no matching stage, so both towers keep their present look.
    if (watchTowerLevel >= 0 && watchTowerLevel <= 6) {
        // Tower 1 grows on odd levels, tower 2 on even ones: stage index of each by level.
        int first = (watchTowerLevel + 1) / 2, second = watchTowerLevel / 2;
        // At level 3, first is 2 and second is 1, which shows watchTower1_3 and watchTower2_2. At
        // level 6 both are 3, the last stage.
        const Ref<GameObject>* one[] = {&watchTower1_1, &watchTower1_2, &watchTower1_3, &watchTower1_4};
        const Ref<GameObject>* two[] = {&watchTower2_1, &watchTower2_2, &watchTower2_3, &watchTower2_4};
        for (int i = 0; i < 4; ++i) {
            Show(*one[i], i == first);
            Show(*two[i], i == second);
        }
    }
    Show(watchtowerMaxed, watchTowerLevel >= 6);
    Show(watchtowerNotMaxed, watchTowerLevel < 6);
}

void BuildManager::WallArchers() {
    int level = wallArcherLevel;
    // Level 2 shows one archer and level 9 shows eight, as the loop runs from 0 to level - 2.
    // Archers are only switched on here, so those not yet earned must start hidden in the scene.
    if (level >= 2 && level <= 9)
        for (int i = 0; i <= level - 2 && i < static_cast<int>(wallArcher.size()); ++i)
            Show(wallArcher[i], true);
    if (level >= 9) SetInteractable(upgradeWallarchersButton, false);
    Show(wallArchersMaxed, level >= 9);
    Show(wallArchersNotMaxed, level < 9);
}

void BuildManager::OutpostsAndTraps() {
    if (outpostLevel > 1) SetInteractable(upgradeOutpostButton, false);
    if (spikeTrapLevel > 1) SetInteractable(upgradeSpikeTrapsButton, false);
    // Level 1 shows the first object and level 2 both; a level outside 0 to 2 leaves them as they
    // are.
    auto pair = [](int level, const Ref<GameObject>& a, const Ref<GameObject>& b) {
        if (level < 0 || level > 2) return;
        Show(a, level >= 1);
        Show(b, level >= 2);
    };
    pair(outpostLevel, outpost1, outpost2);
    pair(spikeTrapLevel, trap1, trap2);
    Show(trapMaxed, spikeTrapLevel >= 2);
    Show(trapNotMaxed, spikeTrapLevel < 2);
    Show(outpostMaxed, outpostLevel >= 2);
    Show(outpostNotMaxed, outpostLevel < 2);
    SetInteractable(upgradeWallButton, wallLevel < 15);
    Show(gateMaxed, wallLevel >= 15);
    Show(gateNotMaxed, wallLevel < 15);
}

// The default counts only while the key is missing: a wall never upgraded is read as level 1, and
// the new level is worked out from that.
void BuildManager::Buy(const char* key, int def, int price) {
    // Silver is read from the store, not from the field filled by the last Update, so two presses
    // in one frame are each checked against what is left. Silver equal to the price is enough;
    // with less, nothing changes.
    if (SaveStore::GetInt(Keys::Silver) < price) return;
    Accounts::Spend(Keys::Silver, price);
    int level = Accounts::PerLevel(1, SaveStore::GetInt(key, def), 1);
    SaveStore::SetInt(key, level);
    Log(key, ": ", level);
}

void BuildManager::UpgradeWall() {
    // The price comes from the stored level at the press, not from wallCost, which may be a frame
    // old.
    Buy(Keys::CastleWallLevel, 1, Accounts::PerLevel(500, SaveStore::GetInt(Keys::CastleWallLevel, 1)));
}
void BuildManager::UpgradeWatchTower() {
    Buy(kWatchtowerLevel, 0, Accounts::PerLevel(1800, SaveStore::GetInt(kWatchtowerLevel), 300));
}
void BuildManager::UpgradeWallArchers() {
    Buy(kWallArchersLevel, 1, Accounts::PerLevel(1000, SaveStore::GetInt(kWallArchersLevel, 1), -900));
}
// The price label uses the same OutpostCost, so a change there reaches both.
void BuildManager::UpgradeOutpost() { Buy(kOutpostLevel, 0, OutpostCost(SaveStore::GetInt(kOutpostLevel))); }
void BuildManager::UpgradeSpikeTrap() {
    Buy(kSpikeTrapLevel, 0, SpikeTrapCost(SaveStore::GetInt(kSpikeTrapLevel)));
}

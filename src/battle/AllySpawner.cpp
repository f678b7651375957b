/*
 * Turns button presses into squads. Start reads the equipped tier of each kind from the save;
 * while the bar is active, Update copies the current manager's command points into commandPoints
 * and enables the buttons that can be paid for. A press runs a Spawn method, which goes through
 * Deploy to take the price and create the units. ReadPool and SpendPool look for the managers in
 * the same order, and they must keep doing so, or one battle's pool would be shown while another's
 * is charged.
 */
#include "battle/AllySpawner.h"

#include "battle/FightManager.h"
#include "campaign/DungeonManager.h"
#include "campaign/InvasionManager.h"
#include "campaign/MonsterHuntManager.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

void AllySpawner::Start() {
    m_MyAudioSource = Ref<AudioSource>(gameObject().Get<AudioSource>());
    GetUnitSpawnIndex();
}

// The tiers are copied here and not read again on a press, so a change of equipment counts only
// after this method has run again. Zero, also the default for a missing key, means that nothing of
// that kind is equipped.
void AllySpawner::GetUnitSpawnIndex() {
    infantrySpawnIndex = SaveStore::GetInt("equippedInfantry", 0);
    spearmanSpawnIndex = SaveStore::GetInt("equippedSpearman", 0);
    archerSpawnIndex = SaveStore::GetInt("equippedArcher", 0);
    mageSpawnIndex = SaveStore::GetInt("equippedMage", 0);
    cavalrySpawnIndex = SaveStore::GetInt("equippedCavalry", 0);
}

bool AllySpawner::ReadPool(float& pool) {
    if (FightManager::instance) {
        pool = FightManager::commandPoints;
    } else if (InvasionManager::instance) {
        pool = InvasionManager::commandPoints;
    } else if (DungeonManager* dungeon = DungeonManager::instance.get()) {
        pool = dungeon->commandPoints;
    } else if (MonsterHuntManager* hunt = MonsterHuntManager::instance.get()) {
        pool = hunt->commandPoints;
    } else {
        return false;
    }
    return true;
}

void AllySpawner::SpendPool(float amount) {
    if (FightManager* fight = FightManager::instance.get())
        fight->SubstractCommandPoints(amount);
    else if (InvasionManager* invasion = InvasionManager::instance.get())
        invasion->SubstractCommandPoints(amount);
    else if (DungeonManager* dungeon = DungeonManager::instance.get())
        dungeon->SubstractCommandPoints(amount);
    else if (MonsterHuntManager* hunt = MonsterHuntManager::instance.get())
        hunt->SubstractCommandPoints(amount);
}

void AllySpawner::Update() {
    if (!itsActive) return;
    // With no manager present ReadPool returns false and leaves commandPoints at its last value.
    ReadPool(commandPoints);
    DungeonManager* dungeon = DungeonManager::instance.get();
    // From ten dungeon allies on, the buttons are not recalculated, so whatever
    // SetButtonsInteractable set last stays in force.
    if (!dungeon || dungeon->allies <= 9) CheckIfCanSpawnUnit();
}

void AllySpawner::CheckIfCanSpawnUnit() {
    auto set = [this](Ref<Button>& button, float cost) {
        if (Button* b = button.get()) b->interactable = commandPoints >= cost;
    };
    set(infatryButton, infantryCost);
    set(spearmanButton, spearmanCost);
    set(cavalryButton, cavalryCost);
    set(mageButton, mageCost);
    set(archerButton, archerCost);
}

void AllySpawner::SetButtonsInteractable(bool interactable) {
    for (Ref<Button>* button : {&infatryButton, &spearmanButton, &cavalryButton, &mageButton, &archerButton})
        if (Button* b = button->get()) b->interactable = interactable;
}

void AllySpawner::Deploy(const std::vector<Template>& prefabs, int spawnIndex, float cost) {
    // A stored tier without a template (a store edited by hand) deploys nothing and costs nothing.
    size_t tier = static_cast<size_t>(spawnIndex - 1);
    // Tiers count from 1 and templates from 0, so tier 2 uses prefabs[1].
    if (spawnIndex < 1 || tier >= prefabs.size() || !prefabs[tier]) {
        Log("no template for tier ", spawnIndex);
        return;
    }
    // The price is taken without another look at the pool; it is CheckIfCanSpawnUnit that disables
    // a button whose cost is above commandPoints.
    SpendPool(cost);
    GameObject* first = friendlySpawnPoint[0].get();
    // The whole squad faces the way of the first spawn point; only the positions differ.
    Quat rotation = first ? first->rotation() : Quat{};
    for (auto& point : friendlySpawnPoint)
        if (GameObject* p = point.get()) prefabs[tier].Instantiate(p->position(), rotation);
    if (AudioSource* source = m_MyAudioSource.get()) source->PlayOneShot(spawn, 0.7f);
}

void AllySpawner::SpawnInfantry() {
    if (infantrySpawnIndex == 0) {
        Log("infantrySpawnIndex = 0");
        return;
    }
    Deploy(infantryPrefab, infantrySpawnIndex, infantryCost);
}

void AllySpawner::SpawnSpearman() {
    if (spearmanSpawnIndex == 0) {
        Log("spearmanSpawnIndex = 0");
        return;
    }
    Deploy(spearmanPrefab, spearmanSpawnIndex, spearmanCost);
}

void AllySpawner::SpawnArcher() {
    if (archerSpawnIndex == 0) return;
    Deploy(archerPrefab, archerSpawnIndex, archerCost);
}

void AllySpawner::SpawnMage() {
    if (mageSpawnIndex == 0) return;
    Deploy(magePrefab, mageSpawnIndex, mageCost);
}

void AllySpawner::SpawnCavalery() {
    if (cavalrySpawnIndex == 0) return;
    Deploy(cavaleryPrefab, cavalrySpawnIndex, cavalryCost);
}

/*
 * Turns a press on the deployment bar into a squad on the field. At the start it reads the
 * equipped tier of each kind from the store; while active, it copies the battle's pool every frame
 * and lights the buttons the pool can pay for. The five spawn methods differ in the templates,
 * tier and price they hand to Deploy, which does the spending, the placing and the sound. Tiers
 * are not read again during a battle unless GetUnitSpawnIndex is called.
 */
#include "battle/AllySpawner.h"

#include "battle/BattleHost.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

void AllySpawner::Start() {
    m_MyAudioSource = Ref<AudioSource>(gameObject().Get<AudioSource>());
    GetUnitSpawnIndex();
}

// A kind with no stored tier reads as 0, which the spawn methods take as nothing to deploy.
void AllySpawner::GetUnitSpawnIndex() {
    // The deck's equipped tiers, by the roster's order: infantry, spearman, archer, cavalry, mage.
    infantrySpawnIndex = SaveStore::GetInt(RosterKeys::City[0].equipped, 0);
    spearmanSpawnIndex = SaveStore::GetInt(RosterKeys::City[1].equipped, 0);
    archerSpawnIndex = SaveStore::GetInt(RosterKeys::City[2].equipped, 0);
    // Mage is roster entry 4 and cavalry entry 3, so these two lines run against the roster's
    // order; the index matters, not the line's place.
    mageSpawnIndex = SaveStore::GetInt(RosterKeys::City[4].equipped, 0);
    cavalrySpawnIndex = SaveStore::GetInt(RosterKeys::City[3].equipped, 0);
}

void AllySpawner::Update() {
    if (!itsActive) return;
    BattleHost::ReadPool(commandPoints);
    // While deployment is closed the buttons are left alone, so a state set through
    // SetButtonsInteractable holds until it opens again.
    if (BattleHost::DeploymentOpen()) CheckIfCanSpawnUnit();
}

void AllySpawner::CheckIfCanSpawnUnit() {
    // A pool exactly equal to the price lights the button; an empty button reference is skipped.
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
    // Stored tiers count from 1 and templates from 0, so tier 3 uses prefabs[2]. The test for
    // values below 1 is needed because tier 0 minus 1 wraps to a huge size_t.
    if (spawnIndex < 1 || tier >= prefabs.size() || !prefabs[tier]) {
        Log("no template for tier ", spawnIndex);
        return;
    }
    BattleHost::SpendPool(cost);
    // The whole squad faces the way the first spawn point does, while each unit takes its own
    // point's position. An empty point yields no unit, and the price stays the same.
    GameObject* first = friendlySpawnPoint[0].get();
    Quat rotation = first ? first->rotation() : Quat{};
    for (auto& point : friendlySpawnPoint)
        if (GameObject* p = point.get()) prefabs[tier].Instantiate(p->position(), rotation);
    // One sound serves the whole squad.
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

/*
 * Links a marker on the map to the shared settlement panel, and lets the marker launch an invasion
 * with its own settings. The launch passes its figures through the save store, so they are written
 * before the scene loads.
 */
#include "campaign/Settlement.h"

#include "campaign/CampaignManager.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"

void Settlement::OnTap() {
    CampaignManager* manager = CampaignManager::instance.get();
    if (!manager || manager->panelOpen) return;
    Log("clicked on settlement");
    // Handed over before the panel opens, so the controller already holds this settlement's index
    // while opening it.
    manager->settlementIndex = settlementIndex;
    manager->OpenSettlementPanel();
    PlayMapClick();
}

void Settlement::CheckIfConquered() {
    // Only a stored 1 hides the control; no other value shows it again.
    if (SaveStore::GetInt(SettlementConqueredKey(settlementIndex)) == 1)
        if (GameObject* go = invasionButtonGO.get()) go->SetActive(false);
}

void Settlement::CheckIfHaveMoneyForInvasion() {
    // The price is compared with the stored food, and an exact match is enough.
    if (Button* b = invasionButton.get()) b->interactable = SaveStore::GetInt(Keys::Food) >= invasionCost;
}

// Written beside the invasion's keys for the settlement's own record; the invasion reads neither (its
// figures come from the map's tables).
constexpr const char* kSettlementEnemiesKey = "Settlementenemies";
constexpr const char* kSettlementEnemyBonusLevelKey = "SettlementEnemyBonusLevel";

void Settlement::PlayLevel() {
    SaveStore::SetInt(Keys::SettlementInvaded, settlementIndex);
    SaveStore::SetInt(kSettlementEnemiesKey, enemyCount);
    SaveStore::SetInt(Keys::EnemyStrength, enemyStrength);
    SaveStore::SetInt(Keys::SettlementWallTier, wallTier);
    SaveStore::SetInt(kSettlementEnemyBonusLevelKey, enemyBonusLevel);
    SceneManager::LoadScene(Scenes::InvasionScene);
}

void Settlement::ClosePanel() { PlayMapClick(); }

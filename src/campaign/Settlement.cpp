/*
 * Each marker passes its own settings on in two ways. A tap puts the index on the campaign
 * manager, which then opens the panel, while an invasion writes the index, enemy figures and wall
 * tier to the save store, so they outlast the scene change that follows.
 */
#include "campaign/Settlement.h"

#include "campaign/CampaignManager.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "services/SoundManager.h"

namespace {
void PlayClick() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}
}  // namespace

void Settlement::OnTap() {
    CampaignManager* manager = CampaignManager::instance.get();
    if (!manager || manager->panelOpen) return;
    Log("clicked on settlement");
    // Set before the panel opens, so the manager already holds this settlement's index by then.
    manager->settlementIndex = settlementIndex;
    manager->OpenSettlementPanel();
    PlayClick();
}

void Settlement::CheckIfConquered() {
    if (SaveStore::GetInt(SettlementConqueredKey(settlementIndex)) == 1)
        if (GameObject* go = invasionButtonGO.get()) go->SetActive(false);
}

// Food equal to the cost is enough: 50 food against a cost of 50 enables the button.
void Settlement::CheckIfHaveMoneyForInvasion() {
    if (Button* b = invasionButton.get()) b->interactable = SaveStore::GetInt(Keys::Food) >= invasionCost;
}

void Settlement::PlayLevel() {
    SaveStore::SetInt("SettlementInvaded", settlementIndex);
    SaveStore::SetInt("Settlementenemies", enemyCount);
    SaveStore::SetInt("EnemyStrength", enemyStrength);
    SaveStore::SetInt("SettlementWallTier", wallTier);
    SaveStore::SetInt("SettlementEnemyBonusLevel", enemyBonusLevel);
    SceneManager::LoadScene(Scenes::InvasionScene);
}

void Settlement::ClosePanel() { PlayClick(); }

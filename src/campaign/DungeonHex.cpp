/*
 * Opens and closes the dungeon's panel on the campaign map and starts a run for its food price. It
 * shares CampaignManager's panelOpen flag, so a tap does nothing while another panel is up.
 */
#include "campaign/DungeonHex.h"

#include "campaign/CampaignManager.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"

void DungeonHex::OnTap() {
    CampaignManager* manager = CampaignManager::instance.get();
    if (manager && !manager->panelOpen) OpenDungeonPanel();
}

void DungeonHex::OpenDungeonPanel() {
    CampaignManager* manager = CampaignManager::instance.get();
    // Repeats the test in OnTap because this method can also be called directly; without a manager
    // the panel still opens.
    if (manager && manager->panelOpen) return;
    int food = SaveStore::GetInt(Keys::Food);
    if (Button* b = startDungeonButton.get()) b->interactable = food >= kEntryFood;
    if (GameObject* panel = dungeonPanel.get()) panel->SetActive(true);
    if (manager) manager->panelOpen = true;
    if (Text* t = foodAmountText.get()) t->text = std::to_string(food);
    int m = SaveStore::GetInt(Keys::MaxDungeonWave);
    if (Text* t = maximumWaveText.get()) t->text = "Max wave: " + std::to_string(m);
    // A run starts four waves below the best one: a best of 12 starts at 8, and 5 starts at 1.
    if (Text* t = startWaveText.get())
        t->text = m < 5 ? "Starting wave: 0" : "Starting wave: " + std::to_string(m - 4);
    PlayMapClick();
}

void DungeonHex::CloseDungeonPanel() {
    if (GameObject* panel = dungeonPanel.get()) panel->SetActive(false);
    if (CampaignManager* manager = CampaignManager::instance.get()) manager->panelOpen = false;
    PlayMapClick();
}

// The food test sits in OpenDungeonPanel, which sets whether the start button answers.
void DungeonHex::EnterDungeon() {
    Accounts::Spend(Keys::Food, kEntryFood);
    SceneManager::LoadScene(Scenes::DungeonScene);
}

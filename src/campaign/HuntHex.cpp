/*
 * Drives the choice of a monster and hands it to the hunt scene through SaveStore. The per-monster
 * arrays share the row index of Monsters::Table, so index k means the same monster in each. Start
 * fills level and then power; SelectMonster only copies an already computed power into the save.
 * The manager's panelOpen flag is raised on opening and lowered on closing.
 */
#include "campaign/HuntHex.h"

#include "campaign/CampaignManager.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"

namespace {
void ShowFood(const Ref<Text>& text) {
    if (Text* t = text.get()) t->text = std::to_string(SaveStore::GetInt(Keys::Food));
}
}  // namespace

void HuntHex::Start() {
    // The powers are computed after the first choice, so a fresh map writes power 0 until a panel opens.
    SelectMonster(Monsters::Table[0].id);
    ShowFood(foodAmountText);
    // Levels must come first, because SetMonsterPower computes from level[k].
    SetMonsterLevel();
    SetMonsterPower();
}

void HuntHex::OnTap() {
    CampaignManager* manager = CampaignManager::instance.get();
    if (manager && !manager->panelOpen) OpenMonsterHuntPanel();
}

void HuntHex::OpenMonsterHuntPanel() {
    CampaignManager* manager = CampaignManager::instance.get();
    // Checked here as well as in OnTap because the method is public; a direct call without a
    // manager still opens the panel.
    if (manager && manager->panelOpen) return;
    if (GameObject* panel = monsterHuntPanel.get()) panel->SetActive(true);
    if (manager) manager->panelOpen = true;
    CheckIfMonsterItsUnlocked();
    ShowFood(foodAmountText);
    // Decided once per opening: 199 food leaves the button disabled, 200 enables it.
    if (Button* b = huntMonsterButton.get()) b->interactable = SaveStore::GetInt(Keys::Food) >= kHuntFood;
    PlayMapClick();
    // Opening puts the choice back on the first row, now with the power that Start computed.
    SelectMonster(Monsters::Table[0].id);
}

void HuntHex::CloseMonsterHuntPanel() {
    if (GameObject* panel = monsterHuntPanel.get()) panel->SetActive(false);
    if (CampaignManager* manager = CampaignManager::instance.get()) manager->panelOpen = false;
    PlayMapClick();
}

void HuntHex::Hunt() {
    Accounts::Spend(Keys::Food, kHuntFood);
    SceneManager::LoadScene(Scenes::MonsterHuntScene);
}

void HuntHex::SelectMonster(std::string monsterName) {
    for (int k = 0; k < Monsters::kCount; ++k) {
        const Monsters::Row& row = Monsters::Table[k];
        // An id that matches no row runs out of the loop and leaves the saved choice as it was.
        if (monsterName != row.id) continue;
        Log("selected ", row.logName);
        SaveStore::SetString(Keys::SelectedMonster, row.id);
        SaveStore::SetInt(Keys::MonsterPower, power[static_cast<size_t>(k)]);
        GameObject* border = monsterBorder.get();
        GameObject* place = buttonTransform[static_cast<size_t>(k)].get();
        if (border && place) border->SetPosition(place->position());
        return;
    }
}

// The first monster is open from the start; for k = 3 the button needs row 2's saved level above
// 0, which Monster::SetDefeatedMonester raises on a win.
void HuntHex::CheckIfMonsterItsUnlocked() {
    for (int k = 0; k < Monsters::kCount; ++k)
        if (Button* b = monsterButton[static_cast<size_t>(k)].get())
            b->interactable = k == 0 || SaveStore::GetInt(Monsters::Table[k - 1].levelKey) > 0;
}

void HuntHex::SetMonsterLevel() {
    for (size_t k = 0; k < Monsters::kCount; ++k) {
        level[k] = SaveStore::GetInt(Monsters::Table[k].levelKey);
        if (Text* t = levelText[k].get()) t->text = "Level " + std::to_string(level[k]);
    }
}

void HuntHex::SetMonsterPower() {
    for (size_t k = 0; k < Monsters::kCount; ++k) {
        power[k] = Monsters::Power(Monsters::Table[k], level[k]);
        if (Text* t = powerText[k].get()) t->text = "Power " + std::to_string(power[k]);
    }
}

// Writes level 1 to each row, so a saved 5 drops to 1; the level and power arrays are not
// refreshed here.
void HuntHex::UnlockAllMonsters() {
    for (const Monsters::Row& row : Monsters::Table) SaveStore::SetInt(row.levelKey, 1);
}

void HuntHex::LockAllMonster() {
    for (const Monsters::Row& row : Monsters::Table) SaveStore::SetInt(row.levelKey, 0);
}

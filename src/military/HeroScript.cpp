/*
 * Runs the king's growth on a copy of the save that is renewed each frame. Refresh loads the keys
 * into the fields, LevelUp and Spend work from those fields and write to the save, and the next
 * Refresh brings the new figures to the screen. The fields must therefore be fresh before either
 * of them runs.
 */
#include "military/HeroScript.h"

#include "battle/GameManager.h"
#include "core/Accounts.h"
#include "platform/SaveStore.h"

namespace {
void SetText(const Ref<Text>& label, std::string value) {
    if (label) label->text = std::move(value);
}
}  // namespace

// Refresh comes first so that the test below sees experience stored since the last frame. Reaching
// the requirement exactly is enough here.
void HeroScript::Update() {
    Refresh();
    // One level a frame: a larger surplus is used up over the frames that follow.
    if (currentExp >= requiredExp) LevelUp();
}

// The defaults describe a king with nothing stored yet: level 1, one free point and 0 of 100
// experience.
void HeroScript::Refresh() {
    currentExp = SaveStore::GetInt("HeroExp", 0);
    requiredExp = SaveStore::GetInt("RequiredExp", 100);
    heroPoints = SaveStore::GetInt("HeroPoints", 1);
    heroLevel = SaveStore::GetInt("HeroLevel", 1);
    heroRegen = SaveStore::GetInt("HeroRegen", 2);
    bonusCommandPoints = SaveStore::GetInt("HeroBonusCP", 0);
    SetText(heroRegenText, "Health regen " + std::to_string(heroRegen) + " hp/2sec");
    // UpgradeHealth uses this same spelling of the key; changing it in one place alone would cut
    // the upgrade off from the figure shown.
    SetText(healthText, "Health: " + std::to_string(SaveStore::GetInt("kingHealh", 40)));
    SetText(damageText, "Damage: " + std::to_string(SaveStore::GetInt("kingDamage", 6)));
    SetText(expBarText, std::to_string(currentExp) + "/" + std::to_string(requiredExp) + "exp");
    SetText(heroPointsText, "free points: " + std::to_string(heroPoints));
    SetText(heroLevelText, "Level: " + std::to_string(heroLevel));
    SetText(bonusCommandPointsText, "Bonus CP:" + std::to_string(bonusCommandPoints));
}

// Does not test the requirement itself; Update does that. With 130 of 100 experience at level 1,
// it stores 30 experience, a requirement of 110, level 2 and one more point.
void HeroScript::LevelUp() {
    SaveStore::SetInt("HeroPoints", Accounts::Saturate(static_cast<int64_t>(heroPoints) + 1));
    SaveStore::SetInt("HeroExp", Accounts::Saturate(static_cast<int64_t>(currentExp) - requiredExp));
    SaveStore::SetInt("RequiredExp", Accounts::Saturate(static_cast<int64_t>(requiredExp) + 10));
    SaveStore::SetInt("HeroLevel", Accounts::Saturate(static_cast<int64_t>(heroLevel) + 1));
}

// Without a free point nothing is stored and no sound plays.
void HeroScript::Spend(const char* key, int amount) {
    if (heroPoints <= 0) return;
    Accounts::Add(key, amount);
    SaveStore::SetInt("HeroPoints", heroPoints - 1);
    // The point is gone at once: a second press in the same frame, before the next refresh, finds none.
    --heroPoints;
    PlayButtonAudio();
}

// One point buys 1 damage or 1 regeneration, but 4 health or 4 command points.
void HeroScript::UpgradeDamage() { Spend("kingDamage", 1); }
void HeroScript::UpgradeHealth() { Spend("kingHealh", 4); }
void HeroScript::UpgradeHealthRegen() { Spend("HeroRegen", 1); }
void HeroScript::UpgradeStartingCommandPoints() { Spend("HeroBonusCP", 4); }

void HeroScript::OpenKingPanel() {
    if (kingPanel) kingPanel->SetActive(true);
    if (neutralPanel) neutralPanel->SetActive(false);
    PlayButtonAudio();
}

void HeroScript::CloseKingPanel() {
    if (neutralPanel) neutralPanel->SetActive(true);
    if (kingPanel) kingPanel->SetActive(false);
    PlayButtonAudio();
}

void HeroScript::PlayButtonAudio() {
    if (GameManager* manager = gameManager.get()) manager->PlayButtonAudio();
}

/*
 * Runs the hero panel from the store: every frame Refresh copies the saved figures into the fields
 * and labels, then Update applies a level-up if the experience suffices. LevelUp and Spend work
 * from those copied fields and write their results back, so they rely on a recent Refresh. Points
 * earned by levels are what the upgrade methods spend.
 */
#include "military/HeroScript.h"

#include "battle/GameManager.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"

namespace {
// The hero panel's own keys (the first-run table gives all but the bonus their starting values).
constexpr const char* kHeroExp = "HeroExp";
constexpr const char* kRequiredExp = "RequiredExp";
constexpr const char* kHeroPoints = "HeroPoints";
constexpr const char* kHeroRegen = Keys::HeroRegen;
constexpr const char* kHeroBonusCP = "HeroBonusCP";
constexpr const char* kKingHealth = Keys::KingHealth;
constexpr const char* kKingDamage = Keys::KingDamage;
}  // namespace

void HeroScript::Update() {
    Refresh();
    // One level a frame: a larger surplus is used up over the frames that follow.
    if (currentExp >= requiredExp) LevelUp();
}

// The second argument is the value used while a key is absent, so a save without these keys shows
// level 1, 0/100 experience and one free point.
void HeroScript::Refresh() {
    currentExp = SaveStore::GetInt(kHeroExp, 0);
    requiredExp = SaveStore::GetInt(kRequiredExp, 100);
    heroPoints = SaveStore::GetInt(kHeroPoints, 1);
    heroLevel = SaveStore::GetInt(Keys::HeroLevel, 1);
    heroRegen = SaveStore::GetInt(kHeroRegen, 2);
    bonusCommandPoints = SaveStore::GetInt(kHeroBonusCP, 0);
    SetText(heroRegenText, "Health regen " + std::to_string(heroRegen) + " hp/2sec");
    SetText(healthText, "Health: " + std::to_string(SaveStore::GetInt(kKingHealth, 40)));
    SetText(damageText, "Damage: " + std::to_string(SaveStore::GetInt(kKingDamage, 6)));
    SetText(expBarText, std::to_string(currentExp) + "/" + std::to_string(requiredExp) + "exp");
    SetText(heroPointsText, "free points: " + std::to_string(heroPoints));
    SetText(heroLevelText, "Level: " + std::to_string(heroLevel));
    SetText(bonusCommandPointsText, "Bonus CP:" + std::to_string(bonusCommandPoints));
}

// Writes only to the store; the fields and labels follow at the next Refresh. With 250 experience
// and 100 required, the first call leaves 150 against 110, the next frame's call leaves 40 against
// 120, and the levelling stops.
void HeroScript::LevelUp() {
    SaveStore::SetInt(kHeroPoints, Accounts::Saturate(static_cast<int64_t>(heroPoints) + 1));
    SaveStore::SetInt(kHeroExp, Accounts::Saturate(static_cast<int64_t>(currentExp) - requiredExp));
    SaveStore::SetInt(kRequiredExp, Accounts::Saturate(static_cast<int64_t>(requiredExp) + 10));
    SaveStore::SetInt(Keys::HeroLevel, Accounts::Saturate(static_cast<int64_t>(heroLevel) + 1));
}

// The amount is what the stat gains, not the price: every purchase costs one point. Without a free
// point nothing is written and no sound plays.
void HeroScript::Spend(const char* key, int amount) {
    if (heroPoints <= 0) return;
    Accounts::Add(key, amount);
    SaveStore::SetInt(kHeroPoints, heroPoints - 1);
    // The point is gone at once: a second press in the same frame, before the next refresh, finds none.
    --heroPoints;
    PlayButtonAudio();
}

// One point buys 1 damage, 4 health, 1 regeneration or 4 bonus command points.
void HeroScript::UpgradeDamage() { Spend(kKingDamage, 1); }
void HeroScript::UpgradeHealth() { Spend(kKingHealth, 4); }
void HeroScript::UpgradeHealthRegen() { Spend(kHeroRegen, 1); }
void HeroScript::UpgradeStartingCommandPoints() { Spend(kHeroBonusCP, 4); }

// No label is set here, because Refresh rewrites them all.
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
    // Without a game manager the panels still switch, just silently.
    if (GameManager* manager = gameManager.get()) manager->PlayButtonAudio();
}

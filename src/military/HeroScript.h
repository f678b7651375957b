#pragma once
// The king in the castle game: experience of its own against a requirement that grows by 10 a level,
// a free hero point per level, and the points spent on damage, health, health regeneration or bonus
// command points. It re-reads and shows its figures every frame and gains at most one level a frame.
#include "platform/GameObject.h"
#include "platform/Ui.h"

class GameManager;

class HeroScript : public Component {
public:
    Ref<GameManager> gameManager;  // its button sound
    Ref<Text> healthText, damageText, expBarText, heroPointsText, heroLevelText, heroRegenText,
        bonusCommandPointsText;
    Ref<GameObject> kingPanel, neutralPanel;
    // The values last read.
    int currentExp = 0, requiredExp = 100, heroPoints = 1, heroLevel = 1, heroRegen = 2,
        bonusCommandPoints = 0;

    void Update() override;

    void UpgradeDamage();
    void UpgradeHealth();
    void UpgradeHealthRegen();
    void UpgradeStartingCommandPoints();
    void OpenKingPanel();
    void CloseKingPanel();
    void LevelUp();

    // Reads the stored figures into the fields and shows them.
    void Refresh();

private:
    // Spends one hero point on `amount` more of `key`, when a point is there.
    void Spend(const char* key, int amount);
    void PlayButtonAudio();
};

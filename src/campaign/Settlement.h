#pragma once
// A settlement on the campaign map: a touch opens its panel through the campaign's controller, unless
// another panel holds the lock. It also carries a per-marker invade action with its own settings.
#include "platform/GameObject.h"
#include "platform/Ui.h"

class Settlement : public Component {
public:
    int settlementIndex = 0;
    int enemyCount = 0;
    int enemyStrength = 0;
    int wallTier = 0;
    int enemyBonusLevel = 0;
    int invasionCost = 0;
    Ref<Button> invasionButton;
    Ref<GameObject> invasionButtonGO;

    void OnTap() override;
    void CheckIfConquered();
    void CheckIfHaveMoneyForInvasion();
    void PlayLevel();
    void ClosePanel();
};

// A settlement's defence figures, held for the map; it opens nothing.
class EnemySettlement : public Component {
public:
    int defenderCount = 0;
    int defenceLevel = 0;
    int settlementIndex = 0;

    void OpenPanel() {}
};

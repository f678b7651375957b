#pragma once
// The arrow volley of the gate defence: one press sends an arrow from the two towers in turn at every
// enemy on the field, 0.1 s apart, and the button cools down for `skillCooldown` seconds.
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class ArrowBarrage : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    std::string enemyTag = "Enemy";
    int enemyCount = 0;
    Template arrowPrefab;
    float skillCooldown = 5;
    float remainingCooldown = 0;
    Ref<Button> skillButton;
    float ratio = 0;
    Ref<Image> skillIcon;
    bool canShoot = true;
    float damage = 0;
    Ref<GameObject> towerShootPosition1, towerShootPosition2;
    Ref<GameObject> arrowSpawnPosition;
    int towerShootPosition = 1;

    static constexpr float kArrowInterval = 0.1f;

    void Start() override;
    void Update() override;

    void ShootArrowBarrage();

private:
    Routine Volley();
};

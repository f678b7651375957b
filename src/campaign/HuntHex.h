#pragma once
// The hunting ground on the campaign map: a touch opens its panel (when no other panel is open), with
// one choice per monster — open once the monster before it has been beaten — each monster's level and
// power, and the hunt itself for 200 food.
//
// The per-monster texts, figures and control placements are kept as arrays in the monsters' order
// (Monsters::Table: brown mammoth, white mammoth, green golem, grey golem, red golem, wolf, bear,
// tiger) rather than as eight named fields each.
#include <array>
#include <string>

#include "campaign/Monsters.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class HuntHex : public Component {
public:
    static constexpr int kHuntFood = 200;

    Ref<GameObject> monsterHuntPanel;
    Ref<GameObject> monsterBorder;  // moved onto the chosen monster's control
    std::array<Ref<Button>, Monsters::kCount> monsterButton;
    Ref<Button> huntMonsterButton;
    Ref<Text> foodAmountText;
    std::array<Ref<Text>, Monsters::kCount> levelText, powerText;
    std::array<int, Monsters::kCount> level{}, power{};
    std::array<Ref<GameObject>, Monsters::kCount> buttonTransform;

    void Start() override;
    void OnTap() override;

    void OpenMonsterHuntPanel();
    void CloseMonsterHuntPanel();
    void Hunt();
    void SelectMonster(std::string monsterName);
    void CheckIfMonsterItsUnlocked();
    void SetMonsterLevel();
    void SetMonsterPower();
    void UnlockAllMonsters();
    void LockAllMonster();
};

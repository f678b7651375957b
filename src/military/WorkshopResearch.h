#pragma once
// The workshop's panel: the player's chests ("ChestCount", shared with the market's free chest and the
// monster hunt), bought with coins and opened one or five at a time. Each chest gives one random reward
// of hero experience, wood, metal or gems, credited the moment it is revealed.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class HeroLevel;

class WorkshopResearch : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;  // [0] not built, [1] built
    Ref<GameObject> openChestPanel, open5ChestsPanel;

    // The single chest's reveal: one icon per kind of reward, and its amount.
    Ref<GameObject> foodIcon, coinsIcon, woodIcon, gemsIcon, expIcon, blacksmithUpgradeMaterialsIcon,
        blacksmithUpgradeDustIcon;
    Ref<Text> resourceAmountText;
    // The five chests' reveal: five places, each with its icons and amount.
    std::vector<Ref<GameObject>> _5foodIcon, _5coinsIcon, _5woodIcon, _5gemsIcon, _5expIcon,
        _5blacksmithUpgradeMaterialsIcon, _5blacksmithUpgradeDustIcon;
    std::vector<Ref<Text>> _5resourceAmountText;

    Ref<Button> openChestButton, open5ChestsButton, buy1chestButton, buy5chestsButton;
    std::vector<Ref<Button>> upgradeButton;

    int oneChestCost = 0, fiveChestsCost = 0;  // coins; configured
    int currentCoins = 0, currentWood = 0, chestCount = 0, currentPanelLevel = 0;
    std::vector<int> coinsCost, woodCost;
    Ref<Text> chestCountText, coinsAmountText;

    // Hero progression, which takes the experience a chest gives; the city's king display when not set.
    Ref<HeroLevel> heroLevel;

    void OnEnable() override;

    void ShowResearchPanel(int level);
    void CountChests();
    void CheckIfHaveMoney();
    void CheckAndUpdateResources();
    void ChoseResource();
    void Chose5Resources();
    void CloseAllPanels();

    void Upgrade();
    void OpenChest();
    void Open5ChestS();
    void Collect(int amount);
    void Purchase1Chest();
    void Purchase5Chests();

private:
    // Draws one chest's reward, shows its icon among `icons` (exp, wood, materials, gems) and its amount.
    void Reward(const std::vector<GameObject*>& icons, const Ref<Text>& amountText);
};

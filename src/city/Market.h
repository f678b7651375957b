#pragma once
// The market: gems traded for food, wood, coins and metal in three tiers each, and a free chest every
// 24 hours. Page 0 offers the build control while the market is not built, page 1 the trades; the four
// buying panels lie over the trading page.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

class Market : public Component {
public:
    static constexpr int kChestWaitSeconds = 86400;
    // The shortcut check after building: the construction's 3 s and a beat more. The site counts its
    // 3 s down in float frame steps and may finish a frame after a 3 s wait would end; checking on that
    // frame would find the market unbuilt and hide the shortcuts until the city is next loaded.
    static constexpr float kShortcutCheckDelay = 3.1f;
    // Gems a tier control needs before it responds: tiers 0, 1, 2.
    static constexpr int kResourceThresholds[3] = {20, 45, 86};
    static constexpr int kMetalThresholds[3] = {36, 66, 116};

    std::vector<Ref<GameObject>> researchPanel;  // page 0: build; page 1: trading
    Ref<GameObject> buyFoodPanel, buyWoodPanel, buyCoinsPanel, buyMetalPanel;

    // Gem price and amount per tier (configured in the scene).
    std::vector<int> buyFoodCost, buyFoodAmount, buyWoodCost, buyWoodAmount;
    std::vector<int> buyCoinsCost, buyCoinsAmount, buyMetalCost, buyMetalAmount;

    Ref<Button> buy2000FoodButton, buy5000FoodButton, buy10000FoodButton;
    Ref<Button> buy2000WoodButton, buy5000WoodButton, buy10000WoodButton;
    Ref<Button> buy2000CoinsButton, buy5000CoinsButton, buy10000CoinsButton;
    Ref<Button> buy10MetalButton, buy25MetalButton, buy50MetalButton;

    std::vector<Ref<Text>> gemsAmountText;  // the gem count goes to every entry
    std::vector<Ref<Text>> coinsAmountText, woodAmountText, foodAmountText,
        metalAmountText;  // first entry used
    // Beside the food offers: what the granary holds. Food bought above it is cut back to it at the next
    // income payment, so the player sees the limit before paying.
    Ref<Text> granaryCapacityText;
    static std::string GranaryLine(int capacity);  // "Granary holds 1000; extra food spoils"
    Ref<Text> chestTimerText;

    Ref<GameObject> normalChestImage, fadedChestImage, animatedChestGO;
    Ref<Button> collectFreeChestButton;

    void Start() override;
    void OnEnable() override;  // the market panel is shown

    void Upgrade();
    void SubstractMoney();
    void CheckResources();
    void UpdateGemsText();
    void CheckIfHaveMoneyToBuy();
    void DeactivateAllButtons();
    void OpenBuyFoodPanel();
    void OpenBuyWoodPanel();
    void OpenBuyCoinsPanel();
    void OpenBuyUpgradeMetalPanel();
    // The city's metal shortcut: the market panel first, then the metal trades over its trading page.
    void OpenBuyUpgradeMetalPanelFromCity();
    void CloseBuyFoodPanel();
    void CloseBuyWoodPanel();
    void CloseBuyCoinsPanel();
    void CloseBuyUpgradeMetalPanel();
    void BackToMarket();
    void BuyFood(int tier);
    void BuyWood(int tier);
    void BuyCoins(int tier);
    void BuyMetal(int tier);
    void CollectFreeChest();
    void UpdateTexts();

private:
    std::vector<Ref<Button>> TierButtons() const;
    void HidePagesAndPanels();
    void ShowPage(int index);
    void OpenBuyPanel(const Ref<GameObject>& panel, bool throughCity);
    void CloseBuyPanel();
    void Buy(const char* key, const std::vector<int>& cost, const std::vector<int>& amount, int tier);
    Routine FlyChest();
};

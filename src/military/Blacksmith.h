#pragma once
// The blacksmith's panel: damage and health levels of the five city soldier kinds, each level 10 % more
// of the unit's base value in battle. One upgrade costs coins and metal and raises one of the chosen
// kind's two levels, picked at random while both can rise. Each blacksmith level opens a band of five
// levels per stat; once every kind has filled the band, the blacksmith itself can be upgraded with coins
// and wood, which opens the next band.
#include <array>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class Blacksmith : public Component {
public:
    std::vector<Ref<GameObject>> researchPanel;  // [0] not built, [1] built
    Ref<Button> buildBlacksmithButton;
    Ref<Text> buildBlacksmithCoinsCostText, buildBlacksmithWoodCostText;
    Ref<GameObject> upgradeBuildingButtonGO;  // the blacksmith upgrade, shown once every kind is maxed
    Ref<Button> buildingUpgradeButton;
    Ref<Text> upgradeBuildingCoinsText, upgradeBuildingWoodText, blacksmithLevelText;

    int finalUpgradeBuildingCoinsCost = 0, finalUpgradeBuildingWoodCost = 0;
    int currentCoins = 0, currentWood = 0, currentUpgradeDust = 0, currentUpgradeMaterials = 0;
    int selectedUnitIndex = 0;
    int buildingLevel = 0;  // B as last read
    int coinsUpgradeCost = 0, upgradeMaterialsUpgradeCost = 0;
    int minimumAmount = 0;  // the band's floor, 5 × B − 5
    int infantryDamageUpgradeLevel = 0, infantryHealthUpgradeLevel = 0, spearmanDamageUpgradeLevel = 0,
        spearmanHealthUpgradeLevel = 0, archerDamageUpgradeLevel = 0, archerHealthUpgradeLevel = 0,
        cavalryDamageUpgradeLevel = 0, cavalryHealthUpgradeLevel = 0, mageDamageUpgradeLevel = 0,
        mageHealthUpgradeLevel = 0;
    bool infantryMaxed = false, spearmanMaxed = false, archerMaxed = false, cavalryMaxed = false,
         mageMaxed = false;

    // Infantry: picture, upgrade part, maxed image, selection and upgrade controls, marks and bonus texts.
    Ref<GameObject> infantryUnitImage, infantryUpgradePartImage, maxedInfantryImage;
    Ref<Button> switchInfantryButton, infantryUpgradeButton;
    std::vector<Ref<GameObject>> infantryDamageUpgrade, infantryHealthUpgrade;
    Ref<Text> infantryBonusDamageText, infantryBonusHealthText;
    // Spearman: picture, upgrade part, maxed image, selection and upgrade controls, marks and bonus texts.
    Ref<GameObject> spearmanUnitImage, spearmanUpgradePartImage, maxedSpearmanImage;
    Ref<Button> switchSpearmanButton, spearmanUpgradeButton;
    std::vector<Ref<GameObject>> spearmanDamageUpgrade, spearmanHealthUpgrade;
    Ref<Text> spearmanBonusDamageText, spearmanBonusHealthText;
    // Archer: picture, upgrade part, maxed image, selection and upgrade controls, marks and bonus texts.
    Ref<GameObject> archerUnitImage, archerUpgradePartImage, maxedArcherImage;
    Ref<Button> switchArcherButton, archerUpgradeButton;
    std::vector<Ref<GameObject>> archerDamageUpgrade, archerHealthUpgrade;
    Ref<Text> archerBonusDamageText, archerBonusHealthText;
    // Cavalry: picture, upgrade part, maxed image, selection and upgrade controls, marks and bonus texts.
    Ref<GameObject> cavalryUnitImage, cavalryUpgradePartImage, maxedCavalryImage;
    Ref<Button> switchCavalryButton, cavalryUpgradeButton;
    std::vector<Ref<GameObject>> cavalryDamageUpgrade, cavalryHealthUpgrade;
    Ref<Text> cavalryBonusDamageText, cavalryBonusHealthText;
    // Mage: picture, upgrade part, maxed image, selection and upgrade controls, marks and bonus texts.
    Ref<GameObject> mageUnitImage, mageUpgradePartImage, maxedMageImage;
    Ref<Button> switchMageButton, mageUpgradeButton;
    std::vector<Ref<GameObject>> mageDamageUpgrade, mageHealthUpgrade;
    Ref<Text> mageBonusDamageText, mageBonusHealthText;

    std::vector<Ref<Text>> coinsUpgradeCostText, upgradeMaterialsUpgradeCostText;  // one pair per control
    Ref<Text> coinsText, woodText, upgradeDustText, upgradeMaterialsText;
    Ref<AudioSource> audioSource;
    AudioClip upgradeAudio;

    static constexpr int kBuildCoins = 250, kBuildWood = 50;

    void OnEnable() override;

    void GetUnitUpgradeLevels();
    void UpdateResources();
    void ShowUpgradeProgress();
    void ShowReasearchPanel();
    void CheckIfUnitsAreMaxed();
    void CheckBuildingUpgradeCost();
    void CalculateUpgradeCost();
    void DeselectUnits();
    void SubrstractMoney();
    void SubstractMoneyForBuildingUpgrade();
    void CloseAllPanels();

    void VoidSwitchToUpgradeInfantry();
    void UpgradeInfantry();
    void VoidSwitchToUpgradeSpearman();
    void UpgradeSpearman();
    void VoidSwitchToUpgradeArcher();
    void UpgradeArcher();
    void VoidSwitchToUpgradeCavalry();
    void UpgradeCavalry();
    void VoidSwitchToUpgradeMage();
    void UpgradeMage();
    void UpgradeBlacksmith();
    void BuildBlacksmith();
    void Close();

    // One kind's stored keys and its fields, in roster order (infantry, spearman, archer, cavalry, mage).
    struct Kind {
        const char* damageKey;
        const char* healthKey;
        int Blacksmith::*damage;
        int Blacksmith::*health;
        bool Blacksmith::*maxed;
        Ref<GameObject> Blacksmith::*unitImage;
        Ref<GameObject> Blacksmith::*upgradePart;
        Ref<GameObject> Blacksmith::*maxedImage;
        Ref<Button> Blacksmith::*switchButton;
        Ref<Button> Blacksmith::*upgradeButton;
        std::vector<Ref<GameObject>> Blacksmith::*damageMarks;
        std::vector<Ref<GameObject>> Blacksmith::*healthMarks;
        Ref<Text> Blacksmith::*bonusDamageText;
        Ref<Text> Blacksmith::*bonusHealthText;
    };
    static const std::array<Kind, 5>& Kinds();

private:
    void ResetCards();  // every card back to its picture, without the click
    void SwitchTo(int kind);
    void UpgradeKind(int kind);
};

#pragma once
// The battle deck: for each of the five city kinds, which tier (if any) goes into battle. The deck is
// stored in five keys, shown as one slot per kind with the tier's picture and its price in command
// points, and handed to the deployment, which spawns the equipped tier and charges its price.
#include <array>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"

class AllySpawner;

class DeckSelector : public Component {
public:
    // --- fields, in declared order -------------------------------------------------------------------
    Ref<GameObject> infantrySelectionMenu, spearmanSelectionMenu, archerSelectionMenu, mageSelectionMenu,
        cavalrySelectionMenu;
    Ref<GameObject> unitSelectionButtonContainer, unitSelectionContainer, closeUnitMenusButton;
    Ref<Button> infantry1Button, infantry2Button, infantry3Button;
    Ref<Button> spearman1Button, spearman2Button, spearman3Button;
    Ref<Button> archer1Button, archer2Button, archer3Button;
    Ref<Button> mage1button, mage2button, mage3button;
    Ref<Button> cavalry1Button, cavalry2Button, cavalry3Button;
    Ref<GameObject> lockTier1InfantryImage, lockTier2InfantryImage, lockTier3InfantryImage;
    Ref<GameObject> lockTier1SpearmanImage, lockTier2SpearmanImage, lockTier3SpearmanImage;
    Ref<GameObject> lockTier1ArcherImage, lockTier2ArcherImage, lockTier3ArcherImage;
    Ref<GameObject> lockTier1MageImage, lockTier2MageImage, lockTier3MageImage;
    Ref<GameObject> lockTier1CavalryImage, lockTier2CavalryImage, lockTier3CavalryImage;
    Ref<Image> infantryIcon, spearmanIcon, archerIcon, mageIcon, cavalryIcon;
    std::string infantrySprite1, infantrySprite2, infantrySprite3;
    std::string spearmanSprite1, spearmanSprite2, spearmanSprite3;
    std::string archerSprite1, archerSprite2, archerSprite3;
    std::string mageSprite1, mageSprite2, mageSprite3;
    std::string cavalrySprite1, cavalrySprite2, cavalrySprite3;
    std::string noUnitSprite;
    Ref<Text> infantryCostText, spearmanCostText, archerCostText, mageCostText, cavalryCostText;
    int equippedInfantry = 0, equippedSpearman = 0, equippedArcher = 0, equippedMage = 0, equippedCavalry = 0;
    Ref<AllySpawner> allySpawner;

    // Deploy prices by tier (index 0: nothing equipped). Far above anything a battle accumulates, the
    // price of none keeps the kind's deploy control dark.
    static constexpr std::array<float, 4> kInfantryCost{99999, 18, 20, 22};
    static constexpr std::array<float, 4> kSpearmanCost{999999, 12, 13, 14};
    static constexpr std::array<float, 4> kArcherCost{999999, 18, 20, 22};
    static constexpr std::array<float, 4> kMageCost{999999, 21, 23, 25};
    static constexpr std::array<float, 4> kCavalryCost{999999, 30, 33, 36};

    void Start() override { CheckIfUnitItsResearched(); }

    // --- operations ----------------------------------------------------------------------------------
    void CheckIfUnitItsResearched();
    void CheckEquippedUnits();
    void EquipInfantry(int tier);
    void EquipSpearman(int tier);
    void EquipArcher(int tier);
    void EquipMage(int tier);
    void EquipCavalry(int tier);
    void OpenInfantrySelectionMenu();
    void OpenSpearmanSelectionMenu();
    void OpenArcherSelectionMenu();
    void OpenMageSelectionMenu();
    void OpenCavalrySelectionMenu();
    void CloseUnitMenus();
    void ShowUnitSelectionButtons();
    void EnableUnitSelection();
    void DisableUnitSelection();

private:
    enum Kind { Infantry, Spearman, Archer, Mage, Cavalry };
    struct Slot {
        Ref<GameObject>* menu;
        std::array<Ref<Button>*, 3> buttons;
        std::array<Ref<GameObject>*, 3> locks;
        Ref<Image>* icon;
        std::array<std::string*, 3> sprites;
        Ref<Text>* costText;
        const std::array<float, 4>* cost;
        const char* key;
        float AllySpawner::*price;
    };
    Slot SlotOf(Kind kind);
    void Equip(Kind kind, int tier);
    void OpenMenu(Kind kind);
    void Unlock(Kind kind, int tier);
};

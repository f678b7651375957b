/*
 * Keeps each unit kind's chosen tier in step between the store, the slot on screen and the
 * spawner's price. SlotOf turns a kind into a bundle of pointers to that kind's widgets, sprites,
 * price table, store key and spawner field, so the shared methods need no code per kind. A choice
 * runs from OpenMenu to Equip, which updates the slot, saves the tier, passes on the price and
 * closes the menus. CheckEquippedUnits sends the saved deck down the same path, while
 * CheckIfUnitItsResearched only opens up tiers.
 */
#include "military/DeckSelector.h"

#include "battle/AllySpawner.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {
// The price text of a tier: the whole number of command points it costs.
std::string PriceText(float price) { return Ui::FormatFloat(price); }
}  // namespace

// The bundle points at this component's own members and copies none of them, so writing through it
// changes the real widgets, and it must not outlive the component. The values are matched to
// Slot's fields by position, so a change in the order of those fields has to be repeated in each
// case.
DeckSelector::Slot DeckSelector::SlotOf(Kind kind) {
    switch (kind) {
        case Infantry:
            return {&infantrySelectionMenu,
                    {&infantry1Button, &infantry2Button, &infantry3Button},
                    {&lockTier1InfantryImage, &lockTier2InfantryImage, &lockTier3InfantryImage},
                    &infantryIcon,
                    {&infantrySprite1, &infantrySprite2, &infantrySprite3},
                    &infantryCostText,
                    &kInfantryCost,
                    RosterKeys::Infantry.equipped,
                    &AllySpawner::infantryCost};
        case Spearman:
            return {&spearmanSelectionMenu,
                    {&spearman1Button, &spearman2Button, &spearman3Button},
                    {&lockTier1SpearmanImage, &lockTier2SpearmanImage, &lockTier3SpearmanImage},
                    &spearmanIcon,
                    {&spearmanSprite1, &spearmanSprite2, &spearmanSprite3},
                    &spearmanCostText,
                    &kSpearmanCost,
                    RosterKeys::Spearman.equipped,
                    &AllySpawner::spearmanCost};
        case Archer:
            return {&archerSelectionMenu,
                    {&archer1Button, &archer2Button, &archer3Button},
                    {&lockTier1ArcherImage, &lockTier2ArcherImage, &lockTier3ArcherImage},
                    &archerIcon,
                    {&archerSprite1, &archerSprite2, &archerSprite3},
                    &archerCostText,
                    &kArcherCost,
                    RosterKeys::Archer.equipped,
                    &AllySpawner::archerCost};
        case Mage:
            return {&mageSelectionMenu,
                    {&mage1button, &mage2button, &mage3button},
                    {&lockTier1MageImage, &lockTier2MageImage, &lockTier3MageImage},
                    &mageIcon,
                    {&mageSprite1, &mageSprite2, &mageSprite3},
                    &mageCostText,
                    &kMageCost,
                    RosterKeys::Mage.equipped,
                    &AllySpawner::mageCost};
        case Cavalry:
        // Sharing the last case with the default means that every path returns a filled slot.
        default:
            return {&cavalrySelectionMenu,
                    {&cavalry1Button, &cavalry2Button, &cavalry3Button},
                    {&lockTier1CavalryImage, &lockTier2CavalryImage, &lockTier3CavalryImage},
                    &cavalryIcon,
                    {&cavalrySprite1, &cavalrySprite2, &cavalrySprite3},
                    &cavalryCostText,
                    &kCavalryCost,
                    RosterKeys::Cavalry.equipped,
                    &AllySpawner::cavalryCost};
    }
}

// The tier must be 1 to 3: it is turned into an array index without a check.
void DeckSelector::Unlock(Kind kind, int tier) {
    Slot slot = SlotOf(kind);
    Show(*slot.locks[static_cast<size_t>(tier - 1)], false);
    if (Button* b = slot.buttons[static_cast<size_t>(tier - 1)]->get()) b->interactable = true;
}

void DeckSelector::CheckIfUnitItsResearched() {
    // Tier 1 comes with the building; tiers 2 and 3 with their research. Nothing is locked here: a tier
    // whose condition fails keeps the layout's locked state.
    struct Rule {
        Kind kind;
        // Store keys, not values: the building's level opens tier 1, and the two research keys
        // open tiers 2 and 3.
        const char* buildingLevel;
        const char* tier2;
        const char* tier3;
    };
    static constexpr Rule kRules[] = {
        {Infantry, Buildings::Barracks.levelKey, RosterKeys::Infantry.tier2, RosterKeys::Infantry.tier3},
        {Spearman, Buildings::Barracks.levelKey, RosterKeys::Spearman.tier2, RosterKeys::Spearman.tier3},
        {Archer, Buildings::Archery.levelKey, RosterKeys::Archer.tier2, RosterKeys::Archer.tier3},
        {Mage, Buildings::MageTower.levelKey, RosterKeys::Mage.tier2, RosterKeys::Mage.tier3},
        {Cavalry, Buildings::Stables.levelKey, RosterKeys::Cavalry.tier2, RosterKeys::Cavalry.tier3},
    };
    // Each tier is tested on its own, so a researched tier 3 opens even when tier 2 is not
    // researched. With a Barracks at level 1 and only Infantry's tier 2 researched, Infantry gets
    // tiers 1 and 2 and Spearman gets tier 1.
    for (const Rule& rule : kRules) {
        if (SaveStore::GetInt(rule.buildingLevel, 0) > 0) Unlock(rule.kind, 1);
        if (SaveStore::GetInt(rule.tier2, 0) > 0) Unlock(rule.kind, 2);
        if (SaveStore::GetInt(rule.tier3, 0) > 0) Unlock(rule.kind, 3);
    }
}

// Tier 0 empties the slot and 1 to 3 fill it. Any other value changes neither the slot, the store
// nor the price, but the menus still close and the spawner is still called.
void DeckSelector::Equip(Kind kind, int tier) {
    if (tier >= 0 && tier <= 3) {
        Slot slot = SlotOf(kind);
        // Both branches name existing strings, so the reference binds to a member and no copy is
        // made. Sprites have no entry for tier 0, hence the shift by one.
        const std::string& sprite = tier == 0 ? noUnitSprite : *slot.sprites[static_cast<size_t>(tier - 1)];
        if (Image* icon = slot.icon->get()) icon->sprite = sprite;
        // The price table does have an entry for tier 0, so it is indexed by the tier itself:
        // Infantry at tier 2 takes infantrySprite2 from index 1 and the price 20 from index 2.
        float price = (*slot.cost)[static_cast<size_t>(tier)];
        if (Text* text = slot.costText->get()) text->text = tier == 0 ? "" : PriceText(price);
        SaveStore::SetInt(slot.key, tier);
        // The member pointer in the slot selects which of the spawner's price fields is set, so
        // tier 0 hands over the prohibitive price as well.
        if (AllySpawner* spawner = allySpawner.get()) spawner->*slot.price = price;
    }
    CloseUnitMenus();
    // This comes last, once the new tier is in the store and the new price is set.
    if (AllySpawner* spawner = allySpawner.get()) spawner->GetUnitSpawnIndex();
}

void DeckSelector::EquipInfantry(int tier) { Equip(Infantry, tier); }
void DeckSelector::EquipSpearman(int tier) { Equip(Spearman, tier); }
void DeckSelector::EquipArcher(int tier) { Equip(Archer, tier); }
void DeckSelector::EquipMage(int tier) { Equip(Mage, tier); }
void DeckSelector::EquipCavalry(int tier) { Equip(Cavalry, tier); }

// Loads the stored deck and equips it again, which also sets icons, price texts and spawner
// prices. An absent key reads as 0 and gives an empty slot. Every Equip call closes the unit
// menus, so a menu open at this moment does not stay open.
void DeckSelector::CheckEquippedUnits() {
    equippedInfantry = SaveStore::GetInt(RosterKeys::Infantry.equipped, 0);
    equippedSpearman = SaveStore::GetInt(RosterKeys::Spearman.equipped, 0);
    equippedArcher = SaveStore::GetInt(RosterKeys::Archer.equipped, 0);
    equippedMage = SaveStore::GetInt(RosterKeys::Mage.equipped, 0);
    equippedCavalry = SaveStore::GetInt(RosterKeys::Cavalry.equipped, 0);
    // Restoring does not ask whether the tier is still unlocked: the stored deck is the player's.
    EquipInfantry(equippedInfantry);
    // The order of these calls does not matter for the slots, since each one touches only its own
    // kind's widgets, key and price.
    EquipSpearman(equippedSpearman);
    EquipMage(equippedMage);
    EquipCavalry(equippedCavalry);
    EquipArcher(equippedArcher);
}

// Shows one kind's menu without hiding the others; CloseUnitMenus and ShowUnitSelectionButtons do
// that.
void DeckSelector::OpenMenu(Kind kind) {
    Show(*SlotOf(kind).menu, true);
    Show(unitSelectionButtonContainer, false);
    Show(closeUnitMenusButton, true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClickAudio();
}

void DeckSelector::OpenInfantrySelectionMenu() {
    OpenMenu(Infantry);
    Log("OpenInfantrySelectionMenu");
}
void DeckSelector::OpenSpearmanSelectionMenu() { OpenMenu(Spearman); }
void DeckSelector::OpenArcherSelectionMenu() { OpenMenu(Archer); }
void DeckSelector::OpenMageSelectionMenu() { OpenMenu(Mage); }
void DeckSelector::OpenCavalrySelectionMenu() { OpenMenu(Cavalry); }

void DeckSelector::CloseUnitMenus() {
    // No record is kept of which menu is open, so all five are hidden.
    for (Kind kind : {Infantry, Spearman, Archer, Mage, Cavalry}) Show(*SlotOf(kind).menu, false);
    Show(unitSelectionButtonContainer, true);
    Show(closeUnitMenusButton, false);
}

// Differs from CloseUnitMenus in leaving the close button as it is.
void DeckSelector::ShowUnitSelectionButtons() {
    Show(unitSelectionButtonContainer, true);
    for (Kind kind : {Infantry, Spearman, Archer, Mage, Cavalry}) Show(*SlotOf(kind).menu, false);
}

// Switches the selection container alone, so the active flags of the menus keep their values.
void DeckSelector::EnableUnitSelection() { Show(unitSelectionContainer, true); }
void DeckSelector::DisableUnitSelection() { Show(unitSelectionContainer, false); }

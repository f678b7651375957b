// scenes/KeepPanels.cpp — the keep with the city's defences (wall, wall archers, arrow towers) and the
// workshop with its chests.
#include <string>
#include <vector>

#include "city/CityBuilder.h"
#include "core/Vocabulary.h"
#include "military/KeepReseach.h"
#include "military/WorkshopResearch.h"
#include "scenes/CityPanels.h"
#include "scenes/MilitaryPanels.h"
#include "scenes/PanelLayout.h"

using namespace PanelLayout;

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// Chest prices in coins. A chest gives on average about 500 experience, 1050 wood, 52 metal or 25 gems;
// at the market's rates its worth is well above 1000 coins, so a chest is a good buy but one that asks
// for twenty minutes of a level-1 houses' income. Five cost four and a half: a bulk buy is worth making.
constexpr int kOneChestCost = 1000;
constexpr int kFiveChestsCost = 4500;

// The section's background lets the sheet show through at 0.6 opacity; the covers below use 0.94,
// so what lies under a lock is barely visible and their light text stays readable.
constexpr Color kSectionColor{0.98f, 0.95f, 0.86f, 0.6f};
constexpr Color kLockColor{0.22f, 0.17f, 0.12f, 0.94f};

// One reward icon: its look and its caption.
struct IconLook {
    // Prefix of the icon object's name: AddIcons appends "Icon", so "Food" makes "FoodIcon". The
    // text the player reads is the caption.
    const char* name;
    const char* caption;
    Color color;
    const char* icon;  // the game's icon of what it gives, or "" (the blacksmith's dust has none)
};
// In the order of the workshop's icon fields: food, coins, wood, gems, experience, metal, dust.
constexpr IconLook kIcons[7] = {
    {"Food", "Food", {0.55f, 0.62f, 0.28f, 1}, Keys::Food},
    {"Coins", "Coins", {0.85f, 0.68f, 0.2f, 1}, Keys::Coins},
    {"Wood", "Wood", {0.55f, 0.36f, 0.2f, 1}, Keys::Wood},
    {"Gems", "Gems", {0.25f, 0.6f, 0.62f, 1}, Keys::Gems},
    {"Exp", "Hero experience", {0.6f, 0.35f, 0.6f, 1}, "experience"},
    {"Metal", "Metal", {0.45f, 0.5f, 0.58f, 1}, Keys::UpgradeMaterials},
    {"Dust", "Dust", {0.7f, 0.7f, 0.75f, 1}, ""},
};

// ---- keep layout --------------------------------------------------------------------------------------

struct SectionSpec {
    const char* name;
    // Must point to a string even when there is nothing to say, since AddSection reads its first
    // character to decide whether to build the placeholder.
    const char* opens;  // what the placeholder says while the section is closed; empty: always open
    // Used only in landscape, where the sections stand in a row at one height; upright they stack
    // in a column at x = 0 and portraitY takes over.
    float x;            // landscape centre
    float portraitY;    // upright centre
};

// What AddSection hands back so the caller can bind the pieces to its component. The pointers only
// refer to objects living under the page. statB is null for a section with one stat, and
// unresearched is null for one that is always open, so a caller may dereference those two only if
// it asked for them.
struct SectionParts {
    GameObject* section;
    Text* level;
    Text* statA;
    Text* statB;
    Text* price;
    Button* upgrade;
    GameObject* lock;
    GameObject* unresearched;
};

// The row's centres are 480 apart (-480, 0, 480), so a width of 440 leaves gaps of 40. Upright the
// centres are 310 apart (345, 35, -275), so a height of 290 leaves gaps of 20. Change a size and
// the centres in BuildKeepPanel must follow.
constexpr Vec2 kSectionSize{440, 400};
constexpr Vec2 kPortraitSectionSize{960, 290};

// Builds one defence's section and its covers. The texts, price and button are children of the
// background, while the lock and the placeholder are its siblings on the page, so they can be
// shown while the section itself is hidden. They are made after the background because later
// siblings draw on top.
SectionParts AddSection(GameObject& page, const SectionSpec& spec, const std::string& label,
                        std::function<void()> upgrade, bool twoStats) {
    // The empty braces null the pointers, which is what marks the optional parts as absent when
    // the branches below skip them.
    SectionParts parts{};
    Box box = At({spec.x, -25}, kSectionSize);
    Box portrait = At({0, spec.portraitY}, kPortraitSectionSize);
    Image& bg = AddImage(page, std::string(spec.name) + "Section", box, kSectionColor);
    InPortrait(bg, portrait);
    GameObject& s = bg.gameObject();
    parts.section = &s;
    // Makes an empty line of text with a place for either orientation; the words are filled in
    // later through the component's fields. Upright the lines keep to the left half (centre -250,
    // width 420, so -460 to -40), leaving the right half to the button.
    auto text = [&](const char* name, Vec2 at, Vec2 portraitAt, float size, bool bold) {
        Text& t = InPortrait(AddText(s, name, "", At(at, {400, 50}), size), At(portraitAt, {420, 50}));
        t.bold = bold;
        return &t;
    };
    parts.level = text("LevelText", {0, 160}, {-250, 100}, 40, true);
    parts.statA = text("StatA", {0, 105}, {-250, 45}, 34, false);
    if (twoStats) parts.statB = text("StatB", {0, 55}, {-250, -5}, 34, false);
    parts.price = &AddFigure(s, "Price", "Upgrade, coins:", {40, 0}, {-230, -65}, 260, 140, 32);
    Button& b =
        AddButton(s, "Upgrade", "Upgrade", At({0, -120}, {360, kFingertip}), label, std::move(upgrade));
    // Upright the button moves beside the texts instead of under them: centred at 250 and 360
    // wide, it runs from 70 to 430, inside the section's half-width of 480.
    InPortrait(b, At({250, 0}, {360, kFingertip}));
    // At its ceiling the lock tells why; short of coins the press does.
    SayWhatItLacks(b, {{Keys::Coins, Ref<Text>(*parts.price)}}, "Upgrade the keep first");
    parts.upgrade = &b;

    // Drawn over the section: at the ceiling the lock (its control stops answering too); while the keep
    // is too low, the note of what opens it, in place of the hidden section.
    Image& lock = AddImage(page, std::string(spec.name) + "Lock", box, kLockColor);
    // The cover takes the same two boxes as the section, so it lies exactly over it either way up.
    // A new place for the section has to reach its covers too.
    InPortrait(lock, portrait);
    InPortrait(AddText(lock.gameObject(), "Text", "At its ceiling: raise the keep to go further",
                       At({0, 0}, {400, 200}), 36, Palette::Light),
               At({0, 0}, {900, 200}));
    lock.gameObject().SetActive(false);
    parts.lock = &lock.gameObject();
    // Tests for an empty string, not a null pointer. The wall passes "" and gets no placeholder;
    // the archers and towers pass a sentence and do.
    if (*spec.opens) {
        Image& closed = AddImage(page, std::string(spec.name) + "Unresearched", box, kLockColor);
        InPortrait(closed, portrait);
        InPortrait(
            AddText(closed.gameObject(), "Text", spec.opens, At({0, 0}, {400, 200}), 36, Palette::Light),
            At({0, 0}, {900, 200}));
        closed.gameObject().SetActive(false);
        parts.unresearched = &closed.gameObject();
    }
    return parts;
}

}  // namespace

// Adds the KeepReseach component first, then builds its two faces, the offer to build and the
// built keep, binding texts, buttons and covers to its fields as they are made. The buttons call
// back into the component through one Ref, so the state and the rules stay there and this function
// only lays out and wires.
void BuildKeepPanel(GameObject& panel, CityContext& /*city*/) {
    KeepReseach& k = panel.Add<KeepReseach>();
    Ref<KeepReseach> self(k);
    GameObject& sheet = SheetOf(panel);

    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build,
             "The keep commands the city's defences: the wall, the archers on it and the arrow towers.", 200,
             300);
    AddButton(build, "BuildButton", "Build", kMainControlBox, "KeepReseach.Build",
              On(self, &KeepReseach::Build));
    k.unbuiltPanel = Ref<GameObject>(build);

    GameObject& built =
        InPortrait(AddUi(sheet, "Built", At({0, 0}, kSheetSize)), At({0, 0}, kPortraitSheetSize));
    built.SetActive(false);
    k.builtPanel = Ref<GameObject>(built);
    // The page's title doubles as the level line: it has no fixed wording here, and the component
    // gets it as keepLevelText.
    k.keepLevelText = Ref<Text>(AddPageTitle(built));
    k.currentCoinsText =
        Ref<Text>(AddFigure(built, "Coins", "Your coins:", {-300, 265}, {-250, 600}, 220, 200, 34));
    k.currentWoodText =
        Ref<Text>(AddFigure(built, "Wood", "Your wood:", {300, 265}, {250, 600}, 220, 200, 34));
    k.upgradePowerText = Ref<Text>(InPortrait(
        AddText(built, "Power", "", At({0, 215}, {900, 50}), 38, Palette::Wood), At({0, 540}, {900, 50})));
    k.upgradePowerText->bold = true;

    // The wall is open from the start and shows only its hit points, so this call leaves statB and
    // unresearched null; the bindings below take neither from it.
    SectionParts wall = AddSection(built, {"Wall", "", -480, 345}, "KeepReseach.UpgradeWall",
                                   On(self, &KeepReseach::UpgradeWall), false);
    SectionParts archers =
        AddSection(built, {"Archers", "Wall archers open with keep lv 2", 0, 35},
                   "KeepReseach.UpgradeArchers", On(self, &KeepReseach::UpgradeArchers), true);
    SectionParts towers =
        AddSection(built, {"Towers", "Arrow towers open with keep lv 3", 480, -275},
                   "KeepReseach.UpgradeTowers", On(self, &KeepReseach::UpgradeTowers), true);
    k.wallSection = Ref<GameObject>(*wall.section);
    k.wallLevelText = Ref<Text>(*wall.level);
    k.wallHpText = Ref<Text>(*wall.statA);
    k.upgradeWallCostText = Ref<Text>(*wall.price);
    k.upgradeWallButton = Ref<Button>(*wall.upgrade);
    k.wallLockImage = Ref<GameObject>(*wall.lock);
    k.archerSection = Ref<GameObject>(*archers.section);
    k.archerLevelText = Ref<Text>(*archers.level);
    // For archers and towers alike the first stat line is the damage and the second the count.
    // Both are plain Text, so swapping them would compile and show the figures under the wrong
    // meaning.
    k.archerDmgText = Ref<Text>(*archers.statA);
    k.archerCountText = Ref<Text>(*archers.statB);
    k.upgradeArchersCostText = Ref<Text>(*archers.price);
    k.upgradeArchersButton = Ref<Button>(*archers.upgrade);
    k.archerLockImage = Ref<GameObject>(*archers.lock);
    // This dereference relies on the non-empty "opens" sentence given to AddSection above.
    // Emptying that sentence would leave the pointer null here; the towers' line below depends on
    // theirs in the same way.
    k.unresearchedArcherImage = Ref<GameObject>(*archers.unresearched);
    k.towerSection = Ref<GameObject>(*towers.section);
    k.towerLevelText = Ref<Text>(*towers.level);
    k.towerDamageText = Ref<Text>(*towers.statA);
    k.towerCountText = Ref<Text>(*towers.statB);
    k.upgradeTowerCostText = Ref<Text>(*towers.price);
    k.upgradeTowersButton = Ref<Button>(*towers.upgrade);
    k.towerLockImage = Ref<GameObject>(*towers.lock);
    k.unresearchedTowerImage = Ref<GameObject>(*towers.unresearched);

    // The keep's own upgrade, once the defence power reaches what its level asks.
    k.coinsUpgradeKeepCostText = Ref<Text>(
        AddFigure(built, "KeepCoins", "Keep upgrade, coins:", {-300, -300}, {-60, -500}, 360, 160, 34));
    k.woodUpgradeKeepCostText =
        Ref<Text>(AddFigure(built, "KeepWood", "wood:", {-300, -360}, {-60, -560}, 360, 160, 34));
    k.upgradeKeepButton = Ref<Button>(
        InPortrait(AddButton(built, "UpgradeKeep", "Upgrade keep", At({420, -330}, {440, kFingertip}),
                             "KeepReseach.Upgrade", On(self, &KeepReseach::Upgrade)),
                   At({0, -700}, {600, kFingertip})));
    // Has to come after the button and both price texts are bound, since it reads them back from
    // the component's fields. Each currency key is paired with the text that shows its price.
    SayWhatItLacks(*k.upgradeKeepButton,
                   {{Keys::Coins, k.coinsUpgradeKeepCostText}, {Keys::Wood, k.woodUpgradeKeepCostText}},
                   "Raise the defence power first");

    // Hung on the panel rather than on either page, so hiding the unbuilt or the built page does
    // not take the way out with it.
    AddCloseButton(panel, "KeepReseach.CloseKeep", On(self, &KeepReseach::CloseKeep));
}

// ---- workshop -----------------------------------------------------------------------------------------

namespace {

// The seven reward icons of one place, all hidden; returns them in the order of kIcons.
std::vector<GameObject*> AddIcons(GameObject& parent, Box box, Box portrait) {
    // The icons share one place and lie on top of each other, so a reveal is meant to show a
    // single one. The vector keeps the order of kIcons, and callers match it to the component's
    // fields by index alone.
    std::vector<GameObject*> icons;
    for (const IconLook& look : kIcons) {
        Image& icon = AddImage(parent, std::string(look.name) + "Icon", box, look.color);
        InPortrait(icon, portrait);
        // What it gives drawn above its name.
        const bool drawn = *look.icon != 0;
        // With a figure, the caption takes the bottom 42% of the box, 8 above its edge; without
        // one it is centred over nearly the whole box. For the single chest's 420 by 240 box that
        // is 400 by about 101 against 400 by 220.
        Text& caption = AddText(icon.gameObject(), "Caption", look.caption,
                                drawn ? Box{{0.5f, 0}, {0, 8}, {box.size.x - 20, box.size.y * 0.42f}}
                                      : At({0, 0}, {box.size.x - 20, box.size.y - 20}),
                                34, Palette::Light);
        caption.bold = true;
        if (drawn) {
            // The figure is a square of half the box's height unless the width is tighter: 120 for
            // a 420 by 240 box, 110 for 250 by 220. It hangs from the caption's top edge, raised
            // by its own side plus 4, which leaves a gap of 4 between the two.
            const float side = std::min(box.size.x - 20, box.size.y * 0.5f);
            AddIcon(caption.gameObject(), "Figure", look.icon, {{0.5f, 1}, {0, side + 4}, {side, side}});
        }
        icon.gameObject().SetActive(false);
        icons.push_back(&icon.gameObject());
    }
    return icons;
}

}  // namespace

// Adds the WorkshopResearch component and builds four pages on one sheet: the offer to build, the
// built workshop, the reveal of one chest and the reveal of five. Reward icons go to the
// component's fields through tables of pointers that run in the order of kIcons, so a new kind of
// reward needs an entry at the same position in kIcons and in both tables, and the counts of 7
// raised. City is needed only for the close button.
void BuildWorkshopPanel(GameObject& panel, CityContext& city) {
    WorkshopResearch& w = panel.Add<WorkshopResearch>();
    // The component charges from these fields while the buy buttons' captions are written from the
    // same constants, so the price shown and the price held start out equal.
    w.oneChestCost = kOneChestCost;
    w.fiveChestsCost = kFiveChestsCost;
    Ref<WorkshopResearch> self(w);
    GameObject& sheet = SheetOf(panel);

    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build, "A workshop makes chests, each holding hero experience, wood, metal or gems.", 200, 300);
    w.upgradeButton = {
        Ref<Button>(AddButton(build, "BuildButton", "Build", kMainControlBox, "WorkshopResearch.Upgrade",
                              On(self, &WorkshopResearch::Upgrade)))};

    GameObject& built = AddPage(sheet, "Built");
    w.chestCountText = Ref<Text>(AddFigure(built, "Chests", "Chests:", {0, 290}, {0, 610}));
    w.coinsAmountText = Ref<Text>(AddFigure(built, "Coins", "Your coins:", {0, 225}, {0, 545}));
    AddPitch(built, "Each chest holds hero experience, wood, metal or gems.", 130, 420);
    // The four controls form two rows of two in landscape, 540 wide at x = -290 and 290 with a gap
    // of 40. Upright they make one column at 240, 70, -140 and -310, where the wider middle step
    // sets buying apart from opening.
    auto control = [&](const char* name, const std::string& caption, Vec2 at, float portraitY,
                       const std::string& label, std::function<void()> op) {
        return Ref<Button>(InPortrait(
            AddButton(built, name, caption, At(at, {540, kFingertip}), label, std::move(op), false),
            At({0, portraitY}, {720, kFingertip})));
    };
    w.openChestButton = control("Open1", "Open a chest", {-290, -20}, 240, "WorkshopResearch.OpenChest",
                                On(self, &WorkshopResearch::OpenChest));
    w.open5ChestsButton = control("Open5", "Open five chests", {290, -20}, 70, "WorkshopResearch.Open5ChestS",
                                  On(self, &WorkshopResearch::Open5ChestS));
    w.buy1chestButton =
        control("Buy1", "Buy 1 chest: " + std::to_string(kOneChestCost) + " coins", {-290, -210}, -140,
                "WorkshopResearch.Purchase1Chest", On(self, &WorkshopResearch::Purchase1Chest));
    w.buy5chestsButton =
        control("Buy5", "Buy 5 chests: " + std::to_string(kFiveChestsCost) + " coins", {290, -210}, -310,
                "WorkshopResearch.Purchase5Chests", On(self, &WorkshopResearch::Purchase5Chests));

    // One chest's reveal.
    GameObject& one = AddPage(sheet, "OpenChest");
    InPortrait(AddText(one, "Title", "The chest held", At({0, 260}, {800, 70}), 50), At({0, 500}, {800, 70}))
        .bold = true;
    auto icons = AddIcons(one, At({0, 60}, {420, 240}), At({0, 200}, {600, 300}));
    // Must follow kIcons entry by entry: food, coins, wood, gems, experience, metal, dust. The
    // fields have one type, so a swapped pair would compile and reveal the wrong picture for a
    // reward.
    Ref<GameObject>* single[7] = {&w.foodIcon,
                                  &w.coinsIcon,
                                  &w.woodIcon,
                                  &w.gemsIcon,
                                  &w.expIcon,
                                  &w.blacksmithUpgradeMaterialsIcon,
                                  &w.blacksmithUpgradeDustIcon};
    for (size_t i = 0; i < 7; ++i) *single[i] = Ref<GameObject>(*icons[i]);
    w.resourceAmountText = Ref<Text>(InPortrait(
        AddText(one, "Amount", "", At({0, -130}, {500, 80}), 60, Palette::Wood), At({0, -100}, {500, 80})));
    w.resourceAmountText->bold = true;
    // The 1 tells Collect which reveal is being closed, and the label carries it too, which keeps
    // this button's label distinct from the five-chest one.
    AddButton(one, "Collect", "Collect", kMainControlBox, Ui::Label("WorkshopResearch", "Collect", 1),
              On(self, &WorkshopResearch::Collect, 1));
    w.openChestPanel = Ref<GameObject>(one);

    // Five chests' reveal: five places, each drawn and credited on its own.
    GameObject& five = AddPage(sheet, "Open5Chests");
    InPortrait(AddText(five, "Title", "The chests held", At({0, 260}, {800, 70}), 50),
               At({0, 620}, {800, 70}))
        .bold = true;
    // The same order as the single reveal, but each entry is a list that gains one icon per place.
    std::vector<Ref<GameObject>>* lists[7] = {&w._5foodIcon,
                                              &w._5coinsIcon,
                                              &w._5woodIcon,
                                              &w._5gemsIcon,
                                              &w._5expIcon,
                                              &w._5blacksmithUpgradeMaterialsIcon,
                                              &w._5blacksmithUpgradeDustIcon};
    for (int place = 0; place < 5; ++place) {
        // Landscape places run left to right at -540, -270, 0, 270 and 540, so icons 250 wide
        // stand 20 apart. Upright they run down from 440 to -400 in steps of 210, 30 more than the
        // icons' height of 180.
        float x = -540.f + 270.f * static_cast<float>(place);
        float portraitY = 440.f - 210.f * static_cast<float>(place);
        // The five holders have the same centred box; what sets the places apart is the offset
        // given to the icons and the amount inside them.
        GameObject& spot = AddUi(five, "Place" + std::to_string(place), At({0, 0}, {1400, 720}));
        InPortrait(spot, At({0, 0}, {1000, 1400}));
        auto placeIcons = AddIcons(spot, At({x, 60}, {250, 220}), At({-180, portraitY}, {420, 180}));
        // Appending in place order makes the list index the place: the third entry of _5woodIcon
        // is the wood icon of the third chest, beside the third entry of _5resourceAmountText.
        // Building the places in another order would break that match.
        for (size_t i = 0; i < 7; ++i) lists[i]->push_back(Ref<GameObject>(*placeIcons[i]));
        Text& amount = InPortrait(AddText(spot, "Amount", "", At({x, -110}, {250, 70}), 50, Palette::Wood),
                                  At({200, portraitY}, {400, 70}));
        amount.bold = true;
        w._5resourceAmountText.push_back(Ref<Text>(amount));
    }
    AddButton(five, "Collect", "Collect", kMainControlBox, Ui::Label("WorkshopResearch", "Collect", 5),
              On(self, &WorkshopResearch::Collect, 5));
    w.open5ChestsPanel = Ref<GameObject>(five);

    // The unbuilt page comes first and the built one second; the component knows them only by
    // position.
    w.researchPanel = {Ref<GameObject>(build), Ref<GameObject>(built)};
    AddBuildingPanelClose(panel, city, 7);
}

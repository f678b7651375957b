// scenes/BlacksmithPanel.cpp — the blacksmith: five kinds' cards with their damage and health marks,
// the upgrade of the selected kind, and the blacksmith's own upgrade once every kind fills its band.
#include <cctype>
#include <string>

#include "city/CityBuilder.h"
#include "core/Vocabulary.h"
#include "military/Blacksmith.h"
#include "platform/Audio.h"
#include "scenes/CityPanels.h"
#include "scenes/MilitaryPanels.h"
#include "scenes/PanelLayout.h"

using namespace PanelLayout;

namespace {

// ---- tables -------------------------------------------------------------------------------------------

struct KindLook {
    // Used three ways: the caption on the card's select control, the start of the card object's
    // name, and, in lower case, the icon of its picture. Changing the wording therefore changes
    // the icon asked for as well.
    const char* name;
    Color color;
    // Pointers to members, so one loop can bind each card to its own pair of operations on the
    // same Blacksmith component.
    void (Blacksmith::*select)();
    void (Blacksmith::*upgrade)();
    // These two strings only go into the controls' labels and nothing ties them to the pointers
    // above, so renaming an operation means changing its string by hand.
    const char* selectName;
    const char* upgradeName;
};
// Read by the same index as Blacksmith::Kinds(), so the two orders must agree. Entry 2 gives the
// Archer card its caption and operations while kinds[2] says which Blacksmith fields receive its
// widgets; reordering one table alone would cross two kinds.
const KindLook kKinds[5] = {
    {"Infantry",
     {0.45f, 0.38f, 0.3f, 1},
     &Blacksmith::VoidSwitchToUpgradeInfantry,
     &Blacksmith::UpgradeInfantry,
     "VoidSwitchToUpgradeInfantry",
     "UpgradeInfantry"},
    {"Spearman",
     {0.38f, 0.42f, 0.3f, 1},
     &Blacksmith::VoidSwitchToUpgradeSpearman,
     &Blacksmith::UpgradeSpearman,
     "VoidSwitchToUpgradeSpearman",
     "UpgradeSpearman"},
    {"Archer",
     {0.3f, 0.42f, 0.3f, 1},
     &Blacksmith::VoidSwitchToUpgradeArcher,
     &Blacksmith::UpgradeArcher,
     "VoidSwitchToUpgradeArcher",
     "UpgradeArcher"},
    {"Cavalry",
     {0.5f, 0.33f, 0.22f, 1},
     &Blacksmith::VoidSwitchToUpgradeCavalry,
     &Blacksmith::UpgradeCavalry,
     "VoidSwitchToUpgradeCavalry",
     "UpgradeCavalry"},
    {"Mage",
     {0.32f, 0.3f, 0.5f, 1},
     &Blacksmith::VoidSwitchToUpgradeMage,
     &Blacksmith::UpgradeMage,
     "VoidSwitchToUpgradeMage",
     "UpgradeMage"},
};

// The anvil's ring when a piece of work is done: the building-finished clip.
constexpr const char* kUpgradeAudio = Cues::FinishBuilding;

// Half transparent, so an unlit slot stays visible on the card but fainter than a lit mark.
constexpr Color kMarkOff{0.55f, 0.5f, 0.42f, 0.5f};
constexpr Color kMarkOn = Palette::Gold;
constexpr Color kCardColor{0.86f, 0.79f, 0.64f, 1};

// ---- layout -------------------------------------------------------------------------------------------

constexpr Vec2 kCardSize{260, 500};
constexpr Vec2 kPortraitCardSize{320, 500};
// Centres run from -560 to 560 in steps of 280; with cards 260 wide that leaves 20 between
// neighbours.
Vec2 CardAt(int i) { return {-560.f + 280.f * static_cast<float>(i), -20}; }
// Three cards above and two below, the lower pair centred under the gaps: x is -340, 0, 340, then
// -170 and 170. Cards of 320 by 500 keep 20 between them both ways, since the rows are 520 apart.
Vec2 PortraitCardAt(int i) {
    return i < 3 ? Vec2{-340.f + 340.f * static_cast<float>(i), 250} : Vec2{i == 3 ? -170.f : 170.f, -270};
}

// A stat's row: its caption, its bonus text, and five marks over five unlit ones.
Ref<Text> AddStatRow(GameObject& card, const std::string& stat, float y,
                     std::vector<Ref<GameObject>>& marks) {
    AddText(card, stat + "Caption", stat, At({-55, y}, {140, 40}), 30, Palette::Ink, TextAlign::MiddleLeft);
    Text& bonus =
        AddText(card, stat + "Bonus", "", At({65, y}, {120, 40}), 32, Palette::Wood, TextAlign::MiddleRight);
    bonus.bold = true;
    for (int j = 0; j < 5; ++j) {
        // Marks centre on x = -100, -50, 0, 50, 100, 38 below the caption's line; at 40 wide they
        // keep 10 between them.
        Box box = At({-100.f + 50.f * static_cast<float>(j), y - 38}, {40, 20});
        AddImage(card, stat + "Slot" + std::to_string(j), box, kMarkOff).raycastTarget = false;
        // Takes the very box of its slot and is added after it, so switching the mark on covers
        // the unlit one and switching it off shows it again.
        Image& mark = AddImage(card, stat + "Mark" + std::to_string(j), box, kMarkOn);
        mark.raycastTarget = false;
        mark.gameObject().SetActive(false);
        // Appended from left to right, so the index in the list is the mark's place in the row.
        // The list is not cleared here and must come in empty.
        marks.push_back(Ref<GameObject>(mark.gameObject()));
    }
    return Ref<Text>(bonus);
}

}  // namespace

void BuildBlacksmithPanel(GameObject& panel, CityContext& /*city*/) {
    Blacksmith& b = panel.Add<Blacksmith>();
    // The controls below bind their operations through this handle, so the component has to be
    // added before any of them is built.
    Ref<Blacksmith> self(b);
    b.audioSource = Ref<AudioSource>(panel.Add<AudioSource>());
    b.upgradeAudio = kUpgradeAudio;
    GameObject& sheet = SheetOf(panel);

    // Page 0: the build, at its fixed price.
    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build,
             "A blacksmith forges better arms and armour: each level of a soldier kind adds a tenth to its "
             "damage or health.",
             200, 300);
    b.buildBlacksmithCoinsCostText =
        Ref<Text>(AddFigure(build, "BuildCoinsCost", "Coins:", {0, 40}, {0, 60}));
    b.buildBlacksmithWoodCostText = Ref<Text>(AddFigure(build, "BuildWoodCost", "Wood:", {0, -30}, {0, -10}));
    b.buildBlacksmithButton =
        Ref<Button>(AddButton(build, "BuildButton", "Build", kMainControlBox, "Blacksmith.BuildBlacksmith",
                              On(self, &Blacksmith::BuildBlacksmith)));

    // Page 1: the whole sheet below the title.
    GameObject& built =
        InPortrait(AddUi(sheet, "Built", At({0, 0}, kSheetSize)), At({0, 0}, kPortraitSheetSize));
    // Both pages share the sheet, so this one starts hidden and the build page is what shows
    // first.
    built.SetActive(false);
    b.blacksmithLevelText = Ref<Text>(AddPageTitle(built));
    // The four stocks stand in one row in landscape, 350 apart from -525 to 525, and two by two
    // upright.
    b.coinsText = Ref<Text>(AddFigure(built, "Coins", "Coins:", {-525, 265}, {-250, 600}, 150, 170, 34));
    b.woodText = Ref<Text>(AddFigure(built, "Wood", "Wood:", {-175, 265}, {250, 600}, 150, 170, 34));
    b.upgradeMaterialsText =
        Ref<Text>(AddFigure(built, "Metal", "Metal:", {175, 265}, {-250, 545}, 150, 170, 34));
    b.upgradeDustText = Ref<Text>(AddFigure(built, "Dust", "Dust:", {525, 265}, {250, 545}, 150, 170, 34));

    const auto& kinds = Blacksmith::Kinds();
    for (int i = 0; i < 5; ++i) {
        const KindLook& look = kKinds[i];
        const Blacksmith::Kind& kind = kinds[static_cast<size_t>(i)];
        GameObject& card =
            InPortrait(AddImage(built, std::string(look.name) + "Card", At(CardAt(i), kCardSize), kCardColor)
                           .gameObject(),
                       At(PortraitCardAt(i), kPortraitCardSize));
        Button& select = AddButton(card, "Select", look.name, At({0, 176}, {250, kFingertip}),
                                   Ui::Label("Blacksmith", look.selectName), On(self, look.select), false);
        select.gameObject().Get<Image>()->color = look.color;
        // The member access binds tighter than the pointer-to-member operator, so this reads as
        // b.*(kind.switchButton): the table entry names a field and the button is stored in that
        // field of b.
        b.*kind.switchButton = Ref<Button>(select);
        b.*kind.bonusDamageText = AddStatRow(card, "Damage", 78, b.*kind.damageMarks);
        b.*kind.bonusHealthText = AddStatRow(card, "Health", 8, b.*kind.healthMarks);

        // The lower part: the kind's picture until it is selected, then its upgrade or its maxed mark.
        Box lower = At({0, -150}, {250, 200});
        // Picture, upgrade part and maxed mark all use the same lower box, so just one of them
        // should be active at a time; the picture is the one left on here.
        Image& picture = AddImage(card, "Picture", lower, look.color);
        std::string icon = look.name;
        // "Archer" becomes "archer". The cast to unsigned char is there because std::tolower is
        // undefined for negative values other than EOF.
        for (char& c : icon) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        AddIcon(picture.gameObject(), "Figure", icon, At({0, 42}, {96, 96}));
        AddText(picture.gameObject(), "Hint", "Tap the name to upgrade", At({0, -50}, {230, 90}), 30,
                Palette::Light);
        b.*kind.unitImage = Ref<GameObject>(picture.gameObject());

        GameObject& part = AddUi(card, "UpgradePart", lower);
        // Unlike the fields reached through kind, the two cost lists are plain vectors filled in
        // loop order, so entry i belongs to kind i; a card skipped or built out of turn would
        // shift the prices after it.
        b.coinsUpgradeCostText.push_back(
            Ref<Text>(AddFigure(part, "Coins", "Coins:", {-10, 98}, 110, 110, 28)));
        b.upgradeMaterialsUpgradeCostText.push_back(
            Ref<Text>(AddFigure(part, "Metal", "Metal:", {-10, 64}, 110, 110, 28)));
        Button& up = AddButton(part, "Upgrade", "Upgrade", At({0, -24}, {240, kFingertip}),
                               Ui::Label("Blacksmith", look.upgradeName), On(self, look.upgrade), false);
        // Pairs each stock's key with the text showing its price. back() is this card's own text
        // only because both were pushed just above, so this has to stay inside the same pass.
        SayWhatItLacks(up, {{Keys::Coins, b.coinsUpgradeCostText.back()},
                            {Keys::UpgradeMaterials, b.upgradeMaterialsUpgradeCostText.back()}});
        b.*kind.upgradeButton = Ref<Button>(up);
        part.SetActive(false);
        b.*kind.upgradePart = Ref<GameObject>(part);

        Image& maxed = AddImage(card, "Maxed", lower, Palette::Wood);
        AddText(maxed.gameObject(), "Text", "Maxed for this blacksmith level", At({0, 0}, {230, 160}), 30,
                Palette::Light);
        maxed.gameObject().SetActive(false);
        b.*kind.maxedImage = Ref<GameObject>(maxed.gameObject());
    }

    // The blacksmith's own upgrade, offered once every kind has filled the band.
    GameObject& band =
        InPortrait(AddUi(built, "BuildingUpgrade", At({0, -355}, {1460, 150})), At({0, -650}, {1000, 300}));
    b.upgradeBuildingCoinsText =
        Ref<Text>(AddFigure(band, "Coins", "Next band, coins:", {-330, 30}, {-60, 100}, 340, 160, 34));
    b.upgradeBuildingWoodText =
        Ref<Text>(AddFigure(band, "Wood", "wood:", {-330, -30}, {-60, 40}, 340, 160, 34));
    b.buildingUpgradeButton = Ref<Button>(
        InPortrait(AddButton(band, "Upgrade", "Upgrade blacksmith", At({400, 0}, {520, kFingertip}),
                             "Blacksmith.UpgradeBlacksmith", On(self, &Blacksmith::UpgradeBlacksmith)),
                   At({0, -70}, {600, kFingertip})));
    // Dereferences the button and copies both cost texts' handles, so it must follow the three
    // assignments above.
    SayWhatItLacks(*b.buildingUpgradeButton,
                   {{Keys::Coins, b.upgradeBuildingCoinsText}, {Keys::Wood, b.upgradeBuildingWoodText}});
    band.SetActive(false);
    b.upgradeBuildingButtonGO = Ref<GameObject>(band);

    // Order matters: index 0 is the build page and index 1 the built one, as the page numbers
    // above have it.
    b.researchPanel = {Ref<GameObject>(build), Ref<GameObject>(built)};
    AddCloseButton(panel, "Blacksmith.Close", On(self, &Blacksmith::Close));
}

// scenes/ResearchPanels.cpp — the research buildings of the city (barracks, archery range, stables and
// mage tower) with their unit cards and research slots, and the temple and the library.
#include <string>
#include <vector>

#include "city/CityBuilder.h"
#include "military/ArcheryResearch.h"
#include "military/BarracksResearch.h"
#include "military/LibraryResearch.h"
#include "military/MageTowerResearch.h"
#include "military/MilitaryResearch.h"
#include "military/StablesResearch.h"
#include "military/TempleResearch.h"
#include "scenes/CityPanels.h"
#include "scenes/MilitaryPanels.h"
#include "scenes/PanelLayout.h"

using namespace PanelLayout;

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// Research prices in coins, [0] the first slot (tier 2) and [1] the second (tier 3; the barracks: the
// spearman's tier 2). Tier 2 costs about a third of the keep's next level, so the first day's army gets
// its second tier before the 20th wave and there is something to buy between two keep levels; tier 3
// opens only from building level 2 and costs about twice tier 2. Riders and mages, the stronger kinds,
// cost more than foot soldiers. (At 1000 / 1200 / 1500 / 1800 for tier 2 a careful player waited over
// ten minutes for its next purchase on the second day, and lost one fight in five of waves 6 to 20.)
struct ResearchPrices {
    int slot2, slot21;
};
constexpr ResearchPrices kBarracksResearch{500, 900};  // the spearman's tier 2 dearer: it stops riders
constexpr ResearchPrices kArcheryResearch{900, 1800};
constexpr ResearchPrices kStablesResearch{1000, 2000};
constexpr ResearchPrices kMageTowerResearch{1200, 2400};

// The temple's build control asks exactly what building it charges (100 coins, 100 wood), so a lit
// control is always affordable and the price shown is the price paid.
constexpr int kTempleCoinsCost = TempleResearch::kBuildCoins, kTempleWoodCost = TempleResearch::kBuildWood;
// The library is built free, so its build control asks for nothing.
constexpr int kLibraryCoinsCost = 0, kLibraryWoodCost = 0;

// A unit card: the kind and tier it shows, what its statistics side says, and which research slot
// unlocks it (-1: available once the building stands).
struct UnitCard {
    const char* name;
    const char* about;
    Color color;
    int slot;
    const char* icon;  // the kind's picture on its card
};

constexpr Color kFootColor{0.45f, 0.38f, 0.3f, 1};
constexpr Color kSpearColor{0.38f, 0.42f, 0.3f, 1};
constexpr Color kBowColor{0.3f, 0.42f, 0.3f, 1};
constexpr Color kHorseColor{0.5f, 0.33f, 0.22f, 1};
constexpr Color kMageColor{0.32f, 0.3f, 0.5f, 1};
// The overlay of a unit not yet researched: dark, so the card below reads as out of reach.
constexpr Color kOverlayColor{0.22f, 0.17f, 0.12f, 1};

constexpr const char* kInfantryAbout = "Sword and shield. Holds the line; riders hit it a quarter harder.";
constexpr const char* kSpearmanAbout = "Stops riders: takes half their damage and deals them double.";
constexpr const char* kArcherAbout = "Shoots from afar. Riders take half from arrows but hit archers hard.";
constexpr const char* kCavalryAbout =
    "Fast riders, strong against foot soldiers and archers; spears stop them.";
constexpr const char* kMageAbout = "Casts from afar. Like archers, weak against riders at close quarters.";

struct MilitarySpec {
    const char* cls;
    const char* pitch;
    const char* opensNote;  // the second research's note while the building is below level 2
    std::vector<UnitCard> cards;
    ResearchPrices prices;
};

const MilitarySpec kBarracks{
    "BarracksResearch",
    "Barracks train infantry and spearmen for the army. Build one to send them into battle.",
    "Opens at barracks lv 2",
    {{"Infantry", kInfantryAbout, kFootColor, -1, "infantry"},
     {"Infantry II", kInfantryAbout, kFootColor, 0, "infantry"},
     {"Spearman", kSpearmanAbout, kSpearColor, -1, "spearman"},
     {"Spearman II", kSpearmanAbout, kSpearColor, 1, "spearman"}},
    kBarracksResearch};
const MilitarySpec kArchery{"ArcheryResearch",
                            "An archery range trains archers, who shoot over the heads of your soldiers.",
                            "Opens at archery lv 2",
                            {{"Archer", kArcherAbout, kBowColor, -1, "archer"},
                             {"Archer II", kArcherAbout, kBowColor, 0, "archer"},
                             {"Archer III", kArcherAbout, kBowColor, 1, "archer"}},
                            kArcheryResearch};
const MilitarySpec kStables{"StablesResearch",
                            "Stables raise cavalry: fast riders that break enemy lines.",
                            "Opens at stables lv 2",
                            {{"Cavalry", kCavalryAbout, kHorseColor, -1, "cavalry"},
                             {"Cavalry II", kCavalryAbout, kHorseColor, 0, "cavalry"},
                             {"Cavalry III", kCavalryAbout, kHorseColor, 1, "cavalry"}},
                            kStablesResearch};
const MilitarySpec kMageTower{"MageTowerResearch",
                              "A mage tower teaches mages, whose spells strike from afar.",
                              "Opens at mage tower lv 2",
                              {{"Mage", kMageAbout, kMageColor, -1, "mage"},
                               {"Mage II", kMageAbout, kMageColor, 0, "mage"},
                               {"Mage III", kMageAbout, kMageColor, 1, "mage"}},
                              kMageTowerResearch};

// ---- layout -------------------------------------------------------------------------------------------

constexpr Vec2 kCardSize{300, 260};
// Card centres on the built page: a row across in landscape, two columns upright.
Vec2 CardAt(size_t i, size_t count) {
    float step = 320, first = -step * static_cast<float>(count - 1) / 2;
    return {first + step * static_cast<float>(i), 40};
}
Vec2 PortraitCardAt(size_t i) { return {i % 2 == 0 ? -170.f : 170.f, i < 2 ? 320.f : 40.f}; }

template <class P>
void BuildMilitaryPanel(GameObject& panel, CityContext& city, int plot, const MilitarySpec& spec,
                        std::vector<Ref<GameObject>> P::*tierLocks) {
    P& p = panel.Add<P>();
    p.unitResearchCost = {spec.prices.slot2, spec.prices.slot21};
    Ref<P> self(p);
    GameObject& sheet = SheetOf(panel);

    // Page 0: the unbuilt building.
    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build, spec.pitch, 200, 300);
    Button& buildButton = AddButton(build, "BuildButton", "Build", kMainControlBox,
                                    Ui::Label(spec.cls, "Build"), On(self, &P::Build));
    if constexpr (requires { p.buildButton; }) {
        AddFigure(build, "BuildCoinsCost", "Coins:", {0, 40}, {0, 60}).text =
            std::to_string(MilitaryResearch::kBuildCoins);
        AddFigure(build, "BuildWoodCost", "Wood:", {0, -30}, {0, -10}).text =
            std::to_string(MilitaryResearch::kBuildWood);
        p.buildButton = Ref<Button>(buildButton);
    }

    // Page 1: the built building.
    GameObject& built = AddPage(sheet, "Built");
    p.levelText = Ref<Text>(
        InPortrait(AddText(built, "LevelText", "", At({0, 320}, {800, 70}), 50), At({0, 640}, {800, 70})));
    p.levelText->bold = true;
    p.currentCoinsText = Ref<Text>(AddFigure(built, "Coins", "Your coins:", {-300, 250}, {0, 570}, 300, 220));
    p.currentWoodText = Ref<Text>(AddFigure(built, "Wood", "Your wood:", {350, 250}, {0, 510}, 300, 220));

    const size_t count = spec.cards.size();
    for (size_t i = 0; i < count; ++i) {
        const UnitCard& card = spec.cards[i];
        Button& face = AddButton(built, "Card" + std::to_string(i), "", At(CardAt(i, count), kCardSize),
                                 Ui::Label(spec.cls, "SelectUnitStats", static_cast<int>(i)),
                                 On(self, &P::SelectUnitStats, static_cast<int>(i)));
        InPortrait(face, At(PortraitCardAt(i), kCardSize));
        face.gameObject().Get<Image>()->color = card.color;
        GameObject& icon = AddUi(face.gameObject(), "Icon", {});
        AddText(icon, "Name", card.name, At({0, 80}, {280, 60}), 42, Palette::Light).bold = true;
        AddIcon(icon, "Figure", card.icon, At({0, -8}, {96, 96}));
        AddText(icon, "Hint", "Tap for details", At({0, -86}, {280, 50}), 30, Palette::Light);
        GameObject& stats = AddUi(face.gameObject(), "Stats", {});
        AddText(stats, "About", card.about, At({0, 0}, {280, 240}), 30, Palette::Light);
        stats.SetActive(false);
        p.unitIcon.push_back(Ref<GameObject>(icon));
        p.unitStats.push_back(Ref<GameObject>(stats));
    }
    // The overlays over the cards a research unlocks, each with its research control; drawn after the
    // cards, so they cover them.
    p.unresearchedUnitImage.resize(2);
    p.unitResearchButton.resize(2);
    for (size_t i = 0; i < count; ++i) {
        const UnitCard& card = spec.cards[i];
        if (card.slot < 0) continue;
        auto slot = static_cast<size_t>(card.slot);
        const char* slotValue = slot == 0 ? "2" : "2.1";
        float value = slot == 0 ? 2.f : 2.1f;
        Image& cover = AddImage(built, std::string("Unresearched") + slotValue,
                                At(CardAt(i, count), kCardSize), kOverlayColor);
        InPortrait(cover, At(PortraitCardAt(i), kCardSize));
        GameObject& overlay = cover.gameObject();
        AddText(overlay, "Name", card.name, At({0, 100}, {280, 50}), 36, Palette::Light).bold = true;
        AddText(overlay, "Note", "Not researched", At({0, 56}, {280, 40}), 30, Palette::Light);
        GameObject* holder = &overlay;
        if (slot == 1) {
            // The second research opens from building level 2: until then its note shows; from then the
            // tier lock's group, drawn over the note, carries the control.
            AddText(overlay, "Opens", spec.opensNote, At({0, -50}, {280, 90}), 30, Palette::Gold);
            Image& lock = AddImage(overlay, "TierLock", {{0.5f, 0}, {0, 0}, {300, 165}}, kOverlayColor);
            (p.*tierLocks).push_back(Ref<GameObject>(lock.gameObject()));
            holder = &lock.gameObject();
        }
        Button& research =
            AddButton(*holder, "Research", "Research\n" + std::to_string(p.unitResearchCost[slot]) + " coins",
                      {{0.5f, 0}, {0, 10}, {284, kFingertip}}, Ui::Label(spec.cls, "ResearchUnit", value),
                      On(self, &P::ResearchUnit, value));
        research.gameObject().Get<Image>()->color = Palette::Gold;
        research.gameObject().Get<Text>()->color = Palette::Ink;
        SayWhatItLacks(research, {{Keys::Coins, Ref<Text>(*research.gameObject().Get<Text>())}},
                       Ui::kGeneralRefusal);
        p.unresearchedUnitImage[slot] = Ref<GameObject>(overlay);
        p.unitResearchButton[slot] = Ref<Button>(research);
    }

    // The building's next level: its price and control, in one container hidden at the top level.
    GameObject& upgrade =
        InPortrait(AddUi(built, "Upgrade", At({0, -230}, {1400, 200})), At({0, -420}, {1000, 400}));
    p.coinsUpgradeCostText =
        Ref<Text>(AddFigure(upgrade, "CoinsCost", "Next level, coins:", {-200, 35}, {0, 120}, 420, 220));
    p.woodUpgradeCostText =
        Ref<Text>(AddFigure(upgrade, "WoodCost", "Next level, wood:", {-200, -35}, {0, 50}, 420, 220));
    Button& up = AddButton(upgrade, "UpgradeButton", "Upgrade", At({420, 0}, {420, kFingertip}),
                           Ui::Label(spec.cls, "Upgrade"), On(self, &P::Upgrade));
    InPortrait(up, At({0, -90}, {600, kFingertip}));
    SayWhatItLacks(up, {{Keys::Coins, p.coinsUpgradeCostText}, {Keys::Wood, p.woodUpgradeCostText}});
    p.upgradeButton = Ref<Button>(up);
    p.upgradeButtonGO = Ref<GameObject>(upgrade);

    p.researchPanel = {Ref<GameObject>(build), Ref<GameObject>(built)};
    AddBuildingPanelClose(panel, city, plot);
}

}  // namespace

void BuildBarracksPanel(GameObject& panel, CityContext& city) {
    BuildMilitaryPanel<BarracksResearch>(panel, city, 5, kBarracks, &BarracksResearch::barracksTierLockImage);
}
void BuildArcheryPanel(GameObject& panel, CityContext& city) {
    BuildMilitaryPanel<ArcheryResearch>(panel, city, 4, kArchery, &ArcheryResearch::archeryTierLockImage);
}
void BuildStablesPanel(GameObject& panel, CityContext& city) {
    BuildMilitaryPanel<StablesResearch>(panel, city, 6, kStables, &StablesResearch::stablesTierLockImage);
}
void BuildMageTowerPanel(GameObject& panel, CityContext& city) {
    BuildMilitaryPanel<MageTowerResearch>(panel, city, 1, kMageTower,
                                          &MageTowerResearch::mageTowerTierLockImage);
}

// ---- temple -------------------------------------------------------------------------------------------

void BuildTemplePanel(GameObject& panel, CityContext& city) {
    TempleResearch& t = panel.Add<TempleResearch>();
    t.coinsCost = {kTempleCoinsCost};
    t.woodCost = {kTempleWoodCost};
    Ref<TempleResearch> self(t);
    GameObject& sheet = SheetOf(panel);

    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build, "A temple gives the city a place of peace, its bells heard from every wall.", 200, 300);
    AddFigure(build, "BuildCoinsCost", "Coins:", {0, 40}, {0, 60}).text = std::to_string(kTempleCoinsCost);
    AddFigure(build, "BuildWoodCost", "Wood:", {0, -30}, {0, -10}).text = std::to_string(kTempleWoodCost);
    Button& b = AddButton(build, "BuildButton", "Build", kMainControlBox, "TempleResearch.Upgrade",
                          On(self, &TempleResearch::Upgrade));
    t.upgradeButton = {Ref<Button>(b)};

    GameObject& built = AddPage(sheet, "Built");
    AddPitch(built, "The temple's bells ring over the city. Its people rest easy behind the walls.", 100,
             200);

    t.researchPanel = {Ref<GameObject>(build), Ref<GameObject>(built)};
    AddBuildingPanelClose(panel, city, 0);
}

// ---- library ------------------------------------------------------------------------------------------

namespace {
constexpr const char* kCredits =
    "Merlon\n\nDesign, code, pictures and sounds: the Merlon team.\nBuilt with SDL, SQLite, Recast & Detour.";
constexpr const char* kUnitGuide =
    "Infantry: holds the line.\nSpearmen: stop riders.\nArchers and mages: strike from afar.\n"
    "Cavalry: breaks foot soldiers and archers.\nResearch tiers in the barracks, archery range, stables "
    "and mage tower; the blacksmith makes every kind stronger.";
}  // namespace

void BuildLibraryPanel(GameObject& panel, CityContext& city) {
    LibraryResearch& l = panel.Add<LibraryResearch>();
    l.coinsCost = {kLibraryCoinsCost};
    l.woodCost = {kLibraryWoodCost};
    Ref<LibraryResearch> self(l);
    GameObject& sheet = SheetOf(panel);

    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build, "A library keeps the city's knowledge: the story of its making and a guide to its army.",
             200, 300);
    Button& b = AddButton(build, "BuildButton", "Build", kMainControlBox, "LibraryResearch.Upgrade",
                          On(self, &LibraryResearch::Upgrade));
    l.upgradeButton = {Ref<Button>(b)};

    GameObject& built = AddPage(sheet, "Built");
    AddPitch(built, "Read about the army, or see who made the game.", 200, 300);
    InPortrait(
        AddButton(built, "Units", "Units", At({-260, -20}, {420, kFingertip}),
                  "LibraryResearch.OpenUnitInfoPanel", On(self, &LibraryResearch::OpenUnitInfoPanel), false),
        At({0, 60}, {600, kFingertip}));
    InPortrait(
        AddButton(built, "Credits", "Credits", At({260, -20}, {420, kFingertip}),
                  "LibraryResearch.OpenCreditsPanel", On(self, &LibraryResearch::OpenCreditsPanel), false),
        At({0, -120}, {600, kFingertip}));

    // The credits replace the built page; the unit guide lies over it.
    GameObject& credits = AddPage(sheet, "Credits");
    InPortrait(AddText(credits, "Text", kCredits, At({0, 80}, {1200, 460}), 40), At({0, 200}, {940, 800}));
    AddButton(credits, "Back", "Back", kMainControlBox, "LibraryResearch.CloseCreditsPanel",
              On(self, &LibraryResearch::CloseCreditsPanel), false);
    l.creditsPanel = Ref<GameObject>(credits);

    GameObject& guide = InPortrait(
        AddImage(sheet, "UnitInfo", At({0, -60}, {1400, 720}), Palette::Parchment, "panel").gameObject(),
        At({0, -60}, {1000, 1400}));
    InPortrait(AddText(guide, "Text", kUnitGuide, At({0, 80}, {1300, 460}), 38), At({0, 200}, {940, 900}));
    AddButton(guide, "Back", "Back", kMainControlBox, "LibraryResearch.CloseUnitInfoPanel",
              On(self, &LibraryResearch::CloseUnitInfoPanel), false);
    guide.SetActive(false);
    l.unitInfoPanel = Ref<GameObject>(guide);

    l.researchPanel = {Ref<GameObject>(build), Ref<GameObject>(built)};
    AddBuildingPanelClose(panel, city, 13);
}

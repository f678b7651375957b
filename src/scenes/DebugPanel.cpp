// scenes/DebugPanel.cpp — the developer's debug screen over the city, and its way in from the pause
// menu: a control in a developer's build, a hidden gesture on the version line in the player's.
#include <string>
#include <vector>

#include "city/CityBuilder.h"
#include "military/DebugGesture.h"
#include "military/DebugScreen.h"
#include "military/Mission.h"
#include "scenes/CityPanels.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "scenes/Progression.h"

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// The line the pause menu shows in its top-left corner, and the place of the debug control that takes
// its place: clear of the title and of the entries below it, either way up.
constexpr const char* kVersionText = "Merlon 0.1";
// The version line and the debug control share this box, and the portrait one has the same
// numbers, so one can replace the other without a shift.
constexpr Box kVersionBox{{0, 1}, {24, -16}, {300, kFingertip}};
constexpr Box kPortraitVersionBox{{0, 1}, {24, -16}, {300, kFingertip}};

// Amounts of the single-resource controls: enough to try one purchase of most panels.
constexpr int kCoinsStep = 1000, kFoodStep = 1000, kWoodStep = 1000, kGemsStep = 100;
// The captions in the controls table spell these amounts out by hand, while the labels and calls
// take the constants, so a changed step needs its caption changed too.
constexpr int kMetalStep = 10, kDustStep = 10;

// The pages under the tab row, a grid of fingertip cells: five across in landscape, three upright.
constexpr float kRow = kFingertip + 8;
// Four rows of cells take 4 * 152 - 8 = 600, the full height. The page's top lies 620 above the
// sheet's bottom, which is 260 below its top and just under the tabs, which end at 252.
constexpr Box kPage{{0.5f, 0}, {0, 20}, {1452, 600}};
constexpr Box kPortraitPage{{0.5f, 0}, {0, 20}, {1000, 1220}};
// Five landscape cells with their gaps take 5 * 276 + 4 * 12 = 1428 of the page's 1452; three
// portrait ones take 3 * 316 + 2 * 12 = 972 of 1000.
constexpr float kCell = 276, kPortraitCell = 316, kGap = 12;
constexpr int kColumns = 5, kPortraitColumns = 3;

// ---- helpers ------------------------------------------------------------------------------------------

Box Cell(int index, int columns, float width, float pageWidth) {
    // Cells fill row by row from the top, and the block of columns is centred on the page. Cell 7
    // in landscape is column 2, row 1: left is -726 + (1452 - 1428) / 2 = -714, so its centre is
    // at -714 + 2 * 288 + 138 = 0 and its top at -152.
    int column = index % columns, row = index / columns;
    float left = -pageWidth / 2 + (pageWidth - (static_cast<float>(columns) * (width + kGap) - kGap)) / 2;
    return {{0.5f, 1},
            {left + static_cast<float>(column) * (width + kGap) + width / 2, -kRow * static_cast<float>(row)},
            {width, kFingertip}};
}
Box LandscapeCell(int index) { return Cell(index, kColumns, kCell, kPage.size.x); }
Box PortraitCell(int index) { return Cell(index, kPortraitColumns, kPortraitCell, kPortraitPage.size.x); }

// One cell of the state page. A null name marks the cell that shows the wave instead of a button;
// label is a string because some labels are put together with their argument.
struct Control {
    const char* name;
    const char* caption;
    std::string label;
    std::function<void()> operation;
};

}  // namespace

// Needs the city's pause panel, canvas, builder and mission canvas to exist already, because it
// refers to them and adds its entry to the pause sheet. The panel is hidden only after both pages
// are filled.
void AddDebugScreen(CityContext& city) {
    GameObject& pause = city.pausePanel;
    GameObject& panel = AddPanel(city.canvas, "DebugPanel", "Debug");
    GameObject& sheet = SheetOf(panel);
    DebugScreen& debug = panel.Add<DebugScreen>();
    Ref<DebugScreen> self(debug);
    debug.debugPanel = Ref<GameObject>(panel);
    // It is opened from the pause menu and goes back to it.
    debug.gameplayPanel = Ref<GameObject>(pause);
    debug.cityBuilder = Ref<CityBuilder>(city.cityBuilder);
    AddCloseButton(panel, "DebugScreen.CloseDebugPanel", On(self, &DebugScreen::CloseDebugPanel));

    Button& stateTab =
        InPortrait(AddButton(sheet, "StateTab", "Game", {{0, 1}, {24, -108}, {300, kFingertip}},
                             "DebugScreen.ShowStatePage", On(self, &DebugScreen::ShowStatePage)),
                   {{0, 1}, {24, -130}, {300, kFingertip}});
    InPortrait(AddButton(sheet, "TierTab", "Tiers", {{0, 1}, {336, -108}, {300, kFingertip}},
                         "DebugScreen.ShowTierPage", On(self, &DebugScreen::ShowTierPage)),
               {{0, 1}, {336, -130}, {300, kFingertip}});
    (void)stateTab;
    // In landscape the line fits between the second tab, which ends at 636, and the close control,
    // which starts at 1332; upright that gap is too narrow, so it goes below the tabs.
    debug.balancesText =
        Ref<Text>(InPortrait(AddText(sheet, "Balances", "", {{0, 1}, {660, -130}, {640, 100}}, 30,
                                     Palette::Wood, TextAlign::MiddleLeft),
                             {{0.5f, 1}, {0, -285}, {960, 60}}));

    // The game's state.
    GameObject& state = InPortrait(AddUi(sheet, "StatePage", kPage), kPortraitPage);
    debug.statePage = Ref<GameObject>(state);
    // Held as a Ref because the reset control's lambda outlives this function; the lambda checks
    // it before the call.
    Ref<Mission> mission(city.missionCanvas.Get<Mission>());
    // The order here is the order of the cells. The entry without a name has to follow AddWave to
    // keep the number beside its control: cells 7 and 8 share a row in both grids.
    const std::vector<Control> controls = {
        {"AddMoney", "Add money", "DebugScreen.AddMoney", On(self, &DebugScreen::AddMoney)},
        {"AddCoins", "+1000 coins", Ui::Label("DebugScreen", "AddCoins", kCoinsStep),
         On(self, &DebugScreen::AddCoins, kCoinsStep)},
        {"AddFood", "+1000 food", Ui::Label("DebugScreen", "AddFood", kFoodStep),
         On(self, &DebugScreen::AddFood, kFoodStep)},
        {"AddWood", "+1000 wood", Ui::Label("DebugScreen", "AddWood", kWoodStep),
         On(self, &DebugScreen::AddWood, kWoodStep)},
        {"AddGems", "+100 gems", Ui::Label("DebugScreen", "Addgems", kGemsStep),
         On(self, &DebugScreen::Addgems, kGemsStep)},
        {"AddMetal", "+10 metal", Ui::Label("DebugScreen", "AddUpgradeMaterials", kMetalStep),
         On(self, &DebugScreen::AddUpgradeMaterials, kMetalStep)},
        {"AddDust", "+10 dust", Ui::Label("DebugScreen", "AddUpgradeDust", kDustStep),
         On(self, &DebugScreen::AddUpgradeDust, kDustStep)},
        {"AddWave", "Next wave", "DebugScreen.AddWaveLevel", On(self, &DebugScreen::AddWaveLevel)},
        {nullptr, nullptr, "", nullptr},  // the wave shown
        {"ResetDaily", "Reset daily", "Mission.ResetDailyMissions",
         [mission] {
             if (Mission* m = mission.get()) m->ResetDailyMissions();
         }},
        {"BuildAll", "Build all", "DebugScreen.BuildAll", On(self, &DebugScreen::BuildAll)},
        {"DeleteAll", "Unbuild all", "DebugScreen.DeleteAllBuildings",
         On(self, &DebugScreen::DeleteAllBuildings)},
        {"ClearStates", "Clear states", "DebugScreen.ResetBuildingStates",
         On(self, &DebugScreen::ResetBuildingStates)},
        {"Refresh", "Refresh", "DebugScreen.UpdateResourceStats",
         On(self, &DebugScreen::UpdateResourceStats)},
        {"ResetGame", "Erase save", "DebugScreen.ResetGame", On(self, &DebugScreen::ResetGame)},
    };
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const Control& c = controls[static_cast<size_t>(i)];
        // Handled before the button code, which would build a std::string from the null name.
        if (!c.name) {
            GameObject& cell = InPortrait(AddUi(state, "Wave", LandscapeCell(i)), PortraitCell(i));
            AddText(cell, "WaveCaption", "Wave", {{0, 0.5f}, {8, 0}, {120, 60}}, 36, Palette::Ink,
                    TextAlign::MiddleLeft);
            debug.currentWaveLevelText =
                Ref<Text>(AddText(cell, "CurrentWaveLevelText", "1", {{1, 0.5f}, {-8, 0}, {140, 60}}, 44,
                                  Palette::Wood, TextAlign::MiddleRight));
            continue;
        }
        Button& b = InPortrait(AddButton(state, c.name, c.caption, LandscapeCell(i), c.label, c.operation),
                               PortraitCell(i));
        if (std::string(c.name) == "ResetGame") b.gameObject().Get<Image>()->color = Palette::Danger;
    }

    // The tiers: each kind's three controls, the current tier's dark.
    GameObject& tiers = InPortrait(AddUi(sheet, "TierPage", kPage), kPortraitPage);
    debug.tierPage = Ref<GameObject>(tiers);
    // Pointers to members let one loop build the five kinds: select is the operation to call, and
    // buttons is the DebugScreen field that receives the three controls.
    struct Kind {
        const char* name;
        const char* operation;
        void (DebugScreen::*select)(int);
        DebugScreen::TierButtons DebugScreen::*buttons;
    };
    const Kind kinds[] = {
        {"Infantry", "SelectInfantryTier", &DebugScreen::SelectInfantryTier, &DebugScreen::infantryButton},
        {"Spearman", "SelectSpearmanTier", &DebugScreen::SelectSpearmanTier, &DebugScreen::spearmanButton},
        {"Archer", "SelectArcherTier", &DebugScreen::SelectArcherTier, &DebugScreen::archerButton},
        {"Cavalry", "SelectCavalryTier", &DebugScreen::SelectCavalryTier, &DebugScreen::cavalryButton},
        {"Mage", "SelectMageTier", &DebugScreen::SelectMageTier, &DebugScreen::mageButton},
    };
    for (int k = 0; k < 5; ++k) {
        const Kind& kind = kinds[k];
        // Landscape: two columns of rows; upright, one under the other.
        float x = k < 3 ? -367 : 367;
        // Cavalry (k = 3) starts the right column at row 0 and Mage follows in row 1. Rows 718
        // wide, centred at -367 and 367, reach exactly to the page's edges with 16 between them.
        float y = -kRow * static_cast<float>(k % 3);
        GameObject& row = InPortrait(AddUi(tiers, kind.name, {{0.5f, 1}, {x, y}, {718, kFingertip}}),
                                     {{0.5f, 1}, {0, -kRow * static_cast<float>(k)}, {1000, kFingertip}});
        AddText(row, "Name", kind.name, {{0, 0.5f}, {12, 0}, {240, 80}}, 40, Palette::Ink,
                TextAlign::MiddleLeft);
        for (int tier = 1; tier <= 3; ++tier) {
            // Counted from the row's right edge: tier 3 sits at -8, tier 2 at -164 and tier 1 at
            // -320, so they read 1, 2, 3 from left to right.
            float right = -8 - static_cast<float>(3 - tier) * (kFingertip + kGap);
            Button& b =
                AddButton(row, "Tier" + std::to_string(tier), std::to_string(tier),
                          {{1, 0.5f}, {right, 0}, {kFingertip, kFingertip}},
                          Ui::Label("DebugScreen", kind.operation, tier), On(self, kind.select, tier));
            (debug.*kind.buttons)[static_cast<size_t>(tier - 1)] = Ref<Button>(b);
        }
    }
    tiers.SetActive(false);
    panel.SetActive(false);

    // The pause menu's way in: the version line, or the debug control in its place.
    GameObject& pauseSheet = SheetOf(pause);
    // The gesture lives on the sheet, not on either control, so hiding one of them does not switch
    // the gesture off with it.
    DebugGesture& gesture = pauseSheet.Add<DebugGesture>();
    Ref<DebugGesture> gate(gesture);
    // The closing false leaves out the click cue, which would give the line away as a control.
    Button& version =
        InPortrait(AddButton(pauseSheet, "VersionLine", kVersionText, kVersionBox, "DebugGesture.TapVersion",
                             On(gate, &DebugGesture::TapVersion), false),
                   kPortraitVersionBox);
    // It reads as a plain line of the menu, not as a control that promises something.
    version.gameObject().Get<Image>()->color = {0, 0, 0, 0};
    version.gameObject().Get<Text>()->color = Palette::Wood;
    version.gameObject().Get<Text>()->bold = false;
    Button& open = InPortrait(AddButton(pauseSheet, "DebugButton", "Debug", kVersionBox,
                                        "DebugScreen.OpenDebugPanel", On(self, &DebugScreen::OpenDebugPanel)),
                              kPortraitVersionBox);
    gesture.versionLine = Ref<GameObject>(version.gameObject());
    gesture.debugControl = Ref<GameObject>(open.gameObject());
    // Runs last, once the gesture has both controls to work on.
    gesture.Refresh();
}

// scenes/CityTutorial.cpp — the advisor who leads a new player in: the advisor's panel with the
// continue control, the enter control over the building the advisor talks about, one tutorial panel
// per building the tutorial builds (each with its free build control), the frame round the control
// to press next, and the second advisor's figure over the overview.
//
// Where things sit, so that the advisor's panel never covers the control the player is to press:
// landscape, the panel stands at the left between the bottom controls and the resource bar, the enter
// control bottom middle and the tutorial building panels' sheets on the right half; upright, the panel
// stands under the resource bar, the enter control and the sheets below it.
#include "scenes/CityTutorial.h"

#include <array>
#include <string>
#include <vector>

#include "city/Advisor.h"
#include "city/CityCameraController.h"
#include "city/TutorialManager.h"
#include "scenes/CityPanels.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "scenes/TutorialPointer.h"

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// What the advisor says at the steps that take the scene's lines (0 greets, 1 shows the keep, 5 turns
// to the barracks); the others are kept for the advisor's idle talk. Warm, short, one idea each.
const std::vector<std::string> kAdvisorQuotes = {
    "Welcome, my lord! These lands are yours to rule, and I am here to help you raise a mighty city.",
    "Every city needs a keep: it commands our walls and our gate. Click on the enter button",
    "Coins, wood and food keep a city alive. We will need all three.",
    "The people are watching you, my lord. Build well and they will follow.",
    "A wise ruler builds first and fights second.",
    "The keep stands! Now we need soldiers to man the walls. Let's build the barracks.",
    "Scouts report riders on the horizon. The walls must be ready.",
};

// The names the court knows the second advisor by; none is shown.
const std::array<std::string, 3> kAdvisorNames = {"Aldric", "Brunhild", "Osric"};

// The advisor's panel. Landscape: left, from above the bottom controls (their row and a margin) to
// below the resource bar. Upright: the screen's width under the two-row resource bar.
constexpr Box kPanelBox{{0, 0}, {24, 272}, {760, 520}};
constexpr Box kPortraitPanelBox{{0.5f, 1}, {0, -360}, {1032, 480}};
constexpr float kFigureSize = 120;
constexpr float kLineFont = 36;

// The enter control stands where the building view's own one does (kEnterBox), which it replaces while
// the tutorial runs.

// The tutorial building panels' sheets: the right half landscape, the lower half upright — beside or
// below the advisor's panel, never under it.
constexpr Box kSheetBox{{1, 0.5f}, {-40, -40}, {1000, 800}};
constexpr Box kPortraitSheetBox{{0.5f, 0}, {0, 40}, {1032, 960}};

// The second advisor's figure: the city's second free slot (above the battle controls).
constexpr float kAdvisorFigureWidth = 300;

struct TutorialBuilding {
    const char* name;   // the panel object's name
    const char* title;  // the building as the player reads it
    const char* pitch;  // what it is for
    const char* operation;
    void (TutorialManager::*build)();
    Ref<GameObject> TutorialManager::*panel;
    Ref<GameObject> TutorialManager::*control;
};
const TutorialBuilding kBuildings[] = {
    {"TutorialKeepPanel", "Keep", "The heart of the city's defences: walls, wall archers and towers.",
     "BuildKeep", &TutorialManager::BuildKeep, &TutorialManager::keepPanel,
     &TutorialManager::buildKeepButton},
    {"TutorialBarracksPanel", "Barracks", "Trains infantry and spearmen for the battle deck.",
     "BuildBarracks", &TutorialManager::BuildBarracks, &TutorialManager::barracksPanel,
     &TutorialManager::buildBarracksButton},
    {"TutorialFarmPanel", "Farm", "Grows food for the city, even while you are away.", "BuildFarm",
     &TutorialManager::BuildFarm, &TutorialManager::farmPanel, &TutorialManager::buildFarmButton},
    {"TutorialLumbermillPanel", "Lumber Mill", "Cuts the wood every construction needs.", "BuildLumbermill",
     &TutorialManager::BuildLumbermill, &TutorialManager::lumbermillPanel,
     &TutorialManager::buildLumbermillButton},
    {"TutorialHousesPanel", "Houses", "Your citizens pay their taxes in coins.", "BuildHouses",
     &TutorialManager::BuildHouses, &TutorialManager::housesPanel, &TutorialManager::buildHousesButton},
    {"TutorialMarketPanel", "Market", "Trade gems for goods, and a free chest now and then.", "BuildMarket",
     &TutorialManager::BuildMarket, &TutorialManager::marketPanel, &TutorialManager::buildMarketButton},
};

// A full-screen panel whose sheet stands beside the advisor rather than under it.
GameObject& AddSidePanel(GameObject& parent, const TutorialBuilding& building) {
    GameObject& panel = parent.CreateChild(building.name);
    panel.Add<UiRect>().Stretch();
    panel.Add<Image>().color = Palette::Shade;
    panel.Add<UiCanvas>().fullScreenOverlay = true;
    GameObject& sheet = InPortrait(
        AddImage(panel, "Sheet", kSheetBox, Palette::Parchment, "panel").gameObject(), kPortraitSheetBox);
    Text& title = AddText(sheet, "Title", building.title, {{0.5f, 1}, {0, -60}, {900, 80}}, 56);
    title.bold = true;
    InPortrait(AddText(sheet, "Pitch", building.pitch, {{0.5f, 0.5f}, {0, 60}, {880, 200}}, 42),
               {{0.5f, 0.5f}, {0, 80}, {940, 260}});
    AddText(sheet, "Free", "The first one is on the crown.", {{0.5f, 0}, {0, 236}, {880, 60}}, 36,
            Palette::Wood);
    return panel;
}

}  // namespace

void AddCityTutorial(CityContext& city) {
    Scene& scene = city.scene;
    GameObject& layer = AddCanvas(scene, "TutorialCanvas");
    layer.Add<TutorialLayer>().screenCanvas = Ref<GameObject>(city.canvas);

    auto& manager = scene.Create("TutorialManager").Add<TutorialManager>();
    Ref<TutorialManager> tutorial(manager);
    manager.cityCameraController = Ref<CityCameraController>(city.cityCameraController);
    manager.advisorQuotes = kAdvisorQuotes;
    manager.gameplayPanel = Ref<GameObject>(city.gameplayPanel);
    // The city's normal controls are its main overlay: the resource bar and the battle controls.
    manager.normalPanel = manager.gameplayPanel;
    if (GameObject* fight = city.gameplayPanel.Find("FightButton")) {
        manager.realDefendButton = Ref<GameObject>(fight);
        manager.defendButton = manager.realDefendButton;
    }

    // The tutorial building panels first, so that the advisor's panel is drawn over them.
    for (const TutorialBuilding& building : kBuildings) {
        GameObject& panel = AddSidePanel(layer, building);
        Button& build =
            AddButton(*panel.Find("Sheet"), "Build", "Build", {{0.5f, 0}, {0, 60}, {420, kFingertip}},
                      Ui::Label("TutorialManager", building.operation), On(tutorial, building.build));
        manager.*building.panel = Ref<GameObject>(panel);
        manager.*building.control = Ref<GameObject>(build.gameObject());
        build.gameObject().SetActive(false);
        panel.SetActive(false);
    }

    // The enter control: it clicks itself (the operation plays the cue), so no second click.
    Button& enter =
        AddButton(layer, "TutorialEnterButton", "Enter", kEnterBox, "TutorialManager.OpenBuildingPanel",
                  On(tutorial, &TutorialManager::OpenBuildingPanel), false);
    InPortrait(enter, kPortraitEnterBox);
    enter.gameObject().SetActive(false);
    manager.enterBuildingButton = Ref<GameObject>(enter.gameObject());

    // The advisor's panel: the advisor, the line, and the continue control in its corner.
    GameObject& panel =
        InPortrait(AddImage(layer, "TutorialPanel", kPanelBox, Palette::Parchment, "panel").gameObject(),
                   kPortraitPanelBox);
    Image& figure = AddImage(panel, "AdvisorFigure", {{0, 1}, {24, -24}, {kFigureSize, kFigureSize}},
                             {0.36f, 0.22f, 0.45f, 1}, "circle");
    figure.raycastTarget = false;
    AddText(figure.gameObject(), "AdvisorFace", "A", {{0.5f, 0.5f}, {0, 0}, {kFigureSize, kFigureSize}}, 72,
            Palette::Gold)
        .bold = true;
    Text& heading = AddText(panel, "AdvisorTitle", "Your advisor", {{0, 1}, {168, -24}, {540, kFigureSize}},
                            44, Palette::Wood, TextAlign::MiddleLeft);
    heading.bold = true;
    InPortrait(heading, {{0, 1}, {168, -24}, {560, kFigureSize}});
    Text& line = AddText(panel, "AdvisorText", "", {{0, 1}, {24, -160}, {712, 190}}, kLineFont, Palette::Ink,
                         TextAlign::UpperLeft);
    InPortrait(line, {{0, 1}, {24, -160}, {984, 150}});
    manager.advisorText = Ref<Text>(line);
    Button& next = AddButton(panel, "Continue", "Continue", {{1, 0}, {-24, 24}, {300, kFingertip}},
                             "TutorialManager.Interact", On(tutorial, &TutorialManager::Interact), false);
    next.gameObject().SetActive(false);
    manager.interactButton = Ref<GameObject>(next.gameObject());
    manager.tutorialPanel = Ref<GameObject>(panel);

    // The frame round the control to press next, over everything of the tutorial.
    GameObject& frame = AddGroup(layer, "TutorialPointer");
    frame.Add<UiRect>().Stretch();
    auto& pointer = frame.Add<TutorialPointer>();
    pointer.Build();
    pointer.target = [tutorial]() -> GameObject* { return tutorial ? tutorial->NextControl() : nullptr; };

    // The second advisor: a figure over the overview that takes the player to the keep.
    auto& advisor = scene.Create("Advisor").Add<Advisor>(kAdvisorNames);
    Ref<Advisor> counsel(advisor);
    advisor.gameplayCanvas = Ref<GameObject>(city.gameplayPanel);
    advisor.cityCameraController = Ref<CityCameraController>(city.cityCameraController);
    std::vector<Box> slots = city.freeSlots, portraitSlots = city.portraitFreeSlots;
    Box slot = slots.size() > 1 ? slots[1] : Box{{1, 0}, {-24, 184}, {kAdvisorFigureWidth, kFingertip}};
    Button& figureButton = AddButton(city.gameplayPanel, "AdvisorButton", "Advisor", slot,
                                     "Advisor.ShowAdvisorCanvas", On(counsel, &Advisor::ShowAdvisorCanvas));
    if (portraitSlots.size() > 1) InPortrait(figureButton, portraitSlots[1]);
    advisor.advisor = Ref<GameObject>(figureButton.gameObject());
    GameObject& counselPanel = AddPanel(city.canvas, "AdvisorCanvas", "Your advisor");
    GameObject& sheet = *counselPanel.Find("Sheet");
    InPortrait(AddText(sheet, "Counsel",
                       "My lord, the keep holds the city's defences: its walls, its archers and its towers. "
                       "Shall we look at it?",
                       {{0.5f, 0.5f}, {0, 80}, {1200, 200}}, 44),
               {{0.5f, 0.5f}, {0, 200}, {940, 400}});
    InPortrait(AddButton(sheet, "ShowKeep", "To the keep", {{0.5f, 0}, {-230, 80}, {420, kFingertip}},
                         "Advisor.AdvisorInteract", On(counsel, &Advisor::AdvisorInteract)),
               {{0.5f, 0}, {0, 260}, {720, kFingertip}});
    InPortrait(AddButton(sheet, "NotNow", "Not now", {{0.5f, 0}, {230, 80}, {420, kFingertip}},
                         "Advisor.ShowGamePlayCanvas", On(counsel, &Advisor::ShowGamePlayCanvas)),
               {{0.5f, 0}, {0, 80}, {720, kFingertip}});
    counselPanel.SetActive(false);
    advisor.advisorCanvas = Ref<GameObject>(counselPanel);
}

#pragma once
// The city's building panels and other pluggable content.
//
// Every plot index has one building panel (`buildingCanvas`); the city scene creates each as an empty,
// hidden, full-screen panel and hands it to the builder registered for its plot in CityPanelBuilders().
// A plot without a builder gets the placeholder: the building's name and a close control. A room that
// fills a panel writes `void BuildFarmPanel(GameObject& panel, CityContext& city)` in its own scene file
// and adds one line to CityPanelBuilders() in CityPanels.cpp. CityAdditions() takes content that is not
// a building panel (the income clock and its panels, the tutorial, the king and missions panels' contents)
// in the same way.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Vocabulary.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "scenes/Common.h"

class CityBuilder;
class CityCameraController;
class SoundManager;

// The building view's enter control, bottom middle where the overview's buildings are not; the
// tutorial's stand-in takes the same place.
inline constexpr Box kEnterBox{{0.5f, 0}, {0, 24}, {320, kFingertip}};
inline constexpr Box kPortraitEnterBox{{0.5f, 0}, {0, 448}, {320, kFingertip}};

// What the city scene holds, for the builders that fill its panels. Valid while the scene is built.
struct CityContext {
    Scene& scene;
    CityBuilder& cityBuilder;
    CityCameraController& cityCameraController;
    SoundManager& soundManager;
    GameObject& canvas;         // the city's root canvas (panels go under it)
    GameObject& gameplayPanel;  // the main overlay
    GameObject& pausePanel;
    GameObject& kingCanvas;
    GameObject& missionCanvas;
    GameObject& videoForGemsRewardButton;         // the gems-for-an-advertisement offer (hidden)
    GameObject& adRewardCanvas;                   // "gems received" (hidden)
    GameObject& privacyPlace;                     // the pause menu's place for its privacy entry
    std::vector<Button*> purchaseResourcebutton;  // food, wood, coins, metal shortcuts into the market
    std::vector<std::string> buildingNames;       // display names by plot index
    // Places in the main overlay where an extra control covers no building of the overview on a
    // 1920×1080 screen: beside the gems offer (bottom left) and above the battle controls (bottom right).
    // Anything else put over the city's middle hides a building from the player's taps.
    std::vector<Box> freeSlots;
    std::vector<Box> portraitFreeSlots;  // the same places on an upright screen, in the same order
};

using CityPanelBuilder = std::function<void(GameObject& panel, CityContext& city)>;
using CityAddition = std::function<void(CityContext& city)>;

// The builder of each plot's panel; an empty entry gets the placeholder.
std::array<CityPanelBuilder, Buildings::kPlots> CityPanelBuilders();
// Extra city content, run in order after the panels are made.
std::vector<CityAddition> CityAdditions();

// Where other rooms may put extra overview controls (a daily gift, an offer): beside and above the
// bottom controls, clear of every building (the same list as CityContext::freeSlots), each a fingertip
// tall; and the same places upright.
std::vector<Box> CityFreeSlots();
std::vector<Box> CityPortraitFreeSlots();

// The placeholder: the plot's display name as the title and its close control.
void BuildPlaceholderPanel(GameObject& panel, CityContext& city, int plot);
// The close control a building panel uses: the market's and the library's have their own operations,
// every other panel closes through ClosePreviousCanvas.
Button& AddBuildingPanelClose(GameObject& panel, CityContext& city, int plot);

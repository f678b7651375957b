#include "scenes/CityPanels.h"

#include "city/CityBuilder.h"
#include "scenes/CityEconomy.h"
#include "scenes/CityTutorial.h"
#include "scenes/Common.h"
#include "scenes/MilitaryPanels.h"
#include "scenes/Progression.h"

std::array<CityPanelBuilder, Buildings::kPlots> CityPanelBuilders() {
    std::array<CityPanelBuilder, Buildings::kPlots> builders;
    // One line per panel that a room fills, for example:
    //   builders[8] = BuildFarmPanel;
    builders[0] = BuildTemplePanel;
    builders[1] = BuildMageTowerPanel;
    builders[2] = BuildBlacksmithPanel;
    builders[3] = BuildKeepPanel;
    builders[4] = BuildArcheryPanel;
    builders[5] = BuildBarracksPanel;
    builders[6] = BuildStablesPanel;
    builders[7] = BuildWorkshopPanel;
    builders[8] = BuildFarmPanel;
    builders[9] = BuildGranaryPanel;
    builders[10] = BuildHousesPanel;
    builders[11] = BuildLumberMillPanel;
    builders[12] = BuildMarketPanel;
    builders[13] = BuildLibraryPanel;
    return builders;
}

std::vector<CityAddition> CityAdditions() {
    std::vector<CityAddition> additions;
    // One line per addition, for example:
    //   additions.push_back(AddPlayerSession);
    additions.push_back(AddCityEconomy);
    additions.push_back(AddKingPanel);
    additions.push_back(AddMissionPanel);
    additions.push_back(AddDebugScreen);
    additions.push_back(AddCityTutorial);
    return additions;
}

std::vector<Box> CityFreeSlots() {
    // Beside the gems offer, bottom left, and above the battle controls, bottom right: below the front
    // row on a 1920×1080 screen, and clear of the building view's enter control.
    return {{{0, 0}, {536, 24}, {240, kFingertip}}, {{1, 0}, {-24, 184}, {300, kFingertip}}};
}

std::vector<Box> CityPortraitFreeSlots() {
    // Upright the gems offer stands above the battle controls: the first place takes the bottom left
    // corner beside them, the second the place above them.
    return {{{0, 0}, {24, 24}, {240, kFingertip}}, {{1, 0}, {-24, 192}, {300, kFingertip}}};
}

Button& AddBuildingPanelClose(GameObject& panel, CityContext& city, int plot) {
    Ref<CityBuilder> builder(city.cityBuilder);
    if (plot == Buildings::Market.plot)
        return AddCloseButton(panel, "CityBuilder.CloseMarketCanvas",
                              Call(builder, &CityBuilder::CloseMarketCanvas));
    if (plot == Buildings::Library.plot)
        return AddCloseButton(panel, "CityBuilder.CloseLibraryCanvas",
                              Call(builder, &CityBuilder::CloseLibraryCanvas));
    return AddCloseButton(panel, "CityBuilder.ClosePreviousCanvas",
                          Call(builder, &CityBuilder::ClosePreviousCanvas));
}

void BuildPlaceholderPanel(GameObject& panel, CityContext& city, int plot) {
    GameObject* sheet = panel.Find("Sheet");
    GameObject& body = sheet ? *sheet : panel;
    const std::string& name = plot < static_cast<int>(city.buildingNames.size())
                                  ? city.buildingNames[static_cast<size_t>(plot)]
                                  : std::string("Plot ") + std::to_string(plot);
    if (Text* title = body.Find("Title") ? body.Find("Title")->Get<Text>() : nullptr) title->text = name;
    AddText(body, "Note", "More to come here soon.", {{0.5f, 0.5f}, {0, 0}, {1000, 80}}, 40);
    AddBuildingPanelClose(panel, city, plot);
}

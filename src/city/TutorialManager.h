#pragma once
// The city tutorial: an advisor walks a new player through the keep and the barracks, sends them to
// the first gate defence, and after that battle through the farm, the houses, the lumber mill and the
// market, then hands the city over. Its constructions are free: it asks CityBuilder for them directly.
//
// Progress is one stored number, "tutorialProgress" 0–12, that other rooms gate on. Every city start
// shows the step the stored number names (with its interrupted construction, when there was one), so
// quitting at any moment never leaves the player in a city with nothing to press.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

class CityCameraController;

class TutorialManager : public Component {
public:
    // The city's normal controls, the advisor's tutorial panel, the main overlay.
    Ref<GameObject> normalPanel, tutorialPanel, gameplayPanel;
    // The build control inside each tutorial building panel.
    Ref<GameObject> buildKeepButton, buildBarracksButton, buildFarmButton, buildLumbermillButton,
        buildHousesButton, buildMarketButton;
    Ref<GameObject> interactButton;       // the advisor's continue control (Interact)
    Ref<GameObject> enterBuildingButton;  // opens the selected building's tutorial panel
    // The tutorial's call to the first battle, and the regular battle control. The city has one way to
    // the gate; both name it, so the player never meets two "Defend" controls at once.
    Ref<GameObject> defendButton, realDefendButton;
    Ref<GameObject> keepPanel, barracksPanel, farmPanel, lumbermillPanel, housesPanel, marketPanel;
    int tutorialProgress = 0;
    int fightSceneTutorialProgress = 0;  // read only: the battle tutorial owns it
    Ref<CityCameraController> cityCameraController;
    Ref<Text> advisorText;
    std::vector<std::string> advisorQuotes;  // entries 0, 1 and 5 are spoken
    std::string buildingSelected = "keep";

    // The way to the gate is hidden from the city's first frame while the tutorial runs.
    void Awake() override;
    void Start() override;

    void Interact();
    void AdvisorTalk();
    void OpenBuildingPanel();
    void BuildKeep();
    void BuildBarracks();
    void BuildFarm();
    void BuildHouses();
    void BuildLumbermill();
    void BuildMarket();
    void SwitchToNormalPanel();
    void SwitchToTutorialPanel();

    // The control the player is to press next, or null when the tutorial asks for nothing (it is over,
    // or a construction is under way). The pointer frames it.
    GameObject* NextControl() const;

    // Progress once the tutorial is over.
    static constexpr int kDone = 12;
    // How long a tutorial construction takes: the construction time of every city building.
    static constexpr float kBuildWait = 3;

    // Nothing of the tutorial has happened yet on this save: the start screen may offer to skip it.
    static bool NotStarted();
    // For a returning player: what the tutorial would have built (keep, barracks, farm, houses, lumber
    // mill, market), the first wave counted as won, and both tutorials marked done.
    static void Skip();

private:
    enum class Site { Keep, Barracks, Farm, Houses, Lumbermill, Market };
    struct SiteInfo {
        const char* construction;  // CityBuilder's name for it
        const char* tapName;       // the camera's name for it
        const char* stateKey;
    };
    static const SiteInfo& InfoOf(Site site);

    Routine BuildingWait(Site site);
    void Build(Site site, const Ref<GameObject>& panel, const Ref<GameObject>& buildControl);
    void Finish(Site site);
    void ResumeAt(int progress, int level);
    bool ResumeConstruction(Site site);
    void Focus(const std::string& tapName);
    void TopView();
    void SetProgress(int progress);
    void SetLine(const std::string& line);
    void Select(const std::string& selection);
    std::string Quote(size_t index) const;

    bool waiting_ = false;  // a tutorial construction is under way
};

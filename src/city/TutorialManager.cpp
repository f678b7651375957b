/*
 * Leads the player through a fixed chain of free constructions, driven by one stored step number.
 * Start reads that number and either opens the finished city or lets ResumeAt rebuild the controls
 * of the step. From there Interact moves between steps, OpenBuildingPanel opens the selected
 * building's panel, and Build starts a site whose BuildingWait ends in Finish. The number moves
 * partly in Interact and partly in Finish, so for the barracks, the farm and the houses one number
 * covers the time before and after the construction, and the building's stored state tells the two
 * apart. The selection travels through the store: Select writes it and OpenBuildingPanel reads it,
 * so a step must select its building before the enter control is pressed.
 */
#include "city/TutorialManager.h"

#include "city/CityBuilder.h"
#include "city/CityCameraController.h"
#include "core/Vocabulary.h"
#include "platform/SaveStore.h"
#include "platform/Ui.h"
#include "platform/UiHelpers.h"
#include "services/SoundManager.h"

namespace {

// A reference that is not set counts as not shown, so NextControl can pass over controls the scene
// leaves out.
bool Shown(const Ref<GameObject>& object) { return object && Ui::IsVisible(*object); }

// The lines the advisor speaks at the fixed steps.
namespace Lines {
// Spoken by Start when the first battle is won and progress is still 3 or less; the next press of
// the continue control leads to the farm.
constexpr const char* Farm = "In order for our city to produce food, we have to build a farm";
constexpr const char* Barracks = "The barracks allows you to train infantry units. Click on the enter button";
constexpr const char* Enter = "Click on the enter button";
constexpr const char* Houses = "Let's build some houses";
constexpr const char* LumberCamp = "Let's build a lumber camp";
constexpr const char* Market = "Let's build a market";
constexpr const char* Handover =
    "Great! Now i will let you take decisions on your own. Just click on the building to open to front "
    "view and open the building panel for additional options";
// Text for the player alone. Whether a site is under construction is decided by comparing its
// stored state with Buildings::Building, never with this line.
constexpr const char* Building = "Building...";
constexpr const char* KeepDone = "Let's return to the city view";
constexpr const char* BarracksDone =
    "Great! The invaders will constantly attack our castle. Let's protect our castle! Click on the "
    "defend button.";
constexpr const char* FarmDone = "Great! Now we have food production";
constexpr const char* HousesDone = "Great! Now our city produces gold";
constexpr const char* LumbermillDone = "Great! Now we have wood production";
constexpr const char* MarketDone = "Let's return to top view";
}  // namespace Lines

}  // namespace

// The enum value is the index into the table, so the rows must stay in the order of Site; a new
// site needs its row at the same position. The table is static, so the returned reference stays
// valid.
const TutorialManager::SiteInfo& TutorialManager::InfoOf(Site site) {
    static const SiteInfo table[] = {
        {"keep", "keep", Buildings::Keep.stateKey},
        {"barracks", "barracks", Buildings::Barracks.stateKey},
        {"farm", "farm", Buildings::Farm.stateKey},
        {"housearea", "house", Buildings::Houses.stateKey},
        {"lumbermill", "lumbermill", Buildings::LumberMill.stateKey},
        {"market", "market", Buildings::Market.stateKey},
    };
    return table[static_cast<int>(site)];
}

// ---- start ------------------------------------------------------------------------------------------

void TutorialManager::Awake() {
    if (SaveStore::GetInt(Keys::TutorialProgress) <= 11) Show(realDefendButton, false);
}

// Hides the controls of every step first, then shows those of the current one. Three ways lead on:
// progress above 11 opens the finished city, a won first battle with progress up to 3 jumps to the
// farm, and the rest goes to ResumeAt.
void TutorialManager::Start() {
    tutorialProgress = SaveStore::GetInt(Keys::TutorialProgress);
    fightSceneTutorialProgress = SaveStore::GetInt(Keys::FightSceneTutorialProgress);
    // The fallback "keep" matches the first building of the tutorial, for a save in which nothing
    // was selected yet.
    buildingSelected = SaveStore::GetString(Keys::TutorialBuildingSelected, "keep");
    int level = SaveStore::GetInt(Keys::Level);

    // Nothing of a step shows until the step itself says so.
    for (const Ref<GameObject>& panel :
         {keepPanel, barracksPanel, farmPanel, lumbermillPanel, housesPanel, marketPanel})
        Show(panel, false);
    Show(enterBuildingButton, false);
    Show(interactButton, false);
    Show(realDefendButton, false);
    Show(defendButton, false);

    if (tutorialProgress > 11) {
        Show(tutorialPanel, false);
        Show(normalPanel, true);
        Show(realDefendButton, true);
        // After the first win the tutorial's call to battle is the regular one.
        if (level == 2) Show(defendButton, true);
        return;
    }
    Show(normalPanel, true);
    Show(tutorialPanel, true);
    // Back from the first win (or a later one): the tutorial goes on with the farm. A player who was
    // already past the farm resumes where they were instead of building it all again.
    if (level >= 2 && tutorialProgress <= 3) {
        SetLine(Lines::Farm);
        // Lifts a lower number to 3, because Interact's case 3 is the one that leads to the farm.
        // With level 2 and a stored 2, for example, 3 is written here and the next press focuses
        // the farm and stores 4; without this the press would ask for the barracks again.
        SetProgress(3);
        Show(interactButton, true);
        return;
    }
    ResumeAt(tutorialProgress, level);
}

bool TutorialManager::ResumeConstruction(Site site) {
    // A tutorial construction the player left during its 3 s: the city completes it as it starts, and
    // the advisor waits for it as before, instead of asking to build it a second time.
    if (SaveStore::GetString(InfoOf(site).stateKey) != Buildings::Building) return false;
    // Repeats what the player saw when the construction began: the camera at the building, the
    // waiting line and no control to press. BuildingWait then ends in Finish, so a resumed
    // construction moves the tutorial on exactly as a fresh one does.
    Focus(InfoOf(site).tapName);
    SetLine(Lines::Building);
    // Set before the routine starts, so that NextControl already returns null while the site is
    // being built.
    waiting_ = true;
    StartRoutine(BuildingWait(site));
    return true;
}

// Restores the line and controls that Interact or Finish left at this number, so a change to a
// step there needs the same change here. Start has hidden all controls before, hence each case
// only shows what it needs. An interrupted construction is looked for first, since its number
// alone looks like a site not yet begun.
void TutorialManager::ResumeAt(int progress, int level) {
    // Needed for steps 3, 4 and 6, whose number does not change when the construction completes.
    // At 4, a built farm resumes at the advisor's praise with the continue control, an unbuilt one
    // at the enter control.
    auto built = [](Site site) { return SaveStore::GetString(InfoOf(site).stateKey) == Buildings::Built; };
    switch (progress) {
        case 0:
            if (ResumeConstruction(Site::Keep)) return;
            AdvisorTalk();
            Show(interactButton, true);
            return;
        case 1:
            // After a construction the city starts in its overview, as always; the pan is the player's.
            SetLine(Lines::KeepDone);
            Show(interactButton, true);
            return;
        case 2:
            SetLine(Quote(5));
            Show(interactButton, true);
            return;
        case 3:
            // Still before the first win (a won one was handled by the caller).
            (void)level;
            if (ResumeConstruction(Site::Barracks)) return;
            if (built(Site::Barracks)) {
                SetLine(Lines::BarracksDone);
                Show(defendButton, true);
                return;
            }
            Focus("barracks");
            SetLine(Lines::Barracks);
            Select("barracks");
            Show(enterBuildingButton, true);
            return;
        case 4:
            if (ResumeConstruction(Site::Farm)) return;
            if (built(Site::Farm)) {
                SetLine(Lines::FarmDone);
                Show(interactButton, true);
                return;
            }
            Focus("farm");
            SetLine(Lines::Enter);
            Select("farm");
            Show(enterBuildingButton, true);
            return;
        case 5:
            SetLine(Lines::Houses);
            Show(interactButton, true);
            return;
        case 6:
            if (ResumeConstruction(Site::Houses)) return;
            if (built(Site::Houses)) {
                SetLine(Lines::HousesDone);
                Show(interactButton, true);
                return;
            }
            Focus("house");
            SetLine(Lines::Enter);
            Select("houses");
            Show(enterBuildingButton, true);
            return;
        case 7:
            // Interact keeps 7 while it leads to the lumber mill, and Finish stores 8. A player
            // who left before building therefore resumes one press earlier, with the continue
            // control instead of the enter control.
            if (ResumeConstruction(Site::Lumbermill)) return;
            SetLine(Lines::LumberCamp);
            Show(interactButton, true);
            return;
        case 8:
            SetLine(Lines::LumbermillDone);
            Show(interactButton, true);
            return;
        case 9:
            if (ResumeConstruction(Site::Market)) return;
            SetLine(Lines::Market);
            // Interact's case 9 opens the way to the market without selecting it, so the selection
            // has to be in place before that press.
            Select("market");
            Show(interactButton, true);
            return;
        case 10:
            SetLine(Lines::MarketDone);
            Show(interactButton, true);
            // Start has just hidden this control; Build had shown it when the market was begun, so
            // steps 10 and 11 bring it back.
            Show(realDefendButton, true);
            return;
        case 11:
            SetLine(Lines::Handover);
            Show(interactButton, true);
            Show(realDefendButton, true);
            return;
        default:
            // A value below 0 names no step and would close every gate for good: start over.
            SetProgress(0);
            // Goes one level deep at most: 0 has its own case. Numbers above 11 do not arrive
            // here, because Start handles them first.
            ResumeAt(0, level);
            return;
    }
}

// ---- the advisor ------------------------------------------------------------------------------------

void TutorialManager::AdvisorTalk() {
    // Reads the step from the store again, not from the member. Both agree here because
    // SetProgress writes the two together.
    tutorialProgress = SaveStore::GetInt(Keys::TutorialProgress);
    if (tutorialProgress == 0) SetLine(Quote(0));
}

// Advances by the member, not the store. Steps 0, 7 and 9 keep their number here, since their
// construction still has to happen and Finish moves it on; steps 2, 3 and 5 store the next number
// before the building exists, which is why ResumeAt checks the state of those sites.
void TutorialManager::Interact() {
    SoundManager::Click();
    switch (tutorialProgress) {
        case 0:
            Focus("keep");
            SetLine(Quote(1));
            Show(interactButton, false);
            Select("keep");
            Show(enterBuildingButton, true);
            return;
        case 1:
            TopView();
            SetLine(Quote(5));
            SetProgress(2);
            return;
        case 2:
            Focus("barracks");
            SetLine(Lines::Barracks);
            SetProgress(3);
            Show(interactButton, false);
            Show(enterBuildingButton, true);
            Select("barracks");
            return;
        case 3:
            Focus("farm");
            // From here 4 stands for the farm, both before and after it is built. The second press
            // at 4, after Finish has shown the control again, goes on to the houses.
            SetLine(Lines::Enter);
            SetProgress(4);
            Show(enterBuildingButton, true);
            Select("farm");
            Show(interactButton, false);
            return;
        case 4:
            TopView();
            SetLine(Lines::Houses);
            SetProgress(5);
            Show(interactButton, true);
            return;
        case 5:
            Focus("house");
            SetLine(Lines::Enter);
            SetProgress(6);
            Show(enterBuildingButton, true);
            Select("houses");
            Show(interactButton, false);
            return;
        case 6:
            TopView();
            SetLine(Lines::LumberCamp);
            SetProgress(7);
            Show(interactButton, true);
            return;
        case 7:
            Focus("lumbermill");
            SetLine(Lines::Enter);
            Show(enterBuildingButton, true);
            Select("lumbermill");
            Show(interactButton, false);
            return;
        case 8:
            TopView();
            SetLine(Lines::Market);
            SetProgress(9);
            Show(interactButton, true);
            // Selected one press ahead: case 9 only moves the camera and shows the enter control,
            // which then opens whatever is selected here.
            Select("market");
            Show(enterBuildingButton, false);
            return;
        case 9:
            Focus("market");
            Show(interactButton, false);
            Show(enterBuildingButton, true);
            return;
        case 10:
            TopView();
            SetLine(Lines::Handover);
            SetProgress(11);
            Show(interactButton, true);
            Show(enterBuildingButton, false);
            return;
        case 11:
            // The store says done; this manager keeps 11, so a second press does nothing new.
            SaveStore::SetInt(Keys::TutorialProgress, kDone);
            Show(interactButton, false);
            Show(tutorialPanel, false);
            return;
        default:
            return;
    }
}

void TutorialManager::OpenBuildingPanel() {
    SoundManager::Click();
    // Taken from the store, where Select put it. The names are the selection's own: "houses" here,
    // while the camera's name is "house" and the construction is "housearea".
    std::string selection = SaveStore::GetString(Keys::TutorialBuildingSelected, "keep");
    struct Row {
        const char* selection;
        Ref<GameObject> TutorialManager::*panel;
        Ref<GameObject> TutorialManager::*build;
        const char* line;
    };
    // Each row pairs a selection with pointers to the members that hold its panel and its build
    // control, so one loop serves all six. A selection that matches no row leaves the screen as it
    // was.
    static const Row rows[] = {
        {"keep", &TutorialManager::keepPanel, &TutorialManager::buildKeepButton,
         "The keep allows you to upgrade the city defences. Click on the build button"},
        {"barracks", &TutorialManager::barracksPanel, &TutorialManager::buildBarracksButton,
         "Click on the build button"},
        {"farm", &TutorialManager::farmPanel, &TutorialManager::buildFarmButton,
         "The farm will produce food. Food it's required for organizing expeditions"},
        {"lumbermill", &TutorialManager::lumbermillPanel, &TutorialManager::buildLumbermillButton,
         "The lumbermill will produce wood. Wood its required to construct and upgrade buildings"},
        {"houses", &TutorialManager::housesPanel, &TutorialManager::buildHousesButton,
         "The houses will produce income. Coins are the most commom currency around these lands"},
        {"market", &TutorialManager::marketPanel, &TutorialManager::buildMarketButton,
         "You can use the market to purchase and exchange goods"},
    };
    for (const Row& row : rows) {
        if (selection != row.selection) continue;
        Show(this->*row.panel, true);
        Show(this->*row.build, true);
        SetLine(row.line);
        if (selection == "barracks") Show(realDefendButton, false);
        // The normal controls make room for the building panel and return in Build. The tutorial
        // panel stays as it is, since NextControl points at nothing while it is hidden.
        Show(normalPanel, false);
        Show(enterBuildingButton, false);
        buildingSelected = selection;
        return;
    }
}

// ---- the free constructions ---------------------------------------------------------------------------

void TutorialManager::Build(Site site, const Ref<GameObject>& panel, const Ref<GameObject>& buildControl) {
    Show(panel, false);
    // Asks the city directly, with no funds check and no charge on this path. With no city present
    // the wait still runs and Finish still moves the tutorial on.
    if (CityBuilder* city = CityBuilder::instance.get()) city->Upgrade(InfoOf(site).construction);
    Show(gameplayPanel, true);
    Show(tutorialPanel, true);
    // Must be hidden again, because NextControl looks at the build controls first and would
    // otherwise keep pointing at this one after the wait.
    Show(buildControl, false);
    Show(enterBuildingButton, false);
    Show(normalPanel, true);
    if (site == Site::Barracks) Show(realDefendButton, false);
    if (site == Site::Market) Show(realDefendButton, true);
    waiting_ = true;
    StartRoutine(BuildingWait(site));
}

void TutorialManager::BuildKeep() { Build(Site::Keep, keepPanel, buildKeepButton); }
void TutorialManager::BuildBarracks() { Build(Site::Barracks, barracksPanel, buildBarracksButton); }
void TutorialManager::BuildFarm() { Build(Site::Farm, farmPanel, buildFarmButton); }
void TutorialManager::BuildHouses() { Build(Site::Houses, housesPanel, buildHousesButton); }
void TutorialManager::BuildLumbermill() { Build(Site::Lumbermill, lumbermillPanel, buildLumbermillButton); }
void TutorialManager::BuildMarket() { Build(Site::Market, marketPanel, buildMarketButton); }

Routine TutorialManager::BuildingWait(Site site) {
    SetLine(Lines::Building);
    co_await Wait(kBuildWait);  // the construction time: the site completes on the same frame
    // Cleared before Finish, so the control that Finish shows can be pointed at from the same
    // moment.
    waiting_ = false;
    Finish(site);
}

// Shows the way on after a construction. The barracks and the farm leave the number alone: after
// the barracks the way on is the battle, and Start goes on to the farm once the level has reached
// 2; after the farm the continue control stores 5.
void TutorialManager::Finish(Site site) {
    switch (site) {
        case Site::Keep:
            Show(interactButton, true);
            SetProgress(1);
            SetLine(Lines::KeepDone);
            return;
        case Site::Barracks:
            Show(interactButton, false);
            SetLine(Lines::BarracksDone);
            Show(defendButton, true);
            return;
        case Site::Farm:
            Show(interactButton, true);
            SetLine(Lines::FarmDone);
            return;
        case Site::Houses:
            Show(interactButton, true);
            SetLine(Lines::HousesDone);
            // Interact already stored 6 when it led to the houses; this writes the same value
            // again. The next press stores 7.
            SetProgress(6);
            return;
        case Site::Lumbermill:
            Show(interactButton, true);
            SetLine(Lines::LumbermillDone);
            SetProgress(8);
            return;
        case Site::Market:
            Show(interactButton, true);
            SetLine(Lines::MarketDone);
            SetProgress(10);
            return;
    }
}

// ---- panels and helpers ------------------------------------------------------------------------------

void TutorialManager::SwitchToNormalPanel() {
    Show(normalPanel, true);
    Show(tutorialPanel, false);
}

void TutorialManager::SwitchToTutorialPanel() {
    Show(normalPanel, false);
    Show(tutorialPanel, true);
}

void TutorialManager::Focus(const std::string& tapName) {
    CityCameraController* view = cityCameraController.get();
    // Without a camera the tutorial still works: lines, selection and controls do not depend on
    // it.
    if (!view) return;
    // The tutorial moves the camera itself, whatever view it is in or whatever a drag left behind.
    view->buildingView = false;
    view->cameraDidMove = false;
    view->ClickOnBuilding(tapName);
    // The building view's own controls would open the real, paid panel or step away from the building
    // the advisor talks about; the tutorial's enter control stands in for them.
    Show(view->openBuildingButton, false);
    // Hidden after ClickOnBuilding, so that both controls end up hidden whatever that call does
    // with them.
    Show(view->returnButton, false);
}

void TutorialManager::TopView() {
    if (cityCameraController) cityCameraController->SetTopDownCamera();
}

// Keeps the member, which Interact follows, and the stored number, which the next Start follows,
// in step. The end of the tutorial is the one exception: Interact then writes kDone to the store
// alone.
void TutorialManager::SetProgress(int progress) {
    tutorialProgress = progress;
    SaveStore::SetInt(Keys::TutorialProgress, progress);
}

void TutorialManager::SetLine(const std::string& line) {
    if (advisorText) advisorText->text = line;
}

void TutorialManager::Select(const std::string& selection) {
    buildingSelected = selection;
    SaveStore::SetString(Keys::TutorialBuildingSelected, selection);
}

std::string TutorialManager::Quote(size_t index) const {
    // An index past the end gives an empty text instead of reading outside the list, so a scene
    // with fewer than six quotes shows a blank line at Quote(5).
    return index < advisorQuotes.size() ? advisorQuotes[index] : std::string();
}

// The order of the list is the priority when several controls are visible: a build control inside
// an open panel comes before the enter control, then the continue control, then the call to
// battle. After the barracks, for example, the first three kinds are hidden and defendButton is
// returned.
GameObject* TutorialManager::NextControl() const {
    if (waiting_ || !Shown(tutorialPanel)) return nullptr;
    for (const Ref<GameObject>& control :
         {buildKeepButton, buildBarracksButton, buildFarmButton, buildLumbermillButton, buildHousesButton,
          buildMarketButton, enterBuildingButton, interactButton, defendButton})
        if (Shown(control)) return control.get();
    return nullptr;
}

// ---- skipping ------------------------------------------------------------------------------------------

bool TutorialManager::NotStarted() {
    // Progress stays 0 until the keep is finished, so the number alone cannot show that its
    // construction has begun; the keep's state, empty until then, does. Each of the four
    // conditions must hold.
    return SaveStore::GetInt(Keys::TutorialProgress) == 0 &&
           SaveStore::GetInt(Keys::FightSceneTutorialProgress) == 0 && SaveStore::GetInt(Keys::Level) <= 1 &&
           SaveStore::GetString(Buildings::Keep.stateKey).empty();
}

// Writes to the store alone and touches no running TutorialManager, so it has to run before the
// city starts; Start then finds kDone and opens the finished city. Values already higher are kept:
// a farm at level 3 stays at 3, and only levels below 1 are raised.
void TutorialManager::Skip() {
    for (Site site : {Site::Keep, Site::Barracks, Site::Farm, Site::Houses, Site::Lumbermill, Site::Market}) {
        for (const auto& row : Buildings::Table) {
            // Compares the characters, not the pointers, because the two names come from different
            // tables. A site whose name matches no row would be passed over without a sign, so the
            // names in InfoOf and Buildings::Table must agree.
            if (std::string(row.construction) != InfoOf(site).construction) continue;
            SaveStore::SetString(row.stateKey, Buildings::Built);
            if (SaveStore::GetInt(row.levelKey) < 1) SaveStore::SetInt(row.levelKey, 1);
        }
    }
    // The first wave counts as won: the battle tutorial neither hides the way back nor starts over.
    if (SaveStore::GetInt(Keys::Level) < 2) SaveStore::SetInt(Keys::Level, 2);
    // The battle tutorial would have put tier-1 infantry and spearmen in the deck.
    for (const char* key : {RosterKeys::Infantry.equipped, RosterKeys::Spearman.equipped})
        if (SaveStore::GetInt(key) == 0) SaveStore::SetInt(key, 1);
    SaveStore::SetInt(Keys::TutorialProgress, kDone);
    SaveStore::SetInt(Keys::FightSceneTutorialProgress, 9);
}

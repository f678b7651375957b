#include "city/CityBuilder.h"

#include "city/CityCameraController.h"
#include "city/PlayerSession.h"
#include "core/Accounts.h"
#include "core/Registry.h"
#include "core/Vocabulary.h"
#include "platform/Input.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/UiHelpers.h"
#include "platform/Web.h"

namespace {

// The name of the last plot the direct build started; only read back here, at start.
constexpr const char* kBuildingInConstruction = "buildingInConstruction";

// A plot's panel, where the scene has one.
void ShowCanvas(const std::vector<Ref<GameObject>>& canvases, int plot, bool shown) {
    if (plot >= 0 && plot < static_cast<int>(canvases.size()))
        Show(canvases[static_cast<size_t>(plot)], shown);
}

const Buildings::Row* RowByConstruction(const std::string& name) {
    for (const auto& row : Buildings::Table)
        if (name == row.construction) return &row;
    return nullptr;
}

}  // namespace

void CityBuilder::Awake() { RegisterInstance(instance, *this); }

void CityBuilder::Start() {
    // The session lives on from scene to scene; by now the one this scene brought has handed over to it.
    if (!playerSession) playerSession = PlayerSession::Instance;
    if (SaveStore::GetInt(Keys::MinutesUntilNextWatchAd) >= 20 &&
        SaveStore::GetInt(Keys::TutorialProgress) > 10)
        EnableButtonForGemsReward();

    // The campaign map opens from the tenth gate-defence wave on.
    bool campaignLocked = SaveStore::GetInt(Keys::Level) < 10;
    Show(campaignLockImage, campaignLocked);
    if (campaignButton) campaignButton->interactable = !campaignLocked;

    if (heroLevel.ShowLevelProgress) heroLevel.ShowLevelProgress();
    InitiateBuildings();
    UpdateResourceText();
    SetHeroLevelExpRatio();
    UpdateHeroLevel();
    SetBuildingNameText();
    buildingInConstruction = SaveStore::GetString(kBuildingInConstruction);
    CheckIfCanPurchaseResources(0);
    // Battles leave the clock slowed or stopped; the city always runs at normal speed.
    Time::SetTimeScale(1);
}

void CityBuilder::Update() {
    if (Input::GetBackKeyDown()) ShowPausePanel();
}

void CityBuilder::ShowStage(int plot, int stage) {
    if (plot < 0 || plot >= static_cast<int>(buildings.size())) return;
    StageSet& set = buildings[static_cast<size_t>(plot)];
    // Hide before showing, so a site that comes back is enabled afresh and restarts its timer.
    for (int i = 0; i < 3; ++i)
        if (i != stage) Show(set[static_cast<size_t>(i)], false);
    Show(set[static_cast<size_t>(stage)], true);
}

void CityBuilder::InitiateBuildings() {
    for (const auto& row : Buildings::Table) {
        std::string state = SaveStore::GetString(row.stateKey);
        if (state.empty())
            ShowStage(row.plot, 0);
        else if (state == Buildings::Building)
            ShowStage(row.plot, 1);
        else if (state == Buildings::Built)
            ShowStage(row.plot, 2);
        // Any other text leaves the plot as it is.
    }
}

void CityBuilder::Upgrade(const std::string& constructionName) {
    const Buildings::Row* row = RowByConstruction(constructionName);
    if (!row) return;
    // The panel has already charged the price: mark the construction before it is shown, so leaving
    // the city during the 3 s does not lose it — the next city start shows the site and completes it.
    SaveStore::SetString(row->stateKey, Buildings::Building);
    ShowStage(row->plot, 1);
}

void CityBuilder::UpdateResourceText() {
    SetText(foodText,
            std::to_string(SaveStore::GetInt(Keys::Food)) + "/" + std::to_string(Accounts::FoodCapacity()));
    SetText(woodText, std::to_string(SaveStore::GetInt(Keys::Wood)));
    SetText(coinsText, std::to_string(SaveStore::GetInt(Keys::Coins)));
    SetText(gemsText, std::to_string(SaveStore::GetInt(Keys::Gems)));
}

void CityBuilder::UpdateHeroLevel() {
    SetText(heroLevelText, std::to_string(SaveStore::GetInt(Keys::HeroLevel)));
}

void CityBuilder::SetHeroLevelExpRatio() {
    if (heroLvel.SetHeroExpRatio) heroLvel.SetHeroExpRatio();
}

void CityBuilder::OpenBuildingCanvas() {
    int plot = cityCameraController ? cityCameraController->selectedBuildingIndex : 0;
    ClosePreviousCanvas();
    Show(gameplayPanel, false);
    if (plot >= 0 && plot < static_cast<int>(buildingCanvas.size()))
        Show(buildingCanvas[static_cast<size_t>(plot)], true);
    previuosCanvasIndex = plot;
}

void CityBuilder::ClosePreviousCanvas() {
    Show(gameplayPanel, true);
    if (previuosCanvasIndex >= 0 && previuosCanvasIndex < static_cast<int>(buildingCanvas.size()))
        Show(buildingCanvas[static_cast<size_t>(previuosCanvasIndex)], false);
    UpdateResourceText();
}

void CityBuilder::OpenMarketCanvas() {
    ShowCanvas(buildingCanvas, Buildings::Market.plot, true);
    Show(gameplayPanel, false);
}

void CityBuilder::CloseMarketCanvas() {
    ShowCanvas(buildingCanvas, Buildings::Market.plot, false);
    Show(gameplayPanel, true);
}

void CityBuilder::CloseLibraryCanvas() {
    ShowCanvas(buildingCanvas, Buildings::Library.plot, false);
    Show(gameplayPanel, true);
}

void CityBuilder::OpenHeroPanel() {
    Show(gameplayPanel, false);
    Show(kingCanvas, true);
}

void CityBuilder::CloseHeroPanel() {
    Show(kingCanvas, false);
    Show(gameplayPanel, true);
}

void CityBuilder::OpenMissionCanvas() {
    Show(gameplayPanel, false);
    Show(missionCanvas, true);
}

void CityBuilder::CloseMissionCanvas() {
    Show(missionCanvas, false);
    Show(gameplayPanel, true);
}

void CityBuilder::ShowPausePanel() {
    Show(gameplayPanel, false);
    Show(pausePanel, true);
}

void CityBuilder::HidePausePanel() {
    Show(pausePanel, false);
    Show(gameplayPanel, true);
}

void CityBuilder::ExitGame() { Application::Quit(); }

void CityBuilder::ToFightScene() { SceneManager::LoadScene(Scenes::FightScene); }

void CityBuilder::ToCampaignScene() { SceneManager::LoadScene(Scenes::Campaign); }

void CityBuilder::CheckIfCanPurchaseResources(float delay) { StartRoutine(PurchaseCheck(delay)); }

Routine CityBuilder::PurchaseCheck(float delay) {
    // A delay of 0 still waits for the next frame.
    if (delay > 0)
        co_await Wait(delay);
    else
        co_await NextFrame();
    bool marketOpen = SaveStore::GetInt(Buildings::Market.levelKey) != 0;
    for (auto& shortcut : purchaseResourcebutton) Show(shortcut, marketOpen);
}

void CityBuilder::HideNavigationButtons() {
    // A second site appearing during the lock extends it rather than ending it early.
    if (navigationLock_) StopRoutine(navigationLock_);
    navigationLock_ = StartRoutine(LockNavigation());
}

Routine CityBuilder::LockNavigation() {
    SetNavigationResponsive(false);
    co_await Wait(kNavigationLock);  // game seconds: stretches and stops with the time scale
    SetNavigationResponsive(true);
    navigationLock_ = 0;
}

void CityBuilder::SetNavigationResponsive(bool responsive) {
    for (const Ref<Button>& control : {openBuildingButton, nextBuildingButton, previousBuildingButton})
        if (control) control->interactable = responsive;
}

void CityBuilder::OpenSite() { Web::Open(siteAddress); }

void CityBuilder::OpenDiscord() { Web::Open(discordAddress); }

void CityBuilder::SetBuildingNameText() {
    if (buildingNames.empty()) return;
    int count = static_cast<int>(buildingNames.size());
    int i = cityCameraController ? cityCameraController->selectedBuildingIndex : 0;
    if (i < 0 || i >= count) return;
    int previous = i == 0 ? count - 1 : i - 1;
    int next = i == count - 1 ? 0 : i + 1;
    SetText(buildingNameText, buildingNames[static_cast<size_t>(i)]);
    // The label beside each arrow names the plot that arrow leads to.
    const std::string& previousName = buildingNames[static_cast<size_t>(previous)];
    const std::string& nextName = buildingNames[static_cast<size_t>(next)];
    SetText(leftBuildingNameText, buildingNamesInverted ? previousName : nextName);
    SetText(rightBuildingNameText, buildingNamesInverted ? nextName : previousName);
}

void CityBuilder::InvertBuildingNames() {
    buildingNamesInverted = !buildingNamesInverted;
    SetBuildingNameText();
}

void CityBuilder::EnableButtonForGemsReward() { Show(videoForGemsRewardButton, true); }

void CityBuilder::CloseShowVideoForGemsRewardOffer() {
    Show(videoForGemsRewardButton, false);
    SaveStore::SetInt(Keys::MinutesUntilNextWatchAd, 0);
}

void CityBuilder::AdWatchedForGems() {
    Accounts::Add(Keys::Gems, kGemsForAd);
    UpdateResourceText();
    Show(adRewardCanvas, true);
    Show(gameplayPanel, false);
    CloseShowVideoForGemsRewardOffer();
}

void CityBuilder::CloseAdRewardCanvas() {
    Show(adRewardCanvas, false);
    Show(gameplayPanel, true);
}

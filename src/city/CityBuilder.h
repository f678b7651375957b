#pragma once
// The city scene's controller: it shows every plot's stage from the stored building states, starts
// the constructions the building panels ask for, keeps the resource bar current, opens and closes the
// per-building panels and the city's menus, and leads out to the battle and the campaign map.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Ui.h"

class CityCameraController;
class PlayerSession;

class CityBuilder : public Component {
public:
    // The city's single-instance slot: building panels, the tutorial and the income clock reach the
    // city through it.
    inline static Ref<CityBuilder> instance;

    // Carousel labels: the selected plot and its neighbours on either arrow.
    Ref<Text> buildingNameText, leftBuildingNameText, rightBuildingNameText;
    // Resource bar and the king's level.
    Ref<Text> foodText, woodText, coinsText, gemsText, heroLevelText;
    std::vector<std::string> buildingNames;  // display names by plot index, 16 of them
    Ref<CityCameraController> cityCameraController;

    // The king's displays belong to hero progression; the scene wires them here. heroLevel shows its
    // level progress when the city starts; heroLvel refreshes its experience bar.
    struct KingDisplay {
        std::function<void()> ShowLevelProgress;
        std::function<void()> SetHeroExpRatio;
    };
    KingDisplay heroLevel, heroLvel;

    Ref<GameObject> gameplayPanel, pausePanel, kingCanvas, missionCanvas;
    std::vector<Ref<GameObject>> purchaseResourcebutton;  // the four shortcuts into the market's trades

    // One stage set per plot of the building table: empty plot, construction site, finished building.
    using StageSet = std::array<Ref<GameObject>, 3>;
    std::vector<StageSet> buildings;
    std::vector<Ref<GameObject>> buildingCanvas;  // building panel by plot index; 12 market, 13 library

    Ref<GameObject> videoForGemsRewardButton, adRewardCanvas;
    int previuosCanvasIndex = -1;
    std::string buildingInConstruction;
    Ref<Button> openBuildingButton, nextBuildingButton, previousBuildingButton;
    bool buildingNamesInverted = false;
    Ref<GameObject> campaignLockImage;
    Ref<Button> campaignButton;
    // The income session that outlives the city; the city takes the running one when it starts.
    Ref<PlayerSession> playerSession;

    // The addresses the pause menu opens.
    std::string siteAddress;
    std::string discordAddress;

    void Awake() override;
    void Start() override;
    void Update() override;

    void InitiateBuildings();
    // Starts a construction by its name in the building table ("housearea" for the houses); other
    // names do nothing. The building's state key reads "building" from here until the site completes,
    // so a construction interrupted by leaving the city completes on the next city start.
    void Upgrade(const std::string& constructionName);
    void UpdateResourceText();
    void UpdateHeroLevel();
    void SetHeroLevelExpRatio();
    void OpenBuildingCanvas();
    void ClosePreviousCanvas();
    void OpenMarketCanvas();
    void CloseMarketCanvas();
    void CloseLibraryCanvas();
    void OpenHeroPanel();
    void CloseHeroPanel();
    void OpenMissionCanvas();
    void CloseMissionCanvas();
    void ShowPausePanel();
    void HidePausePanel();
    void ExitGame();
    void ToFightScene();
    void ToCampaignScene();
    void CheckIfCanPurchaseResources(float delay);
    void HideNavigationButtons();
    void OpenSite();
    void OpenDiscord();

    // Carousel labels.
    void SetBuildingNameText();
    void InvertBuildingNames();

    // The gems-for-an-advertisement offer.
    void EnableButtonForGemsReward();
    void CloseShowVideoForGemsRewardOffer();
    void AdWatchedForGems();
    // Closes the "gems received" panel and brings the main overlay back.
    void CloseAdRewardCanvas();
    // A rewarded ad whose reward doubles the offline payout; closed early, nothing happens
    // (CityBuilderIncome.cpp).
    void ShowRewarded();

    // How long the building-view controls stay unresponsive after a site appears: the lock outlasts
    // the 3 s construction by 0.6 s so a second panel cannot open on a half-built plot.
    static constexpr float kNavigationLock = 3.6f;
    static constexpr int kGemsForAd = 10;  // paid for a rewarded ad watched from the city's offer

private:
    Routine LockNavigation();
    Routine PurchaseCheck(float delay);
    void SetNavigationResponsive(bool responsive);
    void ShowStage(int plot, int stage);

    RoutineId navigationLock_ = 0;
};

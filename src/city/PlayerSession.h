#pragma once
// The city's income, from the first scene that holds one to the end of the program: every minute of
// game time it pays food, wood and coins by the levels of the farm, the lumber mill and the houses;
// while the player is away it counts 6-minute periods (at most 30) and offers them as an offline payout
// that a rewarded ad can double. The same minute drives the rating prompt and the gems-for-ad offer.
//
// Only the first PlayerSession ever started survives; every scene may hold its own copy. A later copy
// hands its scene's panels, texts, controls and camera to the survivor before it goes, so the survivor
// always works with the city that is loaded now.
#include <string>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Text;
class Button;
class CityCameraController;

class PlayerSession : public Component {
public:
    static Ref<PlayerSession> Instance;

    // Store keys of this room alone; the shared ones are in Keys (core/Vocabulary.h).
    // The departure whose absence was last paid for: a departure is counted once, also when the
    // platform reports focus regained right after launch, or the game restarts after a crash without
    // writing a new departure. Emptied whenever a new "dateQuit" is written.
    static constexpr const char* kDateQuitCounted = "dateQuitCounted";
    static constexpr const char* kFoodMult = "uncollectedFoodMult";
    static constexpr const char* kWoodMult = "uncolectedWoodMult";
    static constexpr const char* kCoinsMult = "uncolectedCoinsMult";
    static constexpr const char* kPlayTime = "PlayTime";
    static constexpr const char* kUserGaveRating = "UserGaveRating";
    static constexpr int kMaxPeriods = 30;
    static constexpr int kPeriodSeconds = 6 * 60;

    int woodPerMinute = 0;
    int foodPerMinute = 0;
    int coinsPerMinute = 0;
    float timeUntilGiveresources = 60;
    int minutesUntilNextWatchAd = 0;
    int resourceMultiplier = 0;
    int userGaveRating = 0;

    // Scene objects of the loaded city (handed over by each new city).
    Ref<GameObject> offlineRewardPanel, gameplayPanel, giveRatingPanel;
    Ref<Text> offlineFoodText, offlineCoinsText, offlineWoodText;
    Ref<Text> farmLevelText, lumbermillLevelText, housesLevelText;
    Ref<Text> quitText;
    Ref<Button> x2RewardsButton;
    Ref<GameObject> collectx2RewardButtonGO, collectRewardButtonGO;
    Ref<CityCameraController> cityCameraController;
    // The store's review page for the game, opened after a positive rating (a setting).
    std::string reviewPageUrl;

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    void AddResourceMultiplier(int periods);
    void ShowOfflineRewardPanel();
    void CollectRewards();
    void CollectX2Rewards();
    void WatchX2RewardAd();
    void WatchAdForGemsReward();
    void CheckIfCanGiveRating();
    void ShowGiveRatingPanel();
    void CloseGiveRatingPanel();
    void LowRating(int rating);
    void AcceptRating(int rating);
    void SetCollectedChestTime();

    // The absence check: periods since the stored departure, added to the owed counters, and the
    // payout offered once the tutorial is far enough.
    void CheckAbsence();
    // One payment of the online rates (the payment clock calls it every 60 s of game time).
    void GiveResources();
    void ComputeRates();

    // Whether a payout waits for a city to show it in (found while no payout panel was loaded).
    bool offlinePanelPending = false;

private:
    void TakeSceneObjectsOf(const PlayerSession& copy);
    void StoreDeparture();
    void MarkDateQuit();  // "dateQuit" = now, not yet counted
    void PaymentTick();
    void Collect(int factor);
    void ClosePanelToTopDown();
    void SetCityInputBlocked(bool blocked);
    void RefreshCityResourceBar();
    void PlayClick();
    void PayGemsForAd();
    Routine RevealCollectControls();
    Routine ShowPendingPanelNextFrame();
};

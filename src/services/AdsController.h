#pragma once
// The one place the game talks to the advertising and consent services. It keeps one interstitial and
// one rewarded ad loaded, retries failed loads every 30 s of game time, shows an interstitial when a
// battle result asks for one and a rewarded ad on behalf of a caller, and passes the player's consent
// with every request as "npa".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Ads.h"
#include "platform/Consent.h"

enum class BannerPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
enum class BannerSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

// An event without arguments: handlers run in subscription order.
class AdEvent {
public:
    void operator+=(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
    bool HasSubscribers() const { return !handlers_.empty(); }
    void Raise() const {
        auto copy = handlers_;
        for (auto& h : copy)
            if (h) h();
    }

private:
    std::vector<std::function<void()>> handlers_;
};

class AdsController : public Singleton<AdsController> {
public:
    static constexpr const char* kTypeName = "AdsController";
    static constexpr double kRetrySeconds = 30;

    // --- fields, in declared order -------------------------------------------------------------------
    std::unique_ptr<Ads::BannerView> bannerView;  // never created: no banner is ever requested
    std::unique_ptr<Ads::InterstitialAd> interstitial;
    std::unique_ptr<Ads::RewardedAd> rewardedAd;
    bool testMode = false;
    std::string androidAppId = "merlon-android-app";
    std::string iOSAppId = "merlon-ios-app";
    std::string androidBannerId = "merlon-android-banner";
    std::string iphoneBannerId = "merlon-ios-banner";
    std::string androidInterstitialId = "merlon-android-interstitial";
    std::string iphoneInterstitialId = "merlon-ios-interstitial";
    std::string androidRewarededId = "merlon-android-rewarded";
    std::string iphoneRewardedId = "merlon-ios-rewarded";
    BannerPosition bannerPosition = BannerPosition::Bottom;
    BannerSize bannerSize = BannerSize::SmartBanner;
    std::string privacyPolicyURL = "https://merlon.example/privacy";
    bool rewardedAdWatched = false;
    std::function<void(bool)> rewardedAdCallback;
    AdEvent OnInterstitialAdLoaded;
    AdEvent OnRewardedAdLoaded;
    bool personalizedAds = false;

    void Start() override;

    // --- operations for the rest of the game ----------------------------------------------------------
    void ShowInterstitial();
    bool IsInterstitialLoaded() const;
    void ShowRewardedAd(std::function<void(bool)> callback);
    // The built-in callback: doubles the offline payout when earned, pays it plainly otherwise.
    void ShowRewardedAd();
    bool IsRewardedAdLoaded() const;
    void DisableAds();
    void UpdateGDPRConsentState();
    bool IsGDPRApplicable() const;
    void RequestBanner() {}
    void ShowBanner() {}
    void HideBanner() {}
    void ChangeBannerPosition(BannerPosition position);
    void ChangeBannerSize(BannerSize size);
    static Ads::AdSize GetAdSize(BannerSize size);
    static BannerPosition GetAdPosition(int position);
    int GetBannerWidth() const;
    int GetBannerHeight() const;
    void AddAdsControllerDelegates();

    // The battle managers' interstitial rule, one copy for all of them: a win or loss result counts in
    // "AdCounter"; the fifth since the last request asks for an interstitial.
    static void CountBattleResult();

    // The request every load carries: "npa" from the consent, and the simulator as test device.
    Ads::AdRequest CreateAdRequest() const;
    void RequestInterstitial();
    void RequestRewardedAd();

private:
    void OnConsentState(ConsentState state);
    void HandleInterstitialFailedToLoad();
    void HandleInterstitialClosed();
    void HandleRewardedFailedToLoad();
    void HandleRewardedClosed();
    void DestroyBanner();
    void DestroyInterstitial();
    Routine RetryInterstitial();
    Routine RetryRewardedAd();
};

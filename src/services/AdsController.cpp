/*
 * Keeps one interstitial and one rewarded ad loaded ahead of need, replacing each after it closes
 * and retrying after a failed load. Nothing is requested until the consent answer arrives, because
 * each request carries the personalization choice. The stored ads switch governs the first
 * interstitial request and each showing, while rewarded ads stay available regardless. Battle
 * results are counted in the save to decide when an interstitial is due, and a rewarded ad reports
 * to its caller only once it has closed.
 */
#include "services/AdsController.h"

#include "city/PlayerSession.h"
#include "core/Accounts.h"
#include "core/DailyCounters.h"
#include "core/Vocabulary.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "services/ConsentController.h"

void AdsController::Start() {
    // The marker makes this a first-run default. Without it, every start would undo the "No" that
    // DisableAds() stores.
    if (SaveStore::GetString(Keys::AdsStatusIsSet) != "Yes") {
        SaveStore::SetString(Keys::AdsStatusIsSet, "Yes");
        SaveStore::SetString(Keys::AdsEnabled, "Yes");
    }
    // Must come before the consent request, since its answer leads to the ads being created with
    // these ids.
    if (testMode) {
        androidAppId = iOSAppId = Ads::kTestAppId;
        androidBannerId = iphoneBannerId = Ads::kTestBannerId;
        androidInterstitialId = iphoneInterstitialId = Ads::kTestInterstitialId;
        androidRewarededId = iphoneRewardedId = Ads::kTestRewardedId;
    }
    if (privacyPolicyURL.empty()) Log("Privacy Policy URL is not set");
    ConsentController* consent = ConsentController::instance();
    consent->SetPrivacyPolicyURL(privacyPolicyURL);
    // The answer may come after this object is gone; the Ref then yields null and the answer is
    // dropped.
    Ref<AdsController> self(*this);
    consent->GetConsentState([self](ConsentState state) {
        if (AdsController* controller = self.get()) controller->OnConsentState(state);
    });
    AddAdsControllerDelegates();
}

void AdsController::OnConsentState(ConsentState state) {
    personalizedAds = state == ConsentState::Personalized;
    // The ads library is initialized before the first load is asked of it.
    Ads::Initialize(androidAppId);
    if (SaveStore::GetString(Keys::AdsEnabled) == "Yes") RequestInterstitial();
    RequestRewardedAd();
}

Ads::AdRequest AdsController::CreateAdRequest() const {
    // An "npa" of "1" asks for non-personalized ads. The value is fixed when the request is built,
    // so an ad already loaded keeps the old choice.
    return Ads::AdRequest::Builder()
        .AddExtra("npa", personalizedAds ? "0" : "1")
        .AddTestDevice("SIMULATOR")
        .Build();
}

// ---- interstitial ---------------------------------------------------------------------------------------

void AdsController::RequestInterstitial() {
    // Each load gets a new ad object, with its handlers attached before LoadAd() so that no result
    // is missed.
    interstitial = std::make_unique<Ads::InterstitialAd>(androidInterstitialId);
    interstitial->OnAdLoaded = [this] {
        if (OnInterstitialAdLoaded.HasSubscribers()) OnInterstitialAdLoaded.Raise();
    };
    interstitial->OnAdFailedToLoad = [this](const std::string&) { HandleInterstitialFailedToLoad(); };
    interstitial->OnAdClosed = [this] { HandleInterstitialClosed(); };
    interstitial->LoadAd(CreateAdRequest());
}

void AdsController::HandleInterstitialFailedToLoad() { StartRoutine(RetryInterstitial()); }

// Waiting between attempts keeps a device without a connection from requesting in a tight loop;
// each further failure starts another wait.
Routine AdsController::RetryInterstitial() {
    co_await Wait(kRetrySeconds);  // game time: a paused battle holds the retry too
    DestroyInterstitial();
    RequestInterstitial();
}

// An interstitial can be shown once, so closing it is the moment to load the next.
void AdsController::HandleInterstitialClosed() {
    DestroyInterstitial();
    RequestInterstitial();
}

void AdsController::DestroyInterstitial() {
    if (!interstitial) return;
    interstitial->Destroy();
    interstitial.reset();
}

bool AdsController::IsInterstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }

void AdsController::ShowInterstitial() {
    // The count restarts even if no ad is shown, because ads are off or none has loaded; the next
    // attempt then waits for a full new count.
    SaveStore::SetInt(Keys::AdCounter, 0);
    Log("add counter from ads controller:", SaveStore::GetInt(Keys::AdCounter));
    Log("ads enabled ", SaveStore::GetString(Keys::AdsEnabled));
    if (SaveStore::GetString(Keys::AdsEnabled) == "Yes" && IsInterstitialLoaded()) interstitial->Show();
}

void AdsController::CountBattleResult() {
    int counter = Accounts::Add(Keys::AdCounter, 1);
    Log("adcounter", counter);
    // Counting from 0, results one to four pass quietly and the fifth makes 5, which triggers the
    // ad and the reset.
    if (counter > 4) {
        Log("Show ad");
        instance()->ShowInterstitial();
    }
}

// ---- rewarded -------------------------------------------------------------------------------------------

void AdsController::RequestRewardedAd() {
    rewardedAd = std::make_unique<Ads::RewardedAd>(androidRewarededId);
    rewardedAd->OnAdLoaded = [this] { OnRewardedAdLoaded.Raise(); };
    rewardedAd->OnAdFailedToLoad = [this](const std::string&) { HandleRewardedFailedToLoad(); };
    // Earning the reward only sets a flag, as the ad is still on screen; HandleRewardedClosed()
    // passes the outcome on.
    rewardedAd->OnUserEarnedReward = [this] { rewardedAdWatched = true; };
    rewardedAd->OnAdClosed = [this] { HandleRewardedClosed(); };
    rewardedAd->LoadAd(CreateAdRequest());
}

void AdsController::HandleRewardedFailedToLoad() { StartRoutine(RetryRewardedAd()); }

Routine AdsController::RetryRewardedAd() {
    co_await Wait(kRetrySeconds);
    RequestRewardedAd();
}

void AdsController::HandleRewardedClosed() {
    // The next ad starts loading before the caller hears back, so a caller that offers another ad at
    // once finds one on its way.
    RequestRewardedAd();
    // Watched to the end: the day's ad goal counts it, whoever offered the ad.
    if (rewardedAdWatched) DailyCounters::AddAdWatched();
    // The callback is moved out and the member cleared before the call, so a callback that shows
    // another ad can store its own without having it wiped afterwards.
    if (rewardedAdCallback) {
        auto callback = std::move(rewardedAdCallback);
        rewardedAdCallback = nullptr;
        callback(rewardedAdWatched);
    }
    // Cleared after the callback has received it, so that one watched ad cannot count for the
    // next.
    rewardedAdWatched = false;
}

bool AdsController::IsRewardedAdLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

// With no ad loaded this returns without ever calling the callback, so callers that depend on an
// answer check IsRewardedAdLoaded() first.
void AdsController::ShowRewardedAd(std::function<void(bool)> callback) {
    if (!IsRewardedAdLoaded()) return;
    rewardedAdCallback = std::move(callback);
    rewardedAd->Show();
}

// Closing the ad early still pays the ordinary rewards; watching it through pays the doubled ones.
void AdsController::ShowRewardedAd() {
    ShowRewardedAd([](bool earned) {
        PlayerSession* session = PlayerSession::Instance.get();
        if (earned) {
            if (session) session->CollectX2Rewards();
            Log("collected x2 rewards");
        } else {
            if (session) session->CollectRewards();
            Log("collected x1 rewards");
        }
    });
}

// ---- switches and consent -------------------------------------------------------------------------------

void AdsController::DisableAds() {
    // Stored in the save, so the choice outlasts this session. The loaded rewarded ad is left
    // alone, since the player asks for those.
    SaveStore::SetString(Keys::AdsEnabled, "No");
    DestroyBanner();
    DestroyInterstitial();
}

void AdsController::UpdateGDPRConsentState() {
    Ref<AdsController> self(*this);
    ConsentController::instance()->UpdateConsentState([self](ConsentState state) {
        AdsController* controller = self.get();
        if (!controller) return;
        bool personalized = state == ConsentState::Personalized;
        // An unchanged answer keeps the loaded ads. A changed one discards them, because they were
        // requested under the old choice.
        if (personalized == controller->personalizedAds) return;
        controller->personalizedAds = personalized;
        controller->DestroyBanner();
        controller->DestroyInterstitial();
        // Whatever "AdsEnabled" says: the new answer applies to every ad from now on.
        controller->RequestInterstitial();
        controller->RequestRewardedAd();
    });
}

bool AdsController::IsGDPRApplicable() const { return ConsentController::instance()->IsConsentApplicable(); }

// ---- banner ---------------------------------------------------------------------------------------------

void AdsController::DestroyBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// The current banner is dropped rather than moved; a size change is handled the same way.
void AdsController::ChangeBannerPosition(BannerPosition position) {
    bannerPosition = position;
    DestroyBanner();
}

void AdsController::ChangeBannerSize(BannerSize size) {
    bannerSize = size;
    DestroyBanner();
}

Ads::AdSize AdsController::GetAdSize(BannerSize size) {
    switch (size) {
        case BannerSize::Banner:
            return Ads::AdSize::Banner;
        case BannerSize::MediumRectangle:
            return Ads::AdSize::MediumRectangle;
        case BannerSize::IABBanner:
            return Ads::AdSize::IABBanner;
        case BannerSize::Leaderboard:
            return Ads::AdSize::Leaderboard;
        default:
            return Ads::AdSize::SmartBanner;
    }
}

BannerPosition AdsController::GetAdPosition(int position) {
    // The cast relies on the enum's values running from 0 to 6; -1 or 7 falls back to Bottom.
    if (position >= 0 && position <= 6) return static_cast<BannerPosition>(position);
    return BannerPosition::Bottom;
}

int AdsController::GetBannerWidth() const {
    Ads::AdSize size = GetAdSize(bannerSize);
    // A smart banner has no fixed width of its own and takes the whole screen's.
    return size.IsSmart() ? Screen::width() : size.width;
}

int AdsController::GetBannerHeight() const {
    Ads::AdSize size = GetAdSize(bannerSize);
    if (!size.IsSmart()) return size.height;
    // The smart banner's height goes by screen height, with inclusive limits: 400 gives 32, 401
    // and 720 give 50, and 721 gives 90.
    int h = Screen::height();
    if (h <= 400) return 32;
    if (h <= 720) return 50;
    return 90;
}

void AdsController::AddAdsControllerDelegates() {
    // An empty handler makes HasSubscribers() true even when nobody else listens.
    OnInterstitialAdLoaded += [] {};
    OnRewardedAdLoaded += [] {};
}

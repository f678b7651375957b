// The advertising controller: first-run switches, consent as "npa", the interstitial counter, the
// rewarded callback, retries in game time, consent updates and the banner geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/headless/Headless.h"
#include "platform/Ads.h"
#include "platform/Consent.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "services/AdsController.h"
#include "services/ConsentController.h"
#include "services/GDPRInfo.h"

namespace {

using Requests = std::vector<std::string>;

// These tests drive the ads controller through a headless app on an in-memory store, with the ads
// simulator standing where a network would be. A typical test starts the controller with StartAds,
// steps time so that loads finish or fail, acts, and then compares saved keys, logged lines and
// requests. TakeRequests and TakeLog empty what they return, so each call also marks where the
// next check begins. The store outlives Restart while the app is rebuilt, which is how a later
// launch is tested.
class AdsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
        app = std::make_unique<Headless>();
        // Drops the lines logged while the app was built, so that a test looking at the first line
        // of its log sees one from its own frames.
        Logs::Take();
    }
    void TearDown() override {
        // The scripted answer and the screen size are static and outlive the app, so an unanswered
        // dialog or a 1280-wide screen would otherwise carry over into the next test.
        Consent::SetScriptedAnswer(ConsentState::Unknown);
        Screen::SetSize(1920, 1080);
    }

    // The controller started and its consent answered; its first loads are requested, not yet done.
    AdsController& StartAds() {
        // The controller is fetched before the first frame, and consent is asked during that
        // frame, so scripted answers and fill must be set before calling this. With no scripted
        // answer the second frame brings no requests and the dialog stays open.
        AdsController& ads = *AdsController::instance();
        app->Frame();  // Start: asks for consent
        app->Frame();  // the answer: the first requests
        return ads;
    }
    // Requests since the last call as "kind npa=V device=D".
    static Requests TakeRequests() {
        Requests out;
        for (auto& r : Ads::Simulator::TakeRequests())
            out.push_back(std::string(Ads::KindName(r.kind)) + " npa=" + r.npa + " device=" + r.device);
        return out;
    }
    static std::vector<std::string> TakeLog() { return Logs::Take(); }
    // A restart of the game on the same store.
    void Restart() {
        // The old app is destroyed before the new one is built; a plain assignment would have both
        // alive at once. The store is not reopened, so saved keys carry over, and tests fetch the
        // controller again afterwards.
        app.reset();
        app = std::make_unique<Headless>();
    }

    std::unique_ptr<Headless> app;
};

TEST_F(AdsControllerTest, FirstStartSwitchesAdsOnAndALaterStartKeepsThemOff) {
    AdsController& ads = StartAds();
    EXPECT_EQ(SaveStore::GetString("AdsStatusIsSet"), "Yes");
    EXPECT_EQ(SaveStore::GetString("AdsEnabled"), "Yes");
    EXPECT_EQ(TakeRequests(),
              (Requests{"interstitial npa=1 device=SIMULATOR", "rewarded npa=1 device=SIMULATOR"}));
    EXPECT_TRUE(ads.OnInterstitialAdLoaded.HasSubscribers());
    EXPECT_TRUE(ads.OnRewardedAdLoaded.HasSubscribers());
    ads.DisableAds();
    EXPECT_EQ(SaveStore::GetString("AdsEnabled"), "No");

    Restart();
    // "AdsStatusIsSet" is already "Yes" in the store, so the first-run step does not run again and
    // the saved "No" survives.
    StartAds();
    EXPECT_EQ(SaveStore::GetString("AdsEnabled"), "No");
    EXPECT_EQ(TakeRequests(), Requests{"rewarded npa=1 device=SIMULATOR"});  // no interstitial while off
}

TEST_F(AdsControllerTest, ConsentDecidesTheNpaOfEveryRequest) {
    struct Case {
        ConsentState answer;
        const char* npa;
    };
    // Only a clear Personalized answer gives npa=0. Unknown is handled like a refusal and gives
    // npa=1.
    for (Case c : {Case{ConsentState::Unknown, "1"}, Case{ConsentState::Non_Personalized, "1"},
                   Case{ConsentState::Personalized, "0"}}) {
        SCOPED_TRACE(ConsentStateName(c.answer));
        // The answer of the previous case is remembered in the store, so it is wiped before the
        // app is rebuilt; otherwise the new start could use it instead of asking.
        SaveStore::DeleteAll();
        Restart();
        Consent::SetScriptedAnswer(c.answer);
        AdsController& ads = StartAds();
        EXPECT_EQ(ads.personalizedAds, c.answer == ConsentState::Personalized);
        std::string suffix = std::string(" npa=") + c.npa + " device=SIMULATOR";
        EXPECT_EQ(TakeRequests(), (Requests{"interstitial" + suffix, "rewarded" + suffix}));
    }
}

TEST_F(AdsControllerTest, EveryFifthBattleResultAsksForAnInterstitial) {
    StartAds();
    app->Step(1);  // both loaded
    TakeLog();
    // Four results only move the stored counter to 4. The fifth takes it to 5, which shows the ad
    // and puts the counter back to 0, so the cycle starts over.
    for (int i = 1; i <= 4; ++i) AdsController::CountBattleResult();
    EXPECT_EQ(SaveStore::GetInt("AdCounter"), 4);
    EXPECT_FALSE(Ads::shown());
    AdsController::CountBattleResult();
    EXPECT_EQ(SaveStore::GetInt("AdCounter"), 0);
    ASSERT_TRUE(Ads::shown());
    EXPECT_EQ(Ads::shown()->kind, Ads::Kind::Interstitial);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"adcounter1", "adcounter2", "adcounter3", "adcounter4", "adcounter5",
                                        "Show ad", "add counter from ads controller:0", "ads enabled Yes"}));

    // Closing it replaces it at once.
    TakeRequests();
    EXPECT_TRUE(Ads::Simulator::CloseInterstitial());
    app->Frame();
    EXPECT_EQ(TakeRequests(), Requests{"interstitial npa=1 device=SIMULATOR"});
}

TEST_F(AdsControllerTest, TheFifthResultResetsTheCounterEvenWithNothingToShow) {
    struct Case {
        const char* name;
        bool fill;
        bool disabled;
    };
    // The first case has no ad because its loads fail; the second has one loaded but the switch is
    // off. Both must still reset the counter, or the next result would count on from 5.
    for (Case c : {Case{"nothing loaded", false, false}, Case{"ads disabled", true, true}}) {
        SCOPED_TRACE(c.name);
        SaveStore::DeleteAll();
        Restart();
        Ads::Simulator::SetFill(c.fill);
        AdsController& ads = StartAds();
        app->Step(1);
        if (c.disabled) ads.DisableAds();
        // Starting from 4 makes the single call below the fifth result.
        SaveStore::SetInt("AdCounter", 4);
        AdsController::CountBattleResult();
        EXPECT_EQ(SaveStore::GetInt("AdCounter"), 0);
        EXPECT_FALSE(Ads::shown());
    }
}

TEST_F(AdsControllerTest, RewardedCallbackTellsWhetherTheRewardWasEarned) {
    AdsController& ads = StartAds();
    app->Step(1);
    // The two requests from the start are removed here, because the listener expects exactly one
    // pending request, the replacement for the ad just closed.
    TakeRequests();
    std::vector<std::string> heard;
    // The listener drains the requests from inside the callback, which proves the order: the
    // replacement is requested first, then the caller is told. Draining also leaves the count at
    // zero for the second ad.
    auto listen = [&](bool earned) {
        // The next ad is already on its way when the caller hears back.
        Requests r = TakeRequests();
        heard.push_back(std::string(earned ? "true" : "false") +
                        (r.size() == 1 ? " next requested" : " none requested"));
    };

    ads.ShowRewardedAd(listen);
    app->Step(5);
    EXPECT_TRUE(Ads::Simulator::CloseEarly());
    app->Frame();
    EXPECT_EQ(heard, std::vector<std::string>{"false next requested"});
    EXPECT_FALSE(ads.rewardedAdWatched);

    app->Step(1);  // the next one loads
    ads.ShowRewardedAd(listen);
    EXPECT_TRUE(Ads::Simulator::WatchToEnd());
    app->Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"false next requested", "true next requested"}));
    // The watched flag is cleared even after an earned reward, and the callback is dropped, so the
    // outcome of one ad cannot be reported for the next.
    EXPECT_FALSE(ads.rewardedAdWatched);
    EXPECT_FALSE(ads.rewardedAdCallback);
}

TEST_F(AdsControllerTest, NoRewardedAdLoadedMeansNoCallbackAtAll) {
    Ads::Simulator::SetFill(false);
    AdsController& ads = StartAds();
    app->Step(1);
    bool called = false;
    ads.ShowRewardedAd([&](bool) { called = true; });
    EXPECT_FALSE(Ads::shown());
    // A minute is longer than the 30-second retry, so the callback is shown not to be waiting for
    // a later load. It is not kept either, as the last check confirms.
    app->Step(60);
    EXPECT_FALSE(called);
    EXPECT_FALSE(ads.rewardedAdCallback);
}

TEST_F(AdsControllerTest, FailedLoadsAreRetriedAfter30SecondsOfGameTime) {
    Ads::Simulator::SetFill(false);
    StartAds();
    app->Step(1);  // both failed
    TakeRequests();
    Time::SetTimeScale(0);  // a paused battle holds the retry
    app->Step(120);
    EXPECT_TRUE(TakeRequests().empty());
    Time::SetTimeScale(1);
    Ads::Simulator::SetFill(true);
    // The 120 seconds stepped at time scale 0 count for nothing. After resuming, 29.9 seconds are
    // still too few and another 0.1 completes the 30.
    app->Step(29.9);
    EXPECT_TRUE(TakeRequests().empty());
    app->Step(0.1);
    EXPECT_EQ(TakeRequests(),
              (Requests{"interstitial npa=1 device=SIMULATOR", "rewarded npa=1 device=SIMULATOR"}));
    app->Step(1);
    EXPECT_TRUE(AdsController::instance()->IsInterstitialLoaded());
    EXPECT_TRUE(AdsController::instance()->IsRewardedAdLoaded());
}

TEST_F(AdsControllerTest, ConsentUpdateRequestsAfreshOnlyWhenTheAnswerChanges) {
    AdsController& ads = StartAds();
    app->Step(1);
    ads.DisableAds();
    TakeRequests();

    // The scripted answer is still Unknown, so personalizedAds stays false and the ads already
    // loaded remain usable. Only the later switch to Personalized flips it and requests both kinds
    // again with npa=0.
    ads.UpdateGDPRConsentState();  // Unknown again: the same personalisation
    app->Frame();
    EXPECT_TRUE(TakeRequests().empty());

    Consent::SetScriptedAnswer(ConsentState::Personalized);
    ads.UpdateGDPRConsentState();
    app->Frame();
    EXPECT_TRUE(ads.personalizedAds);
    // The interstitial comes back whatever "AdsEnabled" says.
    EXPECT_EQ(TakeRequests(),
              (Requests{"interstitial npa=0 device=SIMULATOR", "rewarded npa=0 device=SIMULATOR"}));
    EXPECT_EQ(SaveStore::GetString(ConsentController::kRememberedKey), "Personalized");
}

TEST_F(AdsControllerTest, ShowInterstitialHonoursTheSwitch) {
    AdsController& ads = StartAds();
    app->Step(1);
    ads.DisableAds();
    // An interstitial did load during the step above, but this query also takes the switch into
    // account, so it reports false once ads are disabled.
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    TakeLog();
    ads.ShowInterstitial();
    EXPECT_FALSE(Ads::shown());
    EXPECT_EQ(TakeLog().back(), "ads enabled No");
    EXPECT_TRUE(ads.IsRewardedAdLoaded());  // rewarded ads keep working
}

TEST_F(AdsControllerTest, BannerGeometry) {
    AdsController& ads = *AdsController::instance();
    EXPECT_EQ(ads.bannerSize, BannerSize::SmartBanner);
    // The smart banner takes the screen's width and picks its height in steps: 32 up to a screen
    // height of 400, 50 from 401 to 720, and 90 above that. The pairs sit on both sides of each
    // limit.
    for (auto [screenHeight, height] : {std::pair{400, 32}, {401, 50}, {720, 50}, {721, 90}}) {
        Screen::SetSize(1280, screenHeight);
        EXPECT_EQ(ads.GetBannerHeight(), height) << "screen height " << screenHeight;
        EXPECT_EQ(ads.GetBannerWidth(), 1280);
    }
    // A fixed size ignores the screen: it is still 1280 wide here, yet the width becomes 728.
    ads.ChangeBannerSize(BannerSize::Leaderboard);
    EXPECT_EQ(ads.GetBannerWidth(), 728);
    EXPECT_EQ(ads.GetBannerHeight(), 90);
    // Values without a match fall back instead of failing: size 9 gives the smart banner, and
    // positions 9 and -1 both give Bottom.
    EXPECT_EQ(AdsController::GetAdSize(static_cast<BannerSize>(9)), Ads::AdSize::SmartBanner);
    EXPECT_EQ(AdsController::GetAdPosition(6), BannerPosition::Center);
    EXPECT_EQ(AdsController::GetAdPosition(9), BannerPosition::Bottom);
    EXPECT_EQ(AdsController::GetAdPosition(-1), BannerPosition::Bottom);
}

TEST_F(AdsControllerTest, MissingPrivacyPolicyOnlyWarns) {
    AdsController& ads = *AdsController::instance();
    // The address is cleared before the first frame because the check runs there. The warning does
    // not stop the start: after the second frame both ads are requested as usual.
    ads.privacyPolicyURL.clear();
    app->Frame();
    EXPECT_EQ(TakeLog().front(), "Privacy Policy URL is not set");
    app->Frame();
    EXPECT_EQ(TakeRequests().size(), 2u);
}

// ---- the consent service's own side --------------------------------------------------------------------

TEST_F(AdsControllerTest, RegionAnswerParsing) {
    struct Case {
        const char* json;
        bool applicable;
        bool logs;
    };
    // Only a real boolean false under the expected key lifts the consent requirement. A missing
    // key, the string "no", an array, broken text and empty text all count as applicable, and each
    // logs one line.
    for (Case c :
         {Case{R"({"is_request_in_eea_or_unknown":false})", false, false},
          Case{R"({"is_request_in_eea_or_unknown":true})", true, false}, Case{R"({"other":1})", true, true},
          Case{R"({"is_request_in_eea_or_unknown":"no"})", true, true}, Case{"[false]", true, true},
          Case{"{not json", true, true}, Case{"", true, true}}) {
        SCOPED_TRACE(c.json);
        TakeLog();
        EXPECT_EQ(GDPRInfo::CreateFromJSON(c.json).isApplicable(), c.applicable);
        EXPECT_EQ(TakeLog().size(), c.logs ? 1u : 0u);
    }
    EXPECT_TRUE(GDPRInfo{}.isApplicable());
}

TEST_F(AdsControllerTest, ThePlayerIsAskedOnceWhereConsentIsRequired) {
    // Without a scripted answer the dialog opens and waits for a press, so the test can see
    // whether the player is being asked.
    Consent::SetScriptedAnswer(std::nullopt);
    AdsController& ads = StartAds();
    EXPECT_TRUE(Consent::asking());
    EXPECT_TRUE(ads.IsGDPRApplicable());
    EXPECT_TRUE(TakeRequests().empty());  // no ad before the answer
    EXPECT_TRUE(Ui::Press("ConsentDialog.Personalized").ok());
    app->Frame();
    EXPECT_EQ(TakeRequests(),
              (Requests{"interstitial npa=0 device=SIMULATOR", "rewarded npa=0 device=SIMULATOR"}));
    EXPECT_EQ(SaveStore::GetString("AdsConsent"), "Personalized");

    // There is still no scripted answer, so a second question would show as an open dialog; the
    // saved "Personalized" is used instead and gives npa=0 at once.
    Restart();
    StartAds();
    EXPECT_FALSE(Consent::asking());  // remembered
    EXPECT_EQ(TakeRequests(),
              (Requests{"interstitial npa=0 device=SIMULATOR", "rewarded npa=0 device=SIMULATOR"}));

    // The privacy entry asks again and the new answer sticks.
    AdsController::instance()->UpdateGDPRConsentState();
    EXPECT_TRUE(Consent::asking());
    EXPECT_TRUE(Ui::Press("ConsentDialog.NonPersonalized").ok());
    app->Frame();
    EXPECT_FALSE(AdsController::instance()->personalizedAds);
    EXPECT_EQ(SaveStore::GetString("AdsConsent"), "Non_Personalized");
}

TEST_F(AdsControllerTest, AnUnreadableRegionAnswerAsksThePlayerAndLogsOneLine) {
    Consent::SetScriptedAnswer(std::nullopt);
    // The text breaks off after the colon, so it cannot be parsed and the region counts as one
    // that requires consent.
    Consent::SetRegionAnswer(R"({"is_request_in_eea_or_unknown":)");
    AdsController& ads = *AdsController::instance();
    app->Frame();
    app->Frame();
    EXPECT_TRUE(Consent::asking());  // consent counts as required
    auto log = TakeLog();
    // Comparing rfind from position 0 with 0 tests for a prefix. Other log lines are allowed, but
    // the failure may be reported only once over the two frames.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("consent:", 0) == 0; }),
              1)
        << testing::PrintToString(log);
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_TRUE(Ui::Press("ConsentDialog.NonPersonalized").ok());
    app->Frame();
    EXPECT_FALSE(ads.personalizedAds);
    EXPECT_EQ(TakeRequests(),
              (Requests{"interstitial npa=1 device=SIMULATOR", "rewarded npa=1 device=SIMULATOR"}));
}

TEST_F(AdsControllerTest, StoredSwitchesThatAreNotTheirTextsReadAsAbsent) {
    // "yes" is not "Yes": the first-run step runs again and switches ads on.
    SaveStore::SetString("AdsStatusIsSet", "yes");
    // This stores a number under a key that is read as text; the first-run step replaces it with
    // "Yes".
    SaveStore::SetInt("AdsEnabled", 0);
    // An answer the consent service never gives is no answer: the player is asked.
    SaveStore::SetString("AdsConsent", "maybe");
    Consent::SetScriptedAnswer(std::nullopt);
    StartAds();
    EXPECT_EQ(SaveStore::GetString("AdsStatusIsSet"), "Yes");
    EXPECT_EQ(SaveStore::GetString("AdsEnabled"), "Yes");
    EXPECT_TRUE(Consent::asking());
}

TEST_F(AdsControllerTest, OutsideTheConsentRegionAdsArePersonalisedWithoutAsking) {
    Consent::SetScriptedAnswer(std::nullopt);
    // A readable "false" for the region skips the dialog and turns personalised ads on, although
    // no answer exists.
    Consent::SetRegionAnswer(R"({"is_request_in_eea_or_unknown":false})");
    AdsController& ads = StartAds();
    EXPECT_FALSE(Consent::asking());
    EXPECT_FALSE(ads.IsGDPRApplicable());
    EXPECT_TRUE(ads.personalizedAds);
    EXPECT_EQ(SaveStore::GetString("AdsConsent"), "");  // nothing was answered, nothing remembered
}

}  // namespace

namespace {

// The daily count stays 0 after an ad closed early, becomes 1 after one watched to the end, and is
// still 1 after an interstitial. The one-second steps between them give each replacement time to
// load.
TEST_F(AdsControllerTest, OnlyARewardedAdWatchedToTheEndCountsForTheDay) {
    AdsController& ads = StartAds();
    app->Step(1);
    ads.ShowRewardedAd([](bool) {});
    app->Step(1);
    EXPECT_TRUE(Ads::Simulator::CloseEarly());
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("_DailyAdsWatched"), 0);
    app->Step(1);
    ads.ShowRewardedAd([](bool) {});
    EXPECT_TRUE(Ads::Simulator::WatchToEnd());
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("_DailyAdsWatched"), 1);
    // The interstitial is no rewarded ad.
    app->Step(1);
    ads.ShowInterstitial();
    Ads::Simulator::CloseInterstitial();
    app->Frame();
    EXPECT_EQ(SaveStore::GetInt("_DailyAdsWatched"), 1);
}

}  // namespace

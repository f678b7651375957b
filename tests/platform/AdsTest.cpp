// The simulated advertising and consent services: load delays in unscaled time, fill switch, requests
// recorded, events delivered in the frame loop, the full-screen overlay and the consent dialog.
#include <gtest/gtest.h>

#include <memory>

#include "app/headless/Headless.h"
#include "platform/Ads.h"
#include "platform/Consent.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Web.h"

namespace {

// Drives the simulated ad and consent services through a headless app and checks which event
// arrives, in what order and on which frame. Ad handlers append a word to one shared list, and
// Take() empties that list as it returns it, so a check sees just what came since the previous
// read. Showing or closing an ad changes the visible state at once, while the matching event waits
// for the frame loop. Tests therefore act, check the state, run a frame and only then read the
// events.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        Logs::Take();
    }
    // The scripted answer is static and outlives the fixture, and one test clears it to nullopt,
    // so it is put back here.
    void TearDown() override { Consent::SetScriptedAnswer(ConsentState::Unknown); }

    // An ad whose events are written into `events` as they arrive.
    template <class T>
    std::unique_ptr<T> Make(const char* unit) {
        auto ad = std::make_unique<T>(unit);
        // The handlers capture the fixture, so an ad must not outlive it; tests keep their ads in
        // locals, which die first.
        ad->OnAdLoaded = [this] { events.push_back("loaded"); };
        ad->OnAdFailedToLoad = [this](const std::string&) { events.push_back("failed"); };
        ad->OnAdClosed = [this] { events.push_back("closed"); };
        // Compiled for rewarded ads only, so the template asks no reward handler of other ad
        // types.
        if constexpr (std::is_same_v<T, Ads::RewardedAd>)
            ad->OnUserEarnedReward = [this] { events.push_back("earned"); };
        return ad;
    }
    static Ads::AdRequest Request(const char* npa) {
        return Ads::AdRequest::Builder().AddExtra("npa", npa).AddTestDevice("SIMULATOR").Build();
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    Headless app;
    std::vector<std::string> events;
};

TEST_F(AdsTest, LoadAnswersOneSecondOfUnscaledTimeAfterTheRequest) {
    Time::SetTimeScale(0);  // a paused battle: ads load all the same
    auto ad = Make<Ads::RewardedAd>("unit");
    ad->LoadAd(Request("1"));
    EXPECT_TRUE(Take().empty());  // never from inside the call
    // 59 frames of 1/60 s leave the load one frame short of its second; the single Frame() below
    // completes it.
    app.Step(59.0 / 60);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(Take().empty());
    app.Frame();
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(Take(), std::vector<std::string>{"loaded"});
}

TEST_F(AdsTest, WithoutFillLoadsFailAndAPendingLoadKeepsItsAnswer) {
    auto early = Make<Ads::InterstitialAd>("a");
    early->LoadAd(Request("1"));
    // Fill is judged when a load is requested, not when it answers: `early` asked before the
    // switch and still loads, `late` asked after it and fails. Both answers come in request order.
    Ads::Simulator::SetFill(false);
    auto late = Make<Ads::InterstitialAd>("b");
    late->LoadAd(Request("1"));
    app.Step(1);
    EXPECT_TRUE(early->IsLoaded());
    EXPECT_FALSE(late->IsLoaded());
    EXPECT_EQ(Take(), (std::vector<std::string>{"loaded", "failed"}));
    late->Show();  // not loaded: refused
    EXPECT_FALSE(Ads::shown());
}

TEST_F(AdsTest, RequestsAreRecordedWithTheirNpaAndTestDevice) {
    auto a = Make<Ads::InterstitialAd>("a");
    auto b = Make<Ads::RewardedAd>("b");
    a->LoadAd(Request("0"));
    // A request built without extras or a test device is recorded with empty strings.
    b->LoadAd(Ads::AdRequest::Builder().Build());
    auto requests = Ads::Simulator::TakeRequests();
    // An assertion rather than an expectation, because the indexing below needs both entries.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, Ads::Kind::Interstitial);
    EXPECT_EQ(requests[0].npa, "0");
    EXPECT_EQ(requests[0].device, "SIMULATOR");
    EXPECT_STREQ(Ads::KindName(requests[1].kind), "rewarded");
    EXPECT_EQ(requests[1].npa, "");
    EXPECT_EQ(requests[1].device, "");
    EXPECT_TRUE(Ads::Simulator::TakeRequests().empty());
}

TEST_F(AdsTest, RewardedAdCountsDownOnTheOverlayAndEarnsAtTheEnd) {
    auto ad = Make<Ads::RewardedAd>("unit");
    ad->LoadAd(Request("1"));
    app.Step(1);
    Take();
    ad->Show();
    ASSERT_TRUE(Ads::shown());
    EXPECT_EQ(Ads::CountdownText(), "Reward in 15 s");
    app.Frame();
    auto close = Ui::FindVisible("AdOverlay.Close");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(Ads::CountdownText(), "Reward in 15 s");  // 14.98 s left still reads 15
    // One of the 900 frames in 15 s has already run, and this step runs 898 more. The last 1/60 s
    // rounds up to "1 s", and the reward is still unpaid until the next frame.
    app.Step(Ads::kRewardedSeconds - 1.0 / 60 - 1.0 / 60);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Ads::CountdownText(), "Reward in 1 s");
    app.Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{"earned"});
    EXPECT_EQ(Ads::CountdownText(), "Reward earned");
    // Closing removes the overlay immediately, but "closed" is delivered by the frame that
    // follows.
    EXPECT_TRUE(Ui::Press("AdOverlay.Close").ok());
    EXPECT_FALSE(Ads::shown());
    app.Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{"closed"});
    EXPECT_FALSE(ad->IsLoaded());  // a shown ad is spent
    EXPECT_TRUE(Ui::FindVisible("AdOverlay.Close").empty());
}

TEST_F(AdsTest, TestActionsWatchSkipAndCloseInOrder) {
    auto watched = Make<Ads::RewardedAd>("w");
    auto skipped = Make<Ads::RewardedAd>("s");
    auto inter = Make<Ads::InterstitialAd>("i");
    for (Ads::FullScreenAd* ad :
         std::initializer_list<Ads::FullScreenAd*>{watched.get(), skipped.get(), inter.get()})
        ad->LoadAd(Request("1"));
    app.Step(1);
    Take();

    EXPECT_FALSE(Ads::Simulator::WatchToEnd());  // nothing shown
    watched->Show();
    // A refused action leaves the ad on screen, which is why WatchToEnd can still succeed on the
    // next line.
    EXPECT_FALSE(Ads::Simulator::CloseInterstitial());  // the shown ad is rewarded
    // Finishes the countdown and closes the ad in one call; both events arrive in the same frame,
    // the reward first.
    EXPECT_TRUE(Ads::Simulator::WatchToEnd());
    app.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"earned", "closed"}));

    skipped->Show();
    // 3 s of the 15 have passed, so closing now gives "closed" without "earned".
    app.Step(3);
    EXPECT_TRUE(Ads::Simulator::CloseEarly());
    app.Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{"closed"});

    inter->Show();
    EXPECT_EQ(Ads::CountdownText(), "");
    // CloseEarly is for rewarded ads only, the mirror of CloseInterstitial above.
    EXPECT_FALSE(Ads::Simulator::CloseEarly());
    EXPECT_TRUE(Ads::Simulator::CloseInterstitial());
    app.Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{"closed"});
}

TEST_F(AdsTest, OverlayCoversTheGameWhileAnAdShows) {
    auto& canvas = app.runtime().activeScene().Create("Canvas");
    canvas.Add<UiCanvas>();
    auto& play = canvas.CreateChild("Play");
    play.Add<UiRect>().At({0.5f, 0.5f}, {}, {200, 100});
    int presses = 0;
    play.Add<Button>().Bind("Game.Play", [&] { ++presses; });
    auto ad = Make<Ads::InterstitialAd>("i");
    ad->LoadAd(Request("1"));
    app.Step(1);
    ad->Show();
    // The covered button reports Hidden and its handler does not run. It works again as soon as
    // the overlay closes, with no frame between, so the count ends at 1.
    EXPECT_EQ(Ui::Press("Game.Play").status, PressStatus::Hidden);
    EXPECT_TRUE(Ui::Press("AdOverlay.Close").ok());
    EXPECT_TRUE(Ui::Press("Game.Play").ok());
    EXPECT_EQ(presses, 1);
}

TEST_F(AdsTest, DestroyedAdsDropTheirEventsAndMayGoFromTheirOwnHandler) {
    auto gone = Make<Ads::InterstitialAd>("gone");
    gone->LoadAd(Request("1"));
    // Destroying drops the pending answer, so no event of this ad appears after the step, yet the
    // object can still be asked whether it is loaded.
    gone->Destroy();
    auto self = std::make_unique<Ads::InterstitialAd>("self");
    self->OnAdLoaded = [&] {
        events.push_back("self loaded");
        // Resetting destroys the ad that holds this very handler, so the event is pushed first and
        // no capture is touched afterwards.
        self.reset();
    };
    self->LoadAd(Request("1"));
    app.Step(1.5);
    EXPECT_EQ(Take(), std::vector<std::string>{"self loaded"});
    EXPECT_FALSE(self);
    EXPECT_FALSE(gone->IsLoaded());
}

TEST_F(AdsTest, ConsentDialogAsksOnceAndAnswersOnALaterFrame) {
    Consent::SetScriptedAnswer(std::nullopt);  // a player in front of the screen
    Consent::SetPrivacyPolicyUrl("https://merlon.example/privacy");
    std::vector<ConsentState> answers;
    Consent::AskPlayer([&](ConsentState s) { answers.push_back(s); });
    EXPECT_TRUE(Consent::asking());
    app.Frame();
    // Opening the policy does not answer the question: the dialog stays up and takes the next
    // press.
    EXPECT_TRUE(Ui::Press("ConsentDialog.OpenPrivacyPolicy").ok());
    EXPECT_EQ(Web::TakeOpened().back(), "https://merlon.example/privacy");
    // The choice closes the dialog at once, but the callback runs only in the next frame.
    EXPECT_TRUE(Ui::Press("ConsentDialog.NonPersonalized").ok());
    EXPECT_FALSE(Consent::asking());
    EXPECT_TRUE(answers.empty());
    app.Frame();
    EXPECT_EQ(answers, std::vector<ConsentState>{ConsentState::Non_Personalized});
    EXPECT_EQ(Ui::Press("ConsentDialog.Personalized").status, PressStatus::Hidden);
}

TEST_F(AdsTest, ScriptedConsentAnswersWithoutADialog) {
    std::vector<ConsentState> answers;
    Consent::AskPlayer([&](ConsentState s) { answers.push_back(s); });  // headless default: Unknown
    // The script is read at the moment of asking. The first question keeps Unknown although the
    // script changes before any frame runs, and both answers then arrive in one frame, in the
    // order asked.
    Consent::SetScriptedAnswer(ConsentState::Personalized);
    Consent::AskPlayer([&](ConsentState s) { answers.push_back(s); });
    EXPECT_FALSE(Consent::asking());
    app.Frame();
    EXPECT_EQ(answers, (std::vector<ConsentState>{ConsentState::Unknown, ConsentState::Personalized}));
    EXPECT_TRUE(Ui::FindVisible("ConsentDialog.Personalized").empty());
}

}  // namespace

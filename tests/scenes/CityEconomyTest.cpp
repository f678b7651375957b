// The economy in the whole game, as a player meets it: the offline payout after a real absence, its
// doubling by a rewarded ad, the payout on a later return to the city, the gems offer, the rating prompt
// and the privacy entry.
#include "city/EconomyFixture.h"
#include "city/PlayerSession.h"
#include "platform/Ads.h"
#include "platform/Web.h"
#include "scenes/CityEconomy.h"
#include "services/AdsController.h"

namespace {

class CityEconomyTest : public EconomyFixture {
protected:
    // A city with a built farm and lumber mill, past its tutorial.
    static void SetUpCity() {
        SaveStore::SetInt("tutorialProgress", 12);
        SaveStore::SetInt("farmLevel", 1);
        SaveStore::SetString("farmState", "built");
        SaveStore::SetInt("lumbermillLevel", 1);
        SaveStore::SetString("lumbermillState", "built");
        SaveStore::SetInt("granaryLevel", 1);  // room for 1200 food
    }
    // Played once, quit, and started again after `away` seconds.
    void ReturnAfter(int64_t away) {
        Launch();
        Quit();
        Clock::Advance(static_cast<double>(away));
        Launch();
    }
    GameObject& PayoutPanel() { return *app->runtime().FindByName("OfflineRewardPanel"); }
};

TEST_F(CityEconomyTest, TwoHoursAwayOfferTheOwedFoodAndAWatchedAdDoublesIt) {
    SetUpCity();
    ReturnAfter(2 * 3600);
    EXPECT_TRUE(Visible(PayoutPanel()));
    EXPECT_TRUE(Shows("+600"));  // 20 periods × 30 food
    EXPECT_TRUE(Shows("Farm lv: 1"));
    EXPECT_TRUE(City().cityCameraController->buildingView);  // the city ignores taps meanwhile
    EXPECT_FALSE(Find("PlayerSession.WatchX2RewardAd"));     // the choice comes after a beat
    Step(1.5);
    ASSERT_TRUE(Press("PlayerSession.WatchX2RewardAd").ok());
    ASSERT_TRUE(Ads::shown());
    EXPECT_EQ(Press("PlayerSession.CollectRewards").status, PressStatus::Hidden);  // under the ad
    EXPECT_TRUE(Ads::Simulator::WatchToEnd());
    Frame();
    EXPECT_EQ(SaveStore::GetInt("Food"), 1200);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 800);
    // The resource bar shows the payout at once, not with the next minute's payment.
    EXPECT_EQ(City().foodText->text, "1200/1200");
    EXPECT_EQ(City().woodText->text, "800");
    EXPECT_FALSE(Visible(PayoutPanel()));
    EXPECT_TRUE(Visible(*City().gameplayPanel));
    EXPECT_FALSE(City().cityCameraController->buildingView);
    EXPECT_TRUE(City().cityCameraController->topDownView);
}

TEST_F(CityEconomyTest, ACrashBeforeCollectingKeepsTheOwedPeriodsWithoutPayingThemTwice) {
    SetUpCity();
    ReturnAfter(2 * 3600);
    EXPECT_EQ(SaveStore::GetInt("uncollectedFoodMult"), 20);
    // Killed with the panel up, without a departure; started again a minute later.
    NewRuntime();
    Clock::Advance(60);
    Launch();
    EXPECT_FALSE(Visible(PayoutPanel()));
    EXPECT_EQ(SaveStore::GetInt("uncollectedFoodMult"), 20);
    // The periods are still owed and come with the next real absence.
    Quit();
    Clock::Advance(6 * 60);
    Launch();
    EXPECT_TRUE(Shows("+630"));
    Step(1.5);
    EXPECT_TRUE(Press("PlayerSession.CollectRewards").ok());
    EXPECT_EQ(SaveStore::GetInt("Food"), 630);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 420);
}

TEST_F(CityEconomyTest, PayoutStillShowsOnTheTenthReturnToTheCity) {
    SetUpCity();
    Launch();
    for (int visit = 1; visit <= 10; ++visit) {
        SCOPED_TRACE(visit);
        app->runtime().LoadScene("FightScene");
        Frame();
        if (visit == 10) {
            app->runtime().SendFocus(false);
            Clock::Advance(3600);
            app->runtime().SendFocus(true);
        }
        app->runtime().LoadScene("City");
        Frame();
        Frame();
        EXPECT_EQ(Visible(PayoutPanel()), visit == 10);
    }
    EXPECT_TRUE(Shows("+300"));
    Step(1.5);
    EXPECT_TRUE(Press("PlayerSession.CollectRewards").ok());
    EXPECT_EQ(SaveStore::GetInt("Food"), 300);
}

TEST_F(CityEconomyTest, RatingPromptAfterACollection) {
    SetUpCity();
    SaveStore::SetInt("PlayTime", 20);
    ReturnAfter(3600);
    Step(1.5);
    EXPECT_TRUE(Press("PlayerSession.CollectRewards").ok());
    EXPECT_TRUE(Visible(*app->runtime().FindByName("GiveRatingPanel")));
    EXPECT_TRUE(City().cityCameraController->buildingView);
    EXPECT_EQ(Press("PlayerSession.LowRating(3)").status, PressStatus::Pressed);
    EXPECT_EQ(SaveStore::GetInt("UserGaveRating"), 3);
    EXPECT_EQ(SaveStore::GetInt("PlayTime"), 0);
    EXPECT_FALSE(City().cityCameraController->buildingView);
    EXPECT_TRUE(Web::TakeOpened().empty());
}

TEST_F(CityEconomyTest, GemsOfferInTheCity) {
    SaveStore::SetInt("tutorialProgress", 11);
    SaveStore::SetInt("minutesUntilNextWatchAd", 20);
    LoadCity();
    Step(1.1);
    EXPECT_TRUE(Press("PlayerSession.WatchAdForGemsReward").ok());
    EXPECT_TRUE(Ads::Simulator::WatchToEnd());
    Frame();
    EXPECT_EQ(SaveStore::GetInt("Gems"), 10);
    EXPECT_TRUE(Visible(*City().adRewardCanvas));
    EXPECT_FALSE(Find("PlayerSession.WatchAdForGemsReward"));
    EXPECT_EQ(SaveStore::GetInt("minutesUntilNextWatchAd"), 0);
}

TEST_F(CityEconomyTest, PrivacyEntryAsksForConsentAgain) {
    LoadCity();
    Step(1.1);
    Ads::Simulator::TakeRequests();
    EXPECT_TRUE(Press("CityBuilder.ShowPausePanel").ok());
    Consent::SetScriptedAnswer(ConsentState::Personalized);
    EXPECT_TRUE(Press("AdsController.UpdateGDPRConsentState").ok());
    Frame();
    auto requests = Ads::Simulator::TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].npa, "0");
    EXPECT_EQ(requests[1].npa, "0");
    EXPECT_EQ(SaveStore::GetString("AdsConsent"), "Personalized");
}

TEST_F(CityEconomyTest, AdsStartLoadingWhenTheGameStarts) {
    app->runtime().LoadScene("Start");
    Frame();
    Frame();
    EXPECT_EQ(app->runtime().activeSceneName(), "Start");
    EXPECT_EQ(Ads::Simulator::TakeRequests().size(), 2u);
    EXPECT_EQ(SaveStore::GetString("AdsEnabled"), "Yes");
}

}  // namespace

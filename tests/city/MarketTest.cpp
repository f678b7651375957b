// The market in the city: its pages, the gem thresholds of the twelve trades, a purchase, the city's
// shortcuts, the free chest's countdown and flight, and building the market.
#include "city/EconomyFixture.h"
#include "city/Market.h"

namespace {

// The tests share one pattern: write the save, load the city, act by pressing labels or calling
// methods, then read back both the save and the widgets. Values the city reads while loading have
// to be stored before LoadCity.
class MarketTest : public EconomyFixture {
protected:
    // Looks the component up afresh on each call and dereferences the result, so the city has to
    // be loaded first.
    Market& MarketOf() { return *Panel(12).Get<Market>(); }
    // The full labels of the responsive tier controls.
    std::vector<std::string> Responsive() {
        Market& m = MarketOf();
        std::vector<std::string> out;
        // Food, wood, coins, then metal, each by rising tier. The vectors are compared element by
        // element, so the expected lists must keep this order.
        for (const Ref<Button>* b :
             {&m.buy2000FoodButton, &m.buy5000FoodButton, &m.buy10000FoodButton, &m.buy2000WoodButton,
              &m.buy5000WoodButton, &m.buy10000WoodButton, &m.buy2000CoinsButton, &m.buy5000CoinsButton,
              &m.buy10000CoinsButton, &m.buy10MetalButton, &m.buy25MetalButton, &m.buy50MetalButton})
            if ((*b)->interactable) out.push_back((*b)->label());
        return out;
    }
};

TEST_F(MarketTest, TierControlsLightUpAtTheirGemThresholds) {
    using L = std::vector<std::string>;
    struct Case {
        int gems;
        L responsive;
    };
    // The rows for 19 and 20 gems pin the first resource threshold from both sides. Each later row
    // adds to the one before: at 45 the second food, wood and coins trades join while metal stays
    // at its first tier, and at 116 all twelve respond.
    const Case cases[] = {
        {19, {}},
        {20, {"Market.BuyFood(0)", "Market.BuyWood(0)", "Market.BuyCoins(0)"}},
        {36, {"Market.BuyFood(0)", "Market.BuyWood(0)", "Market.BuyCoins(0)", "Market.BuyMetal(0)"}},
        {45,
         {"Market.BuyFood(0)", "Market.BuyFood(1)", "Market.BuyWood(0)", "Market.BuyWood(1)",
          "Market.BuyCoins(0)", "Market.BuyCoins(1)", "Market.BuyMetal(0)"}},
        {66,
         {"Market.BuyFood(0)", "Market.BuyFood(1)", "Market.BuyWood(0)", "Market.BuyWood(1)",
          "Market.BuyCoins(0)", "Market.BuyCoins(1)", "Market.BuyMetal(0)", "Market.BuyMetal(1)"}},
        {86,
         {"Market.BuyFood(0)", "Market.BuyFood(1)", "Market.BuyFood(2)", "Market.BuyWood(0)",
          "Market.BuyWood(1)", "Market.BuyWood(2)", "Market.BuyCoins(0)", "Market.BuyCoins(1)",
          "Market.BuyCoins(2)", "Market.BuyMetal(0)", "Market.BuyMetal(1)"}},
        {116,
         {"Market.BuyFood(0)", "Market.BuyFood(1)", "Market.BuyFood(2)", "Market.BuyWood(0)",
          "Market.BuyWood(1)", "Market.BuyWood(2)", "Market.BuyCoins(0)", "Market.BuyCoins(1)",
          "Market.BuyCoins(2)", "Market.BuyMetal(0)", "Market.BuyMetal(1)", "Market.BuyMetal(2)"}},
    };
    LoadCity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        SaveStore::SetInt("Gems", c.gems);
        // The gems change behind a city that is already loaded, so the check is run by hand to
        // bring the controls in line with this row.
        MarketOf().CheckIfHaveMoneyToBuy();
        EXPECT_EQ(Responsive(), c.responsive);
    }
}

TEST_F(MarketTest, EveryTierCostsNoMoreThanItsThreshold) {
    // A lit control must always be one the player can afford.
    LoadCity();
    Market& m = MarketOf();
    // The tier indexes the cost lists and the threshold arrays alike. A threshold may lie above
    // its cost, which merely lights the control later; below it, a lit control would offer a trade
    // the gems cannot pay for.
    for (int tier = 0; tier < 3; ++tier) {
        for (const auto* cost : {&m.buyFoodCost, &m.buyWoodCost, &m.buyCoinsCost})
            EXPECT_LE((*cost)[static_cast<size_t>(tier)], Market::kResourceThresholds[tier]);
        EXPECT_LE(m.buyMetalCost[static_cast<size_t>(tier)], Market::kMetalThresholds[tier]);
    }
    EXPECT_EQ(m.buyFoodAmount, (std::vector<int>{2000, 5000, 10000}));
    EXPECT_EQ(m.buyMetalAmount, (std::vector<int>{10, 25, 50}));
}

// Follows the gems through two trades: 100 less 45 for the second food tier leaves 55, and 55 less
// 36 for the first metal tier leaves 19. Food goes from 300 to 5300.
TEST_F(MarketTest, APurchaseFromTheCityShortcutChargesAndCreditsOnce) {
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetString("marketState", "built");
    SaveStore::SetInt("Gems", 100);
    SaveStore::SetInt("Food", 300);
    LoadCity();
    Frame();  // the shortcut check waits a frame
    EXPECT_TRUE(Press("Market.OpenBuyFoodPanel").ok());
    EXPECT_TRUE(Visible(*MarketOf().buyFoodPanel));
    EXPECT_FALSE(Visible(*City().gameplayPanel));
    EXPECT_TRUE(Shows("100"));
    // Drops the sounds made by opening the page, so the count below covers the purchase alone.
    Audio::TakePlayed();
    EXPECT_TRUE(Press("Market.BuyFood(1)").ok());
    EXPECT_EQ(SaveStore::GetInt("Food"), 5300);  // bought food is not held to the granary
    EXPECT_EQ(SaveStore::GetInt("Gems"), 55);
    auto played = Audio::TakePlayed();
    // An ASSERT, because the next line indexes the first sound and must not run on an empty list.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "buyChestAudio");
    EXPECT_EQ(MarketOf().gemsAmountText[0]->text, "55");
    EXPECT_EQ(MarketOf().foodAmountText[0]->text, "5300");
    // Now short of tier 2: its control no longer responds, and a direct call buys nothing.
    EXPECT_EQ(Press("Market.BuyFood(2)").status, PressStatus::Unresponsive);
    // Calling the method passes by the unresponsive control, so this shows that BuyFood checks the
    // gems itself.
    MarketOf().BuyFood(2);
    EXPECT_EQ(SaveStore::GetInt("Gems"), 55);
    EXPECT_EQ(SaveStore::GetInt("Food"), 5300);

    // Metal goes to the upgrade materials; the metal shortcut opens over the trading page.
    EXPECT_TRUE(Press("Market.CloseBuyFoodPanel").ok());
    EXPECT_TRUE(Visible(*City().gameplayPanel));
    EXPECT_EQ(City().foodText->text, "5300/1000");  // the city's bar shows the trade
    EXPECT_EQ(City().gemsText->text, "55");
    EXPECT_TRUE(Press("Market.OpenBuyUpgradeMetalPanelFromCity").ok());
    EXPECT_TRUE(Visible(*MarketOf().buyMetalPanel));
    EXPECT_TRUE(Press("Market.BuyMetal(0)").ok());
    EXPECT_EQ(SaveStore::GetInt("UpgradeMaterials"), 10);
    EXPECT_EQ(SaveStore::GetInt("Gems"), 19);
    EXPECT_TRUE(Press("Market.BackToMarket").ok());
    EXPECT_TRUE(Visible(*MarketOf().researchPanel[1]));
    EXPECT_FALSE(MarketOf().buyMetalPanel->activeSelf());
}

TEST_F(MarketTest, TheFoodOffersSayWhatTheGranaryHolds) {
    // Food above the capacity is cut back at the next payment: the player reads the limit before paying.
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetString("marketState", "built");
    SaveStore::SetInt("Gems", 100);
    LoadCity();
    Frame();
    // Level 0 holds 1000 and level 5 holds 2000. The level changes while the city stays loaded, so
    // the line has to be worked out anew when the page opens. The 100 gems cover both purchases,
    // as a first tier costs at most 20.
    for (int granary : {0, 5}) {
        SCOPED_TRACE(granary);
        SaveStore::SetInt("granaryLevel", granary);
        EXPECT_TRUE(Press("Market.OpenBuyFoodPanel").ok());
        const std::string line =
            granary == 0 ? "Granary holds 1000; extra food spoils" : "Granary holds 2000; extra food spoils";
        EXPECT_TRUE(Shows(line));
        EXPECT_TRUE(Press("Market.BuyFood(0)").ok());
        EXPECT_TRUE(Shows(line));  // still there after the trade
        EXPECT_TRUE(Press("Market.CloseBuyFoodPanel").ok());
        EXPECT_FALSE(Shows(line));
    }
    EXPECT_TRUE(Press("Market.OpenBuyWoodPanel").ok());
    // Searches for the fixed part of the sentence, so a capacity line with any number on the wood
    // page fails.
    for (const std::string& text : Texts()) EXPECT_EQ(text.find("Granary holds"), std::string::npos) << text;
}

TEST_F(MarketTest, TradingPageShowsTheGemsOnOpening) {
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetString("marketState", "built");
    SaveStore::SetInt("Gems", 42);
    LoadCity();
    // No trade has happened yet, so the gems figure has to be filled in by opening the page rather
    // than by a purchase.
    OpenPanel(12);
    EXPECT_TRUE(Visible(*MarketOf().researchPanel[1]));
    EXPECT_EQ(MarketOf().gemsAmountText[0]->text, "42");
    EXPECT_TRUE(Shows("42"));
}

TEST_F(MarketTest, PagesFollowTheMarketLevel) {
    LoadCity();
    for (auto [level, page0, page1] : {std::tuple{0, true, false}, {1, false, true}, {2, false, false}}) {
        SCOPED_TRACE(level);
        SaveStore::SetInt("marketLevel", level);
        // Closing and reopening makes the market choose its page for the new level. Level 2 shows
        // neither of the two pages.
        City().CloseMarketCanvas();
        City().OpenMarketCanvas();
        EXPECT_EQ(MarketOf().researchPanel[0]->activeSelf(), page0);
        EXPECT_EQ(MarketOf().researchPanel[1]->activeSelf(), page1);
    }
}

TEST_F(MarketTest, FreeChestCountsDownToReady) {
    SaveStore::SetInt("marketLevel", 1);
    // 86370 seconds ago, which is 30 short of the 24-hour wait.
    SaveStore::SetString("freeChestCollected", Ago(23 * 3600 + 59 * 60 + 30));
    LoadCity();
    City().OpenMarketCanvas();
    Frame();  // the countdown's first run
    Market& m = MarketOf();
    EXPECT_EQ(m.chestTimerText->text, "00:00:30");
    EXPECT_FALSE(m.collectFreeChestButton->interactable);
    Step(29);
    EXPECT_EQ(m.chestTimerText->text, "00:00:01");
    Step(1);
    EXPECT_EQ(m.chestTimerText->text, "Ready");
    EXPECT_TRUE(m.collectFreeChestButton->interactable);
}

TEST_F(MarketTest, CountdownTable) {
    struct Case {
        int64_t ago;
        const char* text;
    };
    LoadCity();
    City().OpenMarketCanvas();
    Frame();
    // The third row is 18429 seconds short of a day, which is 5 h, 7 min and 9 s. Exactly 86400 is
    // already Ready, so the end of the wait is inclusive.
    for (Case c :
         {Case{0, "24:00:00"}, Case{1, "23:59:59"}, Case{86400 - (5 * 3600 + 7 * 60 + 9), "05:07:09"},
          Case{86400, "Ready"}, Case{200000, "Ready"}}) {
        SCOPED_TRACE(c.text);
        SaveStore::SetString("freeChestCollected", Ago(c.ago));
        MarketOf().UpdateTexts();
        EXPECT_EQ(MarketOf().chestTimerText->text, c.text);
    }
    // A time that cannot be read counts as long ago: the chest is there to take.
    SaveStore::SetString("freeChestCollected", Ago(10));
    // The table left the label at Ready. A chest taken ten seconds ago moves it off that first, so
    // the Ready asserted below has to come from the unreadable text.
    MarketOf().UpdateTexts();
    SaveStore::SetString("freeChestCollected", "tomorrow");
    MarketOf().UpdateTexts();
    EXPECT_EQ(MarketOf().chestTimerText->text, "Ready");
    EXPECT_TRUE(MarketOf().collectFreeChestButton->interactable);
}

TEST_F(MarketTest, TakingTheFreeChestCountsItAndSendsTheChestFlying) {
    SaveStore::SetInt("marketLevel", 1);
    LoadCity();
    City().OpenMarketCanvas();
    Frame();
    Market& m = MarketOf();
    EXPECT_EQ(m.chestTimerText->text, "Ready");  // never taken
    Audio::TakePlayed();
    EXPECT_TRUE(Press("Market.CollectFreeChest").ok());
    EXPECT_EQ(SaveStore::GetInt("ChestCount"), 1);
    // The clock has not been stepped since the press, so the saved text must equal the present
    // time exactly.
    EXPECT_EQ(SaveStore::GetString("freeChestCollected"), Clock::Now().ToText());
    EXPECT_EQ(Audio::TakePlayed(), (std::vector<PlayedSound>{{"openChestAudio", 0.7f}}));
    EXPECT_FALSE(m.normalChestImage->activeSelf());
    EXPECT_TRUE(m.fadedChestImage->activeSelf());
    EXPECT_EQ(m.chestTimerText->text, "24:00:00");
    // No frame has run since the collection, so the control must be switched off by the collection
    // itself; otherwise a quick second press could take another chest.
    EXPECT_EQ(Press("Market.CollectFreeChest").status, PressStatus::Unresponsive);

    GameObject& chest = *m.animatedChestGO;
    EXPECT_TRUE(chest.activeSelf());
    // The starting height is read before time moves. The chest rises about 25 units in the first
    // second while it fades, and it is hidden again by 2.5 seconds.
    float y0 = chest.Get<UiRect>()->anchoredPosition.y;
    Step(1);
    EXPECT_NEAR(chest.Get<UiRect>()->anchoredPosition.y - y0, 25, 0.5f);
    EXPECT_LT(chest.Get<Image>()->color.a, 1);
    Step(1.5);
    EXPECT_FALSE(chest.activeSelf());
}

TEST_F(MarketTest, BuildingTheMarketBringsTheShortcutsWithTheFinishedMarket) {
    LoadCity();
    // The shortcut check waits a frame, so without this one the absence asserted next would prove
    // nothing.
    Frame();
    EXPECT_FALSE(Find("Market.OpenBuyFoodPanel"));
    OpenPanel(12);
    EXPECT_TRUE(Press("Market.Upgrade").ok());
    EXPECT_FALSE(Panel(12).activeSelf());
    EXPECT_EQ(SaveStore::GetString("marketState"), "building");
    // Pressing Upgrade closes the panel and saves the building state at once; the level follows
    // only when the construction time has run out.
    Step(3.05);
    EXPECT_EQ(SaveStore::GetInt("marketLevel"), 1);
    EXPECT_FALSE(Find("Market.OpenBuyFoodPanel"));  // finished, and the shortcuts follow a moment later
    Step(0.1);
    for (const char* shortcut : {"Market.OpenBuyFoodPanel", "Market.OpenBuyWoodPanel",
                                 "Market.OpenBuyCoinsPanel", "Market.OpenBuyUpgradeMetalPanelFromCity"})
        EXPECT_TRUE(Find(shortcut)) << shortcut;
}

}  // namespace

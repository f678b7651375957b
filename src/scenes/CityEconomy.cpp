// scenes/CityEconomy.cpp — what the city earns and trades: the production panels, the market with its
// free chest, the income session's payout and rating panels, the gems-for-an-ad offer, the daily reward
// and the privacy entry of the pause menu.
#include "scenes/CityEconomy.h"

#include <string>
#include <vector>

#include "city/AnimatedChest.h"
#include "city/CityBuilder.h"
#include "city/CityCameraController.h"
#include "city/DailyReward.h"
#include "city/Farm.h"
#include "city/Granary.h"
#include "city/HouseResearch.h"
#include "city/LumberMill.h"
#include "city/Market.h"
#include "city/PlayerSession.h"
#include "core/Vocabulary.h"
#include "scenes/CityPanels.h"
#include "scenes/Common.h"
#include "scenes/Orientation.h"
#include "services/AdsController.h"

namespace {

// ---- tables -------------------------------------------------------------------------------------------

// The first construction of each production building costs what the next-level formula gives at level
// 0, so the price curve a player learns starts where the building does.
struct FirstBuild {
    int coins, wood;
};
constexpr FirstBuild kFarmFirstBuild{500, 200};
constexpr FirstBuild kLumberMillFirstBuild{500, 200};
constexpr FirstBuild kHousesFirstBuild{500, 200};

// Market trades. Each tier costs exactly the gems at which its control lights up, so a lit control is
// always one the player can afford; bigger packs give a little more per gem (100, 111, 116 units).
struct Offer {
    int gems, amount;
};
constexpr Offer kFoodOffers[3] = {{20, 2000}, {45, 5000}, {86, 10000}};
constexpr Offer kWoodOffers[3] = {{20, 2000}, {45, 5000}, {86, 10000}};
constexpr Offer kCoinsOffers[3] = {{20, 2000}, {45, 5000}, {86, 10000}};
constexpr Offer kMetalOffers[3] = {{36, 10}, {66, 25}, {116, 50}};

// The daily reward is daily: once a day, a gift a little larger than one gems-for-an-ad offer, so
// coming back each day is worth more than one more advertisement.
constexpr float kDailyRewardWaitMs = 24.f * 60 * 60 * 1000;
constexpr int kDailyRewardGems = 15;

// Where a positive rating sends the player: the game's page in the store, where reviews are written.
constexpr const char* kReviewPageUrl = "https://play.google.com/store/apps/details?id=org.example.merlon";

// The flying chest fades to clear white: it reads as rising into the light.
constexpr Color kChestFadeColor{1, 1, 1, 0};

constexpr Color kChestColor{0.72f, 0.48f, 0.2f, 1};
constexpr Color kFadedChestColor{0.72f, 0.48f, 0.2f, 0.35f};

// ---- helpers ------------------------------------------------------------------------------------------

// A page of a panel: fills the sheet below its title.
constexpr Box kPageBox{{0.5f, 0.5f}, {0, -60}, {1400, 720}};
constexpr Box kPortraitPageBox{{0.5f, 0.5f}, {0, -60}, {1000, 1400}};
GameObject& AddPage(GameObject& sheet, const std::string& name) {
    GameObject& page = InPortrait(AddUi(sheet, name, kPageBox), kPortraitPageBox);
    page.SetActive(false);
    return page;
}

// A line of explanation across a page; upright it takes more lines in the narrower width.
Text& AddPitch(GameObject& page, const std::string& text, float y, float height, float portraitY) {
    return InPortrait(AddText(page, "Pitch", text, {{0.5f, 0.5f}, {0, y}, {1200, height}}, 42),
                      {{0.5f, 0.5f}, {0, portraitY}, {940, height + 60}});
}

// A caption and its value on one line of a page: the caption ends a little left of the middle, the
// value starts a little right of it, so they read "Coins: 500" however long either is. Both fit the
// narrower upright page.
constexpr float kFigureGap = 12, kFigureWidth = 480;
Text& AddFigure(GameObject& page, const std::string& name, const std::string& caption, float y) {
    constexpr float centre = kFigureGap + kFigureWidth / 2;
    AddText(page, name + "Caption", caption, {{0.5f, 0.5f}, {-centre, y}, {kFigureWidth, 60}}, 38,
            Palette::Ink, TextAlign::MiddleRight);
    Text& value = AddText(page, name, "", {{0.5f, 0.5f}, {centre, y}, {kFigureWidth, 60}}, 40, Palette::Wood,
                          TextAlign::MiddleLeft);
    if (std::string icon = IconNamedIn(caption); !icon.empty()) LeadWithIcon(value, icon);
    return value;
}

// A page's main control, at its bottom.
constexpr Box kMainControlBox{{0.5f, 0}, {0, 40}, {420, kFingertip}};

// Controls of the income session act on the surviving session, not on the city's own copy, which
// hands its panels over and goes as soon as it wakes.
std::function<void()> OnSession(void (PlayerSession::*method)()) {
    return [method] {
        if (PlayerSession* s = PlayerSession::Instance.get()) (s->*method)();
    };
}
std::function<void()> OnSession(void (PlayerSession::*method)(int), int argument) {
    return [method, argument] {
        if (PlayerSession* s = PlayerSession::Instance.get()) (s->*method)(argument);
    };
}

// ---- production panels --------------------------------------------------------------------------------

// The farm, lumber mill and houses share one layout.
template <class P>
void BuildProductionPanel(GameObject& panel, CityContext& city, int plot, const char* cls, const char* pitch,
                          const char* yields, FirstBuild first) {
    P& p = panel.Add<P>();
    p.coinsUpgradeCost = first.coins;
    p.woodUpgradeCost = first.wood;
    Ref<P> self(p);
    GameObject& sheet = SheetOf(panel);

    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build, pitch, 220, 140, 300);
    p.buildCoinsCostText = Ref<Text>(AddFigure(build, "BuildCoinsCost", "Coins:", 40));
    p.buildWoodCostText = Ref<Text>(AddFigure(build, "BuildWoodCost", "Wood:", -30));
    p.buildButton = Ref<Button>(AddButton(build, "BuildButton", "Build", kMainControlBox,
                                          Ui::Label(cls, "Upgrade"), On(self, &P::Upgrade)));

    GameObject& built = AddPage(sheet, "Built");
    p.buildingLevelText = Ref<Text>(AddText(built, "LevelText", "", {{0.5f, 1}, {0, -30}, {800, 70}}, 50));
    p.buildingLevelText->bold = true;
    p.onlineProductionText =
        Ref<Text>(AddFigure(built, "Online", std::string(yields) + " while you play:", 200));
    p.offlinePorductionText = Ref<Text>(AddFigure(built, "Offline", "While you are away:", 130));
    p.productionCapText = Ref<Text>(AddFigure(built, "Cap", "Kept for up to 3 hours:", 60));
    p.coinsUpgradeCostText = Ref<Text>(AddFigure(built, "CoinsCost", "Next level, coins:", -40));
    p.woodUpgradeCostText = Ref<Text>(AddFigure(built, "WoodCost", "Next level, wood:", -110));
    p.upgradeButton = Ref<Button>(AddButton(built, "UpgradeButton", "Upgrade", kMainControlBox,
                                            Ui::Label(cls, "Upgrade"), On(self, &P::Upgrade)));
    p.researchPanel = {Ref<GameObject>(build), Ref<GameObject>(built)};
    AddBuildingPanelClose(panel, city, plot);
}

// ---- market -------------------------------------------------------------------------------------------

struct TradeSpec {
    const char* resource;  // "Food"
    const char* unit;      // "food"
    void (Market::*open)();
    void (Market::*close)();
    void (Market::*buy)(int);
    const Offer* offers;
    Ref<GameObject> Market::*panel;
    std::vector<Ref<Text>> Market::*amountText;
    Ref<Button> Market::*tiers[3];
};

const TradeSpec kTrades[4] = {
    {"Food",
     "food",
     &Market::OpenBuyFoodPanel,
     &Market::CloseBuyFoodPanel,
     &Market::BuyFood,
     kFoodOffers,
     &Market::buyFoodPanel,
     &Market::foodAmountText,
     {&Market::buy2000FoodButton, &Market::buy5000FoodButton, &Market::buy10000FoodButton}},
    {"Wood",
     "wood",
     &Market::OpenBuyWoodPanel,
     &Market::CloseBuyWoodPanel,
     &Market::BuyWood,
     kWoodOffers,
     &Market::buyWoodPanel,
     &Market::woodAmountText,
     {&Market::buy2000WoodButton, &Market::buy5000WoodButton, &Market::buy10000WoodButton}},
    {"Coins",
     "coins",
     &Market::OpenBuyCoinsPanel,
     &Market::CloseBuyCoinsPanel,
     &Market::BuyCoins,
     kCoinsOffers,
     &Market::buyCoinsPanel,
     &Market::coinsAmountText,
     {&Market::buy2000CoinsButton, &Market::buy5000CoinsButton, &Market::buy10000CoinsButton}},
    {"Metal",
     "metal",
     &Market::OpenBuyUpgradeMetalPanel,
     &Market::CloseBuyUpgradeMetalPanel,
     &Market::BuyMetal,
     kMetalOffers,
     &Market::buyMetalPanel,
     &Market::metalAmountText,
     {&Market::buy10MetalButton, &Market::buy25MetalButton, &Market::buy50MetalButton}},
};

std::string OperationName(void (Market::*open)()) {
    if (open == &Market::OpenBuyFoodPanel) return "OpenBuyFoodPanel";
    if (open == &Market::OpenBuyWoodPanel) return "OpenBuyWoodPanel";
    if (open == &Market::OpenBuyCoinsPanel) return "OpenBuyCoinsPanel";
    return "OpenBuyUpgradeMetalPanel";
}

// A trade covers the market's sheet (its close mark stays on top); upright it is a card below the
// market's title.
constexpr Box kTradeBox{{0.5f, 0.5f}, {0, 0}, kSheetSize};
constexpr Box kPortraitTradeBox{{0.5f, 0.5f}, {0, -120}, {1000, 1200}};
// The food trade's granary line sits between the balances and the offers, which start low enough to
// leave it room on every trade page, so the four pages keep one layout.
constexpr float kGranaryLineY = 115, kFirstOfferY = 10;

void BuildTradePanel(GameObject& sheet, Market& market, const TradeSpec& trade) {
    Ref<Market> self(market);
    const std::string resource = trade.resource;
    GameObject& panel = InPortrait(
        AddImage(sheet, "Buy" + resource + "Panel", kTradeBox, Palette::Parchment, "panel").gameObject(),
        kPortraitTradeBox);
    AddText(panel, "Title", "Buy " + std::string(trade.unit), {{0.5f, 1}, {0, -40}, {800, 70}}, 50).bold =
        true;
    market.gemsAmountText.push_back(Ref<Text>(AddFigure(panel, "Gems", "Your gems:", 250)));
    (market.*trade.amountText).push_back(Ref<Text>(AddFigure(panel, resource + "Amount", "You have:", 180)));
    if (trade.amountText == &Market::foodAmountText)
        market.granaryCapacityText =
            Ref<Text>(LeadWithIcon(AddText(panel, "GranaryCapacity", "",
                                           {{0.5f, 0.5f}, {0, kGranaryLineY}, {900, 50}}, 34, Palette::Ink),
                                   Keys::Food));
    std::string buyName = resource == "Metal" ? "BuyMetal" : "Buy" + resource;
    for (int tier = 0; tier < 3; ++tier) {
        const Offer& offer = trade.offers[tier];
        std::string caption =
            std::to_string(offer.amount) + " " + trade.unit + " for " + std::to_string(offer.gems) + " gems";
        Button& b =
            AddButton(panel, buyName + std::to_string(tier), caption,
                      {{0.5f, 0.5f}, {0, kFirstOfferY - 160.f * static_cast<float>(tier)}, {720, kFingertip}},
                      Ui::Label("Market", buyName, tier), On(self, trade.buy, tier), false);
        market.*trade.tiers[tier] = Ref<Button>(b);
    }
    AddButton(panel, "Back", "Back", {{0, 0}, {30, 30}, {260, kFingertip}}, "Market.BackToMarket",
              On(self, &Market::BackToMarket), false);
    std::string closeName = trade.close == &Market::CloseBuyUpgradeMetalPanel
                                ? "CloseBuyUpgradeMetalPanel"
                                : "CloseBuy" + resource + "Panel";
    AddButton(panel, "Close", "Close", {{1, 0}, {-30, 30}, {260, kFingertip}}, Ui::Label("Market", closeName),
              On(self, trade.close), false);
    panel.SetActive(false);
    market.*trade.panel = Ref<GameObject>(panel);
}

// ---- the income session's panels -------------------------------------------------------------------------

PlayerSession& AddSessionObject(Scene& scene) {
    PlayerSession& session = scene.Create("PlayerSession").Add<PlayerSession>();
    session.reviewPageUrl = kReviewPageUrl;
    return session;
}

void BuildPayoutPanel(CityContext& city, PlayerSession& session) {
    GameObject& panel = AddPanel(city.canvas, "OfflineRewardPanel", "While you were away");
    GameObject& sheet = SheetOf(panel);
    session.quitText =
        Ref<Text>(InPortrait(AddText(sheet, "QuitText", "", {{0.5f, 1}, {0, -150}, {1200, 100}}, 30),
                             {{0.5f, 1}, {0, -150}, {940, 140}}));
    struct Row {
        const char* name;
        Ref<Text> PlayerSession::*level;
        Ref<Text> PlayerSession::*amount;
        float y;
    };
    for (Row row :
         {Row{"Farm", &PlayerSession::farmLevelText, &PlayerSession::offlineFoodText, 130},
          Row{"Lumbermill", &PlayerSession::lumbermillLevelText, &PlayerSession::offlineWoodText, 40},
          Row{"Houses", &PlayerSession::housesLevelText, &PlayerSession::offlineCoinsText, -50}}) {
        // As a figure: the level ends left of the middle, the amount starts right of it. Upright, the
        // rows move up below the times in the taller sheet.
        constexpr float centre = kFigureGap + kFigureWidth / 2, portraitRise = 300;
        Text& level = AddText(sheet, std::string(row.name) + "LevelText", "",
                              {{0.5f, 0.5f}, {-centre, row.y}, {kFigureWidth, 70}}, 40, Palette::Ink,
                              TextAlign::MiddleRight);
        InPortrait(level, {{0.5f, 0.5f}, {-centre, row.y + portraitRise}, {kFigureWidth, 70}});
        Text& amount = AddText(sheet, std::string(row.name) + "Amount", "",
                               {{0.5f, 0.5f}, {centre, row.y}, {kFigureWidth, 70}}, 44, Palette::Wood,
                               TextAlign::MiddleLeft);
        InPortrait(amount, {{0.5f, 0.5f}, {centre, row.y + portraitRise}, {kFigureWidth, 70}});
        session.*row.level = Ref<Text>(level);
        session.*row.amount = Ref<Text>(amount);
    }
    // Side by side in landscape; upright, the doubled collection above the plain one.
    Button& plain = AddButton(sheet, "CollectReward", "Collect", {{0.5f, 0}, {-300, 60}, {460, kFingertip}},
                              "PlayerSession.CollectRewards", OnSession(&PlayerSession::CollectRewards));
    InPortrait(plain, {{0.5f, 0}, {0, 60}, {720, kFingertip}});
    Button& doubled = AddButton(sheet, "CollectX2Reward", "Collect x2 (watch an ad)",
                                {{0.5f, 0}, {300, 60}, {560, kFingertip}}, "PlayerSession.WatchX2RewardAd",
                                OnSession(&PlayerSession::WatchX2RewardAd));
    InPortrait(doubled, {{0.5f, 0}, {0, 60 + kFingertip + 24}, {720, kFingertip}});
    session.collectRewardButtonGO = Ref<GameObject>(plain.gameObject());
    session.collectx2RewardButtonGO = Ref<GameObject>(doubled.gameObject());
    session.x2RewardsButton = Ref<Button>(doubled);
    panel.SetActive(false);
    session.offlineRewardPanel = Ref<GameObject>(panel);
}

void BuildRatingPanel(CityContext& city, PlayerSession& session) {
    GameObject& panel = AddPanel(city.canvas, "GiveRatingPanel", "Enjoying Merlon?");
    GameObject& sheet = SheetOf(panel);
    InPortrait(AddText(sheet, "Question", "How many stars would you give the city?",
                       {{0.5f, 0.5f}, {0, 170}, {1200, 80}}, 44),
               {{0.5f, 0.5f}, {0, 260}, {940, 140}});
    // Four and five stars go on to the store's review page; fewer are kept as the answer.
    for (int stars = 1; stars <= 5; ++stars) {
        bool accept = stars >= 4;
        Button& b = AddButton(
            sheet, "Stars" + std::to_string(stars), std::to_string(stars) + (stars == 1 ? " star" : " stars"),
            {{0.5f, 0.5f}, {-560 + 280.f * static_cast<float>(stars - 1), 0}, {250, kFingertip}},
            Ui::Label("PlayerSession", accept ? "AcceptRating" : "LowRating", stars),
            OnSession(accept ? &PlayerSession::AcceptRating : &PlayerSession::LowRating, stars));
        // Upright: three in the first row, two below.
        int row = stars <= 3 ? 0 : 1, column = stars <= 3 ? stars - 2 : 2 * (stars - 4) - 1;
        float x = row == 0 ? 300.f * static_cast<float>(column) : 150.f * static_cast<float>(column);
        InPortrait(b, {{0.5f, 0.5f}, {x, 40 - 180.f * static_cast<float>(row)}, {250, kFingertip}});
    }
    AddButton(sheet, "NotNow", "Not now", {{0.5f, 0}, {0, 60}, {360, kFingertip}},
              "PlayerSession.CloseGiveRatingPanel", OnSession(&PlayerSession::CloseGiveRatingPanel));
    panel.SetActive(false);
    session.giveRatingPanel = Ref<GameObject>(panel);
}

void BuildDailyReward(CityContext& city) {
    DailyReward& reward = city.scene.Create("DailyReward").Add<DailyReward>();
    reward.msToWait = kDailyRewardWaitMs;
    reward.gemsRewardAmount = kDailyRewardGems;
    reward.gameplayPanel = Ref<GameObject>(city.gameplayPanel);
    Ref<DailyReward> self(reward);
    // Hidden until the tutorial is over and the wait has passed. It takes the city's first free slot,
    // where it hides no building from the player's taps.
    Box slot = city.freeSlots.empty() ? Box{{0, 0}, {536, 24}, {240, kFingertip}} : city.freeSlots.front();
    Button& open =
        AddButton(city.gameplayPanel, "DailyRewardButton", "Daily gift", slot,
                  "DailyReward.ShowDailyRewardPanel", On(self, &DailyReward::ShowDailyRewardPanel), false);
    if (!city.portraitFreeSlots.empty()) InPortrait(open, city.portraitFreeSlots.front());
    open.gameObject().SetActive(false);
    reward.dailyRewardButtonGO = Ref<GameObject>(open.gameObject());

    GameObject& panel = AddPanel(city.canvas, "DailyRewardPanel", "Daily gift");
    GameObject& sheet = SheetOf(panel);
    InPortrait(LeadWithIcon(AddText(sheet, "Gift",
                                    "Your gift for today: " + std::to_string(kDailyRewardGems) + " gems",
                                    {{0.5f, 0.5f}, {0, 80}, {1100, 80}}, 48),
                            Keys::Gems),
               {{0.5f, 0.5f}, {0, 80}, {940, 140}});
    AddButton(sheet, "Collect", "Collect", {{0.5f, 0}, {0, 80}, {420, kFingertip}},
              "DailyReward.CollectDailyReward", On(self, &DailyReward::CollectDailyReward), false);
    AddCloseButton(panel, "DailyReward.CloseDailyRewardPanel", On(self, &DailyReward::CloseDailyRewardPanel));
    panel.SetActive(false);
    reward.dailyRewardPanel = Ref<GameObject>(panel);
}

}  // namespace

// ---- building panels ----------------------------------------------------------------------------------

void BuildFarmPanel(GameObject& panel, CityContext& city) {
    BuildProductionPanel<Farm>(panel, city, 8, "Farm",
                               "A farm grows food for the city, even while you are away.", "Food",
                               kFarmFirstBuild);
}

void BuildLumberMillPanel(GameObject& panel, CityContext& city) {
    BuildProductionPanel<LumberMill>(panel, city, 11, "LumberMill",
                                     "A lumber mill cuts wood for the city, even while you are away.", "Wood",
                                     kLumberMillFirstBuild);
}

void BuildHousesPanel(GameObject& panel, CityContext& city) {
    BuildProductionPanel<HouseResearch>(
        panel, city, 10, "HouseResearch",
        "Houses bring in coins from their townsfolk, even while you are away.", "Coins", kHousesFirstBuild);
}

void BuildGranaryPanel(GameObject& panel, CityContext& city) {
    Granary& granary = panel.Add<Granary>();
    Ref<Granary> self(granary);
    GameObject& sheet = SheetOf(panel);
    GameObject& page = AddPage(sheet, "Page");
    granary.buildingLevelText =
        Ref<Text>(AddText(page, "LevelText", "", {{0.5f, 1}, {0, -30}, {800, 70}}, 50));
    AddPitch(page, "The granary keeps the food the farm grows; beyond its capacity the harvest is lost.", 190,
             120, 300)
        .fontSize = 38;
    granary.foodCapText = Ref<Text>(AddFigure(page, "FoodCap", "Food capacity:", 80));
    granary.coinsUpgradeCostText = Ref<Text>(AddFigure(page, "CoinsCost", "Coins:", -10));
    granary.woodUpgradeCostText = Ref<Text>(AddFigure(page, "WoodCost", "Wood:", -80));
    Button& upgrade = AddButton(page, "UpgradeButton", "Upgrade", kMainControlBox, "Granary.Upgrade",
                                On(self, &Granary::Upgrade));
    granary.upgradeButton = Ref<Button>(upgrade);
    granary.upgradeButtonText = Ref<Text>(upgrade.gameObject().Get<Text>());
    granary.researchPanel = {Ref<GameObject>(page)};
    AddBuildingPanelClose(panel, city, Buildings::Granary.plot);
}

void BuildMarketPanel(GameObject& panel, CityContext& city) {
    Market& market = panel.Add<Market>();
    Ref<Market> self(market);
    for (const Offer& o : kFoodOffers)
        market.buyFoodCost.push_back(o.gems), market.buyFoodAmount.push_back(o.amount);
    for (const Offer& o : kWoodOffers)
        market.buyWoodCost.push_back(o.gems), market.buyWoodAmount.push_back(o.amount);
    for (const Offer& o : kCoinsOffers)
        market.buyCoinsCost.push_back(o.gems), market.buyCoinsAmount.push_back(o.amount);
    for (const Offer& o : kMetalOffers)
        market.buyMetalCost.push_back(o.gems), market.buyMetalAmount.push_back(o.amount);
    GameObject& sheet = SheetOf(panel);

    GameObject& build = AddPage(sheet, "NotBuilt");
    AddPitch(build, "A market lets the city trade gems for food, wood, coins and metal.", 150, 140, 300);
    AddButton(build, "BuildButton", "Build", kMainControlBox, "Market.Upgrade", On(self, &Market::Upgrade));

    GameObject& trading = AddPage(sheet, "Trading");
    Text& gems = AddFigure(trading, "Gems", "Your gems:", 270);
    market.gemsAmountText.push_back(Ref<Text>(gems));
    InPortrait(gems, {{0.5f, 0.5f}, {kFigureGap + kFigureWidth / 2, 420}, {kFigureWidth, 60}});
    InPortrait(*trading.Find("GemsCaption"),
               {{0.5f, 0.5f}, {-kFigureGap - kFigureWidth / 2, 420}, {kFigureWidth, 60}});
    // The four trades in a row; upright, two rows of two.
    int tab = 0;
    for (const TradeSpec& trade : kTrades) {
        float x = -510 + 340.f * static_cast<float>(tab);
        Button& open = AddButton(trading, std::string("Open") + trade.resource, trade.resource,
                                 {{0.5f, 0.5f}, {x, 130}, {300, kFingertip}},
                                 Ui::Label("Market", OperationName(trade.open)), On(self, trade.open), false);
        InPortrait(
            open, {{0.5f, 0.5f}, {tab % 2 == 0 ? -170.f : 170.f, tab < 2 ? 260.f : 90.f}, {300, kFingertip}});
        ++tab;
    }
    // The free chest: a chest to take, greyed while it refills, and the time until it is back.
    GameObject& chestArea = InPortrait(AddUi(trading, "FreeChest", {{0.5f, 0.5f}, {0, -170}, {900, 300}}),
                                       {{0.5f, 0.5f}, {0, -220}, {900, 300}});
    AddText(chestArea, "Caption", "Free chest every day", {{0.5f, 1}, {0, 0}, {700, 60}}, 40).bold = true;
    Box chestBox{{0.5f, 0.5f}, {-220, -20}, {180, 150}};
    market.normalChestImage =
        Ref<GameObject>(AddImage(chestArea, "NormalChest", chestBox, kChestColor, "chest").gameObject());
    GameObject& faded = AddImage(chestArea, "FadedChest", chestBox, kFadedChestColor, "chest").gameObject();
    faded.SetActive(false);
    market.fadedChestImage = Ref<GameObject>(faded);
    market.chestTimerText =
        Ref<Text>(AddText(chestArea, "ChestTimer", "Ready", {{0.5f, 0.5f}, {60, 50}, {360, 60}}, 44));
    market.collectFreeChestButton = Ref<Button>(
        AddButton(chestArea, "CollectFreeChest", "Take", {{0.5f, 0.5f}, {60, -60}, {300, kFingertip}},
                  "Market.CollectFreeChest", On(self, &Market::CollectFreeChest), false));
    Image& flying = AddImage(chestArea, "FlyingChest", chestBox, kChestColor, "chest");
    flying.raycastTarget = false;
    Text& flyingCaption =
        AddText(flying.gameObject(), "Caption", "+1 chest", {{0.5f, 0}, {0, -30}, {240, 50}}, 36);
    auto& fly = flying.gameObject().Add<AnimatedChest>();
    fly.image = Ref<Image>(flying);
    fly.text = Ref<Text>(flyingCaption);
    fly.transparentColor = kChestFadeColor;
    flying.gameObject().SetActive(false);
    market.animatedChestGO = Ref<GameObject>(flying.gameObject());

    for (const TradeSpec& trade : kTrades) BuildTradePanel(sheet, market, trade);
    market.researchPanel = {Ref<GameObject>(build), Ref<GameObject>(trading)};
    AddBuildingPanelClose(panel, city, Buildings::Market.plot);

    // The city's shortcuts go straight to the trades: food, wood, coins, metal.
    const std::vector<std::pair<const char*, std::function<void()>>> shortcuts = {
        {"OpenBuyFoodPanel", On(self, &Market::OpenBuyFoodPanel)},
        {"OpenBuyWoodPanel", On(self, &Market::OpenBuyWoodPanel)},
        {"OpenBuyCoinsPanel", On(self, &Market::OpenBuyCoinsPanel)},
        {"OpenBuyUpgradeMetalPanelFromCity", On(self, &Market::OpenBuyUpgradeMetalPanelFromCity)}};
    for (size_t i = 0; i < city.purchaseResourcebutton.size() && i < shortcuts.size(); ++i)
        if (Button* b = city.purchaseResourcebutton[i])
            b->Bind(Ui::Label("Market", shortcuts[i].first), shortcuts[i].second);
}

// ---- the rest -----------------------------------------------------------------------------------------

void AddCityEconomy(CityContext& city) {
    PlayerSession& session = AddSessionObject(city.scene);
    session.gameplayPanel = Ref<GameObject>(city.gameplayPanel);
    session.cityCameraController = Ref<CityCameraController>(city.cityCameraController);
    BuildPayoutPanel(city, session);
    BuildRatingPanel(city, session);

    // The gems-for-an-ad offer's watch control, beside its decline control.
    AddButton(city.videoForGemsRewardButton, "Watch", "Watch", {{1, 0}, {-264, 12}, {200, kFingertip}},
              "PlayerSession.WatchAdForGemsReward", OnSession(&PlayerSession::WatchAdForGemsReward));

    BuildDailyReward(city);

    // Privacy: the player may change the consent answer at any time.
    Button& privacy =
        AddButton(city.privacyPlace, "Privacy", "Privacy", {}, "AdsController.UpdateGDPRConsentState",
                  [] { AdsController::instance()->UpdateGDPRConsentState(); });
    privacy.gameObject().Get<UiRect>()->Stretch();
}

GameObject& AddPlayerSession(Scene& scene) { return AddSessionObject(scene).gameObject(); }

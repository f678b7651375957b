// The accounts: sums and products that stop at the 32-bit limits instead of wrapping, the one food cap
// and the one table of income rates, and the city's payouts, trades and rewards at the top of an account.
#include <climits>
#include <functional>

#include "city/DailyReward.h"
#include "city/EconomyFixture.h"
#include "city/Farm.h"
#include "city/Granary.h"
#include "city/Market.h"
#include "city/PlayerSession.h"
#include "city/ResourceGenerator.h"
#include "core/Accounts.h"

namespace {

// Drives balances to the ends of the 32-bit range and checks that they stop there. The first two
// cases call the arithmetic, the food cap and the income rates directly on an in-memory save. The
// fixture's cases load the whole city and act through its session, market, panels and side income.
// Levels must be seeded before the city is loaded; the action follows, and the result is read back
// from the save or from a panel's text.
constexpr int kTop = INT_MAX;

TEST(AccountsArithmeticTest, SumsAndProductsSaturate) {
    SaveStore::OpenInMemory();
    struct Case {
        const char* name;
        int balance;
        // Wider than the balance, so a row can pass a change that no int holds, such as 2^40.
        int64_t delta;
        int expect;
    };
    const Case cases[] = {
        {"an ordinary credit", 100, 50, 150},
        {"a credit that would pass the top stops there", kTop - 10, 11, kTop},
        {"a credit far past the top", kTop, int64_t{1} << 40, kTop},
        {"an unchecked spend may go below zero", 30, -50, -20},
        {"but never wraps below the bottom", INT_MIN + 5, -10, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::SetInt("Coins", c.balance);
        // Add returns the balance it has just stored, so both the result and the save are checked.
        EXPECT_EQ(Accounts::Add("Coins", c.delta), c.expect);
        EXPECT_EQ(SaveStore::GetInt("Coins"), c.expect);
    }
    SaveStore::SetInt("Wood", 10);
    EXPECT_EQ(Accounts::Spend("Wood", 25), -15);
    // Capped: never above the cap, and an account already above it is cut back.
    SaveStore::SetInt("Food", 990);
    EXPECT_EQ(Accounts::AddCapped("Food", 30, 1000), 1000);
    SaveStore::SetInt("Food", 5000);
    EXPECT_EQ(Accounts::AddCapped("Food", 0, 1000), 1000);
    SaveStore::SetInt("Food", 10);
    // With the cap itself at the top, the cap cannot hide a wrapped sum: 10 + kTop has to saturate
    // before it is compared.
    EXPECT_EQ(Accounts::AddCapped("Food", kTop, kTop), kTop);

    // Checked at compile time, where a signed overflow inside the function is itself an error, so
    // a product that wraps on the way fails the build.
    static_assert(Accounts::Product(30, 4) == 120);
    static_assert(Accounts::Product(kTop, 30, 50, 2) == kTop);
    // The lower limit is INT_MIN, one below -kTop, so the two ends are not mirror images.
    static_assert(Accounts::Product(-kTop, 30) == INT_MIN);
    // A first factor already outside the int range must still give 0 when multiplied by 0.
    static_assert(Accounts::Product(int64_t{1} << 40, 0) == 0);
    // The last two arguments are multiplied and added to the first: 1000 + 1 × 500.
    static_assert(Accounts::PerLevel(1000, 1, 500) == 1500);
    static_assert(Accounts::PerLevel(1200, kTop, 1000) == kTop);
}

TEST(AccountsArithmeticTest, TheFoodCapAndTheIncomeRatesAtTheirEdges) {
    SaveStore::OpenInMemory();
    struct Case {
        int granary, cap;
    };
    // The cap starts at 1000 and gains 200 a level, so level 5 gives 1000 + 5 × 200 = 2000; the
    // last row makes it saturate.
    for (Case c : {Case{0, 1000}, Case{1, 1200}, Case{5, 2000}, Case{kTop, kTop}}) {
        SCOPED_TRACE(c.granary);
        SaveStore::SetInt("granaryLevel", c.granary);
        EXPECT_EQ(Accounts::FoodCapacity(), c.cap);
    }
    struct Rate {
        const Accounts::Income& income;
        const char* levelKey;
        const char* account;
        int perMinute;  // at level 1
    };
    for (const Rate& r : {Rate{Accounts::FoodIncome, "farmLevel", "Food", 30},
                          Rate{Accounts::WoodIncome, "lumbermillLevel", "Wood", 20},
                          Rate{Accounts::CoinsIncome, "houseLevel", "Coins", 50}}) {
        SCOPED_TRACE(r.levelKey);
        EXPECT_STREQ(r.income.account, r.account);
        SaveStore::SetInt(r.levelKey, 0);
        EXPECT_EQ(Accounts::PerMinute(r.income), 0);
        SaveStore::SetInt(r.levelKey, 1);
        EXPECT_EQ(Accounts::PerMinute(r.income), r.perMinute);
        SaveStore::SetInt(r.levelKey, 3);
        EXPECT_EQ(Accounts::PerMinute(r.income), 3 * r.perMinute);
        // The arguments after the income are the periods and the reward factor. For the farm at
        // level 3 that is 30 × 3 × 30 = 2700 food, and 5400 with factor 2.
        EXPECT_EQ(Accounts::Payout(r.income, 30, 1), 90 * r.perMinute);
        EXPECT_EQ(Accounts::Payout(r.income, 30, 2), 180 * r.perMinute);
        SaveStore::SetInt(r.levelKey, kTop);
        EXPECT_EQ(Accounts::PerMinute(r.income), kTop);
        EXPECT_EQ(Accounts::Payout(r.income, 30, 2), kTop);
    }
    // The side income keeps its own smaller rates.
    SaveStore::SetInt("farmLevel", 1);
    SaveStore::SetInt("lumbermillLevel", 1);
    SaveStore::SetInt("houseLevel", 1);
    EXPECT_EQ(Accounts::PerMinute(ResourceGenerator::kFoodIncome), 3);
    EXPECT_EQ(Accounts::PerMinute(ResourceGenerator::kWoodIncome), 2);
    EXPECT_EQ(Accounts::PerMinute(ResourceGenerator::kCoinsIncome), 20);
}

// The whole city, with accounts near the top.
class AccountsTest : public EconomyFixture {
public:  // the cases' actions act through the fixture
    // Static, so the actions that ignore their fixture argument can call it without an object. It
    // dereferences the instance, so the city has to be loaded first.
    static PlayerSession& Session() { return *PlayerSession::Instance; }
    // Looks the market up on each call instead of keeping a pointer, because every row below
    // builds a new runtime.
    Market& MarketOf() { return *Panel(Buildings::Market.plot).Get<Market>(); }
};

TEST_F(AccountsTest, PayoutsTradesAndRewardsStopAtTheTop) {
    struct Case {
        const char* name;
        const char* account;
        int balance;
        std::function<void(AccountsTest&)> act;
        int expect;
    };
    // Builds the action for one reward factor: 2 collects the doubled payout, any other value the
    // plain one.
    const auto collect = [](int factor) {
        return [factor](AccountsTest&) {
            if (factor == 2)
                Session().CollectX2Rewards();
            else
                Session().CollectRewards();
        };
    };
    // Each balance starts at the top or so near it that the gain would pass it. At house level 5 a
    // minute pays 250 coins with only 100 left to the top, and 30 offline periods pay 7500 with
    // only 1000 left.
    const Case cases[] = {
        {"an income minute", "Coins", kTop - 100, [](AccountsTest&) { Session().GiveResources(); }, kTop},
        {"an income minute of wood", "Wood", kTop - 1, [](AccountsTest&) { Session().GiveResources(); },
         kTop},
        {"an offline payout", "Coins", kTop - 1000, collect(1), kTop},
        {"a doubled offline payout", "Coins", kTop - 1000, collect(2), kTop},
        {"a doubled offline payout of wood", "Wood", kTop - 1000, collect(2), kTop},
        {"a market coin pack", "Coins", 2147483000, [](AccountsTest& t) { t.MarketOf().BuyCoins(0); }, kTop},
        {"a market wood pack", "Wood", kTop, [](AccountsTest& t) { t.MarketOf().BuyWood(2); }, kTop},
        {"a daily reward", "Gems", kTop - 1,
         [](AccountsTest&) { FindObjectOfType<DailyReward>()->CollectDailyReward(); }, kTop},
        {"a free chest", "ChestCount", kTop, [](AccountsTest& t) { t.MarketOf().CollectFreeChest(); }, kTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets an empty save and a new runtime, so no balance or session from the row
        // before can decide its result.
        SaveStore::DeleteAll();
        NewRuntime();
        // 12 is the finished tutorial, so the city opens without the advisor's steps.
        SaveStore::SetInt("tutorialProgress", 12);
        SaveStore::SetInt("marketLevel", 1);
        SaveStore::SetString("marketState", "built");
        SaveStore::SetInt("houseLevel", 5);
        SaveStore::SetInt("lumbermillLevel", 5);
        SaveStore::SetInt("uncolectedCoinsMult", 30);
        SaveStore::SetInt("uncolectedWoodMult", 30);
        SaveStore::SetInt("Gems", 100);
        // Written after the common values so that the row wins: the daily reward's kTop - 1 gems
        // replace the 100 set above.
        SaveStore::SetInt(c.account, c.balance);
        LoadCity();
        c.act(*this);
        EXPECT_EQ(SaveStore::GetInt(c.account), c.expect);
    }
}

TEST_F(AccountsTest, ThePayoutPanelShowsWhatTheCollectPaysEvenAtTheTop) {
    SaveStore::SetInt("farmLevel", kTop);
    SaveStore::SetInt("houseLevel", 80000000);  // × 30 periods × 50 passes the top
    SaveStore::SetInt("lumbermillLevel", 2);
    // The food key has a double l where the coin and wood keys have one. These strings name the
    // stored entries, so they must stay letter for letter.
    SaveStore::SetInt("uncollectedFoodMult", 30);
    SaveStore::SetInt("uncolectedCoinsMult", 30);
    SaveStore::SetInt("uncolectedWoodMult", 7);
    LoadCity();
    Session().ShowOfflineRewardPanel();
    // The panel shows the payout before the granary's cap, so food reads as the full amount here
    // although collecting it leaves only 1000.
    EXPECT_EQ(Session().offlineFoodText->text, "+2147483647");
    EXPECT_EQ(Session().offlineCoinsText->text, "+2147483647");
    // 7 periods × level 2 × 20 wood = 280, an ordinary amount beside the two saturated ones.
    EXPECT_EQ(Session().offlineWoodText->text, "+280");
    Session().CollectRewards();
    EXPECT_EQ(SaveStore::GetInt("Coins"), kTop);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 280);
    EXPECT_EQ(SaveStore::GetInt("Food"), 1000);  // the granary still holds only its capacity
}

TEST_F(AccountsTest, AnUncheckedSpendMayStillGoBelowZero) {
    // The market's unused charge takes its price without looking at the balance.
    SaveStore::SetInt("marketLevel", 1);
    SaveStore::SetInt("Coins", 50);
    SaveStore::SetInt("Wood", INT_MIN + 100);
    LoadCity();
    // Takes 200 coins, 50 - 200 = -150, and more wood than the 100 left above the bottom or
    // exactly that much.
    MarketOf().SubstractMoney();
    EXPECT_EQ(SaveStore::GetInt("Coins"), -150);
    EXPECT_EQ(SaveStore::GetInt("Wood"), INT_MIN);  // the bottom holds, too
}

TEST_F(AccountsTest, EveryPlaceThatShowsOrPaysTheCapReadsTheOneDefinition) {
    for (int granary : {0, 5}) {
        SCOPED_TRACE(granary);
        SaveStore::DeleteAll();
        NewRuntime();
        SaveStore::SetInt("granaryLevel", granary);
        // High enough for every payer to reach the cap: even the side income's 500 × 3 = 1500
        // lifts 900 past the larger cap of 2000.
        SaveStore::SetInt("farmLevel", 500);
        SaveStore::SetInt("Food", 900);
        LoadCity();
        const std::string cap = std::to_string(Accounts::FoodCapacity());
        EXPECT_EQ(cap, granary == 0 ? "1000" : "2000");
        EXPECT_EQ(City().foodText->text, "900/" + cap);  // the resource bar
        EXPECT_EQ(OpenPanel(Buildings::Granary.plot).Get<Granary>()->foodCapText->text, cap);
        City().ClosePreviousCanvas();
        Session().GiveResources();  // a payment of the session fills the granary to the cap
        EXPECT_EQ(std::to_string(SaveStore::GetInt("Food")), cap);
        // Back below the cap before the next payer; left full, the account would pass the check
        // even if that payer did nothing.
        SaveStore::SetInt("Food", 900);
        app->runtime().activeScene().Create("Income").Add<ResourceGenerator>();
        Frame();  // the side income pays at once
        EXPECT_EQ(std::to_string(SaveStore::GetInt("Food")), cap);
        SaveStore::SetInt("Food", 900);
        SaveStore::SetInt("uncollectedFoodMult", 30);
        Session().CollectRewards();
        EXPECT_EQ(std::to_string(SaveStore::GetInt("Food")), cap);
    }
}

TEST_F(AccountsTest, ThePanelsShowTheRatesTheSessionPays) {
    SaveStore::SetInt("farmLevel", 4);
    LoadCity();
    Farm& farm = *OpenPanel(Buildings::Farm.plot).Get<Farm>();
    EXPECT_EQ(farm.onlineProductionText->text,
              std::to_string(Accounts::PerMinute(Accounts::FoodIncome)) + "/ Min");
    // The check above ties the panel to the shared rate; this literal, 4 × 30, catches a change
    // that moves both together.
    EXPECT_EQ(farm.onlineProductionText->text, "120/ Min");
    City().ClosePreviousCanvas();
    // One call pays one minute into an account that starts absent, so the balance equals the rate
    // on the panel.
    Session().GiveResources();
    EXPECT_EQ(SaveStore::GetInt("Food"), 120);
}

}  // namespace

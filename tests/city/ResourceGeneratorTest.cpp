// The plain income component and the epoch counter.
#include <gtest/gtest.h>

#include "app/headless/Headless.h"
#include "city/Epoch.h"
#include "city/ResourceGenerator.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace {

// Runs the side income and the epoch counter on a headless app with an in-memory save. The income
// case seeds levels and balances, lets frames pass and reads the accounts back; the epoch case
// only sets the clock and calls the counter. The clock is shared by the whole process, so TearDown
// puts the system clock back for the next case.
class ResourceGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        SaveStore::OpenInMemory();
    }
    void TearDown() override { Clock::UseSystemClock(); }
    Headless app;
};

TEST_F(ResourceGeneratorTest, PaysAtOnceThenEveryMinuteWithTheFoodCap) {
    SaveStore::SetInt("farmLevel", 10);
    SaveStore::SetInt("lumbermillLevel", 2);
    SaveStore::SetInt("houseLevel", 1);
    SaveStore::SetInt("Food", 980);
    app.runtime().activeScene().Create("Income").Add<ResourceGenerator>();
    app.Frame();
    EXPECT_EQ(SaveStore::GetInt("Food"), 1000);  // 30 more, held to the granary's 1000
    EXPECT_EQ(SaveStore::GetInt("Wood"), 4);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 20);
    SaveStore::SetInt("houseLevel", 3);  // rates follow the levels
    // Stops 0.1 s short of the minute, so no second payment may show yet; the next step completes
    // it and pays 3 × 20 = 60 coins.
    app.Step(59.9);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 20);
    app.Step(0.1);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 80);
    EXPECT_EQ(SaveStore::GetInt("Wood"), 8);
}

TEST_F(ResourceGeneratorTest, EpochCountsSecondsSince2016) {
    Clock::UseTestClock("2016-01-01 00:01:40 +02:00", 7200);  // 22:01:40 UTC the day before
    EXPECT_EQ(Epoch::Current(), -7200 + 100);
    Clock::UseTestClock("2026-01-01 00:00:00", 0);
    // 3650 days plus 3 leap days are 3653, times 86400 s.
    EXPECT_EQ(Epoch::Current(), 315619200);  // ten years, three of them leap years
    EXPECT_EQ(Epoch::SecondsElapsed(Epoch::Current() - 90), 90);
    EXPECT_EQ(Epoch::SecondsElapsed(5, 12), 7);
    EXPECT_EQ(Epoch::SecondsElapsed(12, 5), 7);
}

}  // namespace

#include "platform/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// Every item of every run is done exactly once, and by the time Run returns; runs of every size
// follow each other straight away (the pool still spinning), after a pause (the pool asleep), after
// a wake that no run followed, and after the pool was sent to rest.
TEST(WorkersTest, EveryItemOfEveryRunIsDoneOnceBeforeRunReturns) {
    Workers workers(3);
    ASSERT_EQ(workers.threads(), 3);
    std::vector<std::atomic<int>> hits(1000);
    std::atomic<int> others{0};
    const int sizes[] = {1, 31, 32, 33, 100, 513, 1000};
    for (int round = 0; round < 300; ++round) {
        const int count = sizes[round % 7];
        for (auto& h : hits) h.store(0, std::memory_order_relaxed);
        if (round % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (round % 7 == 3) workers.Rest();
        if (round % 60 == 59) {
            workers.Wake();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        workers.For(count, 8, [&](int thread, int begin, int end) {
            ASSERT_GE(thread, 0);
            ASSERT_LE(thread, 3);
            if (thread > 0) others.fetch_add(1, std::memory_order_relaxed);
            for (int i = begin; i < end; ++i) hits[i].fetch_add(1, std::memory_order_relaxed);
        });
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(hits[i].load(), i < count ? 1 : 0) << "round " << round << ", item " << i;
        }
    }
    EXPECT_GT(others.load(), 0) << "the pool never took part";
}

TEST(WorkersTest, WithoutThreadsTheCallerDoesItAllInOneGo) {
    Workers workers(0);
    std::vector<std::pair<int, int>> calls;
    workers.For(100, 8, [&](int thread, int begin, int end) {
        EXPECT_EQ(thread, 0);
        calls.push_back({begin, end});
    });
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 100}}));
    workers.For(0, 8, [&](int, int, int) { ADD_FAILURE() << "an empty run does nothing"; });
}

TEST(WorkersTest, APoolIsTakenDownWhileAsleepOrStillSpinning) {
    for (int k = 0; k < 20; ++k) {
        Workers workers(2);
        std::atomic<int> sum{0};
        workers.For(64, 4, [&](int, int begin, int end) { sum.fetch_add(end - begin); });
        EXPECT_EQ(sum.load(), 64);
        if (k % 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

#if defined(__linux__)
TEST(WorkersTest, TheSpareThreadsAreCountedOnTheCoresTheProcessMayUse) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &before)) allowed.push_back(c);
    // One core: nothing to spare; two: one; never more than asked for.
    for (size_t n = 1; n <= std::min<size_t>(allowed.size(), 3); ++n) {
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (size_t k = 0; k < n; ++k) CPU_SET(allowed[k], &narrowed);
        ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
        EXPECT_EQ(Workers::Spare(8), static_cast<int>(n) - 1);
        EXPECT_EQ(Workers::Spare(1), std::min(1, static_cast<int>(n) - 1));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}
#endif

}  // namespace

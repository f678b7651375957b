// The player bot on a new save: its first sittings finish the tutorial, play the same way twice for
// a seed, and (careful) hold the first five waves. Two sittings span an absence, so the second one
// starts from the offline payout. The runs for a seed are compared as a player makes them, one process
// each: two runs inside one test process are not the same game, as some engine state outlives a runtime.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/Bot.h"

namespace {

struct BotRun {
    int code = 0;
    std::string out, err;
};

BotRun Play(const std::string& policy, double days, uint64_t seed) {
    Bot::Options options;
    options.policy = policy;
    options.days = days;
    options.seed = seed;
    options.minutes = 3;  // the tutorial takes about one
    std::ostringstream out, err;
    BotRun run;
    run.code = Bot::Run(options, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::vector<std::string>> Events(const std::string& out, const std::string& kind) {
    std::vector<std::vector<std::string>> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        if (!fields.empty() && fields[0] == kind) events.push_back(fields);
    }
    return events;
}

// The bot as a player starts it: merlon-drive --bot, one process a run.
std::string PlayInProcess(const std::string& args, int& code) {
    std::string command = std::string(MERLON_BINARY_DIR) + "/merlon-drive --bot " + args + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        code = -1;
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    code = pclose(pipe);
    return out;
}

// Two sittings of six minutes: the tutorial, waves 1 to 5 (done by about four minutes of play), the
// game closed and the offline payout collected, and the waves after.
TEST(Bot, CarefulFinishesTheTutorialAndHoldsTheFirstFiveWaves) {
    int code = 0;
    std::string out = PlayInProcess("careful --days 0.5 --minutes 6 --seed 3", code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(Events(out, "tutorial").size(), 1u);
    auto stores = Events(out, "store");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_NE(stores[0][1].find("\"tutorialProgress\":12"), std::string::npos);
    std::map<int, int> tries;
    for (auto& wave : Events(out, "wave")) {
        int level = std::stoi(wave[3]);
        if (level > 5) continue;
        ++tries[level];
        EXPECT_EQ(wave[4], "1") << "careful lost wave " << level;
    }
    for (int level = 1; level <= 5; ++level) EXPECT_EQ(tries[level], 1) << "wave " << level;
}

// The same seed plays the same game: every event, and the whole store at the end of the first game
// day (its four sittings, short ones, with the absences and offline payouts between them).
TEST(Bot, ARunForASeedIsTheSameTwice) {
    int code = 0;
    const char* args = "careful --days 1 --minutes 2 --seed 5";
    std::string first = PlayInProcess(args, code);
    ASSERT_EQ(code, 0) << first;
    std::string second = PlayInProcess(args, code);
    ASSERT_EQ(code, 0) << second;
    ASSERT_EQ(Events(first, "store").size(), 1u);
    EXPECT_EQ(first, second);
}

TEST(Bot, EagerAndIdleFinishTheTutorialToo) {
    for (const char* policy : {"eager", "idle"}) {
        BotRun run = Play(policy, 0.25, 1);
        ASSERT_EQ(run.code, 0) << policy << ": " << run.err;
        EXPECT_EQ(Events(run.out, "tutorial").size(), 1u) << policy;
    }
}

// The reference army's first hunts: each ends in a win (the clock is held off), on a save that holds
// only what the fight needs, and each monster of the chain takes it longer than the one before.
TEST(Bot, TheReferenceArmyWinsEachHuntSlowerThanTheOneBefore) {
    Bot::Options options;
    options.policy = "reference";
    options.referenceDraws = 1;
    options.referenceFights = 3;
    std::ostringstream out, err;
    ASSERT_EQ(Bot::Run(options, out, err), 0) << err.str();
    auto lines = Events(out.str(), "reference");
    ASSERT_EQ(lines.size(), 3u) << out.str();
    const char* monsters[] = {"brownMammoth", "whiteMammoth", "greenGolem"};
    double before = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 7u);
        EXPECT_EQ(lines[i][1], "1");
        EXPECT_EQ(lines[i][2], "hunt");
        EXPECT_EQ(lines[i][3], monsters[i]);
        EXPECT_EQ(lines[i][4], "1") << "lost: " << monsters[i];
        double seconds = std::stod(lines[i][5]);
        EXPECT_GT(seconds, before) << monsters[i];
        before = seconds;
    }
}

TEST(Bot, RefusesAnUnknownPolicyAndAnEmptySpan) {
    struct Case {
        const char* policy;
        double days;
        const char* message;
    };
    for (const Case& c : {Case{"reckless", 1, "unknown policy reckless"}, Case{"careful", 0, "days must be"},
                          Case{"careful", 400, "days must be"}}) {
        BotRun run = Play(c.policy, c.days, 1);
        EXPECT_EQ(run.code, 1) << c.policy;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace

// The four battles of the drive scripts, each killed (SIGKILL, as a phone ends a game in the
// background) at its journal writes: whatever write the kill lands on, every action of the battle is
// found whole or absent when the store is opened again. A win's pay comes with what records the win,
// a kill's experience with the kill counts. Each battle is killed at every one of its journal writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/Driver.h"
#include "core/Accounts.h"
#include "core/Vocabulary.h"
#include "platform/FaultyDisk.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace fs = std::filesystem;

namespace {

struct Battle {
    const char* script;  // tests/drive/NAME.drive
    // What must hold of the store after a kill at any write; the message says what was found half.
    std::function<std::string()> whole;
};

int Int(const char* key) { return SaveStore::GetInt(key); }

std::string Said(const std::string& what, int a, int b) {
    return what + " (" + std::to_string(a) + " against " + std::to_string(b) + ")";
}

// The seed a script asks for on its first line ("# args: --seed 7").
uint64_t SeedOf(const std::vector<std::string>& lines) {
    if (!lines.empty() && lines[0].rfind("# args: --seed ", 0) == 0) return std::stoull(lines[0].substr(15));
    return 1;
}

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the script on the store at `file` in a child, killed at journal write `killAt` (0: never);
// returns the journal writes the whole run made (when not killed) or -1.
int RunKilled(const std::vector<std::string>& lines, const fs::path& file, int killAt) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        Logs::SetEcho(false);
        FaultyDisk disk;
        FaultyDisk::killAtJournalWrite = killAt;
        std::ostringstream out, err;
        {
            Driver::Options options;
            options.store = file.string();
            options.seed = SeedOf(lines);
            Driver driver(options, out, err);
            for (auto& line : lines)
                if (!driver.RunLine(line) || driver.ended()) break;
        }
        int writes = FaultyDisk::journalWrites;
        (void)!::write(ends[1], &writes, sizeof writes);
        ::_exit(0);
    }
    ::close(ends[1]);
    int writes = -1;
    if (::read(ends[0], &writes, sizeof writes) != sizeof writes) writes = -1;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return writes;
}

class BattleKillTest : public ::testing::TestWithParam<Battle> {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        char pattern[] = "/tmp/merlon-kill-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        SaveStore::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_P(BattleKillTest, EveryActionIsWholeOrAbsentAfterAKillAtAnyJournalWrite) {
    const Battle& battle = GetParam();
    const auto lines =
        Lines(fs::path(MERLON_SOURCE_DIR) / "tests" / "drive" / (std::string(battle.script) + ".drive"));
    ASSERT_FALSE(lines.empty());
    const fs::path file = dir / "save.db";
    const int writes = RunKilled(lines, file, 0);
    ASSERT_GT(writes, 0) << "the uninterrupted run wrote nothing";
    ASSERT_TRUE(SaveStore::Open(file.string()));
    EXPECT_EQ(battle.whole(), "") << "the uninterrupted run";
    SaveStore::Close();

    int kills = 0;
    for (int at = 1; at <= writes; ++at) {
        SCOPED_TRACE("killed at journal write " + std::to_string(at) + " of " + std::to_string(writes));
        fs::remove_all(dir);
        fs::create_directory(dir);
        EXPECT_EQ(RunKilled(lines, file, at), -1) << "not killed";
        std::string error;
        ASSERT_TRUE(SaveStore::Open(file.string(), &error)) << error;
        EXPECT_EQ(battle.whole(), "");
        SaveStore::Close();
        ++kills;
    }
    RecordProperty("kills", kills);
    std::printf("%s: killed at each of its %d journal writes\n", battle.script, kills);
}

// The dungeon's skeleton pays its experience at its fall: the experience is the kills' and the
// finished run's pay, never one without the other.
std::string DungeonWhole() {
    int kills = Int(Keys::Kills), daily = Int(Keys::DailyKills), exp = Int(Keys::HeroLevelExp);
    if (kills != daily) return Said("kills against the day's kills", kills, daily);
    int finished = Accounts::Product(3, Int(Keys::MaxDungeonWave));
    if (kills == 0 && exp != finished) return Said("experience without a kill", exp, finished);
    if (kills > 0 && (exp - finished) % kills != 0)
        return Said("experience not a whole number of kills", exp, kills);
    return "";
}

const Battle kBattles[] = {
    {"gate_defence",
     [] {
         int kills = Int(Keys::Kills), daily = Int(Keys::DailyKills);
         return kills == daily ? std::string() : Said("kills against the day's kills", kills, daily);
     }},
    {"invasion",
     [] {
         // The spoils (metal, for this settlement) come with the conquest that earned them.
         bool conquered = SaveStore::GetInt("Settlement1Conquered") == 1;
         bool paid = Int(Keys::UpgradeMaterials) > 0;
         return conquered == paid ? std::string() : Said("conquered against spoils paid", conquered, paid);
     }},
    {"dungeon", DungeonWhole},
    {"hunt",
     [] {
         // The beaten monster's raised level, its chest and the day's count, all or none.
         int level = Int("BrownMammothLevel"), chests = Int(Keys::ChestCount),
             hunted = Int(Keys::DailyMonstersHunted);
         if ((level > 0) != (chests > 0)) return Said("monster level against chests", level, chests);
         if ((level > 0) != (hunted > 0)) return Said("monster level against the day's hunts", level, hunted);
         return std::string();
     }},
};

INSTANTIATE_TEST_SUITE_P(DriveScripts, BattleKillTest, ::testing::ValuesIn(kBattles),
                         [](const ::testing::TestParamInfo<Battle>& info) {
                             return std::string(info.param.script);
                         });

}  // namespace

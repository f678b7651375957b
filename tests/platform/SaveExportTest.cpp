// The save as a file: an export imported elsewhere gives the same store; a file that is damaged, cut
// short, from a newer game, of the wrong types, too large or hostile changes nothing; a kill during an
// import leaves the old save or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "platform/Clock.h"
#include "platform/FaultyDisk.h"
#include "platform/Log.h"
#include "platform/SaveExport.h"
#include "platform/SaveStore.h"

namespace {

namespace fs = std::filesystem;

// Two dumps alike to the bit (a NaN equals a NaN of the same bits; 0 and -0 differ).
bool SameStore(const std::vector<SaveStore::Entry>& a, const std::vector<SaveStore::Entry>& b) {
    // Equal sizes are settled first, because the loop walks a and reads b at the same index.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The type index has to match before the float branch: std::get<float> on a value of
        // another type would throw instead of reporting a difference.
        if (a[i].key != b[i].key || a[i].value.index() != b[i].value.index()) return false;
        if (auto* f = std::get_if<float>(&a[i].value)) {
            float g = std::get<float>(b[i].value);
            // Comparing the bytes rather than using == is what lets a NaN match itself and tells
            // -0 from 0. With == both answers would be the other way round.
            if (std::memcmp(f, &g, sizeof g) != 0) return false;
        } else if (a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

// Entries at the edges of what an export must carry: both ends of the int range, an empty key,
// quotes, a line break, a tab, multi-byte characters, and floats that are tiny, infinite or NaN.
// They are not in key order, so the tests compare against a Dump of the store and not against this
// list.
std::vector<SaveStore::Entry> Sample() {
    return {
        {"Coins", int32_t(1234)},
        {"Gems", int32_t(INT32_MIN)},
        {"Level", int32_t(INT32_MAX)},
        {"", std::string("the empty key")},
        {"farmState", std::string("built")},
        {"dateQuit", std::string("2026-12-31 23:59:59 +01:00")},
        {"Quote", std::string("\"Hold the gate!\"\n\tsaid the king \xC3\xA9\xE2\x9C\x93")},
        {"Speed", 1.5f},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Third", 1.f / 3.f},
        {"NegZero", -0.f},
        {"Big", std::numeric_limits<float>::max()},
        {"Inf", std::numeric_limits<float>::infinity()},
        {"NaN", std::numeric_limits<float>::quiet_NaN()},
    };
}

// Gives each test an empty folder with a "kept" folder inside for the saves set aside, and a clock
// set to a known time. The tests open their stores through OpenWith, and TearDown closes the store
// before its folder is deleted.
class SaveExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. The tests of one
        // process share the name, so whatever an earlier run left there is removed first.
        dir = fs::temp_directory_path() / ("merlon-export-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "kept");
        // The file names the tests expect are the digits of this time: 2027-01-02 03:04:05 becomes
        // 20270102-030405.
        Clock::UseTestClock("2027-01-02 03:04:05", 0);
        Logs::SetEcho(false);
    }
    void TearDown() override {
        SaveStore::Close();
        Clock::UseSystemClock();
        fs::remove_all(dir);
    }
    // Opens the named file in the test folder and makes these entries its whole content, whatever
    // it held before. It returns void because ASSERT_TRUE leaves the function with a plain return.
    void OpenWith(const std::vector<SaveStore::Entry>& entries, const std::string& name = "save.db") {
        ASSERT_TRUE(SaveStore::Open((dir / name).string()));
        SaveStore::ReplaceAll(entries);
    }
    // Counts directory entries of any kind. The folder must exist, since directory_iterator throws
    // when it does not.
    size_t KeptFiles() const {
        size_t n = 0;
        for ([[maybe_unused]] auto& f : fs::directory_iterator(dir / "kept")) ++n;
        return n;
    }
    fs::path dir;
};

TEST_F(SaveExportTest, AnExportImportedIntoAnotherStoreGivesTheSameStoreAndKeepsTheReplacedOne) {
    OpenWith(Sample(), "first.db");
    const auto exported = SaveStore::Dump();
    const std::string text = SaveExport::Text(exported, Clock::Now());
    EXPECT_EQ(SaveExport::FileName(Clock::Now()), "merlon-save-20270102-030405.json");
    SaveStore::Close();

    // "Coins" is in both stores with different values, and "Only here" is in this one alone, so
    // the import must overwrite the first and remove the second to match. A plain merge would fail
    // the comparison.
    const std::vector<SaveStore::Entry> other = {{"Coins", int32_t(5)}, {"Only here", std::string("x")}};
    OpenWith(other, "second.db");
    const auto before = SaveStore::Dump();
    std::string kept, error;
    ASSERT_TRUE(SaveExport::ImportText(text, (dir / "kept").string(), &kept, &error)) << error;
    EXPECT_TRUE(SameStore(SaveStore::Dump(), exported));
    // On the disk too, not only in memory.
    SaveStore::Close();
    ASSERT_TRUE(SaveStore::Open((dir / "second.db").string()));
    EXPECT_TRUE(SameStore(SaveStore::Dump(), exported));

    // The save it replaced is an export of its own, and imports back to what it was.
    EXPECT_EQ(fs::path(kept).parent_path(), dir / "kept");
    EXPECT_EQ(fs::path(kept).filename(), "merlon-save-20270102-030405.json");
    std::vector<SaveStore::Entry> back;
    std::ifstream in(kept);
    std::stringstream keptText;
    keptText << in.rdbuf();
    ASSERT_TRUE(SaveExport::Parse(keptText.str(), back, &error)) << error;
    EXPECT_TRUE(SameStore(back, before));
    // A second export in the same second does not overwrite the first.
    auto again = SaveExport::ExportInto((dir / "kept").string(), &error);
    ASSERT_TRUE(again) << error;
    // The import above already put the plain name into this folder at the same clock time, so the
    // next export gets "-2" before the extension.
    EXPECT_EQ(fs::path(*again).filename(), "merlon-save-20270102-030405-2.json");
}

TEST_F(SaveExportTest, AFileReEditedByHandStillReadsIfOnlyItsLayoutChanged) {
    OpenWith(Sample());
    std::string text = SaveExport::Text(SaveStore::Dump(), Clock::Now());
    std::string flat;
    // The "Quote" entry holds a line break of its own. It survives this loop if the export writes
    // it as an escape, since each raw line break is dropped here. The checksum must not depend on
    // the raw ones either.
    for (char c : text)
        if (c != '\n') flat += c;
    std::vector<SaveStore::Entry> out;
    std::string error;
    EXPECT_TRUE(SaveExport::Parse(flat, out, &error)) << error;
    EXPECT_TRUE(SameStore(out, SaveStore::Dump()));
}

// Every refused file leaves the save exactly as it was, keeps nothing aside, and says why in one line.
TEST_F(SaveExportTest, ARefusedFileChangesNothingAndSaysWhyInOneLine) {
    OpenWith(Sample());
    const auto before = SaveStore::Dump();
    const std::string good =
        SaveExport::Text({{"Coins", int32_t(9)}, {"Name", std::string("Ada")}}, Clock::Now());
    // Seals the document after the bad part is put in, so the checksum is right and the refusal
    // has to come from the part under test. The format is pasted in as raw JSON: "1" gives the
    // number 1, while "\"1\"" gives a text.
    auto body = [](const std::string& keys, const std::string& format = "1") {
        return SaveExport::Seal(R"({"format":)" + format + R"(,"game":"Merlon 0.1","time":"t","keys":[)" +
                                keys + "]}");
    };
    std::string manyKeys;
    // The <= makes one key more than the limit allows, each with a name of its own, so that the
    // count is refused and not a repeated key.
    for (size_t i = 0; i <= SaveExport::kMaxKeys; ++i) {
        if (i) manyKeys += ',';
        manyKeys += R"({"key":"k)";
        manyKeys += std::to_string(i);
        manyKeys += R"(","type":"int","value":1})";
    }
    std::string flipped = good;
    // find returns the place of the opening quote, so + 1 is the first letter: "Ada" becomes
    // "Eda". The JSON stays well formed and the types stay right, which leaves the checksum to
    // notice the change.
    flipped[flipped.find("\"Ada\"") + 1] = 'E';
    struct Case {
        const char* name;
        std::string text;
        const char* says;  // a piece of the line
    };
    // The limits are tried one step past their end: 2147483648 is INT32_MAX + 1, -2147483649 is
    // INT32_MIN - 1, and the long key and text are one byte over. The file that is too large is a
    // good save followed by spaces, which JSON permits, so its size is the reason to refuse it.
    const Case cases[] = {
        {"empty", "", "not a Merlon save"},
        {"not JSON", "MERLON SAVE\x01\x02", "not a Merlon save"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"a JSON list", "[1,2,3]", "not a Merlon save"},
        {"nested a hundred thousand deep", std::string(100000, '[') + std::string(100000, ']'),
         "not a Merlon save"},
        {"a changed value", flipped, "checksum does not match"},
        {"no checksum", R"({"format":1,"game":"g","time":"t","keys":[]})", "no checksum"},
        {"a newer format", body("", "2"), "newer version of the game (save format 2"},
        {"format zero", body("", "0"), "format is unknown"},
        {"format as text", body("", "\"1\""), "format is unknown"},
        {"an unknown field",
         SaveExport::Seal(R"({"format":1,"game":"g","time":"t","keys":[],"path":"/etc"})"),
         "field this game does not know"},
        {"an int as text", body(R"({"key":"Coins","type":"int","value":"5"})"), "int without a whole number"},
        {"an int as a fraction", body(R"({"key":"Coins","type":"int","value":5.5})"),
         "int without a whole number"},
        {"an int past 32 bits", body(R"({"key":"Coins","type":"int","value":2147483648})"), "32-bit range"},
        {"an int below 32 bits", body(R"({"key":"Coins","type":"int","value":-2147483649})"), "32-bit range"},
        {"a float past its range", body(R"({"key":"Speed","type":"float","value":1e39})"), "float range"},
        {"a float as a word", body(R"({"key":"Speed","type":"float","value":"fast"})"),
         "float without a number"},
        {"a string as a number", body(R"({"key":"Name","type":"string","value":7})"),
         "string without a text"},
        {"an unknown type", body(R"({"key":"Name","type":"double","value":7})"), "unknown type"},
        {"a key without a value", body(R"({"key":"Name","type":"string"})"), "not a key, a type and a value"},
        {"a key twice", body(R"({"key":"A","type":"int","value":1},{"key":"A","type":"int","value":2})"),
         "comes twice"},
        {"a key too long",
         body(R"({"key":")" + std::string(SaveExport::kMaxKeyBytes + 1, 'k') +
              R"(","type":"int","value":1})"),
         "longer than 256 bytes"},
        {"a text too long",
         body(R"({"key":"Name","type":"string","value":")" +
              std::string(SaveExport::kMaxStringBytes + 1, 'a') + "\"}"),
         "longer than 64 KB"},
        {"too many keys", body(manyKeys), "more than 20000 keys"},
        {"too large a file", good + std::string(SaveExport::kMaxFileBytes, ' '), "larger than 4 MB"},
        {"bytes that are not UTF-8", body(R"({"key":"Name","type":"string","value":"\xFF\xFE"})"),
         "not a Merlon save"},
        // Files of the wrong kind that a player may well pick: a report, and the browser's own stored item.
        {"a report instead of a save", "merlon-input 1\nseed 7\nstart-clock 1 0 0 0\n", "not a Merlon save"},
        {"the browser's stored item", R"({"app":"merlon","layout":1,"entries":{"Coins":["int",5]}})",
         "not a Merlon save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both strings are new for each case, so a message or path left by the case before cannot
        // satisfy the checks.
        std::string error, kept;
        EXPECT_FALSE(SaveExport::ImportText(c.text, (dir / "kept").string(), &kept, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(kept.empty());
        EXPECT_TRUE(SameStore(SaveStore::Dump(), before));
        // The folder is not emptied between cases, so a file left by any earlier case would show
        // here too. Zero means that a file is refused before the old save is written aside.
        EXPECT_EQ(KeptFiles(), 0u);
    }
    // And the file behind it is as it was.
    SaveStore::Close();
    ASSERT_TRUE(SaveStore::Open((dir / "save.db").string()));
    EXPECT_TRUE(SameStore(SaveStore::Dump(), before));
}

TEST_F(SaveExportTest, AnImportThatCannotKeepTheOldSaveAsideImportsNothing) {
    OpenWith(Sample());
    const auto before = SaveStore::Dump();
    const std::string good = SaveExport::Text({{"Coins", int32_t(9)}}, Clock::Now());
    std::string error;
    // The text is a valid save, so the missing folder is what stops the import. The old save has
    // to be kept aside before the store is replaced, or this failure would come too late to
    // protect it.
    EXPECT_FALSE(SaveExport::ImportText(good, (dir / "no such folder").string(), nullptr, &error));
    EXPECT_NE(error.find("could not be kept aside"), std::string::npos) << error;
    EXPECT_TRUE(SameStore(SaveStore::Dump(), before));
    // A link where the kept export would go is not followed.
    fs::create_symlink(dir / "elsewhere.json", dir / "kept" / "merlon-save-20270102-030405.json");
    std::string kept;
    ASSERT_TRUE(SaveExport::ImportText(good, (dir / "kept").string(), &kept, &error)) << error;
    EXPECT_EQ(fs::path(kept).filename(), "merlon-save-20270102-030405-2.json");
    // The link points to a file that does not exist. An existence check that follows links would
    // call the name free, and writing through it would create this target.
    EXPECT_FALSE(fs::exists(dir / "elsewhere.json"));
}

// Runs body in a forked copy of the process and returns the raw wait status, to be read with the
// WIF macros. The child ends by _exit, so it never goes on into the rest of the test run. It sees
// the parent's variables as they were at the fork, and its own changes to them do not come back.
int RunInChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Killed at each journal write of an import in turn, the save is found whole: the old one or the new.
TEST_F(SaveExportTest, AKillDuringAnImportLeavesTheOldSaveOrTheNewOneWhole) {
    std::vector<SaveStore::Entry> oldSave, newSave;
    // The new texts alone are 300 times 40 = 12000 bytes, more than one 4096-byte page holds, so
    // the import cannot be a single page write.
    for (int i = 0; i < 300; ++i) {
        oldSave.push_back({"old" + std::to_string(i), int32_t(i)});
        newSave.push_back({"new" + std::to_string(i), std::string(40, char('a' + i % 26))});
    }
    // This key is in both saves, as 7 in the old and -7 in the new, so a value carried over from
    // the wrong one is noticed.
    newSave.push_back({"old7", int32_t(-7)});
    const std::string importText = SaveExport::Text(newSave, Clock::Now());
    const fs::path importFile = dir / "import.json";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // any child reads it.
    std::ofstream(importFile) << importText;
    const fs::path save = dir / "save.db";
    // The store lists its keys in order: the new save as the store holds it.
    OpenWith(newSave, "new.db");
    const auto expectNew = SaveStore::Dump();
    SaveStore::Close();
    FaultyDisk disk;
    bool sawOld = false, sawNew = false;
    // If the child makes N journal writes, rounds 1 to N are killed and round N + 1 runs to its
    // end, which leaves the loop at the break below. The bound of 400 stops a run in which that
    // never happens.
    for (int kill = 1;; ++kill) {
        SCOPED_TRACE("killed at journal write " + std::to_string(kill));
        SaveStore::Close();
        fs::remove_all(dir / "kept");
        fs::create_directories(dir / "kept");
        // The journal and its index must go with the main file. A journal left by a killed round
        // could otherwise be replayed into the new one. Removing a file that is not there is no
        // error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(save.string() + suffix);
        OpenWith(oldSave);
        const auto oldDump = SaveStore::Dump();
        // The child opens the save itself, so it must not be open here as well: the store refuses
        // a file that another process holds.
        SaveStore::Close();
        // The count is reset after the old save has been written, so that it covers the child's
        // writes alone, and before the fork, so that the child inherits both settings.
        FaultyDisk::journalWrites = 0;
        FaultyDisk::killAtJournalWrite = kill;
        int status = RunInChild([&] {
            if (!SaveStore::Open(save.string())) return 1;
            std::string error;
            if (!SaveExport::ImportFile(importFile.string(), (dir / "kept").string(), nullptr, &error))
                return 2;
            SaveStore::Close();
            return 0;
        });
        // Switched off before the store is opened again here, or the writes of this process could
        // reach the mark and kill the test runner.
        FaultyDisk::killAtJournalWrite = 0;
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // Two endings are accepted: the planned SIGKILL, or exit code 0. Code 1 (the store did not
        // open), code 2 (the import was refused) and any other signal stop the test.
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        ASSERT_TRUE(SaveStore::Open(save.string()));
        const auto now = SaveStore::Dump();
        const bool isOld = SameStore(now, oldDump), isNew = SameStore(now, expectNew);
        // The key count helps to read a failure: the old save has 300 keys and the new one 301, so
        // another number points to a mixture.
        EXPECT_TRUE(isOld || isNew) << now.size() << " keys";
        sawOld |= isOld;
        sawNew |= isNew;
        EXPECT_FALSE(SaveStore::ValuesLost());
        if (!killed) break;
        ASSERT_LT(kill, 400);
    }
    // The round that is not killed must end with the new save, so this line is the one that proves
    // some kill came early enough to leave the old.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
    SaveStore::Close();  // while the faulty disk it was opened on is still there
}

}  // namespace

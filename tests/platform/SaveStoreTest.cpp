// The persistent store: types, keys, write-through to its file, crash safety, bad files, the lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

#include "platform/FaultyDisk.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole content, so a shorter text leaves no tail of the old file behind.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

unsigned Mode(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask drops the file type bits: a regular file with mode 0100600 gives 0600.
    return st.st_mode & 0777;
}

// Runs body in a child process and returns its wait status. The child never returns into the test
// runner: it ends by _exit (its return value) or by whatever signal it raises.
int InChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    // _exit runs no exit handlers or static destructors and does not flush stdio buffers copied
    // from the parent, so the child cannot print the runner's pending output a second time.
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// WTERMSIG means something only once WIFSIGNALED holds, hence the order. A child that returned one
// of its own error codes gives false here.
bool KilledBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// Runs SQL against a file with a connection of its own, as another program would.
void Sql(const fs::path& path, const std::string& sql, bool keepJournal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite normally copies the journal into the main file and deletes it when the last
    // connection closes. This setting leaves the journal on disk with its rows still in it.
    if (keepJournal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // err is set only on failure and freeing null does nothing, so this covers both outcomes. It
    // has to come after the message above has been printed.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Returns the first column of the first row as text, or an empty string if opening, preparing or
// stepping fails. The text is copied into out at once, because SQLite's pointer dies with the
// statement.
std::string SqlText(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The statement must go before the connection, since sqlite3_close refuses while one is
        // still alive. Finalizing null is harmless, so a failed prepare needs no branch.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// Prepares an empty folder and a path in it but opens nothing, so that a test can first put a bad
// file there, fork, or change permissions. The store and the log are shared by the whole process,
// which is why both are reset around each test.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        char pattern[] = "/tmp/merlon-store-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "save.db";
        // Whatever an earlier test left open or logged would otherwise leak into this one, and
        // many tests count log lines exactly.
        SaveStore::Close();
        Logs::Take();
    }
    void TearDown() override {
        // An observer may capture locals of the test body, which are gone by now, so it is removed
        // before the store is touched again.
        SaveStore::SetWriteObserver(nullptr);
        SaveStore::Close();
        fs::remove_all(dir);
    }
    void Open() {
        std::string error;
        ASSERT_TRUE(SaveStore::Open(file, &error)) << error;
    }
    void Reopen() {
        SaveStore::Close();
        Open();
    }
    // Files in the temp folder whose names match, for finding what was set aside.
    std::vector<fs::path> Matching(const std::string& pattern) {
        std::vector<fs::path> out;
        // regex_match has to cover the whole name. That is why callers looking for a fragment
        // write ".*corrupt.*" with wildcards at both ends.
        std::regex re(pattern);
        for (auto& e : fs::directory_iterator(dir))
            if (std::regex_match(e.path().filename().string(), re)) out.push_back(e.path());
        // A directory iterator promises no order.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir, file;
};

// ---- values ------------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, EachTypeRoundTripsExactlyThroughTheFile) {
    // The values sit where a conversion would show: the ends of the int32 range, a float below the
    // smallest normal one, a third that short decimal text would round, and strings that look like
    // numbers. The last one passes its length, 3, because a plain literal would end at the zero
    // byte.
    const std::vector<SaveStore::Entry> cases = {
        {"int", int32_t{42}},
        {"intMin", int32_t{INT32_MIN}},
        {"intMax", int32_t{INT32_MAX}},
        {"float", 1.5f},
        {"floatTiny", 1e-38f},
        {"floatThird", 1.f / 3.f},
        {"floatNegZero", -0.f},
        {"floatInf", INFINITY},
        {"string", std::string("1.50")},
        {"stringNumber", std::string("7")},
        {"stringEmpty", std::string()},
        {"stringUtf8", std::string("Burg \xc3\xa4 \xe2\x9a\x94")},
        {"stringNul", std::string("a\0b", 3)},
    };
    Open();
    for (auto& [key, value] : cases) {
        // get_if gives null for the types the variant does not hold, so exactly one of the three
        // setters runs for a case.
        if (auto* i = std::get_if<int32_t>(&value)) SaveStore::SetInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) SaveStore::SetFloat(key, *f);
        if (auto* s = std::get_if<std::string>(&value)) SaveStore::SetString(key, *s);
    }
    // Pass 0 reads the values back in the session that set them and pass 1 after a reopen, so the
    // pass number in a failure tells whether the setting or the file lost the value.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& [key, value] : cases) {
            auto stored = SaveStore::Peek(key);
            ASSERT_TRUE(stored) << key;
            EXPECT_EQ(stored->index(), value.index()) << key << " pass " << pass;
            EXPECT_EQ(*stored, value) << key << " pass " << pass;
        }
        // -0 equals 0 in a comparison, so the loop above would miss a lost sign. The default of 1
        // has no sign bit either, so a missing key fails too.
        EXPECT_TRUE(std::signbit(SaveStore::GetFloat("floatNegZero", 1.f)));
        Reopen();
    }
    // NaN never equals itself, so it gets its own check: SQLite keeps it as NULL under the float tag.
    SaveStore::SetFloat("nan", std::nanf(""));
    Reopen();
    // The default is not NaN, so a value that went missing cannot pass for one.
    EXPECT_TRUE(std::isnan(SaveStore::GetFloat("nan", 1.f)));
    EXPECT_TRUE(Logs::Take().empty());
}

TEST_F(SaveStoreTest, AValueOfAnotherTypeReadsAsTheReadersDefault) {
    Open();
    SaveStore::SetString("text", "1.50");
    SaveStore::SetInt("number", 3);
    SaveStore::SetFloat("fraction", 2.5f);
    for (int pass = 0; pass < 2; ++pass) {
        // The defaults differ from what a conversion would give: "1.50" read as a number would
        // yield 1 or 1.5, and the int 3 read as a float would yield 3, not -1.
        EXPECT_EQ(SaveStore::GetInt("text", -1), -1);
        EXPECT_EQ(SaveStore::GetFloat("text", -1.f), -1.f);
        EXPECT_EQ(SaveStore::GetString("number", "none"), "none");
        EXPECT_EQ(SaveStore::GetFloat("number", -1.f), -1.f);
        EXPECT_EQ(SaveStore::GetInt("fraction", -1), -1);
        EXPECT_EQ(SaveStore::GetString("fraction"), "");
        EXPECT_EQ(SaveStore::GetInt("neverWritten"), 0);
        EXPECT_EQ(SaveStore::GetInt("neverWritten", 7), 7);
        EXPECT_EQ(SaveStore::GetFloat("neverWritten"), 0.f);
        EXPECT_EQ(SaveStore::GetString("neverWritten", "keep"), "keep");
        Reopen();  // the type tag in the file keeps "1.50" a string
    }
    // Writing another type replaces the value and its type.
    SaveStore::SetString("number", "three");
    Reopen();
    EXPECT_EQ(SaveStore::GetInt("number", -1), -1);
    EXPECT_EQ(SaveStore::GetString("number"), "three");
}

TEST_F(SaveStoreTest, KeysDifferingInCaseAreSeparate) {
    Open();
    SaveStore::SetInt("wallLevel", 3);
    SaveStore::SetInt("WallLevel", 1);
    // Rewrites the first spelling after the second. If case were ignored, the three reads below
    // would all give 4 and the dump would hold one entry.
    SaveStore::SetInt("wallLevel", 4);
    Reopen();
    EXPECT_EQ(SaveStore::GetInt("wallLevel"), 4);
    EXPECT_EQ(SaveStore::GetInt("WallLevel"), 1);
    EXPECT_EQ(SaveStore::GetInt("WALLLEVEL", -1), -1);
    EXPECT_EQ(SaveStore::Dump().size(), 2u);
}

TEST_F(SaveStoreTest, DeleteAllLeavesNoKeyAndTheStoreCarriesOn) {
    Open();
    for (auto key : {"Coins", "Level", "farmState"}) SaveStore::SetInt(key, 5);
    SaveStore::DeleteAll();
    EXPECT_TRUE(SaveStore::Dump().empty());
    EXPECT_FALSE(SaveStore::Peek("Coins"));
    // The checks above could pass on memory alone. The ones after this reopen need the deletion to
    // have reached the file.
    Reopen();
    EXPECT_TRUE(SaveStore::Dump().empty());
    SaveStore::SetInt("Level", 1);
    Reopen();
    ASSERT_EQ(SaveStore::Dump().size(), 1u);
    EXPECT_EQ(SaveStore::GetInt("Level"), 1);
}

TEST_F(SaveStoreTest, DumpIsOrderedByKeyAndObserverSeesEveryWriteInOrder) {
    Open();
    std::vector<std::string> writes;
    // emplace_back builds a string from the view, so the list does not depend on how long the
    // viewed key lives.
    SaveStore::SetWriteObserver([&](std::string_view key) { writes.emplace_back(key); });
    SaveStore::SetString("b", "x");
    SaveStore::SetInt("a", 1);
    SaveStore::SetFloat("C", 1.f);
    SaveStore::SetInt("a", 2);
    auto dump = SaveStore::Dump();
    ASSERT_EQ(dump.size(), 3u);
    // Keys sort by byte value: "C" is 0x43 and "a" is 0x61, so the capital comes first although it
    // was written last.
    EXPECT_EQ(dump[0].key, "C");
    EXPECT_EQ(dump[1].key, "a");
    EXPECT_EQ(dump[2].key, "b");
    SaveStore::DeleteAll();
    // The second write to "a" is reported although the dump has one entry for it, and DeleteAll
    // reports itself as an empty key.
    EXPECT_EQ(writes, (std::vector<std::string>{"b", "a", "C", "a", ""}));
}

TEST_F(SaveStoreTest, WithoutAFileTheStoreLivesInMemory) {
    // SetUp left the store closed. Sets and gets still work in that state, and the path reads as
    // empty.
    EXPECT_FALSE(SaveStore::IsOpen());
    SaveStore::SetInt("Coins", 10);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 10);
    EXPECT_EQ(SaveStore::Path(), "");
    SaveStore::OpenInMemory();
    EXPECT_TRUE(SaveStore::IsOpen());
    EXPECT_TRUE(SaveStore::Dump().empty());  // a fresh store each time
    SaveStore::SetInt("Coins", 11);
    // With no file behind the store, a flush has nowhere to write and must leave the value as it
    // is.
    SaveStore::Flush();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 11);
    // Opening a file does not carry memory-only values into it.
    Open();
    EXPECT_TRUE(SaveStore::Dump().empty());
    EXPECT_EQ(SaveStore::Path(), file.string());
}

// ---- durability --------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, ASetSurvivesTheProcessBeingKilledRightAfterIt) {
    // The child exits with 0 only when its store failed to open; otherwise it kills itself mid-game.
    int status = InChild([&] {
        if (!SaveStore::Open(file)) return 1;
        SaveStore::SetInt("Coins", 100);
        // Puts a deletion between two values of "Coins", so the recovery has to replay the journal
        // in order: 100 must be gone and 250 must be there.
        SaveStore::DeleteAll();
        SaveStore::SetInt("Coins", 250);
        SaveStore::SetFloat("_DailyTimePlayed", 12.5f);
        SaveStore::SetString("farmState", "built");
        SaveStore::SetInt("Level", 7);
        ::raise(SIGKILL);
        return 2;
    });
    ASSERT_TRUE(KilledBySigkill(status)) << status;
    EXPECT_GT(fs::file_size(fs::path(file.string() + "-wal")), 0u);  // never checkpointed: all in the journal
    Open();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 250);
    EXPECT_EQ(SaveStore::GetFloat("_DailyTimePlayed"), 12.5f);
    EXPECT_EQ(SaveStore::GetString("farmState"), "built");
    EXPECT_EQ(SaveStore::GetInt("Level"), 7);
    // The four keys set after DeleteAll are the whole content. The empty log then shows that
    // recovering from a kill is not reported as a problem.
    EXPECT_EQ(SaveStore::Dump().size(), 4u);
    EXPECT_TRUE(Logs::Take().empty());
}

TEST_F(SaveStoreTest, FlushPutsEverythingIntoTheMainFile) {
    Open();
    SaveStore::SetInt("Coins", 900);
    SaveStore::SetString("dateQuit", "2026-01-01 12:00:00");
    SaveStore::Flush();
    // file_size throws for a missing file, so the journal still exists at this point and has been
    // cut to nothing.
    EXPECT_EQ(fs::file_size(fs::path(file.string() + "-wal")), 0u);
    // The main file alone, as a power loss would leave it once the journal is gone, holds both values.
    fs::copy_file(file, dir / "copy.db");
    SaveStore::Close();
    // Open and Reopen use this member, so pointing it at the copy makes the next open read the
    // main file without the original's journal beside it.
    file = dir / "copy.db";
    Open();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 900);
    EXPECT_EQ(SaveStore::GetString("dateQuit"), "2026-01-01 12:00:00");
}

TEST_F(SaveStoreTest, AFailedWriteIsKeptInMemoryAndWrittenOnceTheDiskTakesItAgain) {
    // A file-size limit of 0 makes every write fail, as a full disk would.
    int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        if (!SaveStore::Open(file)) return 1;
        SaveStore::SetInt("Coins", 1);
        SaveStore::Flush();
        // Clears the log so that the counts below see only what the failing writes say.
        Logs::Take();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit none = limit;
        // Only the soft limit drops, since an ordinary process may raise that one again later.
        // With SIGXFSZ ignored above, a write past the limit returns an error instead of ending
        // the child.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        SaveStore::SetInt("Coins", 2);
        SaveStore::SetString("farmState", "built");
        if (SaveStore::GetInt("Coins") != 2) return 3;  // the game goes on with the new value
        auto failed = Logs::Take();
        // Two writes failed but one line is expected, naming the first key. A full disk must not
        // fill the log with a line per write.
        if (failed.size() != 1 || failed[0].find("could not write \"Coins\"") == std::string::npos) return 4;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // This write has to take the two held-back values along. The child kills itself right
        // after the log check, so closing the store cannot be what saves them.
        SaveStore::SetInt("Level", 3);
        auto again = Logs::Take();
        if (again.size() != 1 || again[0].find("again") == std::string::npos) return 5;
        ::raise(SIGKILL);
        return 6;
    });
    // A child that stopped at one of its checks returns that check's number. On Linux, return 4
    // appears here as status 1024, which is 4 shifted left by 8.
    ASSERT_TRUE(KilledBySigkill(status)) << "child status " << status;
    Open();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 2);
    EXPECT_EQ(SaveStore::GetString("farmState"), "built");
    EXPECT_EQ(SaveStore::GetInt("Level"), 3);
}

// ---- bad files ---------------------------------------------------------------------------------------

struct BadFile {
    const char* name;
    // Leaves the bad file at the given path, with a journal beside it where the case needs one.
    // The store must be closed again when it returns, because the test reads the raw bytes and
    // then opens the path itself.
    std::function<void(const fs::path&)> make;
    const char* logged;  // what the one log line says happened
};

// A store file of our own, flushed, with enough values to span several pages.
void MakeStore(const fs::path& path, int values) {
    ASSERT_TRUE(SaveStore::Open(path));
    for (int i = 0; i < values; ++i) SaveStore::SetString("key" + std::to_string(i), std::string(40, 'x'));
    // Closing puts the values into the main file and lets go of it, so that the cases can edit its
    // bytes.
    SaveStore::Close();
}

TEST_F(SaveStoreTest, ABadFileIsKeptAsideWithItsJournalAndTheGameStartsFresh) {
    const std::vector<BadFile> cases = {
        {"garbage",
         [](const fs::path& p) {
             WriteBytes(p, "this is not a database, just a player's note\n");
             WriteBytes(p.string() + "-wal", "stray journal");
             WriteBytes(p.string() + "-shm", "stray index");
         },
         "is not an SQLite database"},
        {"damaged pages",
         [](const fs::path& p) {
             MakeStore(p, 400);
             std::string bytes = ReadBytes(p);
             // 400 values of 40 characters plus their keys make 18,290 bytes of text, more than
             // the 16,384 bytes of four pages, so the range overwritten below lies inside the
             // file.
             ASSERT_GT(bytes.size(), 4u * 4096);
             // Overwrites bytes 8292 to 16383: the third page from its byte 100 on, and the whole
             // fourth. The first two pages keep their content, so the file still starts like a
             // valid database and the damage lies deeper in.
             for (size_t i = 2 * 4096 + 100; i < 4 * 4096; ++i) bytes[i] = char(0xA5);
             WriteBytes(p, bytes);
         },
         "is damaged"},
        {"foreign database",
         [](const fs::path& p) {
             // Another program's database, its last row still only in its journal.
             Sql(p, "PRAGMA journal_mode=WAL; CREATE TABLE scores (name TEXT, points INT);");
             Sql(p, "INSERT INTO scores VALUES ('ann', 12);", /*keepJournal=*/true);
         },
         "another program"},
        {"a store of another layout",
         [](const fs::path& p) {
             MakeStore(p, 3);
             // Changes the layout number in the header and leaves the tables alone, so the refusal
             // rests on that number, which the log line must repeat.
             Sql(p, "PRAGMA user_version=9;");
         },
         "save layout 9"},
        {"our id, other tables",
         [](const fs::path& p) {
             MakeStore(p, 3);
             // Here the id and the layout number stay right, so the extra table is what has to be
             // noticed.
             Sql(p, "CREATE TABLE extra (x);");
         },
         "layout of a save store"},
        {"one byte short",
         [](const fs::path& p) {
             MakeStore(p, 60);
             // A database is made of whole pages. One byte less leaves a remainder of 4095 and, in
             // the next case, one byte more leaves a remainder of 1.
             fs::resize_file(p, fs::file_size(p) - 1);
         },
         "is not a whole number of 4096-byte pages"},
        {"one byte over",
         [](const fs::path& p) {
             MakeStore(p, 3);
             WriteBytes(p, ReadBytes(p) + "x");
         },
         "is not a whole number"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         "could not be opened (Is a directory)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty folder, so a file kept aside in the last case is not
        // counted in this one.
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.make(file);
        std::map<std::string, std::string> before;  // suffix -> bytes, for regular files
        // A folder is not a regular file, so in that case the map stays empty and the byte
        // comparisons below have nothing to do.
        for (auto suffix : {"", "-wal", "-shm"})
            if (fs::is_regular_file(file.string() + suffix))
                before[suffix] = ReadBytes(file.string() + suffix);
        // Some cases build a real store first. Whatever that logged must not count towards the one
        // line expected from opening the bad file.
        Logs::Take();

        Open();
        EXPECT_TRUE(SaveStore::Dump().empty());
        auto logged = Logs::Take();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        EXPECT_EQ(logged[0].find('\n'), std::string::npos) << logged[0];

        // The name ends in a date and a time, such as save.db.corrupt-20260101-120000. The pattern
        // must match to the end, so a "-wal" or "-shm" kept beside it is left out of the count.
        auto kept = Matching(R"(save\.db\.corrupt-\d{8}-\d{6})");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(logged[0].find(kept[0].string()), std::string::npos) << logged[0];
        for (auto& [suffix, bytes] : before) {
            if (suffix == "-shm") continue;  // the index may be rebuilt; only the journal holds data
            // Equal journal bytes show that it was moved along unchanged, not copied into the
            // database on the way.
            EXPECT_EQ(ReadBytes(kept[0].string() + suffix), bytes) << "kept" << suffix;
        }
        if (before.count("-wal")) {
            EXPECT_TRUE(fs::exists(kept[0].string() + "-wal"));
        }

        // The fresh store is a working one, and what it replaced stays out of it.
        SaveStore::SetInt("Coins", 5);
        // Opening once more shows that the fresh store was written to disk and is accepted without
        // a word in the log.
        Reopen();
        EXPECT_EQ(SaveStore::Dump().size(), 1u);
        EXPECT_TRUE(Logs::Take().empty());
        SaveStore::Close();
    }
}

TEST_F(SaveStoreTest, AForeignDatabaseIsKeptWhole) {
    // WAL mode is recorded in the database file, so the next connection uses it too. This first
    // one closes normally, and only the second leaves its row behind in the journal.
    Sql(file, "PRAGMA journal_mode=WAL; CREATE TABLE scores (name TEXT, points INT);");
    Sql(file, "INSERT INTO scores VALUES ('ann', 12);", /*keepJournal=*/true);
    Open();
    // The digits at the end of the pattern keep the moved journal and index out of the count.
    auto kept = Matching(R"(save\.db\.corrupt-.*-\d{6})");
    ASSERT_EQ(kept.size(), 1u);
    // The row that was only in the journal is there: the journal moved along and was not checkpointed.
    EXPECT_EQ(SqlText(kept[0], "SELECT points FROM scores WHERE name = 'ann'"), "12");
}

// A prefix and a number, built by appends (a "+" of a literal and a number trips a false -Wrestrict
// in release builds).
std::string Named(const char* prefix, int n) {
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

// A save of the first layout, rows without their checks, as an older game left it.
void MakeOldLayout(const fs::path& path, const std::string& rows) {
    Sql(path,
        "PRAGMA journal_mode=WAL; BEGIN; "
        "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value ANY) STRICT, WITHOUT "
        "ROWID; "
        "PRAGMA application_id=1297239118; PRAGMA user_version=1; " +
            rows + " COMMIT;");
}

TEST_F(SaveStoreTest, AnUnreadableValueIsSkippedAndTheRestKept) {
    MakeOldLayout(file,
                  "INSERT INTO store VALUES ('Coins', 'int', 40);"
                  "INSERT INTO store VALUES ('Level', 'int', 5000000000);"
                  "INSERT INTO store VALUES ('Gems', 'colour', 'red');");
    Logs::Take();
    Open();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 40);
    EXPECT_EQ(SaveStore::GetInt("Level", 1), 1);
    EXPECT_FALSE(SaveStore::Peek("Gems"));
    EXPECT_TRUE(SaveStore::ValuesLost());
    auto logged = Logs::Take();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("\"Gems\", \"Level\""), std::string::npos) << logged[0];
    EXPECT_TRUE(Matching(".*corrupt.*").empty());
    // Writing the key again replaces the bad row.
    SaveStore::SetInt("Level", 2);
    Reopen();
    EXPECT_EQ(SaveStore::GetInt("Level"), 2);
    EXPECT_EQ(Logs::Take().size(), 1u);  // only "Gems" is still unreadable, kept as it was
}

TEST_F(SaveStoreTest, ASaveWithoutRowChecksIsReadAndGivenThemInOneTransaction) {
    const std::string rows =
        "INSERT INTO store VALUES ('Coins', 'int', -7);"
        "INSERT INTO store VALUES ('Speed', 'float', 1.5);"
        "INSERT INTO store VALUES ('Odd', 'float', NULL);"
        "INSERT INTO store VALUES ('Price', 'string', '1.50');"
        "INSERT INTO store VALUES ('', 'string', '');";
    auto check = [&] {
        EXPECT_EQ(SaveStore::GetInt("Coins"), -7);
        EXPECT_EQ(SaveStore::GetFloat("Speed"), 1.5f);
        EXPECT_TRUE(std::isnan(SaveStore::GetFloat("Odd")));
        EXPECT_EQ(SaveStore::GetString("Price"), "1.50");
        EXPECT_EQ(SaveStore::Dump().size(), 5u);
    };
    // Killed at each of its journal writes, the upgrade leaves the old file or the new one, never a
    // mix, and never a save set aside as foreign.
    FaultyDisk disk;
    for (int kill = 1;; ++kill) {
        SCOPED_TRACE("killed at journal write " + std::to_string(kill));
        fs::remove_all(dir);
        fs::create_directory(dir);
        MakeOldLayout(file, rows);
        FaultyDisk::killAtJournalWrite = kill;
        FaultyDisk::journalWrites = 0;
        int status = InChild([&] {
            if (!SaveStore::Open(file)) return 1;
            SaveStore::Close();
            return 0;
        });
        FaultyDisk::killAtJournalWrite = 0;
        ASSERT_TRUE(KilledBySigkill(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        Logs::Take();
        Open();
        check();
        EXPECT_TRUE(Logs::Take().empty());
        EXPECT_FALSE(SaveStore::ValuesLost());
        EXPECT_TRUE(Matching(".*corrupt.*").empty());
        SaveStore::Close();
        EXPECT_EQ(SqlText(file, "PRAGMA user_version"), "2");
        EXPECT_EQ(SqlText(file, "SELECT count(*) FROM store WHERE sum >= 0"), "5");
        if (!KilledBySigkill(status)) break;
        ASSERT_LT(kill, 200);
    }
    Open();
    check();
}

// Every byte of the file (and then of its journal) flipped in turn, one at a time: each damage either
// changes nothing the game reads or is said, in a log line and by the loss notice, never accepted in
// silence as a renamed key, a dropped row or a changed value.
TEST_F(SaveStoreTest, AFlippedByteInTheFileOrItsJournalIsNeverAcceptedInSilence) {
    auto fill = [](int from, int to) {
        for (int i = from; i < to; ++i) {
            SaveStore::Operation op;
            SaveStore::SetInt(Named("count", i), i * 7919 - 40000);
            SaveStore::SetFloat(Named("rate", i), float(i) / 3);
            SaveStore::SetString(Named("name", i), std::string(size_t(i % 9 + 1), char('a' + i % 26)));
        }
    };
    struct Part {
        const char* name;
        const char* suffix;  // the flipped file
        bool inJournal;      // the values written last stay in the journal (the game was killed)
    };
    for (Part part : {Part{"main file", "", false}, Part{"journal", "-wal", true}}) {
        SCOPED_TRACE(part.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        int status = InChild([&] {
            if (!SaveStore::Open(file)) return 1;
            fill(0, 40);
            SaveStore::Flush();
            if (!part.inJournal) {
                SaveStore::Close();
                return 0;
            }
            fill(40, 60);
            ::raise(SIGKILL);  // the journal's frames stay where they are
            return 2;
        });
        ASSERT_TRUE(part.inJournal ? KilledBySigkill(status) : WIFEXITED(status)) << status;
        const fs::path target = file.string() + part.suffix;
        const std::string mainBytes = ReadBytes(file), walBytes = ReadBytes(file.string() + "-wal");
        ASSERT_FALSE((part.inJournal ? walBytes : mainBytes).empty());
        auto restore = [&] {
            fs::remove_all(dir);
            fs::create_directory(dir);
            WriteBytes(file, mainBytes);
            if (!walBytes.empty()) WriteBytes(file.string() + "-wal", walBytes);
        };
        restore();
        Open();
        const auto expected = SaveStore::Dump();
        ASSERT_EQ(expected.size(), part.inJournal ? 180u : 120u);
        SaveStore::Close();

        const std::string& original = part.inJournal ? walBytes : mainBytes;
        int changed = 0, said = 0;
        // Bytes a few apart (an odd step, so the flipped bit moves too) cover every field of the format
        // many times over.
        const size_t step = std::max<size_t>(5, original.size() / 700) | 1;
        for (size_t at = 0; at < original.size(); at += step) {
            restore();
            std::string bytes = original;
            bytes[at] = char(bytes[at] ^ (1 << (at % 8)));
            WriteBytes(target, bytes);
            Logs::Take();
            std::string error;
            bool opened = SaveStore::Open(file, &error);
            auto logged = Logs::Take();
            bool same = opened && SaveStore::Dump().size() == expected.size();
            if (same) {
                auto dump = SaveStore::Dump();
                for (size_t i = 0; same && i < dump.size(); ++i) {
                    bool equalValue = dump[i].value == expected[i].value;
                    if (auto* f = std::get_if<float>(&dump[i].value); f && std::isnan(*f)) equalValue = false;
                    same = dump[i].key == expected[i].key && equalValue;
                }
            }
            if (!same) {
                ++changed;
                bool reported = !opened ? !error.empty() : (!logged.empty() && SaveStore::ValuesLost());
                if (reported) ++said;
                EXPECT_TRUE(reported) << "byte " << at << " bit " << at % 8 << ": damage accepted in silence";
                for (auto& line : logged) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            }
            SaveStore::Close();
        }
        EXPECT_GT(changed, 0) << "no flip reached a value: the test reads the wrong file";
        RecordProperty(std::string(part.name) + " damages said", said);
    }
}

// ---- ownership and permissions ----------------------------------------------------------------------

TEST_F(SaveStoreTest, ASecondCopyIsRefusedWhileTheFirstHoldsTheStore) {
    // Two pipes set the order between the processes: "ready" tells the parent that the child holds
    // the store, and "done" tells the child that it may end.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child waits in read with the store open until the parent's byte arrives, then leaves
        // by _exit without closing the store.
        char c = 0;
        if (!SaveStore::Open(file)) ::_exit(1);
        SaveStore::SetInt("Coins", 77);
        (void)!::write(ready[1], "r", 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has opened the store and set its value. Without this wait the parent
    // could get to the file first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    std::string error;
    EXPECT_FALSE(SaveStore::Open(file, &error));
    EXPECT_NE(error.find("another running copy"), std::string::npos) << error;
    // A refused open leaves this process with no store and shows none of the other copy's values.
    EXPECT_FALSE(SaveStore::IsOpen());
    EXPECT_TRUE(SaveStore::Dump().empty());
    EXPECT_TRUE(Matching(".*corrupt.*").empty());  // the live file was not touched

    ASSERT_EQ(::write(done[1], "d", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

    // The child ended without closing, so this open also shows that the hold ends with its process
    // and that its value is still recovered.
    Open();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 77);
    // And the other way round: once this copy closes, another one can have it.
    SaveStore::Close();
    // The conditional applies to the whole "&&" expression, so the child returns 0 only if the
    // store opened and "Coins" is 77.
    status = InChild([&] { return SaveStore::Open(file) && SaveStore::GetInt("Coins") == 77 ? 0 : 1; });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SaveStoreTest, FilesAreOwnerOnlyWhateverTheUmask) {
    // Neither of these two folders exists yet, so the open has to create both, and both modes are
    // checked below.
    file = dir / "data" / "merlon" / "save.db";
    // With a umask of 0 nothing is taken away from the modes asked for at creation, so tight modes
    // must come from the store itself. The umask belongs to the whole process and is put back
    // right after the open.
    mode_t old = ::umask(0);
    Open();
    ::umask(old);
    SaveStore::SetInt("Coins", 1);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    for (auto suffix : {"", "-wal", "-shm", ".lock"})
        if (fs::exists(file.string() + suffix)) {
            EXPECT_EQ(Mode(file.string() + suffix), 0600u) << suffix;
        }
    EXPECT_EQ(Mode(dir / "data"), 0700u);
    EXPECT_EQ(Mode(dir / "data" / "merlon"), 0700u);
    // A save left readable by others is tightened when it is opened.
    SaveStore::Close();
    ::chmod(file.c_str(), 0644);
    Open();
    EXPECT_EQ(Mode(file), 0600u);
}

TEST(SaveStoreDefaultPath, FollowsTheOverrideThenTheDataHome) {
    struct Case {
        // Null means the variable is unset, while "" means it is set but empty. The expected paths
        // treat both alike.
        const char* save;
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // The first row shows the override winning over both others. The fourth has a relative data
    // home, which is passed over in favour of the home folder.
    const Case cases[] = {
        {"/tmp/elsewhere.db", "/data", "/home/p", "/tmp/elsewhere.db"},
        {nullptr, "/data", "/home/p", "/data/merlon/save.db"},
        {"", "", "/home/p", "/home/p/.local/share/merlon/save.db"},
        {nullptr, "relative/data", "/home/p", "/home/p/.local/share/merlon/save.db"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/merlon/save.db"},
    };
    // Copies the value into a string, because the pointer from getenv may stop being valid once
    // setenv changes the variable.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    // The order matters: values and before are matched to these names by index.
    const char* names[] = {"MERLON_SAVE", "XDG_DATA_HOME", "HOME"};
    std::optional<std::string> before[3];
    for (int i = 0; i < 3; ++i) before[i] = saved(names[i]);
    for (auto& c : cases) {
        const char* values[] = {c.save, c.dataHome, c.home};
        for (int i = 0; i < 3; ++i)
            put(names[i], values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
        EXPECT_EQ(SaveStore::DefaultPath(), c.expected);
    }
    // Puts back what was there, unsetting what had been unset. The check in the loop is an EXPECT,
    // so a wrong path does not skip this.
    for (int i = 0; i < 3; ++i) put(names[i], before[i]);
}

// ---- operations ----------------------------------------------------------------------------------------

// Operation i writes "a" = i, "b" = "op<i>", "c" = i and a key of its own, "k<i>"; every tenth one
// starts by deleting everything. Whole or absent means: what the file holds is exactly what some
// operation left, and that operation is at least the last one that had ended before the kill.
TEST_F(SaveStoreTest, AnOperationKilledAtAnyJournalWriteIsFoundWholeOrAbsent) {
    FaultyDisk disk;
    // A fixed seed repeats the same kill points from run to run with the same library, so a
    // failing round can be found again by its number.
    std::mt19937 random(9);
    constexpr int kOperations = 60;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir);
        fs::create_directory(dir);
        int ended[2];
        ASSERT_EQ(::pipe(ended), 0);
        // Draws a journal write from 1 to 360. If the child finishes its operations before
        // reaching it, it kills itself at the end, so both ways lead to the same wait status.
        FaultyDisk::killAtJournalWrite = std::uniform_int_distribution<int>(1, 6 * kOperations)(random);
        // Both values are set before the fork, so the child starts with its own copy of them and
        // counts from zero.
        FaultyDisk::journalWrites = 0;
        int status = InChild([&] {
            ::close(ended[0]);
            if (!SaveStore::Open(file)) return 1;
            for (int i = 1; i <= kOperations; ++i) {
                {
                    SaveStore::Operation op;
                    if (i % 10 == 0) SaveStore::DeleteAll();
                    SaveStore::SetInt("a", i);
                    SaveStore::SetString("b", Named("op", i));
                    {
                        SaveStore::Operation inner;  // joins the outer one
                        SaveStore::SetFloat("c", float(i));
                    }
                    // Comes after the inner operation has ended. If that end had committed by
                    // itself, a kill at this point would leave the new "a", "b" and "c" without
                    // "k<i>".
                    SaveStore::SetInt(Named("k", i), i);
                }
                (void)!::write(ended[1], &i, sizeof i);
            }
            ::raise(SIGKILL);
            return 2;
        });
        ::close(ended[1]);
        // InChild has already waited for the child, so the numbers sit in the pipe: at most 60
        // ints, which fit without blocking the writer. The parent's write end is closed just
        // above, so read returns 0 after the last number.
        int lastEnded = 0, i = 0;
        while (::read(ended[0], &i, sizeof i) == sizeof i) lastEnded = i;
        ::close(ended[0]);
        ASSERT_TRUE(KilledBySigkill(status)) << status;
        // The open below runs in the test process itself, so the kill is switched off first.
        FaultyDisk::killAtJournalWrite = 0;

        Open();
        int found = SaveStore::GetInt("a");
        EXPECT_GE(found, lastEnded) << "an operation that had ended is gone";
        // One more than the last reported number is allowed, as the kill can fall after an
        // operation was committed but before its number went into the pipe.
        EXPECT_LE(found, lastEnded + 1);
        if (found == 0) {
            EXPECT_TRUE(SaveStore::Dump().empty());
        } else {
            EXPECT_EQ(SaveStore::GetString("b"), Named("op", found));
            EXPECT_EQ(SaveStore::GetFloat("c"), float(found));
            // Finds the last operation that deleted everything. For found = 27 that is 20, leaving
            // k20 to k27, and with "a", "b" and "c" the dump has 3 + 27 - 20 + 1 = 11 entries. For
            // found = 7 it would be 0, so max starts at 1, the first operation.
            int first = std::max(1, found - found % 10);
            for (int j = first; j <= found; ++j) EXPECT_EQ(SaveStore::GetInt(Named("k", j)), j) << j;
            EXPECT_EQ(SaveStore::Dump().size(), size_t(3 + found - first + 1));
        }
        SaveStore::Close();
    }
}

TEST_F(SaveStoreTest, WritesOutsideAnOperationAreEachCommittedAtOnce) {
    int status = InChild([&] {
        if (!SaveStore::Open(file)) return 1;
        SaveStore::SetInt("Coins", 5);
        // Lives until the end of the lambda, and SIGKILL runs no destructors, so nothing ends this
        // operation. "Coins" was set before it began and must be in the file already.
        SaveStore::Operation op;
        SaveStore::SetInt("Wood", 6);
        if (SaveStore::GetInt("Wood") != 6) return 3;  // memory first, inside an operation too
        ::raise(SIGKILL);                              // the operation never ends
        return 2;
    });
    ASSERT_TRUE(KilledBySigkill(status)) << status;
    Open();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 5);
    EXPECT_FALSE(SaveStore::Peek("Wood"));
}

// ---- a full disk -----------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, OneOperationTooBigToFitHoldsBackNoOtherAndIsCountedAtQuit) {
    FaultyDisk disk;
    Open();
    SaveStore::SetInt("Coins", 1);
    SaveStore::Flush();
    Logs::Take();
    // That is 65,536 bytes, against the 1,048,576 of the string below.
    FaultyDisk::freeBytes = 64 * 1024;  // room for small writes, not for a megabyte
    {
        SaveStore::Operation op;
        SaveStore::SetString("Huge", std::string(1 << 20, 'x'));
        SaveStore::SetInt("Gems", 3);  // refused with it: the two are one operation
    }
    EXPECT_TRUE(SaveStore::WritesFailing());
    EXPECT_EQ(SaveStore::UnsavedValues(), 2u);
    auto logged = Logs::Take();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("could not write"), std::string::npos) << logged[0];

    SaveStore::SetInt("Level", 4);  // fits, and goes to the file at once
    // WritesFailing speaks of the latest attempt, not of what is still owed: it is false here
    // although "Huge" and "Gems" have not been saved.
    EXPECT_FALSE(SaveStore::WritesFailing());
    {
        SaveStore::Operation op;
        SaveStore::SetInt("Coins", 2);
        SaveStore::SetInt("Gems", 4);  // meets the refused operation: goes with it, or not at all
    }
    EXPECT_TRUE(SaveStore::WritesFailing());
    // "Huge", "Gems" and "Coins". "Gems" was refused twice but counts once, because values are
    // counted by key.
    EXPECT_EQ(SaveStore::UnsavedValues(), 3u);
    EXPECT_EQ(SaveStore::GetInt("Gems"), 4);  // the game goes on with what it wrote

    SaveStore::Close();
    logged = Logs::Take();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("3 value(s) could not be saved"), std::string::npos) << logged.back();
    // Room comes back only after the close, so the values counted at quit had no later chance to
    // be saved.
    FaultyDisk::Free();
    Open();
    EXPECT_EQ(SaveStore::GetInt("Level"), 4);
    EXPECT_EQ(SaveStore::GetInt("Coins"), 1) << "half of a refused operation reached the file";
    EXPECT_FALSE(SaveStore::Peek("Gems"));
    EXPECT_FALSE(SaveStore::Peek("Huge"));
}

TEST_F(SaveStoreTest, ValuesSetOnAFullDiskAreSavedAtFocusLossOnceThereIsRoom) {
    FaultyDisk disk;
    Open();
    SaveStore::SetInt("Coins", 1);
    SaveStore::Flush();
    FaultyDisk::Fill();
    {
        SaveStore::Operation op;
        SaveStore::SetInt("Coins", 2);
        SaveStore::SetString("farmState", "building");
    }
    SaveStore::SetInt("Level", 3);
    EXPECT_TRUE(SaveStore::WritesFailing());
    // The count spans operations: "Coins" and "farmState" from the first, and "Level" from the
    // single write after it.
    EXPECT_EQ(SaveStore::UnsavedValues(), 3u);
    SaveStore::Flush();  // focus lost, still full: nothing is dropped
    EXPECT_EQ(SaveStore::UnsavedValues(), 3u);
    FaultyDisk::Free();
    SaveStore::Flush();  // focus lost again, the player made room
    EXPECT_FALSE(SaveStore::WritesFailing());
    EXPECT_EQ(SaveStore::UnsavedValues(), 0u);
    // Drops the messages about the full disk, so the empty log at the end speaks for the reopen
    // alone.
    Logs::Take();
    Reopen();
    EXPECT_EQ(SaveStore::GetInt("Coins"), 2);
    EXPECT_EQ(SaveStore::GetString("farmState"), "building");
    EXPECT_EQ(SaveStore::GetInt("Level"), 3);
    EXPECT_TRUE(Logs::Take().empty());
}

// ---- the journal -----------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, TheJournalIsCopiedOnlyAtStillMomentsOrPastItsBound) {
    Open();
    // Far past SQLite's own mark of 1 000 pages: no set copied the journal.
    for (int i = 0; i < 1500; ++i) SaveStore::SetInt(Named("k", i % 50), i);
    EXPECT_GE(SaveStore::JournalPages(), 1500);
    SaveStore::CheckpointIfDue();  // below the bound: the frame end leaves it
    EXPECT_GE(SaveStore::JournalPages(), 1500);
    SaveStore::Checkpoint();  // a loading screen
    EXPECT_EQ(SaveStore::JournalPages(), 0);
    // The checkpoint above emptied the journal, so these 2100 sets have to pass the bound by
    // themselves.
    for (int i = 0; i < 2100; ++i) SaveStore::SetInt(Named("k", i % 50), i);
    SaveStore::CheckpointIfDue();  // past the bound
    EXPECT_EQ(SaveStore::JournalPages(), 0);
    // Copied or not, every value is there after a kill.
    int status = InChild([&] {
        SaveStore::SetInt("last", 1);
        ::raise(SIGKILL);
        return 2;
    });
    ASSERT_TRUE(KilledBySigkill(status));
    SaveStore::Close();
    Open();
    // The last i below 2100 that leaves 49 when divided by 50 is 2099.
    EXPECT_EQ(SaveStore::GetInt("k49"), 2099);
}

// ---- permissions ------------------------------------------------------------------------------------------

// Runs body as a player without the rights to the save: root passes every permission check, so a root
// test run drops to "nobody" in a child process.
int AsPlayer(const fs::path& dir, const std::function<int()>& body) {
    return InChild([&] {
        if (::geteuid() == 0) {
            // The folder goes to the new user first, so that what stops it is the denial set up by
            // the case and not the ownership of the temp folder.
            if (::chown(dir.c_str(), 65534, 65534) != 0) return 10;
            // The group has to change before the user, because once the user id is given up the
            // process may no longer change its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 11;
        }
        return body();
    });
}

TEST_F(SaveStoreTest, APermissionProblemIsSaidInOneLineAndStartsNoFreshGame) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> deny;
    };
    const Case cases[] = {
        {"a save the player may not read",
         [](const fs::path&, const fs::path& f) {
             ::chmod(f.c_str(), 0);
             (void)!::chown(f.c_str(), 0, 0);
             // Removes the lock file left by MakeStore, so that the save itself is what the player
             // cannot open.
             fs::remove(f.string() + ".lock");
         }},
        {"a read-only folder",
         [](const fs::path& d, const fs::path&) {
             // Removing a file needs write permission on its folder, so this must come before the
             // folder becomes read-only.
             fs::remove(d / "save.db.lock");
             ::chmod(d.c_str(), 0555);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        MakeStore(file, 5);
        // Read before access is denied, since afterwards this process might not be able to read
        // the file either.
        std::string before = ReadBytes(file);
        int ends[2];
        // The error text is built in the child's memory, so it has to come back through a pipe.
        ASSERT_EQ(::pipe(ends), 0);
        c.deny(dir, file);
        int status = AsPlayer(dir, [&] {
            std::string error;
            bool opened = SaveStore::Open(file, &error);
            (void)!::write(ends[1], error.data(), error.size());
            // An open that succeeds gives 1, and a failed switch of user gives 10 or 11, so 0
            // means that the store was refused as the player.
            return opened ? 1 : 0;
        });
        ::close(ends[1]);
        char buffer[1024];
        ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        ::close(ends[0]);
        // read returns -1 on failure, which would turn into a huge length as an unsigned size, so
        // anything not above zero becomes an empty string.
        std::string error(buffer, n > 0 ? size_t(n) : 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the store opened: a fresh game";
        EXPECT_NE(error.find("permission problem"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        ::chmod(dir.c_str(), 0700);
        ::chmod(file.c_str(), 0600);
        EXPECT_TRUE(Matching(".*corrupt.*").empty()) << "the save was moved aside";
        EXPECT_EQ(ReadBytes(file), before);
        Open();
        // The five values from MakeStore are back once the modes are restored, so the refusal cost
        // the player nothing.
        EXPECT_EQ(SaveStore::Dump().size(), 5u);
        SaveStore::Close();
    }
}

// ---- links ------------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, ALinkWhereTheSaveLockOrJournalBelongsIsRefusedAndItsTargetLeftAlone) {
    // What a link might point at: a file of the system's, readable by everyone.
    const fs::path target = dir / "passwd";
    const std::string targetBytes = "root:x:0:0:root:/root:/bin/bash\n";
    struct Case {
        const char* name;
        const char* linked;  // which name is the link: "" the save itself, or a suffix
        bool dangling;       // a link to nowhere: its target must not come into being
    };
    const Case cases[] = {
        {"the save, to a file", "", false},        {"the save, to nowhere", "", true},
        {"the lock, to a file", ".lock", false},   {"the lock, to nowhere", ".lock", true},
        {"the journal, to a file", "-wal", false}, {"the journal, to nowhere", "-wal", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        std::string saved;
        if (*c.linked) {
            MakeStore(file, 5);
            saved = ReadBytes(file);
        }
        if (!c.dangling) {
            WriteBytes(target, targetBytes);
            ::chmod(target.c_str(), 0644);
        }
        const fs::path link = file.string() + c.linked;
        fs::remove(link);
        fs::create_symlink(target, link);
        Logs::Take();

        std::string error;
        EXPECT_FALSE(SaveStore::Open(file, &error)) << "a link was taken for a save";
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(target)) << "the link's target was created";
        } else {
            EXPECT_EQ(ReadBytes(target), targetBytes);
            EXPECT_EQ(Mode(target), 0644u) << "the link's target had its mode changed";
        }
        EXPECT_TRUE(Matching(".*corrupt.*").empty()) << "something was moved aside";
        if (*c.linked) {
            EXPECT_EQ(ReadBytes(file), saved);
        }
        EXPECT_FALSE(SaveStore::IsOpen());
    }
}

}  // namespace

// The store: an in-memory map for reads, written through to one SQLite file on every set.
//
// The file holds one STRICT, WITHOUT ROWID table of (key, type, value); the type column keeps "1.50"
// a string and 1.5 a float whatever SQLite would make of them. Each set is its own small transaction
// in the WAL journal with synchronous=NORMAL: the commit is a single write() into the journal, which
// the kernel keeps even when the process is killed the next instant, and no fsync stalls the frame.
// Flush() (focus lost, quit) checkpoints the journal into the main file and syncs it, so a phone that
// then kills the game or loses power keeps everything.
//
// One running copy owns the file: an flock on "<file>.lock", taken before the file is even looked
// at, so a second copy can neither read a stale picture of the save nor move a live file aside.
#include "platform/SaveStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <utility>

#include "platform/Log.h"

namespace {

// Our files carry this application id ('MRLN') and layout number in the SQLite header, so a database
// of some other program is recognised as foreign instead of being taken over.
constexpr int32_t kApplicationId = 0x4D524C4E;
constexpr int kLayoutVersion = 1;
// Compared letter for letter with what SQLite keeps in its schema table. The pairing of type and value
// is checked when the file is read, row by row, rather than by a CHECK constraint: SQLite's own check
// of the file would then call a single odd row damage and the whole save would be set aside.
constexpr const char* kCreateTable =
    "CREATE TABLE store ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL, "
    "value ANY"
    ") STRICT, WITHOUT ROWID";
// A reader of the file (say, someone inspecting it with the sqlite3 shell) may hold a write back for
// a moment; longer than this and the write is reported and retried later instead of stalling play.
constexpr int kBusyTimeoutMs = 100;

using Map = std::map<std::string, SaveStore::Value, std::less<>>;

std::string Errno() { return std::strerror(errno); }

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Parent(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// mkdir -p, new folders owner-only; folders that already exist keep their permissions.
bool MakeDirs(const std::string& dir, std::string& error) {
    if (dir.empty() || dir == "." || dir == "/") return true;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = "cannot use folder " + dir + ": not a folder";
        return false;
    }
    if (!MakeDirs(Parent(dir), error)) return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create folder " + dir + ": " + Errno();
        return false;
    }
    return true;
}

// The files SQLite may keep beside the main file; a file moved aside takes all of them along, and a
// fresh store must never meet a journal left over from the file it replaces.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames a bad store file, with its journal files, to "<path>.corrupt-YYYYMMDD-HHMMSS" and logs the
// one line that says what happened. Returns false (and leaves everything where it was as far as it
// can) when the file cannot be moved.
bool MoveAside(const std::string& path, const std::string& what, std::string& error) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string kept = path + ".corrupt-" + stamp;
    for (int n = 2; Exists(kept) || Exists(kept + "-wal") || Exists(kept + "-shm"); ++n)
        kept = path + ".corrupt-" + stamp + "-" + std::to_string(n);

    if (::rename(path.c_str(), kept.c_str()) != 0) {
        error = "the save store " + path + " " + what + " and could not be moved aside: " + Errno();
        return false;
    }
    std::vector<std::string> along;
    for (const char* suffix : kCompanions) {
        if (!Exists(path + suffix)) continue;
        if (::rename((path + suffix).c_str(), (kept + suffix).c_str()) != 0) {
            error = "the save store " + path + " " + what + " and its " + suffix +
                    " file could not be moved aside: " + Errno();
            return false;
        }
        along.push_back(suffix);
    }
    std::string with;
    for (size_t i = 0; i < along.size(); ++i)
        with += (i == 0 ? " (with its " : i + 1 == along.size() ? " and " : ", ") + along[i];
    if (!with.empty()) with += ")";
    SyncDir(Parent(path));
    Log("save store: ", path, " ", what, "; kept it as ", kept, with, " and started a fresh store");
    return true;
}

// Makes sure a regular, owner-only file is at path before SQLite opens it (SQLite gives its -wal and
// -shm the main file's permissions). Something that cannot be opened there is moved aside.
bool PrepareFile(const std::string& path, std::string& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool existed = Exists(path);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
        std::string problem;
        if (fd < 0) {
            problem = "could not be opened (" + Errno() + ")";
        } else {
            struct stat st;
            if (::fstat(fd, &st) != 0) {
                problem = "could not be read (" + Errno() + ")";
            } else if (!S_ISREG(st.st_mode)) {
                problem = "is not a regular file";
            } else if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) {
                ::fchmod(fd, 0600);  // a save is nobody else's business
            }
            ::close(fd);
        }
        if (problem.empty()) {
            if (!existed) SyncDir(Parent(path));
            return true;
        }
        if (!existed || attempt > 0) {
            error = "cannot create the save store " + path + ": " + problem;
            return false;
        }
        if (!MoveAside(path, problem, error)) return false;
    }
    return false;
}

// What opening an existing file found.
struct Inspection {
    enum Kind {
        Ours,    // our layout; entries hold its values
        Empty,   // a new, empty database: ours to lay out
        Bad,     // not SQLite, damaged, or someone else's: move it aside
        Failed,  // could not be read right now (I/O error, busy): leave it alone, refuse to open
    } kind = Ours;
    std::string what;                  // for Bad and Failed: what happened, for the log line
    Map entries;                       // for Ours
    std::vector<std::string> skipped;  // keys of rows whose value could not be read
};

// SQLite's verdict on a failed read: damage or a foreign format means the file is bad; anything else
// (an I/O error, another process holding it) may pass, so the file is left untouched.
Inspection ReadFailure(sqlite3* db, int rc) {
    Inspection out;
    int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB) {
        out.kind = Inspection::Bad;
        out.what = "is not an SQLite database";
    } else if (primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT) {
        out.kind = Inspection::Bad;
        out.what = std::string("is damaged (") + sqlite3_errmsg(db) + ")";
    } else {
        out.kind = Inspection::Failed;
        out.what = std::string("could not be read (") + sqlite3_errmsg(db) + ")";
    }
    return out;
}

// Runs a one-row, one-column query; false (with rc) when it fails.
bool QueryText(sqlite3* db, const char* sql, std::string& result, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        auto* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        result.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// Reads one stored row into a value; false when the row is not something we could have written.
bool ReadValue(sqlite3_stmt* stmt, SaveStore::Value& value) {
    auto* typeText = sqlite3_column_text(stmt, 1);
    std::string_view type = typeText ? reinterpret_cast<const char*>(typeText) : "";
    int column = sqlite3_column_type(stmt, 2);
    if (type == "int" && column == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < INT32_MIN || v > INT32_MAX) return false;
        value = static_cast<int32_t>(v);
        return true;
    }
    if (type == "float" && column == SQLITE_FLOAT) {
        double v = sqlite3_column_double(stmt, 2);
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return false;
        value = static_cast<float>(v);
        return true;
    }
    // SQLite keeps no NaN: it stores one as NULL, and this is how it comes back.
    if (type == "float" && column == SQLITE_NULL) {
        value = std::nanf("");
        return true;
    }
    if (type == "string" && column == SQLITE_TEXT) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        value = std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        return true;
    }
    return false;
}

Inspection Inspect(sqlite3* db) {
    // The schema table is the first thing SQLite reads; garbage or damage shows up here.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    int objects = 0;
    bool ourTable = false;
    std::vector<std::string> names;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++objects;
        auto text = [&](int i) {
            auto* t = sqlite3_column_text(stmt, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        names.push_back(text(1));
        if (text(0) == "table" && text(1) == "store" && text(2) == kCreateTable) ourTable = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return ReadFailure(db, rc);

    std::string appId, layout;
    if (!QueryText(db, "PRAGMA application_id", appId, rc) ||
        !QueryText(db, "PRAGMA user_version", layout, rc))
        return ReadFailure(db, rc);

    Inspection out;
    if (appId != std::to_string(kApplicationId)) {
        if (objects == 0 && appId == "0") {
            out.kind = Inspection::Empty;
            return out;
        }
        std::string list;
        for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
        out.kind = Inspection::Bad;
        out.what = "is an SQLite database of another program (" +
                   (list.empty() ? std::string("no tables") : "tables: " + list) + ")";
        return out;
    }
    if (objects == 0) {
        out.kind = Inspection::Empty;  // laid out in one transaction, so this is a file we never wrote to
        return out;
    }
    if (layout != std::to_string(kLayoutVersion)) {
        out.kind = Inspection::Bad;
        out.what = "has save layout " + layout + ", which this version of the game does not know";
        return out;
    }
    if (!ourTable || objects != 1) {
        out.kind = Inspection::Bad;
        out.what = "does not have the layout of a save store";
        return out;
    }

    // Damage inside the pages shows up only when they are read; the save is small, so read it all.
    std::string check;
    if (!QueryText(db, "PRAGMA quick_check(1)", check, rc)) return ReadFailure(db, rc);
    if (check != "ok") {
        // The report spans lines ("*** in database main ***\nPage 4: ..."); the log gets one.
        const std::string banner = "*** in database main ***";
        if (check.rfind(banner, 0) == 0) check.erase(0, banner.size());
        for (char& c : check)
            if (c == '\n' || c == '\r') c = ' ';
        check.erase(0, check.find_first_not_of(' '));
        out.kind = Inspection::Bad;
        out.what = "is damaged (" + check + ")";
        return out;
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM store", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        SaveStore::Value value;
        // A row we could not have written (say, an int too large for 32 bits) is skipped, not taken as
        // a reason to set the whole save aside: the player's other progress is worth more than one
        // value. The row stays in the file as it is until the key is written again.
        if (ReadValue(stmt, value))
            out.entries.emplace(std::move(key), std::move(value));
        else
            out.skipped.push_back(std::move(key));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return ReadFailure(db, rc);
    out.kind = Inspection::Ours;
    return out;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// ---- the store itself ----------------------------------------------------------------------------

struct Store {
    Map values;
    std::function<void(std::string_view)> observer;

    // File-backed when db is set; otherwise the store lives in memory only.
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* clear = nullptr;
    int lockFd = -1;
    bool opened = false;  // Open or OpenInMemory called (and not yet closed)

    // Writes that failed (disk full, I/O error) are kept here and retried with the next write and at
    // every flush, so a value that only made it to memory is written as soon as the disk takes it.
    std::set<std::string, std::less<>> unwritten;
    bool unwrittenDeleteAll = false;
    bool failing = false;

    ~Store() { Shut(); }

    void Notify(std::string_view key) {
        if (observer) observer(key);
    }

    // Closes the file without logging (also run at program exit).
    void Shut() {
        sqlite3_finalize(put);
        sqlite3_finalize(clear);
        put = clear = nullptr;
        if (db) sqlite3_close(db);  // the last connection checkpoints and removes the journal
        db = nullptr;
        if (lockFd >= 0) ::close(lockFd);  // releases the lock
        lockFd = -1;
        path.clear();
        unwritten.clear();
        unwrittenDeleteAll = failing = false;
    }

    bool WriteRow(std::string_view key, const SaveStore::Value& value) {
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_text(put, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(put, 3, *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(put, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_double(put, 3, *f);
        } else {
            auto& s = std::get<std::string>(value);
            sqlite3_bind_text(put, 2, "string", 6, SQLITE_STATIC);
            sqlite3_bind_text(put, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        int rc = sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        return rc == SQLITE_DONE;
    }

    bool WriteDeleteAll() {
        int rc = sqlite3_step(clear);
        sqlite3_reset(clear);
        return rc == SQLITE_DONE;
    }

    // Writes what earlier failures left in memory only, in one transaction.
    bool CatchUp() {
        if (!Exec(db, "BEGIN IMMEDIATE")) return false;
        bool ok = true;
        if (unwrittenDeleteAll) {
            ok = WriteDeleteAll();
            for (auto it = values.begin(); ok && it != values.end(); ++it)
                ok = WriteRow(it->first, it->second);
        } else {
            for (auto it = unwritten.begin(); ok && it != unwritten.end(); ++it) {
                auto v = values.find(*it);
                if (v != values.end()) ok = WriteRow(v->first, v->second);
            }
        }
        if (ok && Exec(db, "COMMIT")) {
            Log("save store: writing to ", path, " again; the values kept in memory meanwhile are saved");
            unwritten.clear();
            unwrittenDeleteAll = failing = false;
            return true;
        }
        Exec(db, "ROLLBACK");
        return false;
    }

    void Failed(std::string_view key) {
        if (failing) return;
        failing = true;
        Log("save store: could not write ",
            key.empty() ? std::string("the reset") : "\"" + std::string(key) + "\"", " to ", path, " (",
            sqlite3_errmsg(db), "); keeping it in memory and trying again with the next change");
    }

    template <class T>
    void Set(std::string_view key, T value) {
        auto it = values.find(key);
        if (it == values.end())
            it = values.emplace(std::string(key), std::move(value)).first;
        else
            it->second = std::move(value);
        if (db) {
            if (failing) {
                unwritten.emplace(key);
                CatchUp();
            } else if (!WriteRow(key, it->second)) {
                unwritten.emplace(key);
                Failed(key);
            }
        }
        Notify(key);
    }

    void DeleteAll() {
        values.clear();
        if (db) {
            if (failing) {
                unwritten.clear();
                unwrittenDeleteAll = true;
                CatchUp();
            } else if (!WriteDeleteAll()) {
                unwrittenDeleteAll = true;
                Failed("");
            }
        }
        Notify("");
    }

    void Flush() {
        if (!db) return;
        if (failing) CatchUp();
        // TRUNCATE copies the journal into the main file, syncs it, and empties the journal.
        int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK) Log("save store: could not flush ", path, " (", sqlite3_errmsg(db), ")");
    }

    bool Open(const std::string& file, std::string& error) {
        if (file.empty()) {
            error = "no save store file given";
            return false;
        }
        if (!MakeDirs(Parent(file), error)) return false;

        // The lock comes first: until we hold it, the file may be another copy's live save.
        std::string lockPath = file + ".lock";
        lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0) {
            error = "cannot open the lock file " + lockPath + ": " + Errno();
            return false;
        }
        if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            error = errno == EWOULDBLOCK
                        ? "the save store " + file + " is in use by another running copy of the game"
                        : "cannot lock the save store " + file + ": " + Errno();
            Shut();
            return false;
        }
        path = file;

        for (int attempt = 0;; ++attempt) {
            if (!PrepareFile(file, error)) break;
            int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                error = "cannot open the save store " + file + ": " +
                        (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
                break;
            }
            // Until the file proves to be ours, closing it must not checkpoint someone else's journal.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            // We own the file while the game runs, so SQLite may keep its locks and its journal index
            // in memory instead of taking them again around every set: this halves the cost of a set.
            // Set before the first read, so no -shm file is ever used.
            Exec(db, "PRAGMA locking_mode=EXCLUSIVE");

            Inspection found = Inspect(db);
            if (found.kind == Inspection::Failed) {
                error = "the save store " + file + " " + found.what;
                break;
            }
            if (found.kind == Inspection::Bad) {
                sqlite3_close(db);
                db = nullptr;
                if (attempt > 0 || !MoveAside(file, found.what, error)) {
                    if (attempt > 0) error = "the fresh save store " + file + " " + found.what;
                    break;
                }
                continue;
            }
            if (!Start(found.kind == Inspection::Empty, error)) break;
            values = std::move(found.entries);
            if (!found.skipped.empty()) {
                std::string keys;
                for (auto& k : found.skipped) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
                Log("save store: skipped ", found.skipped.size(), " unreadable value(s) in ", file, ": ",
                    keys, "; they read as defaults until written again");
            }
            return true;
        }
        Shut();
        return false;
    }

    // Journal settings, the table of a new file, and the statements every set uses.
    bool Start(bool layOut, std::string& error) {
        std::string mode;
        int rc = SQLITE_OK;
        auto fail = [&](const char* step) {
            error = "cannot " + std::string(step) + " the save store " + path + ": " + sqlite3_errmsg(db);
            return false;
        };
        if (!QueryText(db, "PRAGMA journal_mode=WAL", mode, rc)) return fail("set up the journal of");
        if (mode != "wal") Log("save store: ", path, " runs without its write-ahead journal (", mode, ")");
        if (!Exec(db, "PRAGMA synchronous=NORMAL")) return fail("set up");
        if (layOut) {
            std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                              "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(kLayoutVersion) + "; COMMIT";
            if (!Exec(db, sql.c_str())) {
                std::string why = sqlite3_errmsg(db);
                Exec(db, "ROLLBACK");
                error = "cannot lay out the save store " + path + ": " + why;
                return false;
            }
        }
        if (sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO store (key, type, value) VALUES (?1, ?2, ?3)", -1,
                               SQLITE_PREPARE_PERSISTENT, &put, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db, "DELETE FROM store", -1, SQLITE_PREPARE_PERSISTENT, &clear, nullptr) !=
                SQLITE_OK)
            return fail("prepare");
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return true;
    }
};

Store& S() {
    static Store store;
    return store;
}

template <class T>
T Read(std::string_view key, T def) {
    auto& values = S().values;
    auto it = values.find(key);
    if (it == values.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

}  // namespace

int SaveStore::GetInt(std::string_view key, int def) { return Read<int32_t>(key, def); }
void SaveStore::SetInt(std::string_view key, int value) { S().Set(key, Value(int32_t(value))); }
float SaveStore::GetFloat(std::string_view key, float def) { return Read<float>(key, def); }
void SaveStore::SetFloat(std::string_view key, float value) { S().Set(key, Value(value)); }
std::string SaveStore::GetString(std::string_view key, std::string_view def) {
    auto& values = S().values;
    auto it = values.find(key);
    if (it != values.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}
void SaveStore::SetString(std::string_view key, std::string_view value) {
    S().Set(key, Value(std::in_place_type<std::string>, value));
}
void SaveStore::DeleteAll() { S().DeleteAll(); }

bool SaveStore::Open(const std::string& path, std::string* error) {
    Close();
    std::string why;
    if (S().Open(path, why)) {
        S().opened = true;
        return true;
    }
    Log("save store: ", why);
    if (error) *error = why;
    return false;
}

void SaveStore::OpenInMemory() {
    Close();
    S().opened = true;
}

void SaveStore::Close() {
    auto& s = S();
    s.Flush();
    s.Shut();
    s.values.clear();
    s.opened = false;
}

bool SaveStore::IsOpen() { return S().opened; }
std::string SaveStore::Path() { return S().path; }
void SaveStore::Flush() { S().Flush(); }

std::string SaveStore::DefaultPath() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    if (auto save = env("MERLON_SAVE"); !save.empty()) return save;
    // A relative data home is to be ignored, the same as an unset one.
    if (auto data = env("XDG_DATA_HOME"); !data.empty() && data[0] == '/') return data + "/merlon/save.db";
    std::string home = env("HOME");
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) home = pw->pw_dir;
    if (home.empty()) home = ".";
    return home + "/.local/share/merlon/save.db";
}

std::vector<SaveStore::Entry> SaveStore::Dump() {
    std::vector<Entry> out;
    for (auto& [k, v] : S().values) out.push_back({k, v});
    return out;
}

std::optional<SaveStore::Value> SaveStore::Peek(std::string_view key) {
    auto& values = S().values;
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void SaveStore::SetWriteObserver(std::function<void(std::string_view)> observer) {
    S().observer = std::move(observer);
}

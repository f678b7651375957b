// The store: an in-memory map for reads, written to one SQLite file an operation at a time.
//
// The file holds one STRICT, WITHOUT ROWID table of (key, type, value); the type column keeps "1.50"
// a string and 1.5 a float whatever SQLite would make of them. Each operation (a hook call of the
// runtime, or a lone set) is one small transaction in the WAL journal with synchronous=NORMAL: the
// commit is a single write() into the journal, which the kernel keeps even when the process is killed
// the next instant, and no fsync stalls the frame. A kill before the commit leaves none of the
// operation, one after it all of it. The journal is copied into the main file (with its fsyncs) only
// at still moments and past a size bound at the end of a frame, never inside a set; Flush() (focus
// lost, quit) also syncs, so a phone that then kills the game or loses power keeps everything.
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

#include <array>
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
constexpr int kLayoutVersion = 2;
// Compared letter for letter with what SQLite keeps in its schema table. The pairing of type and value
// is checked when the file is read, row by row, rather than by a CHECK constraint: SQLite's own check
// of the file would then call a single odd row damage and the whole save would be set aside. Each row
// carries a CRC-32 of its key, type and value ("sum"): a bit flipped on the disk inside a row would
// otherwise rename a key or change a value without a word.
constexpr const char* kCreateTable =
    "CREATE TABLE store ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL, "
    "value ANY, "
    "sum INTEGER NOT NULL"
    ") STRICT, WITHOUT ROWID";
// Layout 1, the same table without the sums: read as it is and given its sums in one transaction.
constexpr int kLayoutWithoutSums = 1;
constexpr const char* kCreateTableWithoutSums =
    "CREATE TABLE store ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL, "
    "value ANY"
    ") STRICT, WITHOUT ROWID";
// A reader of the file (say, someone inspecting it with the sqlite3 shell) may hold a write back for
// a moment; longer than this and the write is reported and retried later instead of stalling play.
constexpr int kBusyTimeoutMs = 100;

using Map = std::map<std::string, SaveStore::Value, std::less<>>;

// ---- the row sum ---------------------------------------------------------------------------------

constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

struct Crc {
    uint32_t c = 0xFFFFFFFFu;
    void Add(const void* data, size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    }
    void AddU64(uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        Add(b, sizeof b);
    }
    // A length before each part, so no two rows share a stream.
    void AddPart(std::string_view bytes) {
        AddU64(bytes.size());
        Add(bytes.data(), bytes.size());
    }
    uint32_t Done() const { return ~c; }
};

// The sum of a row, from the key, the type name and the value as SQLite holds it: its storage class
// (SQLITE_INTEGER ...) and its bytes (a whole number or a double as eight little-endian bytes).
uint32_t RowSum(std::string_view key, std::string_view type, int storage, int64_t number, double real,
                std::string_view bytes) {
    Crc crc;
    crc.AddPart(key);
    crc.AddPart(type);
    unsigned char tag = static_cast<unsigned char>(storage);
    crc.Add(&tag, 1);
    if (storage == SQLITE_INTEGER) {
        crc.AddU64(static_cast<uint64_t>(number));
    } else if (storage == SQLITE_FLOAT) {
        uint64_t bits;
        std::memcpy(&bits, &real, sizeof bits);
        crc.AddU64(bits);
    } else if (storage != SQLITE_NULL) {
        crc.AddPart(bytes);
    }
    return crc.Done();
}

// The sum of a row as SQLite hands its columns over (reading a file, giving an old file its sums); -1,
// which no sum equals, for a key or type that is not text (only damage makes one).
int64_t RowSum(sqlite3_value* key, sqlite3_value* type, sqlite3_value* value) {
    auto text = [](sqlite3_value* v) {
        auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(t ? t : "", t ? static_cast<size_t>(sqlite3_value_bytes(v)) : 0);
    };
    // Each column is asked only for what it holds: a conversion would change what the reader sees next.
    if (sqlite3_value_type(key) != SQLITE_TEXT || sqlite3_value_type(type) != SQLITE_TEXT) return -1;
    std::string_view k = text(key), t = text(type);
    int storage = sqlite3_value_type(value);
    int64_t number = 0;
    double real = 0;
    std::string_view bytes;
    if (storage == SQLITE_INTEGER) {
        number = sqlite3_value_int64(value);
    } else if (storage == SQLITE_FLOAT) {
        real = sqlite3_value_double(value);
    } else if (storage == SQLITE_TEXT) {
        bytes = text(value);
    } else if (storage == SQLITE_BLOB) {
        auto* b = static_cast<const char*>(sqlite3_value_blob(value));
        bytes = std::string_view(b ? b : "", b ? static_cast<size_t>(sqlite3_value_bytes(value)) : 0);
    }
    return RowSum(k, t, storage, number, real, bytes);
}

// merlon_row_sum(key, type, value): the row sum inside SQL, for giving a file of the old layout its sums.
void RowSumFunction(sqlite3_context* context, int, sqlite3_value** args) {
    sqlite3_result_int64(context, RowSum(args[0], args[1], args[2]));
}

std::string Errno() { return std::strerror(errno); }

// What a player can act on when SQLite only says "disk I/O error".
std::string FullDevice(sqlite3* db) {
    int err = sqlite3_system_errno(db);
    return err == ENOSPC || err == EFBIG || err == EDQUOT ? " (the device is full)" : "";
}

// The file system says no to this user (or is read-only): a permission problem, not damage.
bool IsDenial(int err) { return err == EACCES || err == EPERM || err == EROFS; }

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
        error = (IsDenial(errno) ? "permission problem: cannot create folder " : "cannot create folder ") +
                dir + ": " + Errno();
        return false;
    }
    return true;
}

// The journal is copied into the main file at still moments (loading screens, the pause menu, focus
// lost) and otherwise at the end of the frame in which it passes this many pages (8 MB). A battle
// writes an operation or two per kill, a page or two each, so play between two still moments stays far
// below it; SQLite's own mark (1 000 pages) would be crossed by a long battle, inside a set.
constexpr int kJournalBoundPages = 2048;
// Without frames to run the checkpoint at (tools, tests writing in a loop), the set that passes this
// runs it, so the journal never grows without end.
constexpr int kJournalHardLimitPages = 4 * kJournalBoundPages;

// The one line for a save this user may not use: said as what it is, so the player fixes the
// permissions instead of finding their progress gone.
std::string Denied(const std::string& file, const std::string& what, int err) {
    return "permission problem: the " + what + " (" + std::strerror(err) + "), so the save store " + file +
           " cannot be used; nothing was changed";
}

// SQLite writes its file in whole pages; a file of another size lost or gained bytes behind SQLite's
// back, and what it reads from it cannot be trusted (a file one byte short reads its last value as 0).
// Returns what is wrong, or nothing for a file SQLite may judge for itself.
std::string SizeProblem(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return {};
    struct stat st;
    unsigned char header[100];
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    static const char kMagic[] = "SQLite format 3";                   // with its terminating zero: 16 bytes
    if (got < 16 || std::memcmp(header, kMagic, 16) != 0) return {};  // not SQLite's: it says so itself
    auto size = static_cast<long long>(st.st_size);
    if (got < static_cast<ssize_t>(sizeof header))
        return "is damaged (" + std::to_string(size) + " bytes, shorter than its header)";
    long long page = (header[16] << 8) | header[17];
    if (page == 1) page = 65536;
    if (page < 512 || (page & (page - 1)) != 0) return {};  // a bad header: SQLite's verdict
    if (size % page != 0)
        return "is damaged (" + std::to_string(size) + " bytes is not a whole number of " +
               std::to_string(page) + "-byte pages)";
    return {};
}

// SQLite reads its journal up to the first frame whose check fails and drops the rest without a word:
// by design, as a torn last write after a power cut looks the same. Walks the journal as SQLite will
// and says what would be dropped: a damaged header (the whole journal ignored) or a frame of the
// journal's current run that fails its check, with whatever follows it. (Frames of
// an earlier run, left behind when the journal was reused from its start, carry other salts and are
// rightly ignored; a single flipped bit cannot change both salts of a frame.)
std::string JournalProblem(const std::string& wal) {
    int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return {};
    std::string bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (int64_t{1} << 30)) {
        bytes.resize(static_cast<size_t>(st.st_size));
        ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    ::close(fd);
    constexpr size_t kHeader = 32, kFrameHeader = 24;
    if (bytes.size() < kHeader) return {};  // nothing SQLite would read either
    auto u32 = [&](size_t at) {
        auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    };
    uint32_t magic = u32(0);
    uint32_t page = u32(8);
    // The header's own sum, in the byte order the magic number names.
    bool bigEndian = (magic & 1) != 0;
    auto word = [&](size_t at) {
        if (bigEndian) return u32(at);
        auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | uint32_t(b[0]);
    };
    auto sum = [&](size_t at, size_t size, uint32_t& s0, uint32_t& s1) {
        for (size_t i = at; i + 8 <= at + size; i += 8) {
            s0 += word(i) + s1;
            s1 += word(i + 4) + s0;
        }
    };
    size_t frames = 0;
    bool goodPage = page >= 512 && page <= 65536 && (page & (page - 1)) == 0;
    if (goodPage) frames = (bytes.size() - kHeader) / (kFrameHeader + page);
    uint32_t s0 = 0, s1 = 0;
    if ((magic & ~1u) == 0x377f0682u) sum(0, 24, s0, s1);
    if ((magic & ~1u) != 0x377f0682u || !goodPage || s0 != u32(24) || s1 != u32(28)) {
        if (frames == 0) return {};
        return "its journal's header is damaged, so the " + std::to_string(frames) +
               " frame(s) of writes in it are lost";
    }
    uint32_t salt1 = u32(16), salt2 = u32(20);
    size_t good = 0;  // frames that pass, in order from the first
    for (; good < frames; ++good) {
        size_t at = kHeader + good * (kFrameHeader + page);
        if (u32(at + 8) != salt1 || u32(at + 12) != salt2) break;
        sum(at, 8, s0, s1);
        sum(at + kFrameHeader, page, s0, s1);
        if (s0 != u32(at + 16) || s1 != u32(at + 20)) break;
    }
    // The frame that failed, or any after it, still of this run: damage (or a write torn by a power cut,
    // which loses the last write just the same and is as well said).
    for (size_t f = good; f < frames; ++f) {
        size_t at = kHeader + f * (kFrameHeader + page);
        if (u32(at + 8) == salt1 || u32(at + 12) == salt2)
            return "its journal is cut short at a damaged frame (frame " + std::to_string(good + 1) + " of " +
                   std::to_string(frames) + "), so the writes after it are lost";
    }
    return {};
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

// The one line for a symbolic link where the save, its lock or its journal belongs. A link in a folder
// above is the player's own arrangement; a link as the file itself could make the game write to, or
// change the mode of, whatever it points at (a system file, when the game runs as root), so it is no
// save: nothing is followed, created, moved or changed.
std::string LinkRefused(const std::string& file, const std::string& at) {
    std::string target;
    char buffer[4096];
    if (ssize_t n = ::readlink(at.c_str(), buffer, sizeof buffer); n > 0)
        target = std::string(buffer, size_t(n));
    return "the save store " + file + " cannot be used: " + at + " is a symbolic link" +
           (target.empty() ? std::string() : " (to " + target + ")") + ", not a save; nothing was changed";
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Makes sure a regular file is at path before SQLite opens it (a new one owner-only: SQLite gives its
// -wal and -shm the main file's permissions). Something that cannot be opened there is moved aside; a
// symbolic link there is refused, untouched.
bool PrepareFile(const std::string& path, std::string& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool existed = Exists(path);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
        std::string problem;
        if (fd < 0 && (errno == ELOOP || IsLink(path))) {
            error = LinkRefused(path, path);
            return false;
        }
        if (fd < 0 && IsDenial(errno)) {
            // Not damage: the file is fine and may be the player's whole progress.
            error = Denied(path, "file may not be read and written", errno);
            return false;
        }
        if (fd < 0) {
            problem = "could not be opened (" + Errno() + ")";
        } else {
            struct stat st;
            if (::fstat(fd, &st) != 0) {
                problem = "could not be read (" + Errno() + ")";
            } else if (!S_ISREG(st.st_mode)) {
                problem = "is not a regular file";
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

// A save of ours left readable by others (copied in by hand, say) is made owner-only: a save is nobody
// else's business. Only once the file has proved to be a save of ours, only through a descriptor that
// did not follow a link, and only on the player's own files.
void Tighten(const std::string& path) {
    for (const std::string& name : {path, path + "-wal"}) {
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 &&
            st.st_uid == ::geteuid())
            ::fchmod(fd, 0600);
        ::close(fd);
    }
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
    std::vector<std::string> damaged;  // keys (as found) of rows whose sum does not match
    bool withoutSums = false;          // for Ours: the old layout, to be given its sums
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
    bool ourTable = false, oldTable = false;
    std::vector<std::string> names;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++objects;
        auto text = [&](int i) {
            auto* t = sqlite3_column_text(stmt, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        names.push_back(text(1));
        if (text(0) == "table" && text(1) == "store" && text(2) == kCreateTable) ourTable = true;
        if (text(0) == "table" && text(1) == "store" && text(2) == kCreateTableWithoutSums) oldTable = true;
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
    out.withoutSums = layout == std::to_string(kLayoutWithoutSums);
    if (layout != std::to_string(kLayoutVersion) && !out.withoutSums) {
        out.kind = Inspection::Bad;
        out.what = "has save layout " + layout + ", which this version of the game does not know";
        return out;
    }
    if (!(out.withoutSums ? oldTable : ourTable) || objects != 1) {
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

    rc = sqlite3_prepare_v2(
        db,
        out.withoutSums ? "SELECT key, type, value FROM store" : "SELECT key, type, value, sum FROM store",
        -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return ReadFailure(db, rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        if (!out.withoutSums) {
            sqlite3_value* sum = sqlite3_column_value(stmt, 3);
            if (sqlite3_value_type(sum) != SQLITE_INTEGER || sqlite3_value_int64(sum) < 0 ||
                sqlite3_value_int64(sum) != RowSum(sqlite3_column_value(stmt, 0),
                                                   sqlite3_column_value(stmt, 1),
                                                   sqlite3_column_value(stmt, 2))) {
                // Damage on the disk: what the row says cannot be trusted, not even its key.
                out.damaged.push_back(std::move(key));
                continue;
            }
        }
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

// Keys for a log line: quoted, with anything that would break the line shown as '?'.
std::string KeyList(const std::vector<std::string>& keys) {
    std::string out;
    for (auto& k : keys) {
        out += out.empty() ? "\"" : ", \"";
        for (char c : k) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
        out += "\"";
    }
    return out;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// ---- the store itself ----------------------------------------------------------------------------

// The writes of one operation that are in memory but not yet in the file: the keys it set (their
// current values are what gets written) and whether it deleted everything first.
struct Pending {
    std::set<std::string, std::less<>> keys;
    bool deleteAll = false;

    bool empty() const { return keys.empty() && !deleteAll; }
    // A delete-all touches every key; otherwise two writes meet when they share a key.
    bool Meets(const Pending& other) const {
        if (deleteAll || other.deleteAll) return true;
        const auto& small = keys.size() <= other.keys.size() ? keys : other.keys;
        const auto& large = keys.size() <= other.keys.size() ? other.keys : keys;
        for (auto& k : small)
            if (large.count(k)) return true;
        return false;
    }
    void Absorb(Pending&& other) {
        if (other.deleteAll) deleteAll = true;
        keys.merge(other.keys);
    }
};

struct Store {
    Map values;
    std::function<void(std::string_view)> observer;

    // File-backed when db is set; otherwise the store lives in memory only.
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* begin = nullptr;  // an operation of several rows: its transaction
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    int lockFd = -1;
    bool opened = false;  // Open or OpenInMemory called (and not yet closed)
    bool lost = false;    // the latest Open found values it could not keep (damage, a file set aside)

    // The operation under way: its nesting depth and what it has written so far.
    int depth = 0;
    Pending current;
    // Operations the disk refused, kept in memory and tried again with every later write and at every
    // flush, each on its own, so one too big to fit does not hold back the others. No key is in two of
    // them: an operation that meets a refused one is merged with it and the two go to the file
    // together, so neither ever reaches the file in part.
    std::vector<Pending> refused;
    bool failing = false;   // the latest round of writes got nothing into the file
    bool reported = false;  // the failure has been logged (once per stretch of failures)
    // Journal pages not yet copied into the main file (the journal hook counts them).
    int journalPages = 0;

    ~Store() { Shut(); }

    void Notify(std::string_view key) {
        if (observer) observer(key);
    }

    // Closes the file without logging (also run at program exit).
    void Shut() {
        for (sqlite3_stmt* stmt : {put, clear, begin, commit, rollback}) sqlite3_finalize(stmt);
        put = clear = begin = commit = rollback = nullptr;
        if (db) sqlite3_close(db);  // the last connection checkpoints and removes the journal
        db = nullptr;
        if (lockFd >= 0) ::close(lockFd);  // releases the lock
        lockFd = -1;
        path.clear();
        current = {};
        refused.clear();
        failing = reported = false;
        journalPages = 0;
    }

    static int OnCommit(void* self, sqlite3*, const char*, int pages) {
        static_cast<Store*>(self)->journalPages = pages;
        return SQLITE_OK;
    }

    bool WriteRow(std::string_view key, const SaveStore::Value& value) {
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        uint32_t sum;
        if (auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_text(put, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(put, 3, *i);
            sum = RowSum(key, "int", SQLITE_INTEGER, *i, 0, {});
        } else if (auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(put, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_double(put, 3, *f);
            // SQLite keeps a NaN as NULL.
            sum = std::isnan(*f) ? RowSum(key, "float", SQLITE_NULL, 0, 0, {})
                                 : RowSum(key, "float", SQLITE_FLOAT, 0, double(*f), {});
        } else {
            auto& s = std::get<std::string>(value);
            sqlite3_bind_text(put, 2, "string", 6, SQLITE_STATIC);
            sqlite3_bind_text(put, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            sum = RowSum(key, "string", SQLITE_TEXT, 0, 0, s);
        }
        sqlite3_bind_int64(put, 4, sum);
        int rc = sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        return rc == SQLITE_DONE;
    }

    static bool Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    }

    bool WriteDeleteAll() {
        int rc = sqlite3_step(clear);
        sqlite3_reset(clear);
        return rc == SQLITE_DONE;
    }

    // One transaction with the current values of what an operation wrote; false (rolled back) when
    // the disk refused any part of it.
    bool Commit(const Pending& p) {
        // A lone row is a transaction by itself: no BEGIN and COMMIT to pay for on the common set.
        if (!p.deleteAll && p.keys.size() == 1) {
            auto v = values.find(*p.keys.begin());
            return v == values.end() || WriteRow(v->first, v->second);
        }
        if (!Step(begin)) return false;
        bool ok = true;
        if (p.deleteAll) {
            // Everything in memory was written after the reset: the reset and all of it, together.
            ok = WriteDeleteAll();
            for (auto it = values.begin(); ok && it != values.end(); ++it)
                ok = WriteRow(it->first, it->second);
        } else {
            for (auto it = p.keys.begin(); ok && it != p.keys.end(); ++it)
                if (auto v = values.find(*it); v != values.end()) ok = WriteRow(v->first, v->second);
        }
        if (ok && Step(commit)) return true;
        if (!sqlite3_get_autocommit(db)) Step(rollback);
        return false;
    }

    // Writes an operation that just ended (if any), then tries every refused one again, each on its own.
    void Round(Pending done) {
        bool wrote = false;
        size_t justRefused = SIZE_MAX;  // no use trying that one again at once
        if (!done.empty()) {
            for (auto it = refused.begin(); it != refused.end();) {
                if (done.Meets(*it)) {
                    done.Absorb(std::move(*it));
                    it = refused.erase(it);
                } else {
                    ++it;
                }
            }
            if (Commit(done)) {
                wrote = true;
            } else {
                Refused(done);
                refused.push_back(std::move(done));
                justRefused = refused.size() - 1;
            }
        }
        for (size_t i = 0; i < refused.size();) {
            if (i != justRefused && Commit(refused[i])) {
                refused.erase(refused.begin() + static_cast<std::ptrdiff_t>(i));
                if (justRefused != SIZE_MAX && justRefused > i) --justRefused;
                wrote = true;
            } else {
                ++i;
            }
        }
        // The disk took something this round: it is not full any more, whatever is still too big.
        failing = !refused.empty() && !wrote;
        if (refused.empty() && reported) {
            Log("save store: writing to ", path, " again; the values kept in memory meanwhile are saved");
            reported = false;
        }
        if (journalPages >= kJournalHardLimitPages) Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    }

    void Refused(const Pending& p) {
        if (reported) return;
        reported = true;
        std::string what = p.deleteAll ? std::string("the reset") : "\"" + *p.keys.begin() + "\"";
        if (!p.deleteAll && p.keys.size() > 1) what += " and " + std::to_string(p.keys.size() - 1) + " more";
        Log("save store: could not write ", what, " to ", path, " (", sqlite3_errmsg(db),
            "); keeping it in memory and trying again with the next change");
    }

    size_t Unsaved() const {
        size_t n = 0;
        for (auto& p : refused) n += p.deleteAll ? values.size() + 1 : p.keys.size();
        return n;
    }

    void Begin() { ++depth; }
    void End() {
        if (depth > 0 && --depth == 0 && db && !current.empty()) Round(std::exchange(current, {}));
    }

    template <class T>
    void Set(std::string_view key, T value) {
        auto it = values.find(key);
        if (it == values.end())
            it = values.emplace(std::string(key), std::move(value)).first;
        else
            it->second = std::move(value);
        if (db) {
            current.keys.emplace(key);
            if (depth == 0) Round(std::exchange(current, {}));
        }
        Notify(key);
    }

    void DeleteAll() {
        values.clear();
        if (db) {
            current.keys.clear();
            current.deleteAll = true;
            if (depth == 0) Round(std::exchange(current, {}));
        }
        Notify("");
    }

    // Copies the journal into the main file. PASSIVE leaves the journal file to be reused from its
    // start; TRUNCATE also empties it (the game is about to be left alone or closed).
    void Checkpoint(int mode) {
        if (!db) return;
        int logged = 0, copied = 0;
        int rc = sqlite3_wal_checkpoint_v2(db, nullptr, mode, &logged, &copied);
        if (rc != SQLITE_OK) {
            Log("save store: could not flush ", path, " (", sqlite3_errmsg(db), ")");
            return;
        }
        if (copied < logged) return;
        journalPages = 0;
        // A truncated journal is left empty: the game is about to be left alone or closed, and the
        // main file alone then holds everything.
        if (mode == SQLITE_CHECKPOINT_TRUNCATE) return;
        // The first commit into an emptied journal starts it afresh and syncs its header: one fsync, a
        // whole frame. A tiny commit now takes that stall at this still moment instead of in the next
        // set. (It rewrites the layout number with its own value.)
        std::string prime = "PRAGMA user_version=" + std::to_string(kLayoutVersion);
        Exec(db, prime.c_str());
        journalPages = 0;  // that page says what the main file already says
    }

    void Flush() {
        if (!db) return;
        if (!refused.empty()) Round({});
        Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    }

    bool Open(const std::string& file, std::string& error) {
        if (file.empty()) {
            error = "no save store file given";
            return false;
        }
        if (!MakeDirs(Parent(file), error)) return false;
        // A folder we may not write to holds no save of ours: the lock, the journal and a fresh file
        // all need it. Said as what it is, not taken for damage.
        if (::access(Parent(file).c_str(), W_OK | X_OK) != 0) {
            error = Denied(file, "folder " + Parent(file) + " may not be written", errno);
            return false;
        }

        // The lock comes first: until we hold it, the file may be another copy's live save.
        std::string lockPath = file + ".lock";
        lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd < 0 && (errno == ELOOP || IsLink(lockPath))) {
            error = LinkRefused(file, lockPath);
            return false;
        }
        if (lockFd < 0) {
            error = IsDenial(errno) ? Denied(file, "lock file " + lockPath + " may not be opened", errno)
                                    : "cannot open the lock file " + lockPath + ": " + Errno();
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
        // SQLite opens its journal files by name; one of them a link would have it write through it.
        for (const char* suffix : kCompanions)
            if (IsLink(file + suffix)) {
                error = LinkRefused(file, file + suffix);
                Shut();
                return false;
            }

        for (int attempt = 0;; ++attempt) {
            if (!PrepareFile(file, error)) break;
            if (std::string problem = SizeProblem(file); !problem.empty()) {
                if (attempt > 0) {
                    error = "the fresh save store " + file + " " + problem;
                    break;
                }
                if (!MoveAside(file, problem, error)) break;
                lost = true;
                continue;
            }
            if (std::string problem = JournalProblem(file + "-wal"); !problem.empty()) {
                Log("save store: ", file, " ", problem);
                lost = true;
            }
            int rc =
                sqlite3_open_v2(file.c_str(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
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
                lost = true;
                continue;
            }
            if (!Start(found.kind == Inspection::Empty, found.withoutSums, error)) break;
            Tighten(file);
            values = std::move(found.entries);
            if (!found.skipped.empty()) {
                Log("save store: skipped ", found.skipped.size(), " unreadable value(s) in ", file, ": ",
                    KeyList(found.skipped), "; they read as defaults until written again");
                lost = true;
            }
            if (!found.damaged.empty()) {
                Log("save store: ", found.damaged.size(), " value(s) in ", file,
                    " failed their check (damage on the disk) and read as absent: ", KeyList(found.damaged));
                lost = true;
            }
            return true;
        }
        Shut();
        return false;
    }

    // Journal settings, the table of a new file (or the sums of an old one), and the statements every
    // set uses.
    bool Start(bool layOut, bool addSums, std::string& error) {
        std::string mode;
        int rc = SQLITE_OK;
        auto fail = [&](const char* step) {
            error = "cannot " + std::string(step) + " the save store " + path + ": " + sqlite3_errmsg(db) +
                    FullDevice(db);
            return false;
        };
        if (!QueryText(db, "PRAGMA journal_mode=WAL", mode, rc)) return fail("set up the journal of");
        if (mode != "wal") Log("save store: ", path, " runs without its write-ahead journal (", mode, ")");
        if (!Exec(db, "PRAGMA synchronous=NORMAL")) return fail("set up");
        // Our own hook replaces SQLite's automatic checkpoint, which would copy the journal inside
        // whichever set crosses its mark (a whole frame): it only counts the journal's pages.
        sqlite3_wal_hook(db, &Store::OnCommit, this);
        std::string limit = "PRAGMA journal_size_limit=" + std::to_string(int64_t{kJournalBoundPages} * 4096);
        Exec(db, limit.c_str());
        if (layOut) {
            std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                              "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(kLayoutVersion) + "; COMMIT";
            if (!Exec(db, sql.c_str())) {
                std::string why = sqlite3_errmsg(db);
                Exec(db, "ROLLBACK");
                error = "cannot lay out the save store " + path + ": " + why + FullDevice(db);
                return false;
            }
        }
        if (addSums) {
            // The old layout's rows, every one as it is (an unreadable one too), given their sums: one
            // transaction, so a kill leaves either file whole.
            sqlite3_create_function_v2(db, "merlon_row_sum", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       &RowSumFunction, nullptr, nullptr, nullptr);
            std::string sql = std::string("BEGIN IMMEDIATE; ") +
                              "CREATE TEMP TABLE old_store AS SELECT key, type, value FROM store; "
                              "DROP TABLE store; " +
                              kCreateTable +
                              "; INSERT INTO store (key, type, value, sum) "
                              "SELECT key, type, value, merlon_row_sum(key, type, value) FROM old_store; "
                              "DROP TABLE old_store; PRAGMA user_version=" +
                              std::to_string(kLayoutVersion) + "; COMMIT";
            bool done = Exec(db, sql.c_str());
            sqlite3_create_function_v2(db, "merlon_row_sum", 3, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                       nullptr, nullptr);
            if (!done) {
                std::string why = sqlite3_errmsg(db);
                Exec(db, "ROLLBACK");
                error = "cannot give the save store " + path + " its row checks: " + why + FullDevice(db);
                return false;
            }
        }
        if (sqlite3_prepare_v3(db,
                               "INSERT OR REPLACE INTO store (key, type, value, sum) VALUES (?1, ?2, ?3, ?4)",
                               -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db, "DELETE FROM store", -1, SQLITE_PREPARE_PERSISTENT, &clear, nullptr) !=
                SQLITE_OK ||
            sqlite3_prepare_v3(db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr) !=
                SQLITE_OK ||
            sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db, "ROLLBACK", -1, SQLITE_PREPARE_PERSISTENT, &rollback, nullptr) !=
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

SaveStore::Operation::Operation() { S().Begin(); }
SaveStore::Operation::~Operation() { S().End(); }

bool SaveStore::Open(const std::string& path, std::string* error) {
    Close();
    S().lost = false;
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
    S().lost = false;
    S().opened = true;
}

void SaveStore::Close() {
    auto& s = S();
    if (s.db && !s.current.empty()) s.Round(std::exchange(s.current, {}));  // an operation left open
    s.depth = 0;
    s.Flush();
    // The last try failed too: say how much is lost rather than drop it in silence.
    if (size_t lost = s.Unsaved(); lost > 0)
        Log("save store: ", lost, " value(s) could not be saved to ", s.path, " (",
            s.db ? sqlite3_errmsg(s.db) : "no file", ") and are lost");
    s.Shut();
    s.values.clear();
    s.opened = false;
}

bool SaveStore::IsOpen() { return S().opened; }
std::string SaveStore::Path() { return S().path; }
void SaveStore::Flush() { S().Flush(); }
void SaveStore::Checkpoint() { S().Checkpoint(SQLITE_CHECKPOINT_PASSIVE); }
void SaveStore::CheckpointIfDue() {
    if (S().journalPages >= kJournalBoundPages) S().Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
}
bool SaveStore::WritesFailing() { return S().failing; }
bool SaveStore::ValuesLost() { return S().lost; }
size_t SaveStore::UnsavedValues() { return S().Unsaved(); }
int SaveStore::JournalPages() { return S().journalPages; }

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

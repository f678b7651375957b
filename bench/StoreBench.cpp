// How fast the save store is, next to the naive way of keeping the same values in SQLite.
//
// SaveStore: reads from its in-memory map; every lone set (and every operation of several) is one
// transaction of prepared statements in the WAL journal with synchronous=NORMAL (kill-safe, no fsync),
// and the journal is copied into the main file only at still moments or, past its bound, at the end of
// a frame. Naive: SQLite with its default journal and synchronous settings, one SQL text with the value
// formatted in per set, one SELECT per get, nothing cached. After the runs a summary prints the ratios,
// the median set and the slowest of the timed sets and operations.
//
// The files go to a fresh folder under $MERLON_BENCH_DIR (default /tmp): put it on the disk whose
// speed you care about; a RAM disk flatters the naive sets, whose cost is mostly fsync.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace fs = std::filesystem;

namespace {

// About as many keys as a long-played save holds, with names shaped like the game's.
constexpr int kKeys = 256;

fs::path gDir;

const std::vector<std::string>& Keys() {
    static const auto keys = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i) out.push_back("House" + std::to_string(i) + "Purchased");
        return out;
    }();
    return keys;
}

// A fresh file for each run, so no run inherits another's journal.
std::string FreshFile(const char* name) {
    fs::path path = gDir / name;
    for (auto suffix : {"", "-wal", "-shm", "-journal", ".lock"}) fs::remove(path.string() + suffix);
    return path.string();
}

void OpenStore(benchmark::State& state) {
    std::string error;
    if (!SaveStore::Open(FreshFile("store.db"), &error)) state.SkipWithError(error.c_str());
    for (int i = 0; i < kKeys; ++i) SaveStore::SetInt(Keys()[i], i);
}

void BM_StoreSet(benchmark::State& state) {
    OpenStore(state);
    int i = 0;
    for (auto _ : state) {
        SaveStore::SetInt(Keys()[i % kKeys], i);
        ++i;
    }
    SaveStore::Close();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSet);

void BM_StoreGet(benchmark::State& state) {
    OpenStore(state);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveStore::GetInt(Keys()[i % kKeys]));
        ++i;
    }
    SaveStore::Close();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGet);

// Each set, and each operation of five sets, timed on its own: the figure that matters on the main
// thread is the slowest one, since one slow set is a dropped frame. Between two timed samples the
// loop does what the end of a frame does (CheckpointIfDue), untimed, and times that apart.
struct Latencies {
    std::vector<double> micros;          // one per timed sample, sorted
    double slowestCpuMicros = 0;         // the thread's own CPU time in its costliest sample
    std::vector<double> frameEndMicros;  // the frame-end checkpoints that ran
};
Latencies gSets, gOperations;

double At(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<size_t>(q * double(sorted.size() - 1))];
}

template <class Body>
void TimeEach(benchmark::State& state, Latencies& out, Body body) {
    OpenStore(state);
    SaveStore::Checkpoint();  // the city's loading screen, before play
    std::vector<double> micros;
    std::vector<double> frameEnd;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    double slowestCpu = 0;
    int i = 0;
    for (auto _ : state) {
        // Wall time is what a frame feels; the thread's CPU time tells the store's own work from
        // time the kernel kept the thread off the processor (other load, a busy disk).
        timespec cpu0, cpu1;
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        auto start = std::chrono::steady_clock::now();
        body(i);
        auto end = std::chrono::steady_clock::now();
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        slowestCpu = std::max(
            slowestCpu, double(cpu1.tv_sec - cpu0.tv_sec) * 1e6 + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e3);
        ++i;
        state.PauseTiming();
        int before = SaveStore::JournalPages();
        auto s = std::chrono::steady_clock::now();
        SaveStore::CheckpointIfDue();
        auto e = std::chrono::steady_clock::now();
        if (SaveStore::JournalPages() < before)
            frameEnd.push_back(std::chrono::duration<double, std::micro>(e - s).count());
        state.ResumeTiming();
    }
    SaveStore::Close();
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = At(micros, 0.5);
    state.counters["p99_us"] = At(micros, 0.99);
    state.counters["max_us"] = micros.back();
    state.counters["frame_end_checkpoints"] = double(frameEnd.size());
    out = {std::move(micros), slowestCpu, std::move(frameEnd)};
}

void BM_StoreSetLatency(benchmark::State& state) {
    TimeEach(state, gSets, [](int i) { SaveStore::SetInt(Keys()[i % kKeys], i); });
}
BENCHMARK(BM_StoreSetLatency)->Iterations(20000);

// Five sets in one operation, as a killed enemy pays coins, experience, the kill and the daily counter.
void BM_StoreOperationLatency(benchmark::State& state) {
    TimeEach(state, gOperations, [](int i) {
        SaveStore::Operation op;
        for (int j = 0; j < 5; ++j) SaveStore::SetInt(Keys()[(i * 5 + j) % kKeys], i);
    });
}
BENCHMARK(BM_StoreOperationLatency)->Iterations(20000);

struct Naive {
    sqlite3* db = nullptr;
    explicit Naive(benchmark::State& state) {
        if (sqlite3_open(FreshFile("naive.db").c_str(), &db) != SQLITE_OK) state.SkipWithError("cannot open");
        sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY, value)", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kKeys; ++i) Set(Keys()[i], i);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~Naive() { sqlite3_close(db); }
    void Set(const std::string& key, int value) {
        char sql[256];
        std::snprintf(sql, sizeof sql, "INSERT OR REPLACE INTO kv (key, value) VALUES ('%s', %d)",
                      key.c_str(), value);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    int Get(const std::string& key, int def) {
        char sql[256];
        std::snprintf(sql, sizeof sql, "SELECT value FROM kv WHERE key = '%s'", key.c_str());
        int out = def;
        sqlite3_exec(
            db, sql,
            [](void* result, int, char** values, char**) {
                if (values[0]) *static_cast<int*>(result) = std::atoi(values[0]);
                return 0;
            },
            &out, nullptr);
        return out;
    }
};

void BM_NaiveSet(benchmark::State& state) {
    Naive naive(state);
    int i = 0;
    for (auto _ : state) {
        naive.Set(Keys()[i % kKeys], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NaiveSet);

void BM_NaiveGet(benchmark::State& state) {
    Naive naive(state);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(naive.Get(Keys()[i % kKeys], 0));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NaiveGet);

// Prints as usual and keeps the seconds per operation of each benchmark for the summary.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> secondsPerOp;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0)
                secondsPerOp[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
    }
};

std::string Pragma(const char* name) {
    sqlite3* db = nullptr;
    std::string out = "?";
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

void Summary(const Recorder& recorder) {
    auto find = [&](const char* name) {
        auto it = recorder.secondsPerOp.find(name);
        return it == recorder.secondsPerOp.end() ? 0.0 : it->second;
    };
    std::printf(
        "\nSQLite %s; naive connection defaults: synchronous=%s (2 = FULL), journal in rollback mode\n",
        sqlite3_libversion(), Pragma("synchronous").c_str());
    auto ratio = [&](const char* what, const char* ours, const char* naive, double target) {
        double a = find(ours), b = find(naive);
        if (a <= 0 || b <= 0) {
            std::printf("%-5s not measured (run both %s and %s)\n", what, ours, naive);
            return;
        }
        std::printf(
            "%-5s SaveStore %12.0f/s   naive %10.0f/s   SaveStore is %8.1fx faster (target >= %gx: %s)\n",
            what, 1 / a, 1 / b, b / a, target, b / a >= target ? "met" : "MISSED");
    };
    ratio("sets", "BM_StoreSet", "BM_NaiveSet", 10);
    ratio("gets", "BM_StoreGet", "BM_NaiveGet", 100);
    auto report = [](const char* what, const Latencies& l) {
        if (l.micros.empty()) return;
        auto& m = l.micros;
        std::printf(
            "%s, %zu timed: median %.2f us, p90 %.2f us, p99 %.2f us, slowest %.0f us (target <= 2 ms: %s)\n",
            what, m.size(), At(m, 0.5), At(m, 0.9), At(m, 0.99), m.back(),
            m.back() <= 2000 ? "met" : "MISSED");
        std::printf("  slowest in the thread's own CPU time: %.0f us\n", l.slowestCpuMicros);
        double worst = 0;
        for (double f : l.frameEndMicros) worst = std::max(worst, f);
        std::printf(
            "  journal copied at a frame end past its bound: %zu time(s)%s\n", l.frameEndMicros.size(),
            l.frameEndMicros.empty() ? "" : (", slowest " + std::to_string(int(worst)) + " us").c_str());
    };
    if (!gSets.micros.empty())
        std::printf("one set: median %.2f us (target <= 20 us: %s)\n", At(gSets.micros, 0.5),
                    At(gSets.micros, 0.5) <= 20 ? "met" : "MISSED");
    report("one set", gSets);
    report("one operation of five sets", gOperations);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* base = std::getenv("MERLON_BENCH_DIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/merlon-storebench-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    gDir = pattern;
    Logs::SetEcho(true);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    Summary(recorder);
    fs::remove_all(gDir);
    benchmark::Shutdown();
    return 0;
}

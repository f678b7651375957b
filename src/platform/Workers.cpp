#if !defined(__EMSCRIPTEN__)

#include "platform/Workers.h"

#include <algorithm>
#include <chrono>

namespace {
// How long a pool thread keeps looking for the next run before it sleeps: the runs of one crowd step
// follow each other within microseconds, frames are milliseconds apart.
constexpr auto kSpin = std::chrono::microseconds(200);

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// A claim on the run in hand: the run's number in the high half, the next unclaimed item in the low.
constexpr uint64_t Claim(uint64_t run, uint32_t item) { return run << 32 | item; }
}  // namespace

Workers::Workers(int threads) : cursors_(std::make_unique<Cursor[]>(threads + 1)) {
    for (int t = 1; t <= threads; ++t) pool_.emplace_back([this, t] { Loop(t); });
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : pool_) t.join();
}

int Workers::Spare(int max) {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, max);
}

// Each thread has its own share of the items, a contiguous stretch, and takes chunks of it first: the
// same items go to the same thread run after run, and their data stays in that core's cache. Then it
// helps with the others' shares. A thread that comes late, when the run is over or a later one has
// begun, finds its claims refused and takes nothing.
void Workers::Work(int thread, uint64_t run) {
    const Job job = job_.load(std::memory_order_relaxed);
    void* const context = context_.load(std::memory_order_relaxed);
    const uint32_t count = count_.load(std::memory_order_relaxed);
    const uint32_t chunk = chunk_.load(std::memory_order_relaxed);
    const int shares = static_cast<int>(pool_.size()) + 1;
    for (int k = 0; k < shares; ++k) {
        const int share = (thread + k) % shares;
        const uint32_t end = static_cast<uint32_t>(uint64_t{count} * (share + 1) / shares);
        std::atomic<uint64_t>& next = cursors_[share].next;
        uint64_t claim = next.load(std::memory_order_acquire);
        for (;;) {
            if (claim >> 32 != run || static_cast<uint32_t>(claim) >= end) break;
            const uint32_t begin = static_cast<uint32_t>(claim);
            const uint32_t to = std::min(begin + chunk, end);
            if (!next.compare_exchange_weak(claim, Claim(run, to), std::memory_order_acq_rel)) continue;
            // Claimed: the run is still this one, so what was read of it above is its own.
            job(context, thread, static_cast<int>(begin), static_cast<int>(to));
            done_.fetch_add(to - begin, std::memory_order_release);
            claim = next.load(std::memory_order_acquire);
        }
    }
}

void Workers::Run(int count, int chunk, Job job, void* context) {
    if (count <= 0) return;
    chunk = std::max(chunk, 1);
    if (pool_.empty() || count <= chunk) {
        job(context, 0, 0, count);
        return;
    }
    // The last run is over (Run waited for it), so nothing reads this one's state until it is out.
    const uint64_t run = ++runs_;
    job_.store(job, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    count_.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
    chunk_.store(static_cast<uint32_t>(chunk), std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    const int shares = static_cast<int>(pool_.size()) + 1;
    for (int s = 0; s < shares; ++s)
        cursors_[s].next.store(Claim(run, static_cast<uint32_t>(uint64_t(count) * s / shares)),
                               std::memory_order_release);
    generation_.store(run, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    Work(0, run);
    // Items claimed by other threads: wait for them, not for threads that have not woken yet.
    while (done_.load(std::memory_order_acquire) != static_cast<uint32_t>(count)) Relax();
}

void Workers::Wake() {
    if (pool_.empty() || sleepers_.load(std::memory_order_seq_cst) == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    wakes_.fetch_add(1, std::memory_order_relaxed);
    wake_.notify_all();
}

void Workers::Loop(int thread) {
    uint64_t seen = 0;
    for (;;) {
        auto until = std::chrono::steady_clock::now() + kSpin;
        uint64_t run;
        while ((run = generation_.load(std::memory_order_acquire)) == seen &&
               std::chrono::steady_clock::now() < until)
            Relax();
        if (run == seen) {
            std::unique_lock<std::mutex> lock(mutex_);
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            const uint64_t woken = wakes_.load(std::memory_order_relaxed);
            wake_.wait(lock, [&] {
                return stop_ || generation_.load(std::memory_order_seq_cst) != seen ||
                       wakes_.load(std::memory_order_relaxed) != woken;
            });
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
            if (stop_) return;
            continue;  // a run has begun, or one is coming: look for it
        }
        seen = run;
        Work(thread, run);
    }
}

#endif  // !__EMSCRIPTEN__

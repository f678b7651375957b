#if !defined(__EMSCRIPTEN__)

#include "platform/Workers.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {
// How long a pool thread keeps looking for the next run before it sleeps, in turns of the spin (one
// pause each, 33 ns on the EPYC cores we measure on): about 200 us. The runs of one crowd step follow
// each other within microseconds, frames are milliseconds apart. Counting turns costs nothing; the
// clock cost more than the turn itself (44 ns a reading).
constexpr unsigned kSpinTurns = 6144;

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// A share's cursor: its next unclaimed item in the high half, the end of the share in the low.
constexpr uint64_t Cursor(uint32_t next, uint32_t end) { return uint64_t{next} << 32 | end; }
}  // namespace

Workers::Workers(int threads) : cursors_(std::make_unique<Share[]>(threads + 1)) {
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
    // The cores this process may run on, which a launcher or `taskset` may have narrowed: a pool
    // spinning on cores the game does not have would only take turns with it.
    int cores = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
    return std::clamp(cores - 1, 0, max);
}

// Each thread has its own share of the items, a contiguous stretch, and takes chunks of it first: the
// same items go to the same thread run after run, and their data stays in that core's cache. Then it
// helps with the others' shares.
//
// A thread knows nothing of a run until it has claimed some of its items: the claim (an exchange on a
// share's cursor) is what tells it that the run is still on, and the run's job is read after it. A
// run's job cannot change while one of its items is claimed and not done, since Run waits for them
// all; a cursor read from a run that is over fails to claim anything, or claims the same items of the
// run now in hand, which is just as good.
void Workers::Work(int thread) {
    const int shares = static_cast<int>(pool_.size()) + 1;
    for (int k = 0; k < shares; ++k) {
        std::atomic<uint64_t>& cursor = cursors_[(thread + k) % shares].next;
        uint64_t seen = cursor.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t begin = static_cast<uint32_t>(seen >> 32), end = static_cast<uint32_t>(seen);
            if (begin >= end) break;
            // Half of what is left of the share at a time, never less than a chunk: few claims when
            // nobody needs to help, and small pieces left to share out at the end.
            const uint32_t to =
                std::min(begin + std::max(chunk_.load(std::memory_order_relaxed), (end - begin) / 2), end);
            if (!cursor.compare_exchange_weak(seen, Cursor(to, end), std::memory_order_acq_rel)) continue;
            job_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), thread,
                                                 static_cast<int>(begin), static_cast<int>(to));
            done_.fetch_add(to - begin, std::memory_order_release);
            seen = cursor.load(std::memory_order_acquire);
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
    // The last run is over (Run waited for it), so no thread reads its job any more.
    resting_.store(false, std::memory_order_relaxed);
    job_.store(job, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    chunk_.store(static_cast<uint32_t>(chunk), std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    const int shares = static_cast<int>(pool_.size()) + 1;
    for (int s = 0; s < shares; ++s) {
        const auto begin = static_cast<uint32_t>(uint64_t(count) * s / shares);
        const auto end = static_cast<uint32_t>(uint64_t(count) * (s + 1) / shares);
        cursors_[s].next.store(Cursor(begin, end), std::memory_order_release);
    }
    generation_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    Work(0);
    // Items claimed by other threads: wait for them, not for threads that have not woken yet.
    while (done_.load(std::memory_order_acquire) != static_cast<uint32_t>(count)) Relax();
}

void Workers::Rest() { resting_.store(true, std::memory_order_relaxed); }

void Workers::Wake() {
    resting_.store(false, std::memory_order_relaxed);
    if (pool_.empty() || sleepers_.load(std::memory_order_seq_cst) == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    wakes_.fetch_add(1, std::memory_order_relaxed);
    wake_.notify_all();
}

void Workers::Loop(int thread) {
    uint64_t seen = 0;
    for (;;) {
        uint64_t run;
        for (unsigned turn = 0; (run = generation_.load(std::memory_order_acquire)) == seen &&
                                !resting_.load(std::memory_order_relaxed) && turn < kSpinTurns;
             ++turn)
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
        Work(thread);
    }
}

#endif  // !__EMSCRIPTEN__

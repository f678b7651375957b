#pragma once
// A few threads that share out loops over independent items with the thread that asks: Run splits
// [0, count) into chunks, every thread takes chunks (of its own share first) until none is left, and
// Run returns once all of them are done. The threads spin a moment between runs (a step asks for several in a row) and
// then sleep until the next one.
//
// Only for work whose items touch nothing another item of the same run writes. Not in the browser
// build, which has no threads.
#if !defined(__EMSCRIPTEN__)

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Workers {
public:
    // job(context, thread, begin, end): thread is 0 for the caller, 1.. for the pool's own. Runs are
    // asked for by one thread at a time.
    using Job = void (*)(void* context, int thread, int begin, int end);

    // threads: how many besides the caller (0: Run does everything on the calling thread).
    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    int threads() const { return static_cast<int>(pool_.size()); }

    void Run(int count, int chunk, Job job, void* context);
    // Gets sleeping pool threads looking for work: a run is coming.
    void Wake();
    // No run is coming for a while: the pool's threads sleep at once instead of spinning on.
    void Rest();

    // Runs f(thread, begin, end) over [0, count).
    template <class F>
    void For(int count, int chunk, F&& f) {
        Run(count, chunk, [](void* c, int t, int b, int e) { (*static_cast<F*>(c))(t, b, e); }, &f);
    }

    // Threads a machine can spare for the calling one's loops: the cores the process may use less one,
    // at most max.
    static int Spare(int max);

private:
    void Loop(int thread);
    void Work(int thread);

    std::vector<std::thread> pool_;
    // The run in hand. Written by Run only once the last run is over; read by a thread once it has
    // claimed some of the run's items.
    std::atomic<Job> job_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<uint32_t> chunk_{1};
    std::atomic<uint64_t> generation_{0};  // runs begun: what spinning threads look out for
    // Per thread's share of the run: its next unclaimed item and its end.
    struct alignas(64) Share {
        std::atomic<uint64_t> next{0};
    };
    std::unique_ptr<Share[]> cursors_;
    std::atomic<uint32_t> done_{0};  // items of the run finished
    // Sleeping threads wait here for a run or a wake.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<int> sleepers_{0};
    std::atomic<uint64_t> wakes_{0};
    std::atomic<bool> resting_{false};
    bool stop_ = false;  // under mutex_
};

#endif  // !__EMSCRIPTEN__

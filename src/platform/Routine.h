#pragma once
// Timed routines: C++20 coroutines owned by a component and stepped once a frame by the runtime.
//
//   Routine CityBuilder::LockNavigation() {
//       SetNavigationResponsive(false);
//       co_await Wait(3.6f);   // game seconds: stretches and stops with the time scale
//       SetNavigationResponsive(true);
//   }
//   ... StartRoutine(LockNavigation());
//
// A routine runs at once up to its first co_await, then resumes in the routines phase of the frame
// on which its wait is over. Waits keep double deadlines on the game clock, with a tiny tolerance,
// so a 3 s wait ends on the frame that reaches 3 s. A routine may co_await another Routine; the inner
// one runs to its end first. Two traps: parameters are taken by value (a reference dangles after the
// first suspension), and a coroutine must never be a capturing lambda (its captures die with the
// lambda object).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

class Routine {
public:
    enum class WaitKind { None, GameTime, RealTime, NextFrame, Until, Inner };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double deadline = 0;
        uint64_t frame = 0;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> inner;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Runs the routine until it waits again, if its current wait is over. Returns true when it has ended.
    bool Step();
    // Starts a fresh routine: runs it up to its first wait.
    void Begin();

    // co_await SomeRoutine(): the inner routine runs now up to its first wait and to its end before the
    // outer one goes on.
    bool await_ready() const noexcept { return Done(); }
    bool await_suspend(Handle outer);
    void await_resume() const noexcept {}

    Handle release() { return std::exchange(handle_, {}); }

private:
    static bool Ready(promise_type& p);
    static bool StepHandle(Handle h);
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Waits: co_await Wait(3.f) (game seconds), WaitRealtime(1.f) (unscaled seconds), NextFrame(),
// WaitUntil([this] { return done; }).
struct Wait {
    explicit Wait(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRealtime {
    explicit WaitRealtime(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

namespace RoutineClock {
// Deadlines count as reached this close to the target, so double sums of 1/60 s land on the frame.
constexpr double kTolerance = 1e-6;
}

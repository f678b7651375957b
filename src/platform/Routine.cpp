/*
 * Runs coroutines by polling: a wait's await_suspend records its kind and data in the promise, and
 * Step resumes the body once that condition holds. Nested routines form a chain through inner,
 * each outer promise owning the next frame.
 */
#include "platform/Routine.h"

#include <cstdio>
#include <exception>

#include "platform/Time.h"

void Routine::promise_type::unhandled_exception() {
    std::fputs("a routine threw; the game code never throws\n", stderr);
    std::terminate();
}

Routine::promise_type::~promise_type() {
    // Dropping a routine in mid-wait frees the whole chain, as each inner promise does the same in
    // turn.
    if (inner) inner.destroy();
}

bool Routine::Ready(promise_type& p) {
    switch (p.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::GameTime:
            return Time::time() + RoutineClock::kTolerance >= p.deadline;
        case WaitKind::RealTime:
            return Time::unscaledTime() + RoutineClock::kTolerance >= p.deadline;
        case WaitKind::NextFrame:
            // A wait begun in frame 10 is over in frame 11.
            return Time::frameCount() > p.frame;
        case WaitKind::Until:
            return p.until();
        case WaitKind::Inner:
            return false;  // handled by StepHandle
    }
    return true;
}

bool Routine::StepHandle(Handle h) {
    promise_type& p = h.promise();
    if (p.kind == WaitKind::Inner) {
        // When the inner routine ends, the outer one resumes within the same step.
        if (!StepHandle(p.inner)) return false;
        p.inner.destroy();
        p.inner = {};
    } else if (!Ready(p)) {
        return false;
    }
    // Cleared before resuming, because the body's next co_await writes its wait into these same
    // fields.
    p.kind = WaitKind::None;
    p.until = nullptr;
    h.resume();
    return h.done();
}

bool Routine::Step() {
    if (Done()) return true;
    return StepHandle(handle_);
}

void Routine::Begin() {
    if (handle_ && !handle_.done()) handle_.resume();
}

bool Routine::await_suspend(Handle outer) {
    // Takes the frame from the awaited Routine, whose destructor would otherwise free it while the
    // outer one waits.
    Handle inner = release();
    inner.resume();
    if (inner.done()) {
        inner.destroy();
        return false;  // nothing to wait for: the outer routine goes straight on
    }
    outer.promise().kind = WaitKind::Inner;
    outer.promise().inner = inner;
    return true;
}

void Wait::await_suspend(Routine::Handle h) const {
    h.promise().kind = Routine::WaitKind::GameTime;
    // Even Wait(0) suspends, going on at a later step.
    h.promise().deadline = Time::time() + seconds;
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    h.promise().kind = Routine::WaitKind::RealTime;
    h.promise().deadline = Time::unscaledTime() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().kind = Routine::WaitKind::NextFrame;
    h.promise().frame = Time::frameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().kind = Routine::WaitKind::Until;
    h.promise().until = std::move(condition);
}

/*
 * Connects co_await in a frame routine to the scheduler. Each await_transform turns a wait into a
 * WaitAwaiter, which records on the shared RoutineState what to wait for and which frame to
 * resume. Awaiting another Routine instead runs the child on the parent's state, and the child's
 * final suspend jumps back to the parent, carrying any exception with it.
 */
#include "platform/engine/Routine.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"

namespace vc::engine {

std::string detail::DescribeRoutine(const RoutineState* state) {
    if (state == nullptr) {
        return "A frame routine";
    }
    if (state->tag.empty()) {
        return "Frame routine #" + std::to_string(state->id);
    }
    return "Frame routine #" + std::to_string(state->id) + " (" + state->tag + ")";
}

namespace {

// A NaN would never compare as reached and would hold the routine for ever; an infinite wait is
// a deliberate "never" and is kept.
double SafeSpan(float seconds, const char* what) {
    if (std::isnan(seconds)) {
        Log::Warning(std::string(what) + " got NaN seconds; waiting one frame instead");
        // A zero span puts the deadline at the current time, which the next tick meets unless the
        // clock runs backwards.
        return 0.0;
    }
    return static_cast<double>(seconds);
}

}  // namespace

// The returned handle is resumed next. A root routine has no continuation, so the no-op handle
// returns control to Scheduler::Step, which then finds the root done. A killed routine takes the
// same way out, or its parent would run on after the kill.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle frame) noexcept {
    promise_type& promise = frame.promise();
    if (promise.continuation && promise.state != nullptr && !promise.state->dead) {
        return promise.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    // A nested routine hands its failure to the parent, which may catch it like any call's.
    if (continuation) {
        failure = std::current_exception();
        return;
    }
    std::string reason;
    try {
        // Rethrowing the exception being handled recovers its type, so that what() can be logged.
        throw;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "unknown exception";
    }
    Log::Error(detail::DescribeRoutine(state) + " stopped by an exception: " + reason);
    if (state != nullptr) {
        state->dead = true;
    }
}

detail::WaitAwaiter Routine::promise_type::await_transform(NextFrame) const {
    return detail::WaitAwaiter{state, detail::WaitKind::NextFrame, 0.0, {}};
}

// The deadline is absolute: a 1.5 second wait begun at game time 12.0 ends at the first tick at or
// past 13.5.
detail::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds wait) const {
    const double now = state != nullptr && state->scheduler != nullptr ? state->scheduler->GameTime() : 0.0;
    return detail::WaitAwaiter{state, detail::WaitKind::GameTime, now + SafeSpan(wait.seconds, "WaitForSeconds"), {}};
}

detail::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime wait) const {
    const double now = state != nullptr && state->scheduler != nullptr ? state->scheduler->UnscaledTime() : 0.0;
    return detail::WaitAwaiter{
        state, detail::WaitKind::Realtime, now + SafeSpan(wait.seconds, "WaitForSecondsRealtime"), {}};
}

detail::WaitAwaiter Routine::promise_type::await_transform(WaitUntilTime wait) const {
    double until = wait.time;
    if (std::isnan(until)) {
        Log::Warning("WaitUntilTime got NaN; waiting one frame instead");
        // Any ordinary clock value is past negative infinity, so the next tick resumes the
        // routine.
        until = -std::numeric_limits<double>::infinity();
    }
    return detail::WaitAwaiter{state, detail::WaitKind::GameTime, until, {}};
}

detail::WaitAwaiter Routine::promise_type::await_transform(WaitUntil wait) const {
    if (!wait.condition) {
        Log::Warning("WaitUntil got no condition; waiting one frame instead");
        // Calling an empty std::function throws, and the scheduler would stop the routine for it.
        return detail::WaitAwaiter{state, detail::WaitKind::NextFrame, 0.0, {}};
    }
    return detail::WaitAwaiter{state, detail::WaitKind::Condition, 0.0, std::move(wait.condition)};
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    detail::RoutineState* state = parent.promise().state;
    // A routine killed earlier in this step starts no more children; it stops here and the
    // scheduler frees it.
    if (state == nullptr || state->dead) {
        return std::noop_coroutine();
    }
    promise_type& child = handle_.promise();
    // The child borrows the root's state, so its waits become the waits of the whole routine and a
    // kill reaches it too.
    child.state = state;
    child.continuation = parent;
    state->leaf = handle_;
    return handle_;
}

// An empty Routine is ready at once and arrives here without a frame, hence the test of the
// handle.
void Routine::await_resume() const {
    if (handle_ && handle_.promise().failure) {
        std::rethrow_exception(handle_.promise().failure);
    }
}

}  // namespace vc::engine

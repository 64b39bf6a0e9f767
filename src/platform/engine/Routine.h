#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vc::engine {

class Scheduler;

// What a frame routine may await. Every wait lasts at least until the next scheduler tick, so a
// routine that loops on a wait whose condition already holds advances once per frame instead of
// spinning inside one step.

// Resume at the next tick.
struct NextFrame {};

// Resume at the first tick whose game (scaled) time is at least the time of the await plus `seconds`.
struct WaitForSeconds {
    float seconds = 0.0f;
};

// As WaitForSeconds, on unscaled time.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};

// Resume at the first tick whose game time is at least `time`: a clock value, not a delay.
struct WaitUntilTime {
    double time = 0.0;
};

// Resume at the first tick where `condition` returns true; it is checked once per tick.
//
// g++ 12 copies some temporaries of a co_await expression bit for bit and then destroys both
// copies: aggregates with non-trivial members and lambdas. Hence the constructor here, and hence,
// in routines: a lambda that captures by value anything non-trivial (shared_ptr, string,
// function) must be named before the co_await, e.g.
//     WaitUntil landed{[target] { return target->IsLanded(); }};
//     co_await std::move(landed);
// Captures by reference, of `this` or of plain numbers may be written in place.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> check) : condition(std::move(check)) {}
    std::function<bool()> condition;
};

namespace detail {

enum class WaitKind : std::uint8_t { NextFrame, GameTime, Realtime, Condition };

// One started routine as the scheduler sees it. Nested routines share their root's state, so a
// wait recorded by the innermost frame is the wait of the whole routine.
struct RoutineState {
    Scheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    std::string tag;
    std::weak_ptr<const void> owner;
    const void* ownerKey = nullptr;
    bool owned = false;

    std::coroutine_handle<> root;
    // The innermost suspended frame: the one to resume.
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::NextFrame;
    double until = 0.0;
    std::function<bool()> condition;

    bool dead = false;
    // True while this routine's code (or its wait condition) is on the stack; its frame must not be
    // destroyed until control comes back to the scheduler.
    bool stepping = false;
};

// "Frame routine #7 (tag)" for log lines.
std::string DescribeRoutine(const RoutineState* state);

// Records a wait on the state of the routine that awaits it.
struct WaitAwaiter {
    RoutineState* state = nullptr;
    WaitKind kind = WaitKind::NextFrame;
    double until = 0.0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) {
        if (state == nullptr) {
            return;
        }
        state->leaf = frame;
        state->wait = kind;
        state->until = until;
        state->condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// The return type of a frame routine: `Routine Fly(...) { co_await NextFrame{}; ... }`.
// A Routine does nothing until it is started on a Scheduler or awaited by another routine; a
// Routine dropped unstarted frees its frame.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Hands control back to the parent of a nested routine when it ends, unless the routine has
    // been killed meanwhile (then control returns to the scheduler, which frees the frames).
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle frame) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr failure;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;

        // Only the waits above and nested routines may be awaited.
        detail::WaitAwaiter await_transform(NextFrame) const;
        detail::WaitAwaiter await_transform(WaitForSeconds wait) const;
        detail::WaitAwaiter await_transform(WaitForSecondsRealtime wait) const;
        detail::WaitAwaiter await_transform(WaitUntilTime wait) const;
        detail::WaitAwaiter await_transform(WaitUntil wait) const;
        Routine&& await_transform(Routine&& child) const noexcept { return std::move(child); }
    };

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // False for a default-constructed or moved-from Routine.
    bool IsValid() const noexcept { return static_cast<bool>(handle_); }

    // Awaiting a Routine runs it as a nested routine: its first step runs at once, and the parent
    // resumes when it ends. An exception escaping the child is rethrown in the parent.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;

private:
    friend class Scheduler;
    explicit Routine(Handle handle) noexcept : handle_(handle) {}
    Handle Release() noexcept { return std::exchange(handle_, {}); }
    void Reset() noexcept {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }

    Handle handle_;
};

}  // namespace vc::engine

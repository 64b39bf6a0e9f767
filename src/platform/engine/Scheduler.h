#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Routine.h"

namespace vc::engine {

// Names one started routine. A default-constructed handle is null; a handle stays valid as a
// name after its routine ends (IsRunning then answers false).
struct RoutineHandle {
    std::uint64_t id = 0;

    bool IsNull() const noexcept { return id == 0; }
    explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) noexcept = default;
};

// Runs frame routines on the main thread. The engine calls Tick once per frame after Update;
// each routine whose wait is over takes one step, in start order.
//
// Ownership: a routine may be bound to an owner token (a weak_ptr). Once the token expires the
// routine dies before its next step; KillOwner kills by the address the token points at, so an
// owner that hands out `std::shared_ptr<const void>(lifetime, this)` can be killed by `this`.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    // Kills every routine still running.
    ~Scheduler();

    // Runs the routine's first step at once, up to its first wait. A routine that ends in that
    // step is not kept: the handle is returned but is no longer running. An empty routine or an
    // owner that is already gone yields a null handle and runs nothing.
    RoutineHandle Start(Routine routine, std::string tag = {}, std::weak_ptr<const void> owner = {});
    // As above, for an owner whose token points at ownerKey (a component passes its lifetime),
    // which spares locking the token to learn it.
    RoutineHandle StartOwned(Routine routine, std::string tag, std::weak_ptr<const void> owner, const void* ownerKey);

    // Steps every routine whose wait is over at these times. Routines started during the tick
    // wait for the next one (their first step already ran); routines killed during it do not step.
    void Tick(double gameTime, double unscaledTime);

    // Lets the engine publish this frame's times before Update, so waits begun in Update count
    // from this frame rather than the last tick. Tick sets them too.
    void SetTime(double gameTime, double unscaledTime) noexcept;
    double GameTime() const noexcept { return gameTime_; }
    double UnscaledTime() const noexcept { return unscaledTime_; }

    // Killing frees the routine's frames, nested routines included. A routine that kills itself
    // (or everything) from its own step carries on to its next await and is freed there.
    bool Kill(RoutineHandle handle);
    // An empty tag names no routine: untagged routines are not a group.
    std::size_t KillByTag(std::string_view tag);
    std::size_t KillAll();
    std::size_t KillOwner(const void* owner);

    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

private:
    using State = detail::RoutineState;

    static bool IsAlive(const State& state);
    // The routine of that id, dead or alive, until it is swept; null after.
    State* Find(std::uint64_t id) const;
    bool WaitIsOver(State& state);
    void Step(State& state);
    void Stop(State& state);
    void DestroyFrames(State& state);
    void SweepIfIdle(bool all);
    RoutineHandle Launch(Routine::Handle frame, std::string tag, std::weak_ptr<const void> owner, bool owned,
                         const void* ownerKey);
    // Drops a routine that ended in its first step, when nothing was started after it.
    void DropIfLast(State& state);
    std::vector<State*>& OwnerList(const void* ownerKey);

    // In start order, which is id order, so an id is found by a binary search.
    std::vector<std::unique_ptr<State>> routines_;
    // The routines of each owner, in start order, so killing an owner's routines does not walk
    // every routine. Swept with routines_.
    std::unordered_map<const void*, std::vector<State*>> byOwner_;
    // The owner list last used: one component often starts many routines in a row.
    const void* lastOwnerKey_ = nullptr;
    std::vector<State*>* lastOwnerList_ = nullptr;
    // Swept states kept for reuse, so starting a routine seldom allocates more than its frame.
    std::vector<std::unique_ptr<State>> spare_;
    std::uint64_t nextId_ = 1;
    double gameTime_ = 0.0;
    double unscaledTime_ = 0.0;
    // Scheduler calls currently on the stack (ticks, steps, kills, starts). Dead entries are only
    // erased at depth 0, so an index loop in any of them never sees the list shrink.
    int depth_ = 0;
    // Entries whose frames are freed but which still sit in routines_.
    std::size_t deadEntries_ = 0;

    friend struct SchedulerDepth;
};

}  // namespace vc::engine

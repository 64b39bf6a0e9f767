#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/engine/Log.h"

namespace vc::engine {

// Marks a scheduler call on the stack; the outermost one sweeps dead entries on its way out.
struct SchedulerDepth {
    explicit SchedulerDepth(Scheduler& scheduler, bool sweepAll = false) : self(scheduler), all(sweepAll) {
        ++self.depth_;
    }
    ~SchedulerDepth() {
        --self.depth_;
        self.SweepIfIdle(all);
    }
    SchedulerDepth(const SchedulerDepth&) = delete;
    SchedulerDepth& operator=(const SchedulerDepth&) = delete;
    Scheduler& self;
    bool all;
};

namespace {

// An owner token that was never set, as opposed to one that has expired.
bool IsUnset(const std::weak_ptr<const void>& owner) {
    const std::weak_ptr<const void> none;
    return !owner.owner_before(none) && !none.owner_before(owner);
}

}  // namespace

Scheduler::~Scheduler() {
    KillAll();
    routines_.clear();
    byOwner_.clear();
}

namespace {
// Enough for the routines that start and die within a frame or two.
constexpr std::size_t kSpareStates = 256;
}  // namespace

RoutineHandle Scheduler::Start(Routine routine, std::string tag, std::weak_ptr<const void> owner) {
    Routine::Handle frame = routine.Release();
    if (!frame) {
        Log::Error("Scheduler::Start got an empty routine; nothing was started");
        return {};
    }
    const bool owned = !IsUnset(owner);
    const void* ownerKey = owned ? owner.lock().get() : nullptr;
    return Launch(frame, std::move(tag), std::move(owner), owned, ownerKey);
}

RoutineHandle Scheduler::StartOwned(Routine routine, std::string tag, std::weak_ptr<const void> owner,
                                    const void* ownerKey) {
    Routine::Handle frame = routine.Release();
    if (!frame) {
        Log::Error("Scheduler::Start got an empty routine; nothing was started");
        return {};
    }
    return Launch(frame, std::move(tag), std::move(owner), true, ownerKey);
}

std::vector<Scheduler::State*>& Scheduler::OwnerList(const void* ownerKey) {
    if (lastOwnerList_ == nullptr || lastOwnerKey_ != ownerKey) {
        lastOwnerKey_ = ownerKey;
        lastOwnerList_ = &byOwner_[ownerKey];
    }
    return *lastOwnerList_;
}

RoutineHandle Scheduler::Launch(Routine::Handle frame, std::string tag, std::weak_ptr<const void> owner, bool owned,
                                const void* ownerKey) {
    if (owned && owner.expired()) {
        frame.destroy();
        Log::Warning("Frame routine" + (tag.empty() ? std::string() : " (" + tag + ")") +
                     " not started: its owner is gone");
        return {};
    }

    SchedulerDepth depth(*this);
    std::unique_ptr<State> created;
    if (spare_.empty()) {
        created = std::make_unique<State>();
    } else {
        created = std::move(spare_.back());
        spare_.pop_back();
    }
    State& state = *created;
    state.scheduler = this;
    state.id = nextId_++;
    state.tag = std::move(tag);
    state.owner = std::move(owner);
    state.ownerKey = ownerKey;
    state.owned = owned;
    state.root = frame;
    state.leaf = frame;
    frame.promise().state = &state;
    routines_.push_back(std::move(created));
    if (owned) OwnerList(ownerKey).push_back(&state);

    const RoutineHandle handle{state.id};
    Step(state);
    if (state.dead && !state.root) DropIfLast(state);
    return handle;
}

void Scheduler::DropIfLast(State& state) {
    if (routines_.empty() || routines_.back().get() != &state) return;
    if (state.owned) {
        std::vector<State*>& list = OwnerList(state.ownerKey);
        if (list.empty() || list.back() != &state) return;
        list.pop_back();
    }
    std::unique_ptr<State> done = std::move(routines_.back());
    routines_.pop_back();
    --deadEntries_;
    if (spare_.size() < kSpareStates) {
        *done = State{};
        spare_.push_back(std::move(done));
    }
}

void Scheduler::Tick(double gameTime, double unscaledTime) {
    if (depth_ > 0) {
        Log::Error("Scheduler::Tick called from inside the scheduler (a frame routine?); ignored");
        return;
    }
    SchedulerDepth depth(*this, true);
    gameTime_ = gameTime;
    unscaledTime_ = unscaledTime;
    // Routines started from here on already had their first step; they wait for the next tick.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        State& state = *routines_[i];
        if (state.dead) {
            continue;
        }
        if (!IsAlive(state)) {
            Stop(state);
            continue;
        }
        if (WaitIsOver(state)) {
            Step(state);
        }
    }
}

void Scheduler::SetTime(double gameTime, double unscaledTime) noexcept {
    gameTime_ = gameTime;
    unscaledTime_ = unscaledTime;
}

Scheduler::State* Scheduler::Find(std::uint64_t id) const {
    const auto found =
        std::lower_bound(routines_.begin(), routines_.end(), id,
                         [](const std::unique_ptr<State>& state, std::uint64_t wanted) { return state->id < wanted; });
    return found != routines_.end() && (*found)->id == id ? found->get() : nullptr;
}

bool Scheduler::Kill(RoutineHandle handle) {
    State* found = handle.IsNull() ? nullptr : Find(handle.id);
    if (found == nullptr || found->dead) {
        return false;
    }
    SchedulerDepth depth(*this);
    State& state = *found;
    const bool wasRunning = IsAlive(state);
    Stop(state);
    return wasRunning;
}

std::size_t Scheduler::KillByTag(std::string_view tag) {
    if (tag.empty()) {
        return 0;
    }
    SchedulerDepth depth(*this);
    std::size_t killed = 0;
    // By index and on the live size: a dying frame's destructors may start routines.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        State& state = *routines_[i];
        if (state.dead || state.tag != tag) {
            continue;
        }
        if (IsAlive(state)) {
            ++killed;
        }
        Stop(state);
    }
    return killed;
}

std::size_t Scheduler::KillAll() {
    SchedulerDepth depth(*this);
    std::size_t killed = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        State& state = *routines_[i];
        if (state.dead) {
            continue;
        }
        if (IsAlive(state)) {
            ++killed;
        }
        Stop(state);
    }
    return killed;
}

std::size_t Scheduler::KillOwner(const void* owner) {
    if (owner == nullptr) {
        return 0;
    }
    const auto found = byOwner_.find(owner);
    if (found == byOwner_.end()) {
        return 0;
    }
    SchedulerDepth depth(*this);
    // Nodes of the map stay put while it grows, and nothing is swept while depth holds, so the
    // list may only grow under the loop (a dying frame starting routines for the same owner).
    const std::vector<State*>& owned = found->second;
    std::size_t killed = 0;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        State& state = *owned[i];
        if (state.dead) {
            continue;
        }
        if (IsAlive(state)) {
            ++killed;
        }
        Stop(state);
    }
    return killed;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    const State* found = handle.IsNull() ? nullptr : Find(handle.id);
    return found != nullptr && IsAlive(*found);
}

std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& state) { return IsAlive(*state); }));
}

bool Scheduler::IsAlive(const State& state) { return !state.dead && !(state.owned && state.owner.expired()); }

bool Scheduler::WaitIsOver(State& state) {
    switch (state.wait) {
        case detail::WaitKind::NextFrame: return true;
        case detail::WaitKind::GameTime: return gameTime_ >= state.until;
        case detail::WaitKind::Realtime: return unscaledTime_ >= state.until;
        case detail::WaitKind::Condition: break;
    }
    // The condition is game code: it may kill this routine, so the frame (and the condition's own
    // captures) must outlive the call.
    bool over = false;
    state.stepping = true;
    try {
        over = state.condition();
    } catch (const std::exception& error) {
        Log::Error(detail::DescribeRoutine(&state) +
                   " stopped by an exception in its WaitUntil condition: " + error.what());
        state.dead = true;
    } catch (...) {
        Log::Error(detail::DescribeRoutine(&state) +
                   " stopped by an exception in its WaitUntil condition: unknown exception");
        state.dead = true;
    }
    state.stepping = false;
    if (state.dead) {
        DestroyFrames(state);
        return false;
    }
    if (over) {
        state.condition = nullptr;
    }
    return over;
}

void Scheduler::Step(State& state) {
    state.stepping = true;
    state.leaf.resume();
    state.stepping = false;
    if (state.root.done()) {
        state.dead = true;
    }
    if (state.dead) {
        DestroyFrames(state);
    }
}

void Scheduler::Stop(State& state) {
    state.dead = true;
    // A routine on the stack is freed when its step hands control back (Step, WaitIsOver).
    if (!state.stepping) {
        DestroyFrames(state);
    }
}

void Scheduler::DestroyFrames(State& state) {
    ++deadEntries_;
    state.leaf = {};
    // Cleared before the frames go, so destructors that reach the scheduler see a dead routine.
    std::coroutine_handle<> root = std::exchange(state.root, {});
    std::function<bool()> condition = std::move(state.condition);
    state.condition = nullptr;
    if (root) {
        root.destroy();
    }
}

void Scheduler::SweepIfIdle(bool all) {
    if (depth_ > 0 || deadEntries_ == 0) {
        return;
    }
    // Frames are already freed; only the small bookkeeping entries wait. Outside a tick they are
    // swept in batches, so killing or finishing one routine does not cost a pass over all of them.
    constexpr std::size_t batch = 64;
    if (!all && deadEntries_ < batch && deadEntries_ * 2 < routines_.size()) {
        return;
    }
    deadEntries_ = 0;
    const auto swept = [](const State* state) { return state->dead && !state->root; };
    for (auto it = byOwner_.begin(); it != byOwner_.end();) {
        std::erase_if(it->second, swept);
        it = it->second.empty() ? byOwner_.erase(it) : std::next(it);
    }
    lastOwnerKey_ = nullptr;
    lastOwnerList_ = nullptr;
    // Compacted in place, keeping start order; the swept states go to the spares.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<State>& state = routines_[i];
        if (!swept(state.get())) {
            if (kept != i) routines_[kept] = std::move(state);
            ++kept;
        } else if (spare_.size() < kSpareStates) {
            *state = State{};
            spare_.push_back(std::move(state));
        }
    }
    routines_.resize(kept);
}

}  // namespace vc::engine

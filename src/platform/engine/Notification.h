#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace vc::engine {

// Names one handler of one notification. Ids are unique across every notification of the
// process, so a handle passed to the wrong notification removes nothing.
struct Subscription {
    std::uint64_t id = 0;

    bool IsNull() const noexcept { return id == 0; }
    explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(Subscription, Subscription) noexcept = default;
};

namespace detail {

inline std::uint64_t NextSubscriptionId() noexcept {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// What a ScopedSubscription needs of its notification, whatever the handler's arguments.
class NotificationCore {
public:
    virtual ~NotificationCore() = default;
    virtual bool Remove(Subscription subscription) = 0;
    virtual bool Contains(Subscription subscription) const = 0;
};

}  // namespace detail

// Removes its handler when destroyed or reset; components subscribe in OnEnable and reset in
// OnDisable. Outliving the notification is harmless: the removal then does nothing.
class ScopedSubscription {
public:
    ScopedSubscription() noexcept = default;
    ScopedSubscription(std::weak_ptr<detail::NotificationCore> core, Subscription subscription) noexcept
        : core_(std::move(core)), subscription_(subscription) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : core_(std::move(other.core_)), subscription_(std::exchange(other.subscription_, {})) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            subscription_ = std::exchange(other.subscription_, {});
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { Reset(); }

    void Reset() noexcept {
        const Subscription subscription = std::exchange(subscription_, {});
        if (auto core = std::exchange(core_, {}).lock(); core && subscription) {
            core->Remove(subscription);
        }
    }
    // True while the handler is still subscribed.
    bool IsActive() const {
        const auto core = core_.lock();
        return core && core->Contains(subscription_);
    }
    Subscription Get() const noexcept { return subscription_; }

private:
    std::weak_ptr<detail::NotificationCore> core_;
    Subscription subscription_;
};

// A class-wide notification: `static inline Notification<int> OnTimeUpdated;`. Handlers run in
// subscription order. During a raise, handlers may remove themselves or others (removed ones not
// yet called are skipped), add handlers (first called by the next raise), clear, or raise again.
// A handler that throws is logged and the others still run.
template <class... Args>
class Notification {
public:
    using Handler = std::function<void(Args...)>;

    Notification() : core_(std::make_shared<Core>()) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // An empty handler is refused with a null subscription.
    Subscription Add(Handler handler) {
        if (!handler) {
            Log::Error("Notification::Add got an empty handler; nothing was subscribed");
            return {};
        }
        const Subscription subscription{detail::NextSubscriptionId()};
        core_->entries.push_back(std::make_shared<Entry>(Entry{subscription, std::move(handler), true}));
        return subscription;
    }
    ScopedSubscription AddScoped(Handler handler) {
        const Subscription subscription = Add(std::move(handler));
        if (!subscription) {
            return {};
        }
        return ScopedSubscription(core_, subscription);
    }
    // False when the subscription is not (or no longer) one of this notification's.
    bool Remove(Subscription subscription) { return core_->Remove(subscription); }

    void Raise(Args... args) {
        // Held so a handler may destroy the notification's owner (and the notification) mid-raise.
        const std::shared_ptr<Core> core = core_;
        ++core->raising;
        // Handlers added during this raise sit past `count`; removals only mark entries until the
        // outermost raise ends, so indices stay put.
        const std::size_t count = core->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::shared_ptr<Entry> entry = core->entries[i];
            if (!entry->active) {
                continue;
            }
            try {
                entry->handler(args...);
            } catch (const std::exception& error) {
                Log::Error(std::string("A notification handler threw: ") + error.what());
            } catch (...) {
                Log::Error("A notification handler threw: unknown exception");
            }
        }
        if (--core->raising == 0) {
            core->Compact();
        }
    }
    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    bool HasHandlers() const noexcept { return core_->ActiveCount() > 0; }
    std::size_t HandlerCount() const noexcept { return core_->ActiveCount(); }
    void Clear() { core_->Clear(); }

private:
    struct Entry {
        Subscription subscription;
        Handler handler;
        bool active = true;
    };

    struct Core final : detail::NotificationCore {
        std::vector<std::shared_ptr<Entry>> entries;
        int raising = 0;

        bool Remove(Subscription subscription) override {
            if (!subscription) {
                return false;
            }
            for (std::size_t i = 0; i < entries.size(); ++i) {
                Entry& entry = *entries[i];
                if (entry.subscription != subscription || !entry.active) {
                    continue;
                }
                entry.active = false;
                if (raising == 0) {
                    Compact();
                }
                return true;
            }
            return false;
        }
        bool Contains(Subscription subscription) const override {
            if (!subscription) {
                return false;
            }
            for (const auto& entry : entries) {
                if (entry->subscription == subscription && entry->active) {
                    return true;
                }
            }
            return false;
        }
        std::size_t ActiveCount() const noexcept {
            std::size_t active = 0;
            for (const auto& entry : entries) {
                active += entry->active ? 1u : 0u;
            }
            return active;
        }
        void Clear() {
            for (const auto& entry : entries) {
                entry->active = false;
            }
            if (raising == 0) {
                Compact();
            }
        }
        // Handlers are destroyed outside the vector, so one that owns a subscription of this
        // notification may remove it from its destructor.
        void Compact() {
            std::vector<std::shared_ptr<Entry>> kept;
            std::vector<std::shared_ptr<Entry>> removed;
            kept.reserve(entries.size());
            for (auto& entry : entries) {
                (entry->active ? kept : removed).push_back(std::move(entry));
            }
            entries.swap(kept);
        }
    };

    std::shared_ptr<Core> core_;
};

}  // namespace vc::engine

/*
 * Exercises Notification, an ordered list of handlers, and the two ways to leave it: a
 * Subscription handed to Remove, or a ScopedSubscription that removes its handler on Reset, on
 * reassignment or at the end of its life. The harder half is about a raise in progress, whose
 * handlers may remove, add, clear, raise again, throw or destroy the notification itself. The
 * traces fix who still runs in each case. Many handlers capture the tokens by reference, because a
 * token exists only after Add has returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Notification.h"
#include "support/LogCapture.h"

namespace vc::engine {
namespace {

using Trace = std::vector<std::string>;

using test::LogCapture;

// The way game classes declare theirs.
struct Publisher {
    // Static inline members need no separate definition, and the whole program shares one instance
    // of each.
    static inline Notification<> OnGameStart;
    static inline Notification<int> OnRadiusUpgrade;
    static inline Notification<std::chrono::seconds> OnTimeUpdated;
};

TEST(Notification, HandlersRunInSubscriptionOrderWithTheArguments) {
    Trace trace;
    Publisher::OnGameStart.Add([&trace] { trace.push_back("first"); });
    Publisher::OnGameStart.Add([&trace] { trace.push_back("second"); });
    Publisher::OnGameStart.Add([&trace] { trace.push_back("third"); });
    // Calling the object is the short form of Raise.
    Publisher::OnGameStart();
    EXPECT_EQ(trace, Trace({"first", "second", "third"}));

    std::vector<int> levels;
    Publisher::OnRadiusUpgrade.Add([&levels](int level) { levels.push_back(level); });
    Publisher::OnRadiusUpgrade.Add([&levels](int level) { levels.push_back(level * 10); });
    Publisher::OnRadiusUpgrade.Raise(4);
    EXPECT_EQ(levels, std::vector<int>({4, 40}));

    std::optional<std::chrono::seconds> offline;
    Publisher::OnTimeUpdated.Add([&offline](std::chrono::seconds span) { offline = span; });
    Publisher::OnTimeUpdated(std::chrono::seconds(3600));
    EXPECT_EQ(offline, std::chrono::seconds(3600));
}

TEST(Notification, RaisingWithoutHandlersDoesNothing) {
    Notification<int> notification;
    EXPECT_FALSE(notification.HasHandlers());
    notification.Raise(1);
    EXPECT_EQ(notification.HandlerCount(), 0u);
}

TEST(Notification, RemoveStopsOnlyThatHandler) {
    Notification<> notification;
    Trace trace;
    const Subscription a = notification.Add([&trace] { trace.push_back("a"); });
    const Subscription b = notification.Add([&trace] { trace.push_back("b"); });
    EXPECT_NE(a, b);
    EXPECT_TRUE(notification.Remove(a));
    // A token works once; used again it finds nothing, and a default-made token never matches a
    // handler.
    EXPECT_FALSE(notification.Remove(a));
    EXPECT_FALSE(notification.Remove(Subscription{}));
    notification();
    EXPECT_EQ(trace, Trace({"b"}));
    EXPECT_TRUE(notification.HasHandlers());
    EXPECT_TRUE(notification.Remove(b));
    EXPECT_FALSE(notification.HasHandlers());
}

TEST(Notification, SubscriptionOfAnotherNotificationRemovesNothing) {
    Notification<> first;
    Notification<> second;
    int calls = 0;
    const Subscription fromFirst = first.Add([&calls] { ++calls; });
    second.Add([&calls] { ++calls; });
    // Both tokens come from the first Add of a new notification, so a bare per-list number could
    // be equal in both. The token has to tell the notifications apart too.
    EXPECT_FALSE(second.Remove(fromFirst));
    second();
    EXPECT_EQ(calls, 1);
}

TEST(Notification, EmptyHandlerIsRefused) {
    LogCapture log;
    Notification<int> notification;
    // A refused handler gives back a null token or an inactive scope, and each of the two attempts
    // logs one error.
    EXPECT_TRUE(notification.Add({}).IsNull());
    EXPECT_FALSE(notification.AddScoped({}).IsActive());
    EXPECT_FALSE(notification.HasHandlers());
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].type, LogType::Error);
}

// What each of three handlers (a, b, c) does while a raise is running.
enum class During { Nothing, RemoveSelf, RemoveLater, RemoveEarlier, AddNew, Clear, RaiseAgain };

// Only b acts, so a stands for a handler that has already run and c for one still to come. The
// second raise repeats b's action on whatever the first left behind.
struct DuringRaiseCase {
    const char* name;
    During actionOfB;
    Trace firstRaise;
    Trace secondRaise;
    bool handlersLeft;
};

TEST(Notification, RaiseToleratesChangesMadeByItsHandlers) {
    const std::vector<DuringRaiseCase> cases{
        {"nothing changes", During::Nothing, {"a", "b", "c"}, {"a", "b", "c"}, true},
        {"a handler removes itself", During::RemoveSelf, {"a", "b", "c"}, {"a", "c"}, true},
        {"a later handler removed is skipped", During::RemoveLater, {"a", "b"}, {"a", "b"}, true},
        {"an earlier handler removed has run", During::RemoveEarlier, {"a", "b", "c"}, {"b", "c"}, true},
        {"an added handler waits for the next raise", During::AddNew, {"a", "b", "c"}, {"a", "b", "c", "new"}, true},
        {"clearing skips the rest", During::Clear, {"a", "b"}, {}, false},
        {"a nested raise runs everyone once more",
         During::RaiseAgain,
         {"a", "b", "a", "b", "c", "c"},
         {"a", "b", "a", "b", "c", "c"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Notification<> notification;
        Trace trace;
        Subscription a;
        Subscription b;
        Subscription c2;
        // Lets only the outer call of b raise again; without it the raises would nest without end.
        // The outer raise runs a and b, the inner one a, b, c, then the outer one ends with c.
        bool nested = false;
        a = notification.Add([&trace] { trace.push_back("a"); });
        b = notification.Add([&] {
            trace.push_back("b");
            switch (c.actionOfB) {
                case During::Nothing: break;
                case During::RemoveSelf: notification.Remove(b); break;
                // On the second raise the target is already gone and Remove just returns false.
                // The same holds for the earlier handler below.
                case During::RemoveLater: notification.Remove(c2); break;
                case During::RemoveEarlier: notification.Remove(a); break;
                // Each raise adds another one. The second trace shows a single "new" because the
                // one added during that raise has to wait as well.
                case During::AddNew: notification.Add([&trace] { trace.push_back("new"); }); break;
                // This removes b as well while it is running, so the second raise has no one to
                // call.
                case During::Clear: notification.Clear(); break;
                case During::RaiseAgain:
                    if (!nested) {
                        nested = true;
                        notification.Raise();
                        // Set back so that the second raise nests in the same way and gives the
                        // same six entries.
                        nested = false;
                    }
                    break;
            }
        });
        c2 = notification.Add([&trace] { trace.push_back("c"); });

        notification.Raise();
        EXPECT_EQ(trace, c.firstRaise);
        trace.clear();
        notification.Raise();
        EXPECT_EQ(trace, c.secondRaise);
        EXPECT_EQ(notification.HasHandlers(), c.handlersLeft);
    }
}

TEST(Notification, HasHandlersIsFalseRightAfterTheLastRemovesItselfMidRaise) {
    Notification<int> notification;
    Subscription self;
    // Optional, so that a handler that never ran is not mistaken for one that saw false.
    std::optional<bool> seen;
    self = notification.Add([&](int) {
        notification.Remove(self);
        // Asked while the raise is still going on: a removed handler must not count, even if its
        // entry has yet to be cleaned up.
        seen = notification.HasHandlers();
    });
    notification.Raise(1);
    EXPECT_EQ(seen, false);
    EXPECT_FALSE(notification.HasHandlers());
}

TEST(Notification, HandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    Notification<int> notification;
    std::vector<int> seen;
    // Added first, so the value seen by the second handler proves that the raise went on past the
    // exception.
    notification.Add([](int) { throw std::runtime_error("handler broke"); });
    notification.Add([&seen](int value) { seen.push_back(value); });
    notification.Raise(5);
    EXPECT_EQ(seen, std::vector<int>({5}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, LogType::Error);
    EXPECT_NE(log.lines[0].message.find("handler broke"), std::string::npos);
    // The failed raise left nothing half-done: the next one works the same.
    notification.Raise(6);
    EXPECT_EQ(seen, std::vector<int>({5, 6}));
}

TEST(Notification, ScopedSubscriptionRemovesOnDestructionAndReset) {
    Notification<int> notification;
    std::vector<int> seen;
    {
        ScopedSubscription scoped = notification.AddScoped([&seen](int value) { seen.push_back(value); });
        EXPECT_TRUE(scoped.IsActive());
        notification.Raise(1);
    }
    // The scope has ended, so 2 is not recorded.
    notification.Raise(2);
    EXPECT_FALSE(notification.HasHandlers());

    // A component's OnEnable / OnDisable pair, twice over.
    ScopedSubscription member;
    for (int round = 0; round < 2; ++round) {
        member = notification.AddScoped([&seen](int value) { seen.push_back(value * 100); });
        notification.Raise(3);
        member.Reset();
        EXPECT_FALSE(member.IsActive());
        notification.Raise(4);
    }
    // 1 comes from the inner scope and 300 from raising 3 in each round. Both 4s arrive after
    // Reset and are not heard.
    EXPECT_EQ(seen, std::vector<int>({1, 300, 300}));
    EXPECT_FALSE(notification.HasHandlers());
}

TEST(Notification, MovedScopedSubscriptionKeepsOneHandler) {
    Notification<> notification;
    int calls = 0;
    ScopedSubscription first = notification.AddScoped([&calls] { ++calls; });
    ScopedSubscription second = std::move(first);
    EXPECT_FALSE(first.IsActive());  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
    EXPECT_TRUE(second.IsActive());
    // The moved-from object no longer owns the handler, so resetting it must not remove the one
    // that second now holds.
    first.Reset();
    notification();
    EXPECT_EQ(calls, 1);
    // Assigning over a live subscription removes the old handler.
    second = notification.AddScoped([&calls] { calls += 10; });
    notification();
    // 1 from before plus 10 from the new handler; had the old one stayed, this would be 12.
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(notification.HandlerCount(), 1u);
}

TEST(Notification, ScopedSubscriptionResetDuringRaiseSkipsItsHandler) {
    Notification<> notification;
    Trace trace;
    ScopedSubscription later;
    notification.Add([&] {
        trace.push_back("first");
        later.Reset();
    });
    // Assigned after the first handler is added, so it comes later in the order and is still
    // waiting when that handler resets it.
    later = notification.AddScoped([&trace] { trace.push_back("later"); });
    notification();
    EXPECT_EQ(trace, Trace({"first"}));
}

TEST(Notification, ScopedSubscriptionMayOutliveItsNotification) {
    ScopedSubscription scoped;
    {
        Notification<int> shortLived;
        // The notification is destroyed at the end of this block while scoped lives on. From then
        // on the scope has to report itself inactive, and Reset must do nothing instead of
        // reaching into the dead object.
        scoped = shortLived.AddScoped([](int) {});
        EXPECT_TRUE(scoped.IsActive());
    }
    EXPECT_FALSE(scoped.IsActive());
    scoped.Reset();
}

TEST(Notification, HandlerMayDestroyTheNotificationItIsCalledFrom) {
    auto owner = std::make_unique<Notification<>>();
    Trace trace;
    owner->Add([&] {
        trace.push_back("first");
        // Destroys the notification while its own Raise is still on the stack, so the raise cannot
        // depend on the object after a handler returns. Unlike Clear, which skips the remaining
        // handlers, destruction lets them finish: "second" still runs.
        owner.reset();
    });
    owner->Add([&trace] { trace.push_back("second"); });
    owner->Raise();
    EXPECT_EQ(trace, Trace({"first", "second"}));
    EXPECT_EQ(owner, nullptr);
}

TEST(Notification, RemovedHandlerIsReleased) {
    Notification<> notification;
    auto captured = std::make_shared<int>(0);
    Subscription self;
    // Holds its own copy of the shared pointer, which makes the use count show whether the stored
    // handler still exists: 2 with the test's copy, 1 once it is gone.
    self = notification.Add([&notification, &self, captured] { notification.Remove(self); });
    EXPECT_EQ(captured.use_count(), 2);
    notification();
    // The handler removed itself while running, so its captures had to last until it returned. By
    // the end of the raise they must be released, not kept until the notification dies.
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_FALSE(notification.HasHandlers());
}

}  // namespace
}  // namespace vc::engine

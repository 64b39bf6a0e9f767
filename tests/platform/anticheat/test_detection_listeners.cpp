/*
 * Records the calls a listener list makes and compares them with the expected order. Listeners are
 * added under ids, called by Raise and dropped by Remove, also from inside a running Raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anticheat/DetectionListeners.h"

namespace vc::anticheat {
namespace {

TEST(DetectionListeners, CallsEveryListenerInOrderOfAdding) {
    DetectionListeners listeners;
    std::vector<std::string> calls;
    const int a = listeners.Add([&] { calls.push_back("a"); });
    const int b = listeners.Add([&] { calls.push_back("b"); });
    EXPECT_GE(a, 1);
    EXPECT_NE(a, b);
    listeners.Raise();
    listeners.Remove(a);
    listeners.Remove(12345);  // unknown: nothing happens
    listeners.Raise();
    // The first raise gives a and b; the second gives only b, since a was removed in between.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(listeners.Count(), 1u);
}

TEST(DetectionListeners, ToleratesChangesDuringARaise) {
    DetectionListeners listeners;
    std::vector<std::string> calls;
    int second = 0;
    int self = 0;
    // The lambda captures self by reference because its id is known only once Add has returned.
    self = listeners.Add([&] {
        calls.emplace_back("self-removing");
        listeners.Remove(self);
        listeners.Remove(second);
        listeners.Add([&] { calls.emplace_back("added"); });
    });
    second = listeners.Add([&] { calls.emplace_back("removed before its turn"); });
    listeners.Add([&] { calls.emplace_back("last"); });
    listeners.Raise();
    // A listener removed during the raise loses its turn, and one added during it waits for the
    // next raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"self-removing", "last"}));
    calls.clear();
    listeners.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "added"}));
}

}  // namespace
}  // namespace vc::anticheat

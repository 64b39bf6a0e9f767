/*
 * Drives the static Log from its callers' side and counts what listeners receive: lines by kind, a
 * listener that leaves in the middle of a call, and four threads writing at once. Log is shared by
 * the whole process, so the listeners and the stderr setting changed here are undone before each
 * test ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "support/LogCapture.h"

namespace vc::engine {
namespace {

TEST(Log, ListenersHearEveryLineWithItsKind) {
    test::LogCapture capture;
    Log::Info("plain");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Colored(LogType::Log, "[VT Mediation] ready", 0x33CC99);
    ASSERT_EQ(capture.lines.size(), 4u);
    EXPECT_TRUE(capture.Contains(LogType::Log, "plain"));
    EXPECT_TRUE(capture.Contains(LogType::Warning, "careful"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "broken"));
    EXPECT_TRUE(capture.Contains(LogType::Log, "[VT Mediation] ready")) << "the colour is not part of the text";
}

TEST(Log, AListenerMayRemoveItselfWhileBeingCalled) {
    test::LogCapture capture;
    int calls = 0;
    int id = 0;
    // Captured by reference because the id exists only once AddListener has returned; the lambda
    // reads it when the first line arrives.
    id = Log::AddListener([&](const LogLine&) {
        ++calls;
        Log::RemoveListener(id);
    });
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST(Log, LinesFromManyThreadsAllArrive) {
    Log::SetEchoToStderr(false);
    std::atomic<int> heard{0};
    const int id = Log::AddListener([&](const LogLine&) { heard.fetch_add(1); });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([] {
            for (int i = 0; i < 250; ++i) Log::Info("line");
        });
    }
    for (auto& writer : writers) writer.join();
    Log::RemoveListener(id);
    Log::SetEchoToStderr(true);
    // 4 writers times 250 lines, all joined before the listener goes.
    EXPECT_EQ(heard.load(), 1000);
}

}  // namespace
}  // namespace vc::engine

/*
 * Gathers log lines into a public list through a listener registered for the object's lifetime, so
 * that a test can ask afterwards what was logged. Construction also turns the echo to stderr off,
 * and destruction turns it on.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace vc::test {

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetEchoToStderr(false);
        id_ = engine::Log::AddListener([this](const engine::LogLine& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(id_);
        engine::Log::SetEchoToStderr(true);
    }
    // The listener captures `this`, so it would go on filling only the original, and both
    // destructors would remove the same id.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The whole message has to be equal; Mentions settles for a part.
    bool Contains(engine::LogType type, const std::string& message) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const engine::LogLine& line) { return line.type == type && line.message == message; });
    }
    // A line of this type whose message has `part` somewhere in it.
    bool Mentions(engine::LogType type, const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& line) {
            return line.type == type && line.message.find(part) != std::string::npos;
        });
    }
    int Count(engine::LogType type) const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const engine::LogLine& line) { return line.type == type; }));
    }

    std::vector<engine::LogLine> lines;

private:
    int id_ = 0;
};

}  // namespace vc::test

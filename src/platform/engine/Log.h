#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vc::engine {

enum class LogType { Log, Warning, Error };

struct LogLine {
    LogType type;
    std::string message;
};

// The engine's log. Lines go to standard error and to every listener; listeners may be
// added from any thread and lines may be written from any thread.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogType type, std::string_view message);
    // A line tinted with a 0xRRGGBB colour where the terminal shows colours (module lines).
    static void Colored(LogType type, std::string_view message, std::uint32_t rgb);

    using Listener = std::function<void(const LogLine&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Tests and the headless runner keep standard error quiet without losing listeners.
    static void SetEchoToStderr(bool echo);
};

}  // namespace vc::engine

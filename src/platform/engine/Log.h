#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vc::engine {

// Log is the info level. Debug comes last so that a line made without a type stays info.
enum class LogType { Log, Warning, Error, Debug };

struct LogLine {
    LogType type;
    std::string message;
};

// The engine's one log. Lines at or above the level go to standard error (colour tags shown as
// colours on a terminal, stripped elsewhere) and to the log file when one is open; listeners
// hear every line, whatever the level, as it was written. Lines may be written and listeners
// added from any thread.
class Log {
public:
    static void Debug(std::string_view message);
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

    // The lowest level shown (info unless set).
    static void SetLevel(LogType lowest);
    static LogType Level();
    // "debug", "info", "warning" or "error"; nothing for any other name.
    static std::optional<LogType> LevelNamed(std::string_view name);
    static const char* LevelName(LogType type);
    // The variable that sets the level when the command line does not.
    static constexpr const char* kLevelVariable = "VORTEX_LOG_LEVEL";

    // Also writes every line shown, with its time and level and without colour tags, to `path`,
    // rotated by size. A file that cannot be opened costs one warning and the log goes on
    // without it; false then.
    static bool OpenFile(const std::filesystem::path& path, std::uintmax_t maxBytes = std::uintmax_t{1} << 20,
                         int keptFiles = 3);
    static void CloseFile();
    // The file lines go to, or empty.
    static std::filesystem::path FilePath();
};

}  // namespace vc::engine

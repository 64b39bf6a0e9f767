/*
 * Funnels the logging calls into Emit, which checks the level, echoes the rendered line to
 * standard error, hands it to the log file and then calls the listeners on the caller's thread.
 * Settings, listeners and file sit in one process-wide state: echo and level are atomics, while
 * the listeners and the file each have a mutex. Neither mutex is held when Emit is called, because
 * Emit may take both and a std::mutex cannot be locked twice by one thread.
 */
#include "platform/engine/Log.h"

#include <unistd.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/engine/LogFile.h"
#include "platform/engine/LogMarkup.h"

namespace vc::engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    std::atomic<bool> echo{true};
    std::atomic<LogType> level{LogType::Log};
    std::mutex fileMutex;
    LogFile file;
};

LogState& State() {
    static LogState state;
    return state;
}

// Orders types by severity, since the enum's own values do not: Debug is declared last and has the
// value 3, above Error's 2, yet must rank lowest.
int Rank(LogType type) {
    switch (type) {
        case LogType::Debug: return 0;
        case LogType::Log: return 1;
        case LogType::Warning: return 2;
        case LogType::Error: return 3;
    }
    return 1;
}

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Debug: return "debug: ";
        case LogType::Warning: return "warning: ";
        case LogType::Error: return "error: ";
        case LogType::Log: break;
    }
    return "";
}

// Colours only for a person at a terminal who has not asked for none (the NO_COLOR convention).
bool StderrShowsColours() {
    // Worked out once and kept for the life of the process; a NO_COLOR that is set but empty
    // counts as not set.
    static const bool colours = [] {
        const char* noColour = std::getenv("NO_COLOR");
        const char* term = std::getenv("TERM");
        const bool dumb = term != nullptr && std::string_view(term) == "dumb";
        return isatty(fileno(stderr)) != 0 && (noColour == nullptr || *noColour == '\0') && !dumb;
    }();
    return colours;
}

void Emit(LogType type, std::string_view message, std::optional<std::uint32_t> rgb);

void WriteToFile(LogState& state, LogType type, std::string_view message) {
    // Filled under the lock but reported after it, since Emit comes back into this function and
    // locks fileMutex again. With the file closed by the failure, that nested call returns at the
    // IsOpen check and the recursion ends.
    std::string failure;
    {
        std::lock_guard lock(state.fileMutex);
        if (!state.file.IsOpen()) return;
        const auto now = std::chrono::system_clock::now();
        // The remainder is the millisecond within the second: 1700000000045 ms gives 45, which is
        // printed as 045.
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        const std::string line =
            fmt::format("{:%Y-%m-%d %H:%M:%S}.{:03} {}: {}", fmt::localtime(std::chrono::system_clock::to_time_t(now)),
                        millis, Log::LevelName(type), RenderLogMarkup(message, MarkupOutput::Plain));
        if (state.file.WriteLine(line, failure)) return;
    }
    // The file closed itself, so this warning reaches standard error only.
    Emit(LogType::Warning, "the log file is no longer written: " + failure, std::nullopt);
}

void Emit(LogType type, std::string_view message, std::optional<std::uint32_t> rgb) {
    LogState& state = State();
    if (Rank(type) >= Rank(state.level.load())) {
        if (state.echo.load()) {
            const MarkupOutput output = StderrShowsColours() ? MarkupOutput::TerminalColours : MarkupOutput::Plain;
            // Built whole and written by one fwrite, which locks the stream, so lines from several
            // threads do not mix.
            const std::string line = Prefix(type) + RenderLogMarkup(message, output, rgb) + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        WriteToFile(state, type, message);
    }
    // Copy the listeners so one may remove itself (or log) while being called.
    std::vector<Log::Listener> listeners;
    {
        std::lock_guard lock(state.mutex);
        listeners.reserve(state.listeners.size());
        // The map is ordered by id, so listeners are called in the order they were added. One
        // removed by another listener during the loop below still hears this line.
        for (auto& [id, listener] : state.listeners) listeners.push_back(listener);
    }
    const LogLine line{type, std::string(message)};
    for (auto& listener : listeners) listener(line);
}

}  // namespace

void Log::Debug(std::string_view message) { Emit(LogType::Debug, message, std::nullopt); }
void Log::Info(std::string_view message) { Emit(LogType::Log, message, std::nullopt); }
void Log::Warning(std::string_view message) { Emit(LogType::Warning, message, std::nullopt); }
void Log::Error(std::string_view message) { Emit(LogType::Error, message, std::nullopt); }
void Log::Write(LogType type, std::string_view message) { Emit(type, message, std::nullopt); }
void Log::Colored(LogType type, std::string_view message, std::uint32_t rgb) { Emit(type, message, rgb); }

int Log::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids start at 1 and are not handed out again, so removing an id twice cannot drop somebody
    // else's listener.
    const int id = state.nextId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.listeners.erase(id);
}

void Log::SetEchoToStderr(bool echo) { State().echo.store(echo); }

void Log::SetLevel(LogType lowest) { State().level.store(lowest); }
LogType Log::Level() { return State().level.load(); }

std::optional<LogType> Log::LevelNamed(std::string_view name) {
    for (const LogType type : {LogType::Debug, LogType::Log, LogType::Warning, LogType::Error}) {
        if (name == LevelName(type)) return type;
    }
    return std::nullopt;
}

const char* Log::LevelName(LogType type) {
    switch (type) {
        case LogType::Debug: return "debug";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
        case LogType::Log: break;
    }
    return "info";
}

bool Log::OpenFile(const std::filesystem::path& path, std::uintmax_t maxBytes, int keptFiles) {
    LogState& state = State();
    std::string error;
    bool opened = false;
    {
        std::lock_guard lock(state.fileMutex);
        opened = state.file.Open(path, maxBytes, keptFiles, error);
    }
    // LogFile::Open closes the earlier file first, so after a failure no file is open at all. The
    // warning waits until fileMutex is free because WriteToFile locks it.
    if (!opened) Warning("no log file: " + error);
    return opened;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.fileMutex);
    state.file.Close();
}

std::filesystem::path Log::FilePath() {
    LogState& state = State();
    std::lock_guard lock(state.fileMutex);
    // LogFile keeps its path after closing, so the open check is what makes the result empty.
    return state.file.IsOpen() ? state.file.Path() : std::filesystem::path();
}

}  // namespace vc::engine

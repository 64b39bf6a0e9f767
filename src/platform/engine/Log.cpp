#include "platform/engine/Log.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace vc::engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    std::atomic<bool> echo{true};
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Warning: return "warning: ";
        case LogType::Error: return "error: ";
        case LogType::Log: break;
    }
    return "";
}

void Emit(LogType type, std::string_view message, const std::uint32_t* rgb) {
    LogState& state = State();
    if (state.echo.load()) {
        const bool colour = rgb != nullptr && isatty(fileno(stderr)) != 0;
        if (colour) {
            std::fprintf(stderr, "\x1b[38;2;%u;%u;%um%s%.*s\x1b[0m\n", (*rgb >> 16) & 0xFFu, (*rgb >> 8) & 0xFFu,
                         *rgb & 0xFFu, Prefix(type), static_cast<int>(message.size()), message.data());
        } else {
            std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(message.size()), message.data());
        }
    }
    // Copy the listeners so one may remove itself (or log) while being called.
    std::vector<Log::Listener> listeners;
    {
        std::lock_guard lock(state.mutex);
        listeners.reserve(state.listeners.size());
        for (auto& [id, listener] : state.listeners) listeners.push_back(listener);
    }
    const LogLine line{type, std::string(message)};
    for (auto& listener : listeners) listener(line);
}

}  // namespace

void Log::Info(std::string_view message) { Emit(LogType::Log, message, nullptr); }
void Log::Warning(std::string_view message) { Emit(LogType::Warning, message, nullptr); }
void Log::Error(std::string_view message) { Emit(LogType::Error, message, nullptr); }
void Log::Write(LogType type, std::string_view message) { Emit(type, message, nullptr); }
void Log::Colored(LogType type, std::string_view message, std::uint32_t rgb) { Emit(type, message, &rgb); }

int Log::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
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

}  // namespace vc::engine

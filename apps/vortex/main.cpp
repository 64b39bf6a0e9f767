#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowView.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "platform/engine/AppPaths.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace {

void OnStopSignal(int /*signal*/) { vc::app::GameRunner::RequestStop(); }

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The level from the command line, else from the environment, else info; then the log file in
// the state folder. Neither a bad variable nor a log file that cannot be written stops the game.
void StartLogging(const vc::app::RunOptions& options) {
    using vc::engine::Log;
    std::optional<vc::engine::LogType> level = options.logLevel;
    std::string badVariable;
    if (!level) {
        if (const char* named = std::getenv(Log::kLevelVariable); named != nullptr && *named != '\0') {
            level = Log::LevelNamed(named);
            if (!level) badVariable = named;
        }
    }
    Log::SetLevel(level.value_or(vc::engine::LogType::Log));
    if (!badVariable.empty()) {
        Log::Warning(std::string(Log::kLevelVariable) + "=" + badVariable +
                     " names no log level (debug, info, warning or error); info it is");
    }
    if (const std::filesystem::path state = vc::engine::AppPaths::StateFolder(); !state.empty()) {
        Log::OpenFile(state / "vortex.log");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "vortex";
    std::vector<std::string> arguments(argv + 1, argv + argc);
    vc::app::ParseResult parsed = vc::app::ParseRunOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vortex: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.showHelp) {
        std::fputs(vc::app::UsageText(program).c_str(), stdout);
        return 0;
    }
    if (parsed.options.showVersion) {
        std::printf("vortex %s\n", vc::engine::Application::version());
        return 0;
    }
    StartLogging(parsed.options);
    InstallStopSignals();
    // The content folder is found beside the real executable, wherever it was started from.
    const std::filesystem::path executable = vc::engine::AppPaths::Executable(program);
    vc::app::GameRunner runner(parsed.options, executable.string());
    if (!parsed.options.headless) runner.SetViewFactory(vc::vortex::OpenWindowView);
    const int status = runner.Run();
    vc::engine::Log::CloseFile();
    return status;
}

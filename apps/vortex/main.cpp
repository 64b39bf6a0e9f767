#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowView.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "platform/engine/Application.h"

namespace {

void OnStopSignal(int /*signal*/) { vc::app::GameRunner::RequestStop(); }

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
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
    InstallStopSignals();
    // The content folder is found beside the real executable, wherever it was started from.
    std::error_code ignored;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (executable.empty()) executable = program;
    vc::app::GameRunner runner(parsed.options, executable.string());
    if (!parsed.options.headless) runner.SetViewFactory(vc::vortex::OpenWindowView);
    return runner.Run();
}

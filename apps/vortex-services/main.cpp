#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/ServicesOptions.h"
#include "services/ServicesTool.h"

int main(int argc, char** argv) {
    // Blocked before any thread starts, so every thread inherits it and only the wait below
    // takes the signal: the services stop in order instead of dying mid-write.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const auto waitForStop = [&stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
    };
    const std::string program = argc > 0 ? argv[0] : "vortex-services";
    return vc::services::RunServices(program, std::vector<std::string>(argv + 1, argv + argc), stdout, stderr,
                                     std::getenv(vc::services::kSecretVariable), waitForStop);
}

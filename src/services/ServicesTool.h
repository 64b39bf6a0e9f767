#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vc::services {

// vortex-services: reads the command line and the secret (`secret` is the variable's value, or
// null when it is not set), serves, and returns the exit status once `waitForStop` returns.
int RunServices(const std::string& program, const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err,
                const char* secret, const std::function<void()>& waitForStop);

}  // namespace vc::services

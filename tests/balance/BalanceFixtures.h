#pragma once
#include <filesystem>
#include <string>

namespace vc::test {

// Small autoplay reports kept with the tests: human.json (two worlds, timelines and purchases),
// tapper.json, idle.json (a level that did not finish) and legacy.json (a report from before
// runs had a policy, a timeline or purchases).
inline std::filesystem::path BalanceFixture(const std::string& name) {
    return std::filesystem::path(VC_SOURCE_ROOT) / "tests" / "balance" / "fixtures" / name;
}

}  // namespace vc::test

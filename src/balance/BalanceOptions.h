#pragma once
#include <string>
#include <vector>

namespace vc::balance {

// The command line of vortex-balance.
struct BalanceOptions {
    std::string outPath;
    std::vector<std::string> reports;
    std::string fontPath;  // empty: the game's font
    std::string title;     // empty: the default heading
    bool showHelp = false;
    bool showVersion = false;
};

struct BalanceParse {
    BalanceOptions options;
    std::string error;  // empty when the arguments are good
};

// Arguments without the program name: options anywhere, every other argument a report ("--"
// ends the options). --out and at least one report are required unless --help or --version.
BalanceParse ParseBalanceOptions(const std::vector<std::string>& arguments);
std::string BalanceUsage(const std::string& program);

}  // namespace vc::balance

#include <cstdio>
#include <string>
#include <vector>

#include "balance/BalanceTool.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "vortex-balance";
    return vc::balance::RunBalanceTool(program, std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}

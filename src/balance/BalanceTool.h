#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vc::balance {

// The whole of vortex-balance: reads the reports, lays out and paints the chart, writes the PNG.
// Returns the exit status: 0 drawn, 1 a report, the font or the output failed (said on `err`),
// 2 bad arguments. Without --font it draws with the game's font from `contentFolder`.
int RunBalanceTool(const std::string& program, const std::vector<std::string>& arguments, std::FILE* out,
                   std::FILE* err, const std::filesystem::path& contentFolder);

}  // namespace vc::balance

#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "balance/LevelRun.h"

namespace vc::balance {

// The levels of one autoplay report (the JSON that `vortex --autoplay --report` writes).
// Members a report may leave out are read as absent; a file that cannot be read, is not JSON,
// is not a report or holds a value of the wrong type throws content::ContentError naming the
// file and the JSON pointer of the bad value.
std::vector<LevelRun> ReadReport(const std::filesystem::path& path);
// The same from text; `name` stands for the file in errors and in each run's `source`.
std::vector<LevelRun> ParseReport(std::string_view text, const std::string& name);

}  // namespace vc::balance

#pragma once
// The cities the benchmarks play and load: the four shipped ones from the build tree's content,
// and Downtown grown to 17, 20 and 28 chunks a side, each in a content folder of its own that the
// benchmarks' build makes (world 0 there is the grown Downtown).
#include <string>
#include <vector>

namespace vc::bench {

struct BenchCity {
    std::string name;
    std::string contentDir;
    int world = 0;
};

inline std::vector<BenchCity> BenchCities() {
    const std::string shipped = VC_BUILD_CONTENT_DIR;
    const std::string grown = VC_BENCH_CONTENT_DIR;
    return {{"Downtown", shipped, 0},
            {"Suburb", shipped, 1},
            {"Harbour", shipped, 2},
            {"Oasis", shipped, 3},
            {"Downtown17", grown + "/downtown-17", 0},
            {"Downtown20", grown + "/downtown-20", 0},
            {"Downtown28", grown + "/downtown-28", 0}};
}

}  // namespace vc::bench

// Writes answers of the A/B-test service (and caches before them) to start the fuzzer from:
//   make_remote_config_seeds <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_remote_config_seeds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // A running test: its end lies far in the future. It sets the same rv_level_order key as the
    // expired test and the second config entry, so the seeds contain competing values.
    const std::string test =
        R"({"type":"ABTEST","name":"T1","id":"7","endTs":"2999-01-01T00:00:00.0000000Z","startTs":"2020-01-01T00:00:00Z",)"
        R"("cohort":"B","params":{"rv_level_order":3,"flag":true}})";
    // Ended long ago, and its time carries a +02:00 offset instead of Z, which gives the fuzzer a
    // second time format to mutate.
    const std::string expired =
        R"({"type":"ABTEST","name":"T0","id":"6","endTs":"2001-01-01T00:00:00+02:00","params":{"rv_level_order":1}})";
    // Two entry shapes, a params object and a single param_name with param_value. The text has no
    // brackets of its own; each seed adds them.
    const std::string configs = R"({"type":"CONFIG","name":"pacing","params":{"rv_interstitial_time":45,"x":1}},)"
                                R"({"type":"CONFIG","name":"order","param_name":"rv_level_order","param_value":"2"})";
    // The NUL between cache and answer is appended as a one-character string, because a NUL inside
    // a literal would end its conversion to std::string.
    const std::vector<std::string> seeds = {
        "[]",
        "[" + configs + "]",
        "[" + configs + "," + test + "]",
        R"({"a":)" + test + "}",
        R"([{"type":"CONFIG","name":"n","params":[1,2]},{"type":"ABTEST","name":"T","endTs":5}])",
        R"({"":{}})" + std::string(1, '\0') + "[" + configs + "]",
        "{\"T0\":" + expired + "}" + std::string(1, '\0') + "[" + test + "]",
        "{\"T1\":" + test + "}" + std::string(1, '\0') + "[" + configs + "]",
    };
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // The temporary stream closes at the end of the statement. Binary mode writes the bytes
        // unchanged, including the NUL.
        std::ofstream(folder / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
    }
    std::printf("%zu seeds in %s\n", seeds.size(), folder.string().c_str());
    return 0;
}

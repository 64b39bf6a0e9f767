#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vc::services {

// The text of an A/B-test answer checked as one: a JSON array whose elements are objects with
// a text "type" and a text "name" ("CONFIG" and "ABTEST" entries; any other type is passed on,
// for the game to ignore). The rest of each entry is passed on as written, broken dates too,
// so that the game's handling of them can be tried. Nothing, with the reason, otherwise.
std::optional<std::string> CheckedAnswer(std::string_view text, std::string& error);

// The answer the A/B-test service gives, from the --config file. The file is read again when it
// changes, so a test or a developer can move the service on between two fetches; a broken new
// version keeps the last good answer and says so once.
class AbTestAnswer {
public:
    // No file: every fetch gets an empty array.
    AbTestAnswer() = default;
    // False, with the file and the reason in `error`, when it cannot be used.
    bool Load(const std::filesystem::path& file, std::string& error);
    std::string Current();

private:
    std::mutex mutex_;
    std::filesystem::path file_;
    std::filesystem::file_time_type lastWrite_{};
    std::uintmax_t lastSize_ = 0;
    std::string answer_ = "[]";
};

}  // namespace vc::services

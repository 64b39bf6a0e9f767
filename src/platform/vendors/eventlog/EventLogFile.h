#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine/LogFile.h"

namespace vc::vendors {

// One JSON object per line in a file of the data folder, rotated by size like the game's log,
// so a provider that records events never fills the disk. A file that cannot be written costs
// one warning; later events are dropped.
class EventLogFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = std::uintmax_t{512} << 10;
    static constexpr int kDefaultKeptFiles = 4;

    EventLogFile(std::filesystem::path path, std::uintmax_t maxBytes = kDefaultMaxBytes,
                 int keptFiles = kDefaultKeptFiles);

    // Opens the file on first use. False when the line was not written.
    bool Append(const nlohmann::ordered_json& event);
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    int keptFiles_;
    engine::LogFile file_;
    bool failed_ = false;
};

// Unix seconds of the engine's clock as decimal text, the time stamp every record carries.
std::string UnixSecondsText();

}  // namespace vc::vendors

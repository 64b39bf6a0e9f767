#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vc::engine {

// A log file that never grows without bound: when a line would take it past `maxBytes`, the
// file becomes "<name>.1", the one before that "<name>.2" and so on, and the oldest of the
// `keptFiles` goes. Each line is one append, so a crash leaves whole lines, at worst one cut.
// Not thread-safe by itself; the log serialises its writes.
class LogFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;
    static constexpr int kDefaultKeptFiles = 3;

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Makes the folder when missing and opens the file for appending; false with the reason.
    bool Open(const std::filesystem::path& path, std::uintmax_t maxBytes, int keptFiles, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    // Appends `line` and a newline; false with the reason when the file cannot take it (the
    // file is then closed, so a full disk costs one message, not one per line).
    bool WriteLine(std::string_view line, std::string& error);
    void Close();

private:
    bool Rotate(std::string& error);

    int fd_ = -1;
    std::filesystem::path path_;
    std::uintmax_t maxBytes_ = kDefaultMaxBytes;
    int keptFiles_ = kDefaultKeptFiles;
    std::uintmax_t size_ = 0;
};

}  // namespace vc::engine

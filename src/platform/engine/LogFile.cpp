/*
 * Appends lines to a log file through a raw descriptor and rotates it by size. Open sets the path,
 * the limits and the starting size; WriteLine calls Rotate to shift the files when the next line
 * would not fit. fd_ is -1 whenever nothing is open, and a failed open, rotation or write leaves
 * it so, with the reason in error. Nothing here locks, so callers must take turns.
 */
#include "platform/engine/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vc::engine {
namespace {

// Logs name paths and saves; other users of the machine have no business reading them.
constexpr mode_t kLogFileMode = 0600;

std::filesystem::path Numbered(const std::filesystem::path& path, int n) {
    return path.string() + "." + std::to_string(n);
}

}  // namespace

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const std::filesystem::path& path, std::uintmax_t maxBytes, int keptFiles, std::string& error) {
    Close();
    std::error_code made;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), made);
    if (made) {
        error = "cannot make the folder " + path.parent_path().string() + ": " + made.message();
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A device such as /dev/null opens fine but must not be renamed by Rotate, so only regular
    // files pass.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path.string() + " is not a file";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    maxBytes_ = maxBytes;
    keptFiles_ = keptFiles < 1 ? 1 : keptFiles;
    // Lines are appended, so bytes from earlier runs count towards the limit.
    size_ = static_cast<std::uintmax_t>(info.st_size);
    return true;
}

bool LogFile::WriteLine(std::string_view line, std::string& error) {
    if (fd_ < 0) return false;
    std::string text(line);
    text += '\n';
    // A file already holding something rotates before it passes the limit; an empty one takes
    // even a line longer than the limit, so no line is ever lost to rotation.
    if (size_ > 0 && size_ + text.size() > maxBytes_ && !Rotate(error)) {
        Close();
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from done; an interrupted
        // call is tried again.
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + path_.string() + ": " + std::strerror(errno);
            Close();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    size_ += text.size();
    return true;
}

bool LogFile::Rotate(std::string& error) {
    ::close(fd_);
    fd_ = -1;
    std::error_code ignored;
    // With one file kept, the full file is simply started afresh.
    std::filesystem::remove(keptFiles_ > 1 ? Numbered(path_, keptFiles_ - 1) : path_, ignored);
    // Works from the highest number down so that each rename finds its target free. With three
    // files kept, .2 is removed, .1 becomes .2, then the full file becomes .1.
    for (int n = keptFiles_ - 2; n >= 1; --n) {
        if (std::filesystem::exists(Numbered(path_, n), ignored)) {
            std::filesystem::rename(Numbered(path_, n), Numbered(path_, n + 1), ignored);
        }
    }
    if (keptFiles_ > 1) {
        std::error_code moved;
        std::filesystem::rename(path_, Numbered(path_, 1), moved);
        if (moved) {
            error = "cannot rotate " + path_.string() + ": " + moved.message();
            return false;
        }
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
    if (fd < 0) {
        error = "cannot open " + path_.string() + " after rotating it: " + std::strerror(errno);
        return false;
    }
    fd_ = fd;
    size_ = 0;
    return true;
}

void LogFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vc::engine

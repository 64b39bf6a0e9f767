/*
 * Reads a regular file whole through POSIX calls, into a buffer sized from fstat that doubles if
 * the file turns out longer. A missing file gives no error; other failures set both the error and
 * the exists flag.
 */
#include "platform/voxel/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vc::voxel {
namespace {

// Reads errno, so it has to run before another system call, such as close, can overwrite it.
std::string ErrnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

engine::PrefFileRead ReadFileBytes(const std::filesystem::path& path) {
    engine::PrefFileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            result.exists = true;
            result.error = ErrnoText("cannot open", path);
        }
        return result;
    }
    result.exists = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = ErrnoText("cannot stat", path);
    } else if (!S_ISREG(info.st_mode)) {
        // Opening a directory read-only succeeds, so the type is checked here.
        result.error = "cannot read " + path.string() + ": not a regular file";
    } else {
        // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
        std::size_t done = 0;
        // The spare byte leaves room for the read that returns 0 at the end: 100 bytes take a
        // buffer of 101 and no doubling. It also keeps the size above 0, which doubling could
        // never grow.
        result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        for (;;) {
            if (done == result.bytes.size()) result.bytes.resize(result.bytes.size() * 2);
            const ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                result.error = ErrnoText("cannot read", path);
                result.bytes.clear();
                break;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (result.error.empty()) result.bytes.resize(done);
    }
    ::close(fd);
    return result;
}

}  // namespace vc::voxel

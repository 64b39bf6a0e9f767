#include "platform/engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace vc::engine {
namespace {

std::string ErrnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool FsyncFolder(const std::filesystem::path& folder, std::string& error) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open folder", folder);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) error = ErrnoText("cannot fsync folder", folder);
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string UniqueSuffix() {
    std::random_device device;
    return std::to_string(::getpid()) + "-" + std::to_string(device());
}

// Renames without ever replacing an existing file: renameat2 where the file system has
// it, else a hard link (which fails on an existing name) followed by removing the old name.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return -1;
    // A file system without hard links: check, then rename (one process owns the folder).
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

}  // namespace

namespace {

constexpr std::string_view kAtomicTempMark = ".tmp-";
constexpr std::string_view kStagedTempMark = ".pending-";

// Creates `temp` with the given bits, writes and syncs it; removes it again on any failure.
bool WriteSyncedFile(const std::filesystem::path& temp, const std::vector<unsigned char>& bytes, unsigned mode,
                     std::string& error) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        error = ErrnoText("cannot create", temp);
        return false;
    }
    // The umask may only take bits away; set them exactly in case it was unusual.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    if (!ok) error = ErrnoText("cannot set permissions of", temp);
    if (ok && !WriteAll(fd, bytes)) {
        error = ErrnoText("cannot write", temp);
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        error = ErrnoText("cannot fsync", temp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = ErrnoText("cannot close", temp);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool RenameIntoPlace(const std::filesystem::path& temp, const std::filesystem::path& target, std::string& error) {
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        error = ErrnoText("cannot rename into place", target);
        return false;
    }
    // The new file is in place; a folder that cannot be synced (some file systems refuse)
    // only weakens durability after a power loss, so it is reported, not failed.
    std::string syncError;
    if (!FsyncFolder(target.parent_path(), syncError)) Log::Warning(syncError);
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, const std::vector<unsigned char>& bytes, unsigned mode,
                         std::string& error) {
    const std::filesystem::path temp = target.string() + std::string(kAtomicTempMark) + UniqueSuffix();
    if (!WriteSyncedFile(temp, bytes, mode, error)) return false;
    if (!RenameIntoPlace(temp, target, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> WriteStagedFile(const std::filesystem::path& target,
                                                     const std::vector<unsigned char>& bytes, unsigned mode,
                                                     std::string& error) {
    std::filesystem::path temp = target.string() + std::string(kStagedTempMark) + UniqueSuffix();
    if (!WriteSyncedFile(temp, bytes, mode, error)) return std::nullopt;
    return temp;
}

bool CommitStagedFile(const std::filesystem::path& staged, const std::filesystem::path& target, std::string& error) {
    return RenameIntoPlace(staged, target, error);
}

bool IsTemporaryFileName(std::string_view fileName) {
    return fileName.find(kAtomicTempMark) != std::string_view::npos ||
           fileName.find(kStagedTempMark) != std::string_view::npos;
}

bool IsWritable(const std::filesystem::path& path) {
    // AT_EACCESS: the rights this process acts with (a privileged process that gave up its
    // override is refused like anyone else), and EROFS for a read-only mount.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

FileRead ReadWholeFile(const std::filesystem::path& path) {
    FileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            result.exists = true;
            result.error = ErrnoText("cannot open", path);
        }
        return result;
    }
    result.exists = true;
    // The size is only a hint: a file that grows or shrinks meanwhile, or one without a size
    // (a pipe, a device), is read to its end all the same. One byte over the hint lets the end
    // of a file that kept its size be seen without growing the buffer.
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    std::size_t done = 0;
    result.bytes.resize((sized ? static_cast<std::size_t>(info.st_size) : std::size_t{4095}) + 1);
    for (;;) {
        if (done == result.bytes.size()) result.bytes.resize(result.bytes.size() * 2);
        const ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = ErrnoText("cannot read", path);
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(result.error.empty() ? done : 0);
    ::close(fd);
    return result;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string& error) {
    const std::time_t now = std::chrono::system_clock::to_time_t(Clock::Current().WallNow());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".corrupt-" + stamp;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (RenameNoReplace(path.string(), candidate) == 0) {
            std::string syncError;
            FsyncFolder(path.parent_path(), syncError);
            return std::filesystem::path(candidate);
        }
        if (errno != EEXIST) {
            error = ErrnoText("cannot move aside", path);
            return std::nullopt;
        }
    }
    error = "cannot move aside " + path.string() + ": no free name left";
    return std::nullopt;
}

}  // namespace vc::engine

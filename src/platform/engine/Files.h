#pragma once
// File helpers shared by the whole engine: saves that never leave a half-written file,
// whole-file reads, and setting damaged files aside.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::engine {

// Writes bytes to a temporary file beside the target, fsyncs it, renames it over the
// target and fsyncs the folder, so a crash leaves either the old file or the new one.
// The file is created with the given permission bits. On failure the error text says why
// and no temporary file is left behind (a folder that refuses fsync only logs a warning).
bool WriteFileAtomically(const std::filesystem::path& target, const std::vector<unsigned char>& bytes, unsigned mode,
                         std::string& error);

// The two halves of that write, for a save that must first record the new file elsewhere:
// WriteStagedFile leaves the bytes synced in a temporary file beside the target ("<target>.pending-..."),
// and CommitStagedFile renames it over the target and fsyncs the folder. A failed stage leaves no file.
std::optional<std::filesystem::path> WriteStagedFile(const std::filesystem::path& target,
                                                     const std::vector<unsigned char>& bytes, unsigned mode,
                                                     std::string& error);
bool CommitStagedFile(const std::filesystem::path& staged, const std::filesystem::path& target, std::string& error);

// Whether a file name is one of the temporary names above: what a write killed half-way leaves.
bool IsTemporaryFileName(std::string_view fileName);

// Whether this process may create and replace files in the folder (or write the file), as the
// file system and the process's own rights decide, not only the permission bits.
bool IsWritable(const std::filesystem::path& path);

// Nothing when the file does not exist; otherwise the bytes, or an error text.
struct FileRead {
    bool exists = false;
    std::vector<unsigned char> bytes;
    std::string error;
};
// Reads straight into a buffer of the file's size (world files are megabytes and are read at
// every level load); a file that grows or shrinks meanwhile is still read to its end.
FileRead ReadWholeFile(const std::filesystem::path& path);

// Renames a damaged file to "<name>.corrupt-YYYYMMDD-HHMMSS" (local time), adding "-N" when
// that name is taken; an existing file is never replaced. Returns the new path, or nothing
// with an error text.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string& error);

}  // namespace vc::engine

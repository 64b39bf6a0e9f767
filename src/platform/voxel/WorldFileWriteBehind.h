#pragma once
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace vc::voxel {

// One world file written on a thread of its own while the frames go on. The caller makes the
// bytes; the write behind is the disk's part (a temporary file synced and renamed over the old
// one), so a crash during it leaves the old file or the new one. At most one write is under way:
// starting another, or waiting, first lets the one under way finish.
class WorldFileWriteBehind {
public:
    // How a write ended: its file, and why it failed (empty when it did not).
    struct Outcome {
        std::filesystem::path path;
        std::string error;
    };

    WorldFileWriteBehind() = default;
    WorldFileWriteBehind(const WorldFileWriteBehind&) = delete;
    WorldFileWriteBehind& operator=(const WorldFileWriteBehind&) = delete;
    // Waits for the write under way: the file is never left to a thread that outlives its owner.
    ~WorldFileWriteBehind();

    // Starts writing `bytes` to `path`. The outcome of a write still under way is waited for
    // first and returned; nothing when none was.
    std::vector<Outcome> Start(std::filesystem::path path, std::vector<unsigned char> bytes, unsigned mode);
    // The outcome of the write under way once it has finished, waiting for it; nothing when no
    // write was under way.
    std::vector<Outcome> Wait();
    // The outcome of a write that has finished by now, without waiting; nothing otherwise.
    std::vector<Outcome> Collect();
    bool Busy() const { return pending_.valid(); }

private:
    std::future<Outcome> pending_;
};

}  // namespace vc::voxel

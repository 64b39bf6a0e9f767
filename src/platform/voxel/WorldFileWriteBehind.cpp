/*
 * Runs one file write at a time through std::async. The future `pending_` is the only state: it is
 * valid from Start until the outcome is fetched, and get() makes it invalid again, so each outcome
 * is handed out at most once.
 */
#include "platform/voxel/WorldFileWriteBehind.h"

#include <chrono>
#include <utility>

#include "platform/engine/Files.h"

namespace vc::voxel {

WorldFileWriteBehind::~WorldFileWriteBehind() { Wait(); }

std::vector<WorldFileWriteBehind::Outcome> WorldFileWriteBehind::Start(std::filesystem::path path,
                                                                       std::vector<unsigned char> bytes,
                                                                       unsigned mode) {
    std::vector<Outcome> earlier = Wait();
    // The task owns its path and bytes, so the caller's buffers may go away while it runs.
    pending_ = std::async(std::launch::async, [path = std::move(path), bytes = std::move(bytes), mode] {
        Outcome outcome{path, {}};
        engine::WriteFileAtomically(path, bytes, mode, outcome.error);
        return outcome;
    });
    return earlier;
}

std::vector<WorldFileWriteBehind::Outcome> WorldFileWriteBehind::Wait() {
    if (!pending_.valid()) return {};
    return {pending_.get()};
}

std::vector<WorldFileWriteBehind::Outcome> WorldFileWriteBehind::Collect() {
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return {};
    return {pending_.get()};
}

}  // namespace vc::voxel

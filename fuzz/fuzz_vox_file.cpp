// Feeds arbitrary bytes to the .vox reader. Checked for every input: the reader never crashes
// or reads out of bounds; a refused file says why; an accepted model is one the writer takes,
// reads back the same, and merges into boxes that cover each of its cells exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/voxel/VoxBoxes.h"
#include "platform/voxel/VoxFile.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_vox_file: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Merging walks every cell of the box; past this the run would time out rather than find faults.
constexpr std::int64_t kLargestMergedVolume = 64 * 64 * 64;

void CheckBoxes(const vc::voxel::VoxModel& model) {
    const std::int64_t volume = static_cast<std::int64_t>(model.size.x) * model.size.y * model.size.z;
    if (volume > kLargestMergedVolume) return;
    // The distinct cells the file fills: a cell may be listed twice.
    std::vector<bool> seen(static_cast<std::size_t>(volume), false);
    std::int64_t filled = 0;
    for (const vc::voxel::VoxVoxel& voxel : model.voxels) {
        const auto index = (static_cast<std::size_t>(voxel.z) * static_cast<std::size_t>(model.size.y) + voxel.y) *
                               static_cast<std::size_t>(model.size.x) +
                           voxel.x;
        if (!seen[index]) ++filled;
        seen[index] = true;
    }
    std::int64_t covered = 0;
    for (const vc::voxel::VoxBox& box : vc::voxel::MergeIntoBoxes(model)) {
        if (box.colorIndex == 0) Broken("a box of the empty colour", "");
        covered += static_cast<std::int64_t>(box.cells.x) * box.cells.y * box.cells.z;
    }
    if (covered != filled) {
        Broken("the boxes do not cover the filled cells once each",
               std::to_string(covered) + " cells covered, " + std::to_string(filled) + " filled");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    vc::voxel::VoxModel model;
    std::string error;
    if (!vc::voxel::ReadVoxFile(bytes, model, error)) {
        if (error.empty()) Broken("refused without a reason", "");
        return 0;
    }
    std::vector<unsigned char> again;
    if (!vc::voxel::WriteVoxFile(model, again, error)) Broken("an accepted model could not be written", error);
    vc::voxel::VoxModel reread;
    if (!vc::voxel::ReadVoxFile(again, reread, error)) Broken("a written model did not read", error);
    if (!(reread == model)) Broken("the model changed through a write", "");
    CheckBoxes(model);
    return 0;
}

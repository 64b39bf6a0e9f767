// Writes the shipped voxel models and their index from the code that describes them:
//   vortex-models --out content/models
#include <cstdio>
#include <string>
#include <string_view>

#include "modelgen/ShippedModels.h"
#include "platform/voxel/VoxBoxes.h"

namespace {

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s --out <folder>\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            Usage(argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "vortex-models: unknown option \"%s\"\n", argv[i]);
            return Usage(argv[0]);
        }
    }
    if (out.empty()) return Usage(argv[0]);
    std::string error;
    if (!vc::modelgen::WriteShippedModels(out, error)) {
        std::fprintf(stderr, "vortex-models: %s\n", error.c_str());
        return 1;
    }
    // What each model costs the renderer: the boxes the game draws it with.
    const std::vector<vc::modelgen::ShippedModel> models = vc::modelgen::AllShippedModels();
    for (const vc::modelgen::ShippedModel& model : models) {
        const glm::ivec3 size = model.model.size;
        std::printf("%-14s %3d x %3d x %3d, %5zu voxels, %3zu boxes\n", model.file.c_str(), size.x, size.y, size.z,
                    model.model.voxels.size(), vc::voxel::MergeIntoBoxes(model.model).size());
    }
    std::printf("vortex-models: wrote %zu models and models.json to %s\n", models.size(), out.c_str());
    return 0;
}

/*
 * Gathers the models of all families and writes them to a folder, one voxel file each, plus a JSON
 * index that maps each name to its file, voxel size and colour indices. The index is written last,
 * after every model has been saved.
 */
#include "modelgen/ShippedModels.h"

#include <cctype>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/Files.h"

namespace vc::modelgen {

std::string ModelFileName(const std::string& name) {
    std::string file;
    // std::tolower is undefined for negative values, hence the unsigned cast. "Alien_1" becomes
    // "alien_1.vox", so names differing only in case would share a file.
    for (const char c : name) file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return file + ".vox";
}

std::vector<ShippedModel> AllShippedModels() {
    std::vector<ShippedModel> models;
    // The order here is also the order of the index entries.
    for (auto family : {PeopleModels, AlienModels, RoadVehicleModels, FlyingModels}) {
        for (ShippedModel& model : family()) models.push_back(std::move(model));
    }
    return models;
}

std::string ModelIndexText(const std::vector<ShippedModel>& models) {
    std::string text = "{\n  \"models\": {\n";
    for (std::size_t i = 0; i < models.size(); ++i) {
        const ShippedModel& model = models[i];
        // Doubled braces print as single ones. Names go in unescaped, so they must hold no quotes
        // or backslashes.
        text += fmt::format(R"(    "{}": {{ "file": "{}", "voxelSize": {}, "paint": {}, "skin": {} }}{})", model.name,
                            model.file, model.voxelSize, model.paintIndex, model.skinIndex,
                            i + 1 < models.size() ? ",\n" : "\n");
    }
    text += "  }\n}\n";
    return text;
}

bool WriteShippedModels(const std::filesystem::path& folder, std::string& error) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // A folder that already exists is not an error.
    if (made) {
        error = fmt::format("{}: {}", folder.string(), made.message());
        return false;
    }
    const std::vector<ShippedModel> models = AllShippedModels();
    for (const ShippedModel& model : models) {
        // Stops at the first failure, leaving earlier files written and the index untouched.
        if (!voxel::SaveVoxFile(folder / model.file, model.model, error)) return false;
    }
    const std::string index = ModelIndexText(models);
    std::string why;
    if (!engine::WriteFileAtomically(folder / "models.json", std::vector<unsigned char>(index.begin(), index.end()),
                                     0644, why)) {
        error = fmt::format("{}: {}", (folder / "models.json").string(), why);
        return false;
    }
    return true;
}

}  // namespace vc::modelgen

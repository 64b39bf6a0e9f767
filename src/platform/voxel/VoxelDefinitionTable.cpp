/*
 * Keeps definitions in a vector that only grows, with a map from name to position beside it. Both
 * Add overloads go through the same checks, and the constructor uses them to put the empty
 * definition at index 0 before anything else can be added. Each definition has its own heap
 * allocation, so pointers handed out survive the vector's growth. Dynamic counterparts are
 * ordinary entries, linked with their source in both directions.
 */
#include "platform/voxel/VoxelDefinitionTable.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace vc::voxel {

VoxelDefinitionTable::VoxelDefinitionTable() {
    VoxelDefinition empty;
    empty.name = std::string(kEmptyName);
    empty.renderType = RenderType::Empty;
    empty.doNotSave = true;
    std::string ignored;
    Add(std::move(empty), ignored);
}

VoxelDefinition* VoxelDefinitionTable::Add(VoxelDefinition definition, std::string& error) {
    if (definition.name.empty()) {
        error = "A voxel definition needs a name";
        return nullptr;
    }
    if (byName_.find(std::string_view(definition.name)) != byName_.end()) {
        error = fmt::format("A voxel definition named \"{}\" already exists", definition.name);
        return nullptr;
    }
    if (Count() >= kMaxDefinitions) {
        error = fmt::format("The voxel definition table is full ({} definitions); \"{}\" was not added",
                            kMaxDefinitions, definition.name);
        return nullptr;
    }
    // Read before the push, so the index equals the slot about to be filled; Find, At and Contains
    // rely on that match.
    definition.index = Count();
    auto owned = std::make_unique<VoxelDefinition>(std::move(definition));
    VoxelDefinition* added = owned.get();
    // The name is read through `added` because `definition` has been moved from.
    byName_.emplace(added->name, added->index);
    definitions_.push_back(std::move(owned));
    return added;
}

VoxelDefinition* VoxelDefinitionTable::Add(VoxelDefinition definition) {
    std::string error;
    VoxelDefinition* added = Add(std::move(definition), error);
    if (added == nullptr) engine::Log::Error(error);
    return added;
}

VoxelDefinition* VoxelDefinitionTable::Find(std::string_view name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : definitions_[static_cast<std::size_t>(found->second)].get();
}

VoxelDefinition* VoxelDefinitionTable::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return definitions_[static_cast<std::size_t>(index)].get();
}

bool VoxelDefinitionTable::Contains(const VoxelDefinition* definition) const {
    // Compares addresses, so a copy carrying the same index fails, as does a definition never
    // added, whose index is -1.
    return definition != nullptr && At(definition->index) == definition;
}

VoxelDefinition* VoxelDefinitionTable::GetDynamicDefinition(VoxelDefinition& source,
                                                            std::shared_ptr<const MeshData> model) {
    if (source.isDynamic) return &source;
    // An existing counterpart keeps the model it was made with; `model` is ignored here.
    if (source.dynamicDefinition != nullptr) return source.dynamicDefinition;
    VoxelDefinition counterpart = source;
    counterpart.name = source.name + " (Dynamic)";
    counterpart.renderType = RenderType::Custom;
    counterpart.model = std::move(model);
    counterpart.dynamicDefinition = nullptr;
    counterpart.staticDefinition = &source;
    counterpart.isDynamic = true;
    counterpart.doNotSave = true;
    std::string error;
    VoxelDefinition* added = Add(std::move(counterpart), error);
    if (added == nullptr) {
        engine::Log::Error(fmt::format("No dynamic counterpart for voxel definition \"{}\": {}", source.name, error));
        return nullptr;
    }
    // Linked only once Add has succeeded, so after a refusal a later call tries again.
    source.dynamicDefinition = added;
    return added;
}

}  // namespace vc::voxel

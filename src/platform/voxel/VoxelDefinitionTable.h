#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/voxel/MeshData.h"
#include "platform/voxel/VoxelDefinition.h"

namespace vc::voxel {

// The environment's voxel definitions by index and by name. Index 0 is always the empty
// definition, so a zeroed voxel refers to it. Definitions are never removed: voxels and other
// definitions keep pointers and indices to them.
class VoxelDefinitionTable {
public:
    static constexpr std::string_view kEmptyName = "Empty";
    // Voxels keep their definition's index in 16 bits.
    static constexpr int kMaxDefinitions = 65535;

    VoxelDefinitionTable();
    VoxelDefinitionTable(const VoxelDefinitionTable&) = delete;
    VoxelDefinitionTable& operator=(const VoxelDefinitionTable&) = delete;

    // Adds a definition under its name. An empty or taken name, or a full table, is refused with
    // nothing added and the reason in `error`.
    VoxelDefinition* Add(VoxelDefinition definition, std::string& error);
    // As above, logging the reason instead.
    VoxelDefinition* Add(VoxelDefinition definition);

    VoxelDefinition* Find(std::string_view name) const;
    // Null for an index outside the table.
    VoxelDefinition* At(int index) const;
    int Count() const { return static_cast<int>(definitions_.size()); }
    VoxelDefinition* EmptyDefinition() const { return definitions_.front().get(); }
    // True when the definition is one of this table's.
    bool Contains(const VoxelDefinition* definition) const;

    // The dynamic counterpart of `source`, made the first time it is asked for: a copy named
    // source's name + " (Dynamic)", of the custom-model type with `model` as its model, marked
    // dynamic and not saved, pointing back at `source`. A dynamic definition is its own answer.
    // Null (and a logged error) when the counterpart cannot be added.
    VoxelDefinition* GetDynamicDefinition(VoxelDefinition& source, std::shared_ptr<const MeshData> model);

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };

    std::vector<std::unique_ptr<VoxelDefinition>> definitions_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName_;
};

}  // namespace vc::voxel

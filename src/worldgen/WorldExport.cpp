/*
 * Turns a generated city into the voxel engine's chunks and then into a world file. Materials and
 * definitions are matched by name, so the table must be filled by AddCityDefinitions before
 * ToVoxelChunks looks them up. WriteWorldFile runs the whole chain through EncodeWorldFile, and
 * each stage passes its failure on through `error`.
 */
#include "worldgen/WorldExport.h"

#include "platform/engine/Files.h"
#include "platform/voxel/WorldFileWriter.h"

namespace vc::worldgen {

void AddCityDefinitions(voxel::VoxelDefinitionTable& definitions) {
    // Starts at 1, so material 0 gets no definition.
    for (int i = 1; i < kMaterialCount; ++i) {
        const std::string name(MaterialName(static_cast<Material>(i)));
        // A name already in the table keeps its definition, so calling this twice adds nothing the
        // second time.
        if (definitions.Find(name) != nullptr) continue;
        voxel::VoxelDefinition definition;
        definition.name = name;
        definition.renderType = voxel::RenderType::Opaque;
        definitions.Add(std::move(definition));
    }
}

std::vector<std::unique_ptr<voxel::VoxelChunk>> ToVoxelChunks(const GeneratedCity& city,
                                                              const voxel::VoxelDefinitionTable& definitions) {
    // The definition of each material, looked up once.
    std::vector<const voxel::VoxelDefinition*> byMaterial(static_cast<std::size_t>(kMaterialCount), nullptr);
    // Slot 0 stays null, as does any material the table lacks; the voxel loop below leaves such
    // voxels unwritten.
    for (int i = 1; i < kMaterialCount; ++i) {
        byMaterial[static_cast<std::size_t>(i)] = definitions.Find(MaterialName(static_cast<Material>(i)));
    }
    std::vector<std::unique_ptr<voxel::VoxelChunk>> chunks;
    city.volume.ForEachChunk([&](ChunkCorner corner, const ChunkVoxels& voxels) {
        // Corners are 16 apart, so dividing rounds each onto a distinct cell of the engine's grid.
        const voxel::ChunkCoord coord{corner.x / kChunkSize, corner.y / kChunkSize, corner.z / kChunkSize};
        auto chunk = std::make_unique<voxel::VoxelChunk>(coord);
        chunk->position = glm::dvec3(corner.x, corner.y, corner.z);
        chunk->modified = true;
        int solid = 0;
        // One index serves both arrays, which relies on the city and the engine ordering the
        // voxels of a chunk alike.
        for (std::size_t i = 0; i < voxels.size(); ++i) {
            const CityVoxel& source = voxels[i];
            const voxel::VoxelDefinition* definition = byMaterial[static_cast<std::size_t>(source.material)];
            if (!source.IsSolid() || definition == nullptr) continue;
            voxel::Voxel& target = chunk->voxels[i];
            target.typeIndex = static_cast<std::uint16_t>(definition->index);
            target.hasContent = 1;
            target.opaque = definition->Opacity();
            target.color = voxel::Color32{source.colour.r, source.colour.g, source.colour.b, source.colour.a};
            ++solid;
        }
        // Called after the loop, once the chunk's voxels have their final content.
        chunk->NoteContentChanged();
        // A chunk in which no voxel was written is dropped instead of being saved empty.
        if (solid > 0) chunks.push_back(std::move(chunk));
    });
    return chunks;
}

bool EncodeWorldFile(const GeneratedCity& city, std::vector<unsigned char>& out, std::string& error) {
    voxel::VoxelDefinitionTable definitions;
    AddCityDefinitions(definitions);
    const auto chunks = ToVoxelChunks(city, definitions);
    // The view holds plain pointers, so `chunks` has to stay alive until the writer returns.
    std::vector<const voxel::VoxelChunk*> view;
    view.reserve(chunks.size());
    for (const auto& chunk : chunks) view.push_back(chunk.get());
    voxel::SavedPose pose;
    // The engine's character stands where the first level's tornado starts.
    if (!city.districts.empty()) pose.playerPosition = city.districts.front().tornadoPosition;
    return voxel::WriteWorldFile14(view, definitions, pose, voxel::WorldExtras{}, out, error);
}

bool WriteWorldFile(const std::filesystem::path& path, const GeneratedCity& city, std::string& error) {
    std::vector<unsigned char> bytes;
    // Everything is encoded in memory first, so a failed encoding returns before the target path
    // is touched.
    if (!EncodeWorldFile(city, bytes, error)) return false;
    return engine::WriteFileAtomically(path, bytes, 0644, error);
}

}  // namespace vc::worldgen

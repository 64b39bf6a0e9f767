#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"
#include "worldgen/CityGenerator.h"

namespace vc::worldgen {

// The voxel definitions a generated city uses, as the world's definition list must hold them
// for its files to load: one per material, all opaque cubes so every voxel can be taken and
// turned into a physical voxel.
void AddCityDefinitions(voxel::VoxelDefinitionTable& definitions);

// The city as voxel engine chunks, in the city's chunk order. Each chunk keeps its corner as the
// city placed it, so the ground chunks stand at height 56 as the chunk rules expect.
std::vector<std::unique_ptr<voxel::VoxelChunk>> ToVoxelChunks(const GeneratedCity& city,
                                                              const voxel::VoxelDefinitionTable& definitions);

// The city as the bytes of a version-14 world file written by the voxel engine's writer.
bool EncodeWorldFile(const GeneratedCity& city, std::vector<unsigned char>& out, std::string& error);

// Encodes and writes the world file atomically; on failure `error` says why and any old file stays.
bool WriteWorldFile(const std::filesystem::path& path, const GeneratedCity& city, std::string& error);

}  // namespace vc::worldgen

/*
 * Builds a small, repeatable voxel world and boils its contents down to one 64-bit number, so that
 * a caller can tell whether a load or save altered it. Creating the world registers a fixed set of
 * voxel kinds; the street builder then finds the ones it needs by name, so it expects an
 * environment prepared that way. The digest only reads the chunks and keeps nothing between calls.
 * Because the seed writer and the fuzzer both start from this setup, the kinds named in the seed
 * files also exist in the fuzzed world.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::fuzz {

// One engine with one voxel environment, kept for the whole fuzzing run.
struct FuzzWorld {
    FuzzWorld() {
        engine::Log::SetEchoToStderr(false);
        engineInstance = std::make_unique<engine::Engine>();
        env = engine::GameObject::Create("Voxel Environment")->AddComponent<voxel::VoxelEnvironment>();
        env->enableStatusMessages = false;
        for (const char* name : {"Concrete", "Brick", "Asphalt", "Roof"}) {
            voxel::VoxelDefinition definition;
            definition.name = name;
            env->voxelDefinitions.Add(std::move(definition));
        }
        voxel::VoxelDefinition pane;
        pane.name = "Glass";
        pane.renderType = voxel::RenderType::Transparent;
        // Kept so that the fuzzer can pass it to a load as the fallback kind for names the
        // environment does not know.
        glass = env->voxelDefinitions.Add(std::move(pane));
    }

    std::unique_ptr<engine::Engine> engineInstance;
    voxel::VoxelEnvironment* env = nullptr;
    voxel::VoxelDefinition* glass = nullptr;
};

// A small street: a ground layer and a building with windows, across two chunks.
inline void BuildStreet(voxel::VoxelEnvironment& env, int seed) {
    voxel::VoxelDefinition* concrete = env.voxelDefinitions.Find("Concrete");
    voxel::VoxelDefinition* brick = env.voxelDefinitions.Find("Brick");
    voxel::VoxelDefinition* glass = env.voxelDefinitions.Find("Glass");
    for (int x = 0; x < 24; ++x) {
        for (int z = 0; z < 8; ++z) {
            // The added 0.5 aims at the middle of a cell, away from the boundary between two
            // cells.
            env.SetVoxel(glm::dvec3(x + 0.5, 64.5, z + 0.5), concrete,
                         voxel::Color32{static_cast<std::uint8_t>(100 + seed), 100, 100, 255});
        }
    }
    // Seed 3 gives 4 + 3 = 7 layers, y = 65 to 71; seed 5 wraps back to 4 layers.
    for (int y = 65; y < 65 + 4 + seed % 5; ++y) {
        for (int x = 10; x < 20; ++x) {
            // Windows need y divisible by 3 and x even: at y = 66 the cells x = 10, 12, 14, 16 and
            // 18 are glass, while all of y = 65 is brick.
            const bool window = y % 3 == 0 && x % 2 == 0;
            env.SetVoxel(glm::dvec3(x + 0.5, y + 0.5, 2.5), window ? glass : brick,
                         voxel::Color32{180, static_cast<std::uint8_t>(40 + x), 30, 255});
        }
    }
}

// Folds a world's chunks into one number, to tell whether anything changed.
inline std::uint64_t Digest(voxel::VoxelEnvironment& env) {
    std::uint64_t hash = 1469598103934665603ull;
    // Takes the raw bytes of an object, so only types without padding should be passed; padding
    // may differ between equal values. The unsigned multiplication wraps at 64 bits by design.
    const auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const voxel::VoxelChunk* chunk : env.GetChunks()) {
        const voxel::ChunkCoord coord = chunk->Coord();
        mix(&coord, sizeof coord);
        for (const voxel::Voxel& v : chunk->voxels) {
            // The fields are copied out one by one to keep any padding in the voxel out of the
            // hash. The type index goes in low byte first: 0x0102 becomes 2, then 1.
            const unsigned char fields[] = {static_cast<unsigned char>(v.typeIndex),
                                            static_cast<unsigned char>(v.typeIndex >> 8),
                                            v.hasContent,
                                            v.opaque,
                                            v.color.r,
                                            v.color.g,
                                            v.color.b,
                                            v.color.a,
                                            v.flags};
            mix(fields, sizeof fields);
        }
        // Included so that a load which alters nothing but this flag still counts as a change.
        const unsigned char modified = chunk->modified ? 1 : 0;
        mix(&modified, 1);
        for (const voxel::ChunkLightSource& light : chunk->lightSources) {
            mix(&light.voxelIndex, sizeof light.voxelIndex);
            mix(&light.position, sizeof light.position);
            mix(light.itemDefinition.data(), light.itemDefinition.size());
        }
        for (const voxel::ChunkItem& item : chunk->items) {
            mix(&item.position, sizeof item.position);
            mix(&item.quantity, sizeof item.quantity);
            mix(item.itemDefinition.data(), item.itemDefinition.size());
        }
        for (const voxel::VoxelProperties& properties : chunk->voxelProperties) {
            mix(&properties.voxelIndex, sizeof properties.voxelIndex);
            for (const voxel::VoxelPropertyValue& value : properties.values) {
                mix(&value.id, sizeof value.id);
                mix(&value.value, sizeof value.value);
            }
        }
    }
    return hash;
}

}  // namespace vc::fuzz

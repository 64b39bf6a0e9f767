#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/CameraView.h"
#include "platform/render/ChunkBatches.h"
#include "platform/render/ChunkMeshCache.h"
#include "platform/render/CubeInstance.h"
#include "platform/render/MeshBuffers.h"
#include "platform/render/ShaderProgram.h"

namespace vc::engine {
class Engine;
class GameObject;
class MeshRenderer;
}  // namespace vc::engine

namespace vc::voxel {
class VoxelEnvironment;
}

namespace vc::render {

// The colours of a world's sky: the app reads them from the world in play and hands them in,
// as this layer knows nothing of the game's worlds.
struct SkyColors {
    glm::vec3 zenith{0.35f, 0.6f, 0.95f};
    glm::vec3 horizon{0.8f, 0.9f, 1.0f};
    glm::vec3 fog{0.8f, 0.88f, 0.95f};
};

// What the last frame drew.
struct RenderStats {
    // Chunks drawn, from region batches or on their own.
    int chunks = 0;
    // Chunks drawn on their own (moved, carried, or changed since their region's batch was built)
    // and how many of their meshes were uploaded.
    int looseChunks = 0;
    int chunkUploads = 0;
    // Region batches drawn and rebuilt, and the bytes uploaded for chunks and batches together.
    int batches = 0;
    int batchRebuilds = 0;
    std::size_t uploadBytes = 0;
    // Placeholders, flying voxels, props, vehicles and creatures, as instanced cubes.
    int cubes = 0;
    int grounds = 0;
    int particles = 0;
    int funnels = 0;
    std::int64_t triangles = 0;
    int drawCalls = 0;
};

// Mesh names the scene's renderers use.
inline constexpr const char* kFunnelMeshName = "tornado_funnel";
inline constexpr const char* kDustMeshName = "tornado_dust";
inline constexpr const char* kGroundMeshName = "ground_plane";
// The ground material's texture whose offset places the ground's pattern.
inline constexpr const char* kGroundTextureName = "_MainTex";

// Draws the running engine's scene through the main camera: the sky, chunk meshes, instanced
// cubes for everything built of cubes, both kinds of particles, and the tornado's funnel layers.
// It only reads the scene; the state a frame leaves behind is the same with or without it.
// Needs the GL context it was made under to be current.
class SceneRenderer {
public:
    // Null with the reason when a shader does not build on this driver.
    static std::unique_ptr<SceneRenderer> Create(std::string& error, const BatchSettings& batching = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Render(engine::Engine& engine, const SkyColors& sky, glm::ivec2 viewport);

    const RenderStats& Stats() const { return stats_; }
    const ChunkMeshCache& Chunks() const { return chunks_; }
    const ChunkBatches& Batches() const { return *batches_; }
    // For a system short of memory: drops the GPU copies of chunk meshes and the region batches,
    // which are made again from the voxel world as they are drawn; returns the bytes let go.
    std::size_t ReleaseCaches();

private:
    struct FunnelDraw {
        const engine::MeshRenderer* renderer = nullptr;
        const MeshBuffers* mesh = nullptr;
        glm::mat4 model{1.0f};
        float distance = 0.0f;
    };
    struct GroundDraw {
        glm::mat4 model{1.0f};
        glm::vec4 color{1.0f};
        glm::vec2 textureOffset{0.0f};
    };
    struct Lighting;

    SceneRenderer() = default;
    bool Build(std::string& error, const BatchSettings& batching);
    void Collect(engine::Engine& engine, const CameraView& camera);
    void CollectObject(engine::GameObject& object, const CameraView& camera);
    void DrawSky(const CameraView& camera, const SkyColors& sky);
    void DrawChunks(const CameraView& camera, const Lighting& lighting);
    void DrawCubes(const CameraView& camera, const Lighting& lighting);
    void DrawGrounds(const CameraView& camera, const Lighting& lighting);
    void DrawFunnels(const CameraView& camera, const Lighting& lighting, double time);
    // The baked noise for a layer's cells around and power, made on first use.
    unsigned FunnelNoiseTexture(int period, float power);
    void SetLighting(ShaderProgram& program, const CameraView& camera, const Lighting& lighting);

    ShaderProgram skyProgram_;
    ShaderProgram chunkProgram_;
    ShaderProgram cubeProgram_;
    ShaderProgram funnelProgram_;
    ShaderProgram groundProgram_;
    std::unique_ptr<MeshBuffers> cube_;
    std::unique_ptr<MeshBuffers> funnel_;
    std::unique_ptr<MeshBuffers> dust_;
    unsigned instanceBuffer_ = 0;
    unsigned emptyVertexArray_ = 0;
    struct NoiseTexture {
        int period = 0;
        float power = 0.0f;
        unsigned texture = 0;
    };
    std::vector<NoiseTexture> noiseTextures_;
    ChunkMeshCache chunks_;
    std::unique_ptr<ChunkBatches> batches_;
    std::int64_t frame_ = 0;

    // Gathered from the scene each frame; kept to reuse their memory.
    voxel::VoxelEnvironment* environment_ = nullptr;
    std::vector<engine::GameObject*> objects_;
    std::vector<CubeInstance> instances_;
    std::vector<FunnelDraw> funnels_;
    std::vector<GroundDraw> grounds_;
    std::vector<voxel::VoxelChunk*> chunkList_;
    std::vector<const voxel::VoxelChunk*> looseChunks_;
    RenderStats stats_;
};

}  // namespace vc::render

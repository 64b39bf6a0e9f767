// Drawing the game at the phone's shape (720 x 1280) through Mesa offscreen: the whole first
// city in view from above, the same while a few chunks change every frame (as they do while the
// tornado eats), and the game's own camera once play has started. Frames per second, the
// triangles and draw calls a frame takes, and what it uploads. Without a GL 3.3 core context the
// benchmarks say so and skip.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "StartedGame.h"
#include "game/core/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/WorldAssets.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Random.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"

namespace {

namespace fs = std::filesystem;

// The phone's picture in pixels.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr float kAspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);

// The game as `vortex` runs it, in an offscreen window, played until the level has started and
// its chunks are built.
struct DrawnGame {
    explicit DrawnGame(const vc::render::BatchSettings& batching = {}) {
        vc::engine::Log::SetEchoToStderr(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        vc::render::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        window = vc::render::Window::Open(options, error);
        if (!window) return;
        renderer = vc::render::SceneRenderer::Create(error, batching);
        if (!renderer) return;

        started = std::make_unique<vc::bench::StartedGame>("vc-render-bench", 5);
        engine = &started->Engine();
        env = engine->Scenes().FindObjectOfType<vc::voxel::VoxelEnvironment>();
        if (env == nullptr) {
            error = "the game did not start";
            return;
        }
        env->FlushRefreshRequests();
        if (const auto* levels = engine->Scenes().FindObjectOfType<vc::game::LevelManager>()) {
            sky.zenith = levels->currentWorld.skyBoxMaterial.zenithColor;
            sky.horizon = levels->currentWorld.skyBoxMaterial.horizonColor;
            sky.fog = levels->currentWorld.skyBoxMaterial.fogColor;
        }
    }
    ~DrawnGame() {
        renderer.reset();
        window.reset();
        started.reset();
    }

    bool Ready() const { return window && renderer && env != nullptr; }

    // Lifts the main camera to where every chunk of the city is inside the picture.
    void ViewWholeCity() {
        glm::vec3 low(std::numeric_limits<float>::max());
        glm::vec3 high(std::numeric_limits<float>::lowest());
        for (const vc::voxel::VoxelChunk* chunk : env->GetChunks()) {
            if (chunk->mesh.Empty() || !chunk->gameObject) continue;
            const glm::vec3 centre = chunk->gameObject->transform().Position();
            low = glm::min(low, centre - 8.0f);
            high = glm::max(high, centre + 8.0f);
        }
        vc::engine::Camera* camera = vc::engine::Camera::main();
        const glm::vec3 middle = (low + high) * 0.5f;
        const float reach = glm::length(high - low) * 0.5f;
        // Far enough that the city's bounding sphere fits the narrow (horizontal) field of view,
        // and no fog or visible-distance limit hides any of it.
        const float distance = reach / std::sin(glm::radians(camera->fieldOfView * 0.5f * kAspect));
        camera->transform().SetPosition(middle + glm::normalize(glm::vec3(0.0f, 1.0f, -0.6f)) * distance);
        camera->transform().LookAt(middle);
        camera->farClipPlane = distance * 3.0f;
        env->SetFogDistance(0.0f);
        env->SetVisibleChunksDistance(64);
    }

    std::string error;
    std::unique_ptr<vc::render::Window> window;
    std::unique_ptr<vc::render::SceneRenderer> renderer;
    std::unique_ptr<vc::bench::StartedGame> started;
    vc::engine::Engine* engine = nullptr;
    vc::voxel::VoxelEnvironment* env = nullptr;
    vc::render::SkyColors sky;
};

// How the frames follow each other.
enum class Pacing {
    // Each frame counts once the GPU (here the CPU rasteriser) has finished it: its drawing calls
    // and its rasterising add up.
    Finished,
    // As the window paces them: the swap's fences let the next frame's calls overlap the last
    // one's rasterising, at most two frames in flight.
    Window,
};

// With VC_BENCH_SHOTS=FOLDER set, each benchmark leaves its last frame there as NAME.png, to
// see what the figures were measured on.
// `everyFrame` runs before each frame is drawn, inside the timing.
template <class BeforeFrame>
void DrawFrames(benchmark::State& state, DrawnGame& game, const char* name, BeforeFrame everyFrame,
                Pacing pacing = Pacing::Finished) {
    // The figures are for the phone's picture, not for whatever size the driver gave.
    if (const glm::ivec2 size = game.window->DrawableSize(); size != glm::ivec2(kWidth, kHeight)) {
        state.SkipWithError(("the picture is " + std::to_string(size.x) + " x " + std::to_string(size.y) + ", not " +
                             std::to_string(kWidth) + " x " + std::to_string(kHeight))
                                .c_str());
        return;
    }
    // One frame first, outside the timing: the first upload of every batch is start-up, not play.
    game.renderer->Render(*game.engine, game.sky, game.window->DrawableSize());
    glFinish();
    double uploadedBytes = 0.0;
    double rebuilds = 0.0;
    for (auto _ : state) {
        everyFrame();
        game.renderer->Render(*game.engine, game.sky, game.window->DrawableSize());
        uploadedBytes += static_cast<double>(game.renderer->Stats().uploadBytes);
        rebuilds += game.renderer->Stats().batchRebuilds;
        if (pacing == Pacing::Finished) glFinish();
        game.window->Swap();
    }
    // Outside the timing: at most the last two frames' rasterising, against a hundred or more timed.
    glFinish();
    if (const char* shots = std::getenv("VC_BENCH_SHOTS")) {
        // Drawn once more: the back buffer after a swap holds nothing defined.
        game.renderer->Render(*game.engine, game.sky, game.window->DrawableSize());
        std::string error;
        if (!vc::render::Screenshot(fs::path(shots) / (std::string(name) + ".png"), game.window->DrawableSize(),
                                    error)) {
            state.SkipWithError(("the frame could not be saved: " + error).c_str());
        }
    }
    const vc::render::RenderStats& stats = game.renderer->Stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // llvmpipe's rasteriser threads as asked (LP_NUM_THREADS); 0 when not set: all the machine has.
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = threads != nullptr ? std::atof(threads) : 0.0;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["chunks"] = stats.chunks;
    state.counters["cubes"] = stats.cubes;
    state.counters["particles"] = stats.particles;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["batches"] = stats.batches;
    state.counters["loose_chunks"] = stats.looseChunks;
    const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["upload_kb_per_frame"] = uploadedBytes / frames / 1024.0;
    state.counters["rebuilds_per_frame"] = rebuilds / frames;
    const vc::render::ChunkBatches& batches = game.renderer->Batches();
    state.counters["merged_batches"] = batches.FrameStats().merged;
    state.counters["batch_kb"] = static_cast<double>(batches.GpuBytes()) / 1024.0;
    state.counters["member_quads"] = static_cast<double>(batches.MemberQuads());
    state.counters["merged_quads"] = static_cast<double>(batches.MergedQuads());
}

void DrawFrames(benchmark::State& state, DrawnGame& game, const char* name) {
    DrawFrames(state, game, name, [] {});
}

// Chunks spread over the city, each with one voxel on its surface that is taken and put back
// frame after frame: every frame refreshes their meshes, as the tornado's bites do.
struct ChangingChunks {
    struct Change {
        vc::voxel::VoxelChunk* chunk = nullptr;
        int index = 0;
        const vc::voxel::VoxelDefinition* definition = nullptr;
        vc::voxel::Color32 color;
    };

    ChangingChunks(vc::voxel::VoxelEnvironment& environment, int count) : env(environment) {
        std::vector<vc::voxel::VoxelChunk*> meshed;
        for (vc::voxel::VoxelChunk* chunk : env.GetChunks()) {
            if (!chunk->mesh.Empty()) meshed.push_back(chunk);
        }
        for (int i = 0; i < count && !meshed.empty(); ++i) {
            vc::voxel::VoxelChunk* chunk =
                meshed[meshed.size() * static_cast<std::size_t>(2 * i + 1) / static_cast<std::size_t>(2 * count)];
            // The highest voxel of the chunk: a roof or a building's top, open to the sky.
            for (int index = vc::voxel::kChunkVoxelCount - 1; index >= 0; --index) {
                const vc::voxel::Voxel& voxel = chunk->At(index);
                if (voxel.IsEmpty()) continue;
                changes.push_back({chunk, index, env.voxelDefinitions.At(voxel.typeIndex), voxel.color});
                break;
            }
        }
    }
    void Step() {
        for (const Change& change : changes) {
            if (present) {
                env.ClearVoxel(change.chunk, change.index);
            } else {
                env.SetVoxel(change.chunk, change.index, change.definition, change.color);
            }
        }
        present = !present;
        env.FlushRefreshRequests();
    }

    vc::voxel::VoxelEnvironment& env;
    std::vector<Change> changes;
    bool present = true;
};

// Argument: 1 draws regions from their quads merged across chunk borders, 0 per chunk only.
void BM_RenderWholeCity(benchmark::State& state) {
    vc::render::BatchSettings batching;
    batching.mergeAcrossChunks = state.range(0) != 0;
    DrawnGame game(batching);
    if (!game.Ready()) {
        state.SkipWithError(("no picture: " + game.error).c_str());
        return;
    }
    game.ViewWholeCity();
    DrawFrames(state, game, "whole_city");
}
BENCHMARK(BM_RenderWholeCity)
    ->ArgName("merge")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The same with the frames paced as the window paces them.
void BM_RenderWholeCityPacedAsTheWindow(benchmark::State& state) {
    DrawnGame game;
    if (!game.Ready()) {
        state.SkipWithError(("no picture: " + game.error).c_str());
        return;
    }
    game.ViewWholeCity();
    DrawFrames(
        state, game, "whole_city_paced", [] {}, Pacing::Window);
}
BENCHMARK(BM_RenderWholeCityPacedAsTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Argument 0: chunks changed each frame; argument 1: frames a changed region waits before its
// batch is rebuilt (0 rebuilds it in the frame of every change).
void BM_RenderWholeCityWhileChunksChange(benchmark::State& state) {
    vc::render::BatchSettings batching;
    batching.settleFrames = static_cast<int>(state.range(1));
    batching.maxStaleFrames = std::max(batching.maxStaleFrames, batching.settleFrames);
    DrawnGame game(batching);
    if (!game.Ready()) {
        state.SkipWithError(("no picture: " + game.error).c_str());
        return;
    }
    game.ViewWholeCity();
    ChangingChunks changing(*game.env, static_cast<int>(state.range(0)));
    DrawFrames(state, game, "whole_city_changing", [&] { changing.Step(); });
    state.counters["changed_chunks"] = static_cast<double>(changing.changes.size());
}
BENCHMARK(BM_RenderWholeCityWhileChunksChange)
    ->ArgNames({"chunks", "settle"})
    ->Args({4, vc::render::BatchSettings{}.settleFrames})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Every region of the city rebuilt from its chunks' meshes and uploaded, as a changed region is
// once it has settled: the time per region is what a rebuild costs a frame.
void BM_RebuildCityRegions(benchmark::State& state) {
    vc::render::BatchSettings batching;
    batching.mergeAcrossChunks = state.range(0) != 0;
    DrawnGame game(batching);
    if (!game.Ready()) {
        state.SkipWithError(("no picture: " + game.error).c_str());
        return;
    }
    game.ViewWholeCity();
    game.renderer->Render(*game.engine, game.sky, game.window->DrawableSize());
    vc::render::ChunkBatches batches(batching);
    const vc::engine::Camera* camera = vc::engine::Camera::main();
    const vc::render::CameraView view = vc::render::MakeCameraView(camera, kAspect);
    const vc::render::Frustum frustum = vc::render::MakeFrustum(view.ViewProjection());
    const std::vector<vc::voxel::VoxelChunk*> chunks = game.env->GetChunks();
    std::vector<const vc::voxel::VoxelChunk*> loose;
    std::int64_t frame = 0;
    int regions = 0;
    for (auto _ : state) {
        batches.Clear();
        loose.clear();
        batches.Prepare(*game.env, chunks, view, frustum, frame++, loose);
        regions = batches.FrameStats().rebuilds;
        glFinish();
    }
    state.counters["regions"] = regions;
    state.counters["ms_per_region"] = benchmark::Counter(static_cast<double>(state.iterations()) * regions * 1.0e-3,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["batch_kb"] = static_cast<double>(batches.GpuBytes()) / 1024.0;
}
BENCHMARK(BM_RebuildCityRegions)->ArgName("merge")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderGameCamera(benchmark::State& state) {
    DrawnGame game;
    if (!game.Ready()) {
        state.SkipWithError(("no picture: " + game.error).c_str());
        return;
    }
    DrawFrames(state, game, "game_camera");
}
BENCHMARK(BM_RenderGameCamera)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The game's camera with the frames paced as the window paces them: what the real window's frame
// rate follows (the slower of the drawing calls and the rasterising).
void BM_RenderGameCameraPacedAsTheWindow(benchmark::State& state) {
    DrawnGame game;
    if (!game.Ready()) {
        state.SkipWithError(("no picture: " + game.error).c_str());
        return;
    }
    DrawFrames(
        state, game, "game_camera_paced", [] {}, Pacing::Window);
}
BENCHMARK(BM_RenderGameCameraPacedAsTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

// The tornado seen from the side, close enough that its outer layer spans the picture's width
// at mid-height: every pixel there runs the funnel shader once per layer, so this follows what
// the funnel costs the fragment stage.
void BM_RenderTornadoFillingPicture(benchmark::State& state) {
    DrawnGame game;
    if (!game.Ready()) {
        state.SkipWithError(("no picture: " + game.error).c_str());
        return;
    }
    std::vector<vc::engine::GameObject*> objects;
    game.engine->Scenes().CollectObjects(objects);
    glm::vec3 foot(0.0f);
    float radius = 0.0f;
    float height = 0.0f;
    for (vc::engine::GameObject* object : objects) {
        const auto* mesh = object->GetComponent<vc::engine::MeshRenderer>();
        if (mesh == nullptr || mesh->meshName != vc::render::kFunnelMeshName || !object->ActiveInHierarchy()) continue;
        const glm::vec3 scale = object->transform().LossyScale();
        if (scale.x <= radius) continue;
        radius = scale.x;
        height = scale.y;
        foot = object->transform().Position();
    }
    if (radius <= 0.0f) {
        state.SkipWithError("the scene has no funnel");
        return;
    }
    vc::engine::Camera* camera = vc::engine::Camera::main();
    const float halfWidth = std::atan(std::tan(glm::radians(camera->fieldOfView * 0.5f)) * kAspect);
    // The funnel's outline at mid-height is close to half its top radius.
    const float distance = radius * 0.45f / std::tan(halfWidth);
    const glm::vec3 middle = foot + glm::vec3(0.0f, height * 0.5f, 0.0f);
    camera->transform().SetPosition(middle + glm::vec3(0.0f, 0.0f, -distance));
    camera->transform().LookAt(middle);
    DrawFrames(state, game, "tornado_filling_picture");
    state.counters["funnels"] = game.renderer->Stats().funnels;
}
BENCHMARK(BM_RenderTornadoFillingPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

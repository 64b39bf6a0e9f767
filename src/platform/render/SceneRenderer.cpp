/*
 * Draws one frame of the scene with OpenGL. Render first has Collect walk the engine's objects and
 * sort what is shown into per-frame lists, then issues one pass per kind: voxel chunks, instanced
 * cubes, grounds, sky and last the blended funnels. The passes share the camera view, the Lighting
 * values worked out once per frame and the running stats_, and a pass that changes GL state for
 * itself puts it back for the next. GPU copies of chunks and noise textures outlive the frame,
 * aged by frame_ or limited in number. Create has to succeed before anything else is called, and a
 * GL context must be current throughout.
 */
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/BoxModel.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/render/ChunkShader.h"
#include "platform/render/DriverLeakScope.h"
#include "platform/render/FunnelNoise.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/Shapes.h"
#include "platform/voxel/CubeFaces.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::render {

// The light and fog values of one frame, worked out in Render and handed by SetLighting to each
// program that shades geometry, so chunks, cubes, grounds and funnels agree.
struct SceneRenderer::Lighting {
    glm::vec3 sunDirection;
    glm::vec3 sunColor;
    glm::vec3 skyAmbient;
    glm::vec3 groundAmbient;
    glm::vec3 fogColor;
    // Both distances stay 0 when the scene has no environment or its fog distance is not positive.
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

namespace {

// The ground surface reaches past the farthest fog, so the city never stands at a visible edge.
constexpr float kGroundSize = 4000.0f;
// World units one repeat of the ground's pattern spans: a level's texture offset of 0.25 moves
// it by a quarter of this.
constexpr float kGroundTileSize = 32.0f;
// A loose chunk's GPU copy is dropped after this many frames unused: its region's batch has it.
constexpr int kLooseCopyIdleFrames = 120;
// Half the diagonal of a 16-voxel chunk: the sphere that holds any chunk for culling.
const float kChunkRadius = 8.0f * std::sqrt(3.0f);
// Fog starts thinning the view at this share of the fog distance.
constexpr float kFogStartShare = 0.45f;
// What a full tap intensity tints the funnel towards.
constexpr glm::vec3 kFeverColor{1.0f, 0.32f, 0.16f};
// Noise textures kept at most; a material that keeps changing its noise starts over past this.
constexpr std::size_t kMaxNoiseTextures = 16;
// Half the width of the funnel's dissolving edge, in noise values.
constexpr float kDissolveSoftness = 0.08f;

glm::u8vec4 ToBytes(const glm::vec4& color) {
    const glm::vec4 clamped = glm::clamp(color, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
    return glm::u8vec4(clamped);
}

// Builds translation times rotation times scale, so a particle is sized about its own centre, then
// turned, then placed. The quaternion is skipped for a rotation of exactly zero, which leaves the
// same matrix for less work.
glm::mat4 ParticleMatrix(const glm::vec3& position, const glm::vec3& rotation, float size) {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), position);
    if (rotation != glm::vec3(0.0f)) model *= glm::mat4_cast(engine::EulerToQuat(rotation));
    return glm::scale(model, glm::vec3(size));
}

// Something on its way to being destroyed counts as hidden too, not just what is already gone or
// switched off.
bool IsShown(const engine::Component& component) {
    return !component.IsDestroyed() && !component.IsBeingDestroyed() && component.IsActiveAndEnabled();
}

}  // namespace

// Returns null when a shader program fails to build, with the reason left to that program's Build
// through `error`. The half-built renderer is then destroyed by its unique_ptr, so the destructor
// has to cope with GL names that were never generated.
std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error, const BatchSettings& batching) {
    std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
    if (!renderer->Build(error, batching)) return nullptr;
    return renderer;
}

// Needs the GL context still current. The names are tested against 0 because a Build that stops at
// a shader never reaches the glGen calls.
SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVertexArray_ != 0) glDeleteVertexArrays(1, &emptyVertexArray_);
    for (const NoiseTexture& noise : noiseTextures_) glDeleteTextures(1, &noise.texture);
}

// Compiles the programs first and stops at the first failure, before any mesh or buffer is made.
// The other methods use batches_ and the three meshes without testing them, so they may run only
// after this has returned true.
bool SceneRenderer::Build(std::string& error, const BatchSettings& batching) {
    const ShaderDialect dialect = CurrentShaderDialect();
    if (!skyProgram_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, dialect, error)) return false;
    if (!chunkProgram_.Build("chunk", shaders::ChunkVertexSource(), shaders::kLitFragment, dialect, error)) {
        return false;
    }
    if (!cubeProgram_.Build("cube", shaders::kCubeVertex, shaders::kCubeFragment, dialect, error)) return false;
    if (!funnelProgram_.Build("funnel", shaders::kFunnelVertex, shaders::kFunnelFragment, dialect, error)) return false;
    if (!groundProgram_.Build("ground", shaders::kGroundVertex, shaders::kGroundFragment, dialect, error)) return false;
    batches_ = std::make_unique<ChunkBatches>(batching);

    glGenBuffers(1, &instanceBuffer_);
    // Holds no attributes: the sky and the grounds are drawn without vertex buffers, yet a core
    // profile context refuses to draw with no vertex array bound.
    glGenVertexArrays(1, &emptyVertexArray_);
    cube_ = std::make_unique<MeshBuffers>();
    cube_->Upload(voxel::CubeMesh(voxel::Color32{}));
    // The buffer name must have been generated by now. DrawCubes later refills the same buffer
    // object, so this attachment holds for the renderer's whole life.
    cube_->AttachInstances(instanceBuffer_);
    funnel_ = std::make_unique<MeshBuffers>();
    funnel_->Upload(Funnel(48, 24));
    dust_ = std::make_unique<MeshBuffers>();
    dust_->Upload(DustSkirt(48, 6));

    // One throwaway draw does the driver's first-draw set-up here, inside the leak scope.
    {
        DriverLeakScope driverSetup;
        skyProgram_.Use();
        glBindVertexArray(emptyVertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Waits until the driver has really carried out the draw; otherwise part of the set-up
        // could happen after the scope has closed.
        glFinish();
        glBindVertexArray(0);
    }
    return true;
}

// Draws a whole frame into the current framebuffer. An empty viewport returns at once with zeroed
// stats, which also keeps the aspect ratio below from dividing by zero.
void SceneRenderer::Render(engine::Engine& engine, const SkyColors& sky, glm::ivec2 viewport) {
    stats_ = RenderStats{};
    if (viewport.x <= 0 || viewport.y <= 0) return;
    // Counted only for frames that are drawn, so chunk copies do not age while the viewport is
    // empty.
    ++frame_;
    const CameraView camera =
        MakeCameraView(engine::Camera::main(), static_cast<float>(viewport.x) / static_cast<float>(viewport.y));
    // Must run before the lighting is set up, since it finds the environment_ that the fog
    // distance comes from.
    Collect(engine, camera);

    Lighting lighting{};
    lighting.sunDirection = glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));
    lighting.sunColor = glm::vec3(0.62f);
    // Mixes the zenith halfway to white and then halves it: a channel of 0.2 becomes 0.6 and then
    // 0.3. The sky thus tints the ambient light without ever taking it below a quarter in a
    // channel that is not negative.
    lighting.skyAmbient = glm::mix(sky.zenith, glm::vec3(1.0f), 0.5f) * 0.5f;
    lighting.groundAmbient = glm::vec3(0.24f);
    lighting.fogColor = sky.fog;
    if (environment_ != nullptr && environment_->FogDistance() > 0.0f) {
        lighting.fogEnd = environment_->FogDistance();
        // A fog distance of 200 starts the fog at 90.
        lighting.fogStart = lighting.fogEnd * kFogStartShare;
    }

    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so writing must be on here or the depth buffer would keep the
    // last frame's values.
    glDepthMask(GL_TRUE);
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The view flips handedness (see CameraView), so faces wound counter-clockwise from outside
    // reach the screen clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    DrawChunks(camera, lighting);
    DrawCubes(camera, lighting);
    // Last of the solid things: most of the ground lies behind them and is never shaded.
    DrawGrounds(camera, lighting);
    // Then the sky, only where nothing stands in front of it.
    DrawSky(camera, sky);
    // Funnels come last because blending needs the finished colours behind them, the sky included,
    // and the depth of the solid things that may hide them.
    DrawFunnels(camera, lighting, engine.GetTime().time);
    glBindVertexArray(0);
}

// Rebuilds the per-frame lists from scratch; clearing the vectors keeps their capacity for the
// next frame. environment_ and the renderer pointers in funnels_ are borrowed from the engine's
// objects, so they hold only while those objects live, and the draw passes use them within the
// same Render.
void SceneRenderer::Collect(engine::Engine& engine, const CameraView& camera) {
    environment_ = nullptr;
    instances_.clear();
    funnels_.clear();
    grounds_.clear();
    objects_.clear();
    engine.Scenes().CollectObjects(objects_);
    for (engine::GameObject* object : objects_) {
        if (object->IsDestroyed() || object->IsBeingDestroyed() || !object->ActiveInHierarchy()) continue;
        CollectObject(*object, camera);
    }
    // Far layers first, so each blends over the ones behind it. The layers of one tornado share
    // their foot: the nearest point of a wider one is nearer, so the outer shells come last.
    std::stable_sort(funnels_.begin(), funnels_.end(),
                     [](const FunnelDraw& a, const FunnelDraw& b) { return a.distance > b.distance; });
}

// Sorts each shown component of one object into the list its pass reads. An object may carry
// several components and add to several lists.
void SceneRenderer::CollectObject(engine::GameObject& object, const CameraView& camera) {
    const int count = object.ComponentCount();
    for (int i = 0; i < count; ++i) {
        engine::Component* component = object.ComponentAt(i);
        if (component == nullptr || !IsShown(*component)) continue;
        if (auto* renderer = dynamic_cast<engine::MeshRenderer*>(component)) {
            const glm::mat4 world = object.transform().LocalToWorldMatrix();
            if (renderer->meshName == kFunnelMeshName || renderer->meshName == kDustMeshName) {
                const MeshBuffers* mesh = renderer->meshName == kDustMeshName ? dust_.get() : funnel_.get();
                // The first column's length is the world scale along x, taken as the funnel's
                // radius. Two shells with their foot 100 units away and scales of 10 and 30 get
                // distances 90 and 70, so the sort draws the narrow one first and the wide one
                // over it. A camera inside the radius gives a negative distance, which still sorts
                // correctly.
                const float reach = glm::length(glm::vec3(world[0]));
                funnels_.push_back(
                    {renderer, mesh, world, glm::distance(glm::vec3(world[3]), camera.position) - reach});
            } else if (renderer->meshName == kGroundMeshName) {
                // Colour and texture offset are copied here, so DrawGrounds needs no access to the
                // material. The second argument of GetColor is the colour for a material without
                // one.
                const engine::Material& material = renderer->material();
                grounds_.push_back({world, material.GetColor("_Color", {0.36f, 0.42f, 0.33f, 1.0f}),
                                    material.GetTextureOffset(kGroundTextureName)});
            } else {
                // "voxel_cube" and models of voxel definitions alike: a voxel-sized cube in the voxel's colour.
                instances_.push_back({world, ToBytes(renderer->material().GetColor("_Color"))});
            }
        } else if (auto* box = dynamic_cast<engine::BoxModel*>(component)) {
            // The offset is applied before the size, so it is measured in the object's own units
            // and does not grow with the box.
            glm::mat4 model = glm::translate(object.transform().LocalToWorldMatrix(), box->offset);
            instances_.push_back({glm::scale(model, box->size), ToBytes(box->color)});
        } else if (auto* particles = dynamic_cast<engine::ParticleSystem*>(component)) {
            const auto positions = particles->Positions();
            const auto rotations = particles->Rotations();
            const auto colors = particles->Colors();
            const auto sizes = particles->Sizes();
            // The four arrays run in parallel, and the others must be at least as long as the
            // positions. The positions go into the matrix as they are, without the object's
            // transform, so they have to be in scene space already.
            for (std::size_t p = 0; p < positions.size(); ++p) {
                instances_.push_back({ParticleMatrix(positions[p], rotations[p], sizes[p]), colors[p]});
            }
            // Particles share instances_ with the cubes; this count lets DrawCubes tell the two
            // apart in the stats.
            stats_.particles += static_cast<int>(positions.size());
        } else if (auto* environment = dynamic_cast<voxel::VoxelEnvironment*>(component)) {
            // The first environment found wins; further ones in the scene are ignored for chunks
            // and fog alike.
            if (environment_ == nullptr) environment_ = environment;
        }
    }
}

// Sets the uniforms the lit programs have in common. Callers make the program current first and
// add their own uniforms afterwards; a uniform added here has to suit the chunk, cube, ground and
// funnel programs.
void SceneRenderer::SetLighting(ShaderProgram& program, const CameraView& camera, const Lighting& lighting) {
    program.Set("uViewProjection", camera.ViewProjection());
    program.Set("uCameraPosition", camera.position);
    program.Set("uSunDirection", lighting.sunDirection);
    program.Set("uSunColor", lighting.sunColor);
    program.Set("uSkyAmbient", lighting.skyAmbient);
    program.Set("uGroundAmbient", lighting.groundAmbient);
    program.Set("uFogColor", lighting.fogColor);
    program.Set("uFogStart", lighting.fogStart);
    program.Set("uFogEnd", lighting.fogEnd);
}

void SceneRenderer::DrawSky(const CameraView& camera, const SkyColors& sky) {
    // The depth buffer was cleared to 1, the far plane. GL_LEQUAL lets a sky lying exactly there
    // pass where nothing was drawn, while GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyProgram_.Use();
    // The inverse leads from screen positions back to scene space, so a view direction can be
    // found for each pixel without any sky geometry.
    skyProgram_.Set("uInverseViewProjection", glm::inverse(camera.ViewProjection()));
    skyProgram_.Set("uZenithColor", sky.zenith);
    skyProgram_.Set("uHorizonColor", sky.horizon);
    skyProgram_.Set("uFogColor", sky.fog);
    glBindVertexArray(emptyVertexArray_);
    // Three vertices without a buffer, one triangle in all.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    stats_.triangles += 1;
    // Puts back the state the solid passes use; the funnels rely on the GL_LESS test set here.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// Frees the GPU copies of chunks, loose and batched, and returns the bytes they held, which is why
// the sum is taken first. The noise textures are neither freed nor counted. Chunks drawn later are
// uploaded again.
std::size_t SceneRenderer::ReleaseCaches() {
    const std::size_t bytes = chunks_.GpuBytes() + batches_->GpuBytes();
    // Every copy was last used at or before the frame just drawn.
    chunks_.DropIdle(frame_ + 1, 0);
    batches_->Clear();
    return bytes;
}

// Draws the chunks in batches where it can and the rest one by one. The clean-up of old copies
// comes before the environment test, so it goes on in scenes that have no environment.
void SceneRenderer::DrawChunks(const CameraView& camera, const Lighting& lighting) {
    // Both counters run on from frame to frame, so the frame's share is the difference taken at
    // the end.
    const int uploadsBefore = chunks_.Uploads();
    const std::size_t bytesBefore = chunks_.UploadedBytes();
    chunks_.DropDeadChunks();
    chunks_.DropIdle(frame_, kLooseCopyIdleFrames);
    if (environment_ == nullptr) {
        batches_->Clear();
        return;
    }
    chunkProgram_.Use();
    SetLighting(chunkProgram_, camera, lighting);
    const Frustum frustum = MakeFrustum(camera.ViewProjection());
    chunkList_ = environment_->GetChunks();
    looseChunks_.clear();
    // Sorts the chunks between the batches and looseChunks_; the loose ones are drawn one at a
    // time below. The list is cleared beforehand so that none of the last frame's chunks is left
    // in it.
    batches_->Prepare(*environment_, chunkList_, camera, frustum, frame_, looseChunks_);
    batches_->Draw(chunkProgram_);
    const BatchFrameStats& batched = batches_->FrameStats();
    stats_.chunks += batched.chunks;
    stats_.batches = batched.drawn;
    stats_.batchRebuilds = batched.rebuilds;
    stats_.drawCalls += batched.drawCalls;
    stats_.triangles += batched.triangles;

    // The distance test works in the environment's world coordinates, in double precision, whereas
    // the frustum test below works in scene space.
    const glm::dvec3 viewer = environment_->SceneToWorld(glm::dvec3(camera.position));
    for (const voxel::VoxelChunk* chunk : looseChunks_) {
        const engine::GameObject* object = chunk->gameObject.Get();
        if (!environment_->IsChunkInVisibleDistance(*chunk, viewer)) continue;
        const glm::mat4 model = object->transform().LocalToWorldMatrix();
        const glm::vec3 scale = object->transform().LossyScale();
        // The largest axis scale keeps the sphere big enough under uneven scaling: the unscaled
        // radius is about 13.9, and a scale of (1, 2, 1) makes it about 27.7. abs keeps a mirrored
        // object from giving a negative radius. The sphere is centred on the object's origin.
        const float radius = kChunkRadius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        if (!frustum.IntersectsSphere(glm::vec3(model[3]), radius)) continue;
        // Asked for only once both tests are passed, so a chunk out of sight costs no upload here.
        // The frame number passed along is what DropIdle measures idleness against.
        const MeshBuffers& buffers = chunks_.Get(*chunk, frame_);
        chunkProgram_.Set("uModel", model);
        chunkProgram_.Set("uQuadShift", buffers.QuadShift());
        buffers.Draw();
        ++stats_.chunks;
        ++stats_.looseChunks;
        ++stats_.drawCalls;
        stats_.triangles += buffers.IndexCount() / 3;
    }
    stats_.chunkUploads = chunks_.Uploads() - uploadsBefore;
    // Adds the loose copies' uploads to the batches' own, while chunkUploads counts the loose
    // copies alone.
    stats_.uploadBytes = chunks_.UploadedBytes() - bytesBefore + batched.uploadBytes;
}

// Draws voxel cubes, boxes and particles in a single instanced call. Boxes count as cubes in the
// stats: 500 instances of which 120 are particles give 380 cubes.
void SceneRenderer::DrawCubes(const CameraView& camera, const Lighting& lighting) {
    stats_.cubes = static_cast<int>(instances_.size()) - stats_.particles;
    if (instances_.empty()) return;
    // The instances are uploaded as one block of CubeInstance, so that struct's layout must stay
    // in step with what AttachInstances describes to the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store each frame lets the driver keep drawing from the last one meanwhile.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(CubeInstance)), instances_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    cubeProgram_.Use();
    SetLighting(cubeProgram_, camera, lighting);
    cubeProgram_.Set("uNearFade", camera.nearFade);
    cube_->DrawInstanced(static_cast<int>(instances_.size()));
    ++stats_.drawCalls;
    // The instance count is widened to 64 bits before the product is formed, so a large number of
    // cubes does not overflow an int.
    stats_.triangles += cube_->IndexCount() / 3 * static_cast<std::int64_t>(instances_.size());
}

void SceneRenderer::DrawGrounds(const CameraView& camera, const Lighting& lighting) {
    if (grounds_.empty()) return;
    // Seen from below (a camera under the surface) the ground still hides what lies beneath it.
    glDisable(GL_CULL_FACE);
    groundProgram_.Use();
    SetLighting(groundProgram_, camera, lighting);
    groundProgram_.Set("uSize", kGroundSize);
    groundProgram_.Set("uTileSize", kGroundTileSize);
    glBindVertexArray(emptyVertexArray_);
    for (const GroundDraw& ground : grounds_) {
        groundProgram_.Set("uModel", ground.model);
        groundProgram_.Set("uColor", ground.color);
        groundProgram_.Set("uTextureOffset", ground.textureOffset);
        // Six vertices without a buffer make the two triangles of the ground's square; size, place
        // and pattern come from the uniforms alone.
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats_.grounds;
        ++stats_.drawCalls;
        stats_.triangles += 2;
    }
    // The funnels turn culling off for themselves, but the passes are written to start from
    // culling switched on.
    glEnable(GL_CULL_FACE);
}

// Returns the texture for a pair of period and power, baking it on first use. When 16 are held, a
// new pair deletes them all and starts again with one. A returned name is therefore good only
// until the next call and should be bound at once, as DrawFunnels does. Baking also leaves the new
// texture bound to the active unit.
unsigned SceneRenderer::FunnelNoiseTexture(int period, float power) {
    for (const NoiseTexture& noise : noiseTextures_) {
        // The power is compared exactly, so a material that animates it, however slightly, bakes a
        // new texture for each value.
        if (noise.period == period && noise.power == power) return noise.texture;
    }
    if (noiseTextures_.size() >= kMaxNoiseTextures) {
        for (const NoiseTexture& noise : noiseTextures_) glDeleteTextures(1, &noise.texture);
        noiseTextures_.clear();
    }
    const FunnelNoiseImage image = BakeFunnelNoise(period, power);
    NoiseTexture noise{period, power, 0};
    glGenTextures(1, &noise.texture);
    glBindTexture(GL_TEXTURE_2D, noise.texture);
    GLint alignment = 4;
    // Texels are single bytes packed without gaps, but by default GL expects every row to start at
    // a multiple of 4 bytes: a row of 6 texels would be read as 8 and the image would shear. The
    // caller's setting is saved and restored so other uploads are not affected.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE, image.texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // Only level 0 is uploaded. The default minifying filter wants mipmaps, and without them the
    // texture would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Around, the texture closes on itself; upwards it repeats.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    noiseTextures_.push_back(noise);
    return noise.texture;
}

// Blends the funnel and dust shells over the finished picture, in the far-to-near order Collect
// left them in. `time` is in double so the pattern's movement stays fine-grained late in a long
// session.
void SceneRenderer::DrawFunnels(const CameraView& camera, const Lighting& lighting, double time) {
    if (funnels_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid things hide the funnels, but it is not written: a shell
    // drawn earlier must not cut away parts of one drawn after it.
    glDepthMask(GL_FALSE);
    // The inside of the far wall shows through the holes of the near one.
    glDisable(GL_CULL_FACE);
    funnelProgram_.Use();
    SetLighting(funnelProgram_, camera, lighting);
    funnelProgram_.Set("uNearFade", camera.nearFade);
    funnelProgram_.Set("uNoise", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const FunnelDraw& funnel : funnels_) {
        const engine::Material& material = funnel.renderer->material();
        const glm::vec4 color = material.GetColor("_Color", {0.6f, 0.62f, 0.68f, 0.7f});
        const float fever = std::clamp(material.GetFloat("_ColorLerp", 0.0f), 0.0f, 1.0f);
        // The lower limit of 0.01 keeps scale and power positive, so a material set to 0 or less
        // still yields a usable period and a rowsPerHeight above 0.
        const float noiseScale = std::max(material.GetFloat("_NoiseScale", 1.0f), 0.01f);
        const float noisePower = std::max(material.GetFloat("_NoisePower", 1.0f), 0.01f);
        const auto speedMultiplier = static_cast<double>(material.GetFloat("_NoiseSpeedMultiplier", 1.0f));
        const glm::dvec2 noiseSpeed = glm::dvec2(glm::vec2(material.GetVector("_NoiseSpeed")));
        const glm::dvec2 twirlSpeed = glm::dvec2(glm::vec2(material.GetVector("_TwirlSpeed")));
        // The pattern spins and climbs with the twirl and noise speeds. Worked out here in double
        // and wrapped to the texture's repeat, it stays exact however long the game has run.
        const glm::dvec2 travel = (twirlSpeed + noiseSpeed * speedMultiplier) * time;
        // Converts height on the funnel into repeats of the noise texture. The vertical offset is
        // scaled by the same factor, so the pattern climbs at the material's speed whatever the
        // noise scale.
        const double rowsPerHeight = 2.0 * static_cast<double>(noiseScale) / kFunnelNoiseRows;
        // Keeps just the fraction, since whole repeats look the same. With a twirl of 0.1, a noise
        // speed of 0.2 and a multiplier of 2, x moves 0.5 a second; after 10.5 seconds it is 5.25
        // and the offset 0.25. Using floor, not truncation, keeps backward movement in range too:
        // -0.25 becomes 0.75.
        const glm::vec2 offset(static_cast<float>(travel.x - std::floor(travel.x)),
                               static_cast<float>(travel.y * rowsPerHeight - std::floor(travel.y * rowsPerHeight)));

        glBindTexture(GL_TEXTURE_2D, FunnelNoiseTexture(FunnelNoisePeriod(noiseScale), noisePower));
        funnelProgram_.Set("uModel", funnel.model);
        funnelProgram_.Set("uColor", color);
        // Fever 0 keeps the material's own colour and fever 1 replaces it with kFeverColor; the
        // opacity still comes from uColor. The glow grows from nothing to 0.3 of the fever colour
        // over the same range.
        funnelProgram_.Set("uTint", glm::mix(glm::vec3(color), kFeverColor, fever));
        funnelProgram_.Set("uGlow", kFeverColor * fever * 0.3f);
        // The dissolve edge spans the noise values within kDissolveSoftness of the dissolve.
        const float dissolve = material.GetFloat("_Dissolve", 0.0f);
        // With a dissolve of 0.5 the low end is 0.42 and the scale 0.5 / 0.08 = 6.25, so (noise -
        // low) * scale runs from 0 at 0.42 to 1 at 0.58.
        funnelProgram_.Set("uDissolveLow", dissolve - kDissolveSoftness);
        funnelProgram_.Set("uDissolveScale", 0.5f / kDissolveSoftness);
        funnelProgram_.Set("uNoiseRowsPerHeight", static_cast<float>(rowsPerHeight));
        funnelProgram_.Set("uNoiseOffset", offset);
        funnelProgram_.Set("uTwirlAmount", material.GetFloat("_TwirlAmount", 0.0f));
        funnelProgram_.Set("uTwirlCenter", glm::vec2(material.GetVector("_TwirlCenter", {0.5f, 0.5f, 0.0f, 0.0f})));
        funnel.mesh->Draw();
        ++stats_.funnels;
        ++stats_.drawCalls;
        stats_.triangles += funnel.mesh->IndexCount() / 3;
    }
    // Undoes the blending set-up, so depth writing and culling are on again for whatever is drawn
    // next.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

}  // namespace vc::render

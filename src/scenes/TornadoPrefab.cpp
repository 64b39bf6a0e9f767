/*
 * Assembles the tornado's object tree from a TornadoContent and sets which physics layers may
 * touch. BuildTornado makes the root and its trigger capsule first, because the size follower and
 * the controller both keep a pointer to that capsule. BuildFunnel then hangs the visible layers
 * under the root, while MakeParticles and ApplyPreset supply the two voxel particle systems.
 * SetUpTornadoLayers needs no built tornado: it only changes the collision settings held by
 * engine::Physics.
 */
#include "scenes/TornadoPrefab.h"

#include <array>

#include "game/tornado/FunnelFollowsReach.h"
#include "game/tornado/ParticleSystemHelper.h"
#include "game/tornado/TornadoController.h"
#include "game/tornado/TornadoEffectConfig.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/VisualEffect.h"

namespace vc::scenes {
namespace {

using game::TornadoController;

// The meshes the renderer knows the tornado's layers by.
constexpr const char* kFunnelMeshName = "tornado_funnel";
constexpr const char* kDustMeshName = "tornado_dust";

// Serves both the live swirl and the stored preset entries, so the two carry the same set of
// fields. Particle capacity is not part of a preset; MakeParticles sets it.
void ApplyPreset(engine::ParticleSystem& system, const SwirlPreset& preset) {
    system.main.startLifetime = preset.lifetime;
    system.main.startSize = preset.size;
    system.shape.radius = preset.radius;
    system.swirl.enabled = true;
    system.swirl.axisFollowsTransform = true;
    system.swirl.upwardSpeed = preset.upwardSpeed;
    system.swirl.orbitalSpeed = preset.orbitalSpeed;
    system.swirl.radialSpeed = preset.radialSpeed;
    system.swirl.minRadius = preset.minRadius;
    system.swirl.floorWidening = preset.floorWidening;
    // Presets are made for a tornado of scale 1; the swirl's object carries the real size.
    system.swirl.scaleWithTransform = true;
}

// Hands back two things because the controller stores both: the helper as the return value and the
// particle system through `system`. A null `parent` makes an object that belongs to no other, as
// the still particles need.
game::ParticleSystemHelper* MakeParticles(const char* name, engine::Transform* parent, int capacity, bool still,
                                          engine::Ref<engine::ParticleSystem>& system) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    auto* particles = object->AddComponent<engine::ParticleSystem>();
    particles->SetMaxParticles(capacity);
    system = particles;
    auto* helper = object->AddComponent<game::ParticleSystemHelper>();
    helper->isStaticPS = still;
    helper->ps = particles;
    return helper;
}

// Registers every layer twice: in `sizes.parts` with its base size, and in `effects.shaderConfig`
// with its renderer. A new kind of layer needs both entries to be treated like the others.
void BuildFunnel(engine::GameObject& tornado, const TornadoContent& content, game::TornadoEffectConfig& effects,
                 game::FunnelFollowsReach& sizes) {
    for (const FunnelLayer& layer : content.funnelLayers) {
        engine::GameObject* object = engine::GameObject::Create("Funnel " + layer.name, &tornado.transform());
        // The meshes are of unit radius and height; the object sizes them.
        const glm::vec3 size(layer.radius, layer.height, layer.radius);
        object->transform().localScale = size;
        // The part records the same vector the object was just scaled by, so its base size and its
        // starting scale agree. A layer of radius 3 and height 10 gives (3, 10, 3) in both places.
        sizes.parts.push_back({object, size, glm::vec3(0.0f)});
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->meshName = layer.shape == FunnelShapeKind::Dust ? kDustMeshName : kFunnelMeshName;
        renderer->material().name = "Tornado " + layer.name;
        renderer->material().shaderName = "tornado_funnel";

        game::TornadoShaderConfig config;
        config.layerName = layer.name;
        config.layer = layer.layer;
        config.meshRenderer = renderer;
        config.col = layer.color;
        config.dissolve = layer.dissolve;
        config.noiseScale = layer.noiseScale;
        config.noisePower = layer.noisePower;
        config.noiseSpeedMultiplier = layer.noiseSpeedMultiplier;
        config.noiseSpeed = layer.noiseSpeed;
        config.twirlAmount = layer.twirlAmount;
        config.twirlSpeed = layer.twirlSpeed;
        config.twirlCenter = layer.twirlCenter;
        effects.shaderConfig.push_back(config);
    }
    effects.canChangeColor = content.canChangeColor;
}

}  // namespace

TornadoController* BuildTornado(engine::Transform& holder, const TornadoContent& content) {
    engine::GameObject* object = engine::GameObject::Create("Tornado", &holder);
    object->SetLayer(kTornadoLayer);

    auto* capsule = object->AddComponent<engine::CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = content.colliderRadius;
    capsule->height = content.colliderHeight;
    // Sinks the capsule by colliderDepth below the tornado's origin. With height 10 and depth 2
    // the centre lies at y = 3, so a capsule 10 tall along y reaches from -2 to 8.
    capsule->center = glm::vec3(0.0f, content.colliderHeight * 0.5f - content.colliderDepth, 0.0f);

    auto* effects = object->AddComponent<game::TornadoEffectConfig>();
    auto* sizes = object->AddComponent<game::FunnelFollowsReach>();
    sizes->trigger = capsule;
    // The capsule's radius, this reference and the controller's firstStepColliderRadius all take
    // colliderRadius, so the trigger starts out exactly at its reference size. Change them
    // together.
    sizes->referenceRadius = content.colliderRadius;
    BuildFunnel(*object, content, *effects, *sizes);

    auto* tornado = object->AddComponent<TornadoController>();
    tornado->tornadoCollider = capsule;
    tornado->tornadoEffectConfig = effects;
    tornado->firstStepColliderRadius = content.colliderRadius;
    tornado->lastStepColliderRadius = content.lastStepColliderRadius;
    tornado->voxelSwap = content.voxelSwap;
    tornado->startingMoney = content.startingMoney;
    tornado->waitTimeBetweenCalculations = content.waitTimeBetweenCalculations;
    tornado->minParticlesToAttract = content.minParticlesToAttract;
    tornado->maxParticlesToAttract = content.maxParticlesToAttract;
    tornado->isUsingTornadoVoxelFX = content.isUsingTornadoVoxelFX;
    tornado->levelBasedTornadoConfigs = content.levels;

    engine::GameObject* top = engine::GameObject::Create("Tornado Top", &object->transform());
    // Measured from the tornado's origin, not from the sunken capsule. With height 10 and depth 2
    // this point is at y = 10, above the capsule's end at 8, and the coins point below is at 7.5.
    top->transform().localPosition = glm::vec3(0.0f, content.colliderHeight, 0.0f);
    tornado->tornadoTop = top;
    engine::GameObject* coins = engine::GameObject::Create("Tornado Coins", &object->transform());
    coins->transform().localPosition = glm::vec3(0.0f, content.colliderHeight * 0.75f, 0.0f);
    tornado->tornadoFXTr = coins;

    engine::GameObject* fever = engine::GameObject::Create("Fever Effect", &object->transform());
    tornado->tornadoFeverVFX = fever->AddComponent<engine::VisualEffect>();

    engine::Ref<engine::ParticleSystem> swirlSystem;
    tornado->tornadoVoxelFXParticleSpawner =
        MakeParticles("Voxel Swirl", &object->transform(), content.swirlParticleCapacity, false, swirlSystem);
    tornado->tornadoVoxelFX = swirlSystem;
    // The base scale is 1 here, unlike the funnel layers, because the preset's own radius and
    // speeds already describe a tornado of scale 1.
    sizes->parts.push_back({&swirlSystem->gameObject(), glm::vec3(1.0f), glm::vec3(0.0f)});
    // The first preset is the one in force after building. An empty list falls back to a default
    // SwirlPreset, since front() on an empty vector is undefined.
    ApplyPreset(*swirlSystem, content.swirlPresets.empty() ? SwirlPreset{} : content.swirlPresets.front());

    // The still particles stand where their voxels stood, so they live outside the tornado.
    engine::Ref<engine::ParticleSystem> stillSystem;
    tornado->staticTornadoVoxelFXParticleSpawner =
        MakeParticles("Voxel Still", nullptr, content.staticParticleCapacity, true, stillSystem);
    tornado->staticTornadoVoxelFX = stillSystem;

    engine::GameObject* presets = engine::GameObject::Create("Swirl Presets", &object->transform());
    // Switched off before the entries are created, so each of them is under an inactive parent
    // from the start.
    presets->SetActive(false);
    for (const SwirlPreset& preset : content.swirlPresets) {
        engine::GameObject* entry = engine::GameObject::Create("Swirl Preset", &presets->transform());
        auto* system = entry->AddComponent<engine::ParticleSystem>();
        system->Stop();
        ApplyPreset(*system, preset);
        // Entries keep the order of content.swirlPresets, so an index means the same preset in
        // both lists, and entry 0 repeats what the live swirl was given.
        tornado->tornadoVoxelFXPresets.emplace_back(entry);
    }
    return tornado;
}

void SetUpTornadoLayers() {
    constexpr std::array<int, 4> taken{TornadoController::kPhysicalVoxelLayer, TornadoController::kChunkLayer,
                                       TornadoController::kWholeChunkLayer, TornadoController::kCatchableObjectLayer};
    constexpr std::array<int, 7> quiet{
        TornadoController::kDefaultLayer,        TornadoController::kPhysicalVoxelLayer,
        TornadoController::kVoxelInFlightLayer,  TornadoController::kChunkLayer,
        TornadoController::kWholeChunkLayer,     TornadoController::kCatchableObjectLayer,
        TornadoController::kConvertingChunkLayer};
    for (const int layer : quiet) {
        for (int other = 0; other < 32; ++other) engine::Physics::IgnoreLayerCollision(layer, other, true);
    }
    for (int other = 0; other < 32; ++other) engine::Physics::IgnoreLayerCollision(kTornadoLayer, other, true);
    // Has to come last: the loops above have just switched these same pairs off. The tornado and
    // chunk layers, for example, are set to ignore each other twice and are then joined again
    // here, while the tornado and the voxels in flight stay apart.
    for (const int layer : taken) engine::Physics::IgnoreLayerCollision(kTornadoLayer, layer, false);
}

}  // namespace vc::scenes

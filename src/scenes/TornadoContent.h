#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "game/tornado/LevelBasedTornadoConfig.h"
#include "game/tornado/TornadoEffectConfig.h"
#include "game/tornado/TornadoFlights.h"

namespace vc::content {
class ContentNode;
}

namespace vc::scenes {

// The swirl's settings for one radius step, in the units of a tornado of scale 1 whose trigger
// has the content's collider radius: the swirl grows with the tornado.
struct SwirlPreset {
    float lifetime = 2.5f;
    float size = 0.8f;
    float radius = 3.0f;
    float upwardSpeed = 8.0f;
    float orbitalSpeed = 2.5f;
    float radialSpeed = -30.0f;
    float minRadius = 2.0f;
    float floorWidening = 0.0f;
};

// What a funnel layer's mesh is: a funnel standing on its tip, or the skirt of dust around the
// tornado's foot.
enum class FunnelShapeKind { Funnel, Dust };

// The values of one funnel layer's mesh and material.
struct FunnelLayer {
    std::string name;
    game::TornadoLayer layer = game::TornadoLayer::mid;
    FunnelShapeKind shape = FunnelShapeKind::Funnel;
    // Radius (at the top of a funnel, at the ground for the dust) and height of the layer at
    // scale 1, while the trigger has the content's collider radius: the layer grows with both.
    float radius = 8.0f;
    float height = 60.0f;
    glm::vec4 color{1.0f};
    float dissolve = 0.0f;
    float noiseScale = 1.0f;
    float noisePower = 1.0f;
    float noiseSpeedMultiplier = 1.0f;
    glm::vec2 noiseSpeed{0.0f};
    float twirlAmount = 0.0f;
    glm::vec2 twirlSpeed{0.0f};
    glm::vec2 twirlCenter{0.5f};
};

// Everything the tornado of the game scene is built from.
struct TornadoContent {
    float startingMoney = 300.0f;
    // The trigger's radius at a level's start (the first radius step) and at the last step.
    float colliderRadius = 10.0f;
    float lastStepColliderRadius = 19.0f;
    float colliderHeight = 80.0f;
    // How far below the tornado's foot its trigger reaches: into the ground under the street,
    // so it keeps meeting the city's chunks once the street around it is gone.
    float colliderDepth = 0.0f;
    float waitTimeBetweenCalculations = 1.0f;
    int minParticlesToAttract = 15;
    int maxParticlesToAttract = 50;
    bool isUsingTornadoVoxelFX = true;
    int staticParticleCapacity = 30000;
    int swirlParticleCapacity = 30000;
    bool canChangeColor = true;
    game::VoxelSwapWindow voxelSwap;
    std::vector<SwirlPreset> swirlPresets;
    std::vector<FunnelLayer> funnelLayers;
    std::vector<game::LevelBasedTornadoConfig> levels;
};

// Reads the "tornado" section of game.json. Every (world, level) of the worlds listed needs a
// record; `levelsPerWorld` gives each world's level count. Throws content::ContentError.
TornadoContent ReadTornadoContent(const content::ContentNode& node, const std::vector<int>& levelsPerWorld);

}  // namespace vc::scenes

#include "scenes/TornadoContent.h"

#include <fmt/format.h>
#include <set>
#include <utility>

#include "platform/content/ContentReader.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

glm::vec4 ReadColor(const ContentNode& node) {
    const std::vector<ContentNode> channels = node.Elements();
    if (channels.size() != 4) node.Fail("a colour is four numbers from 0 to 1: red, green, blue, alpha");
    glm::vec4 color;
    for (int i = 0; i < 4; ++i) {
        const float value = channels[static_cast<std::size_t>(i)].Float();
        if (value < 0.0f || value > 1.0f) channels[static_cast<std::size_t>(i)].Fail("must be from 0 to 1");
        color[i] = value;
    }
    return color;
}

float FloatInOr(const ContentNode& node, std::string_view name, float fallback, float minimum, float maximum) {
    return node.Has(name) ? node.FloatIn(name, minimum, maximum) : fallback;
}

int IntAtLeastOr(const ContentNode& node, std::string_view name, int fallback, int minimum) {
    return node.Has(name) ? node.IntAtLeast(name, minimum) : fallback;
}

glm::vec2 Vec2Or(const ContentNode& node, std::string_view name, glm::vec2 fallback) {
    return node.Has(name) ? node.Vec2(name) : fallback;
}

// A level's record: the fields it names over the defaults it is given.
game::LevelBasedTornadoConfig ReadRecord(const ContentNode& node, game::LevelBasedTornadoConfig r) {
    constexpr float kLarge = 1.0e6f;
    r.minScale = FloatInOr(node, "minScale", r.minScale, 0.01f, 100.0f);
    r.maxScale = FloatInOr(node, "maxScale", r.maxScale, r.minScale, 1000.0f);
    r.scaleMultiplier = FloatInOr(node, "scaleMultiplier", r.scaleMultiplier, 0.0f, 100.0f);
    r.yPosOffset = FloatInOr(node, "yPosOffset", r.yPosOffset, -100.0f, 100.0f);
    r.baseIncomeForCube = FloatInOr(node, "baseIncomeForCube", r.baseIncomeForCube, 0.0f, kLarge);
    r.incomMultiplier = FloatInOr(node, "incomMultiplier", r.incomMultiplier, 0.0f, kLarge);
    r.maxNumberOfAttractableObjToDynamic =
        IntAtLeastOr(node, "maxNumberOfAttractableObjToDynamic", r.maxNumberOfAttractableObjToDynamic, 1);
    r.minNumberOfAttractableObjToDynamic =
        IntAtLeastOr(node, "minNumberOfAttractableObjToDynamic", r.minNumberOfAttractableObjToDynamic, 1);
    if (r.minNumberOfAttractableObjToDynamic > r.maxNumberOfAttractableObjToDynamic) {
        node.Fail("minNumberOfAttractableObjToDynamic must not exceed maxNumberOfAttractableObjToDynamic");
    }
    r.maxCubesAttract = IntAtLeastOr(node, "maxCubesAttract", r.maxCubesAttract, 1);
    r.topMaxCubesToAttract = IntAtLeastOr(node, "topMaxCubesToAttract", r.topMaxCubesToAttract, 1);
    r.numberOfFragmentsAddPerUpgrade =
        IntAtLeastOr(node, "numberOfFragmentsAddPerUpgrade", r.numberOfFragmentsAddPerUpgrade, 0);
    r.numberOfFragmentsPerCheck = IntAtLeastOr(node, "numberOfFragmentsPerCheck", r.numberOfFragmentsPerCheck, 0);
    r.timeToWaitForNextCheck = FloatInOr(node, "timeToWaitForNextCheck", r.timeToWaitForNextCheck, 0.0f, 60.0f);
    r.minSpacingValue = IntAtLeastOr(node, "minSpacingValue", r.minSpacingValue, 0);
    r.maxSpacingValue = IntAtLeastOr(node, "maxSpacingValue", r.maxSpacingValue, r.minSpacingValue);
    r.maxWaitTimeForVoxel = FloatInOr(node, "maxWaitTimeForVoxel", r.maxWaitTimeForVoxel, 0.5f, 60.0f);
    r.addRigidBody = node.BoolOr("addRigidBody", r.addRigidBody);
    r.numberOfChunksPerTime = IntAtLeastOr(node, "numberOfChunksPerTime", r.numberOfChunksPerTime, 0);
    r.attractionDist = FloatInOr(node, "attractionDist", r.attractionDist, 0.0f, kLarge);
    r.radiusMultiplierOnUpgrade = FloatInOr(node, "radiusMultiplierOnUpgrade", r.radiusMultiplierOnUpgrade, 0.0f, kLarge);
    r.particleColorMultiplier = FloatInOr(node, "particleColorMultiplier", r.particleColorMultiplier, 0.0f, 10.0f);
    r.particlesToAttractMultiplier =
        FloatInOr(node, "particlesToAttractMultiplier", r.particlesToAttractMultiplier, 0.0f, 100.0f);
    return r;
}

SwirlPreset ReadPreset(const ContentNode& node) {
    SwirlPreset preset;
    preset.lifetime = node.FloatIn("lifetime", 0.1f, 60.0f);
    preset.size = node.FloatIn("size", 0.05f, 10.0f);
    preset.radius = node.FloatIn("radius", 0.0f, 1000.0f);
    preset.upwardSpeed = node.FloatIn("upwardSpeed", -1000.0f, 1000.0f);
    preset.orbitalSpeed = node.FloatIn("orbitalSpeed", -100.0f, 100.0f);
    preset.radialSpeed = node.FloatIn("radialSpeed", -1000.0f, 1000.0f);
    preset.minRadius = node.FloatIn("minRadius", 0.0f, 1000.0f);
    preset.floorWidening = FloatInOr(node, "floorWidening", 0.0f, 0.0f, 100.0f);
    return preset;
}

game::TornadoLayer ReadLayerKind(const ContentNode& node) {
    const std::string name = node.String();
    if (name == "mid") return game::TornadoLayer::mid;
    if (name == "inside") return game::TornadoLayer::inside;
    if (name == "outside") return game::TornadoLayer::outside;
    node.Fail(fmt::format("\"{}\" is not a funnel layer; use mid, inside or outside", name));
}

FunnelShapeKind ReadShapeKind(const ContentNode& node) {
    const std::string name = node.String();
    if (name == "funnel") return FunnelShapeKind::Funnel;
    if (name == "dust") return FunnelShapeKind::Dust;
    node.Fail(fmt::format("\"{}\" is not a funnel shape; use funnel or dust", name));
}

FunnelLayer ReadFunnelLayer(const ContentNode& node) {
    FunnelLayer layer;
    layer.name = node.String("name");
    layer.layer = ReadLayerKind(node.Field("layer"));
    if (auto shape = node.OptionalField("shape")) layer.shape = ReadShapeKind(*shape);
    layer.radius = node.FloatIn("radius", 0.1f, 1000.0f);
    layer.height = node.FloatIn("height", 0.1f, 1000.0f);
    layer.color = ReadColor(node.Field("color"));
    layer.dissolve = node.FloatIn("dissolve", 0.0f, 1.0f);
    layer.noiseScale = node.FloatIn("noiseScale", 0.0f, 1000.0f);
    layer.noisePower = node.FloatIn("noisePower", 0.0f, 1000.0f);
    layer.noiseSpeedMultiplier = node.FloatIn("noiseSpeedMultiplier", 0.0f, 1000.0f);
    layer.noiseSpeed = node.Vec2("noiseSpeed");
    layer.twirlAmount = node.FloatIn("twirlAmount", -1000.0f, 1000.0f);
    layer.twirlSpeed = node.Vec2("twirlSpeed");
    layer.twirlCenter = Vec2Or(node, "twirlCenter", glm::vec2(0.5f));
    return layer;
}

}  // namespace

TornadoContent ReadTornadoContent(const ContentNode& node, const std::vector<int>& levelsPerWorld) {
    TornadoContent tornado;
    tornado.startingMoney = node.FloatIn("startingMoney", 0.0f, 1.0e9f);
    tornado.colliderRadius = node.FloatIn("colliderRadius", 0.1f, 1000.0f);
    tornado.colliderHeight = node.FloatIn("colliderHeight", 0.1f, 10000.0f);
    tornado.colliderDepth = node.Has("colliderDepth") ? node.FloatIn("colliderDepth", 0.0f, tornado.colliderHeight) : 0.0f;
    tornado.waitTimeBetweenCalculations = node.FloatIn("waitTimeBetweenCalculations", 0.0f, 3600.0f);
    // Released per tick of 0.025 s; more than the pools hold in a second is no stream.
    constexpr int kMostParticlesPerRelease = 10000;
    tornado.minParticlesToAttract = node.IntIn("minParticlesToAttract", 0, kMostParticlesPerRelease);
    tornado.maxParticlesToAttract =
        node.IntIn("maxParticlesToAttract", tornado.minParticlesToAttract, kMostParticlesPerRelease);
    tornado.isUsingTornadoVoxelFX = node.BoolOr("isUsingTornadoVoxelFX", true);
    // The particle pools are made whole at start; a million particles is far past what a phone
    // draws and still fits in memory.
    constexpr int kMostParticles = 1000000;
    tornado.staticParticleCapacity = node.IntIn("staticParticleCapacity", 1, kMostParticles);
    tornado.swirlParticleCapacity = node.IntIn("swirlParticleCapacity", 1, kMostParticles);
    tornado.canChangeColor = node.BoolOr("canChangeColor", true);

    for (const ContentNode& preset : node.Elements("swirlPresets")) tornado.swirlPresets.push_back(ReadPreset(preset));
    if (tornado.swirlPresets.empty()) node.Field("swirlPresets").Fail("the swirl needs at least one preset");
    for (const ContentNode& layer : node.Elements("funnelLayers")) tornado.funnelLayers.push_back(ReadFunnelLayer(layer));

    const game::LevelBasedTornadoConfig defaults = ReadRecord(node.Field("levelDefaults"), {});
    std::set<std::pair<int, int>> seen;
    for (const ContentNode& entry : node.Elements("levels")) {
        game::LevelBasedTornadoConfig record = ReadRecord(entry, defaults);
        record.worldIndex = entry.Int("worldIndex");
        record.gameLevel = entry.Int("gameLevel");
        if (record.worldIndex < 0 || record.worldIndex >= static_cast<int>(levelsPerWorld.size())) {
            entry.Field("worldIndex").Fail(fmt::format("the game has worlds 0 to {}", levelsPerWorld.size() - 1));
        }
        const int levels = levelsPerWorld[static_cast<std::size_t>(record.worldIndex)];
        if (record.gameLevel < 0 || record.gameLevel >= levels) {
            entry.Field("gameLevel").Fail(fmt::format("world {} has levels 0 to {}", record.worldIndex, levels - 1));
        }
        if (!seen.insert({record.worldIndex, record.gameLevel}).second) {
            entry.Fail(fmt::format("world {} level {} has a record already", record.worldIndex, record.gameLevel));
        }
        tornado.levels.push_back(record);
    }
    for (std::size_t world = 0; world < levelsPerWorld.size(); ++world) {
        for (int level = 0; level < levelsPerWorld[world]; ++level) {
            if (!seen.contains({static_cast<int>(world), level})) {
                node.Field("levels").Fail(fmt::format("world {} level {} has no tornado record", world, level));
            }
        }
    }
    return tornado;
}

}  // namespace vc::scenes

/*
 * Reads the tornado's settings from JSON and holds their numbers to ranges while doing so.
 * ReadTornadoContent takes the shared values first, then the swirl presets and funnel layers, and
 * last the records per level, each of which starts from common defaults and replaces the fields it
 * names. Several limits are values read just before, such as a maximum bounded by its minimum, so
 * the order of the reads matters. A final pass checks that no level of the listed worlds is
 * without a record. The first broken rule ends the reading with an error, so no partial content is
 * returned.
 */
#include "scenes/TornadoContent.h"

#include <fmt/format.h>
#include <set>
#include <utility>

#include "platform/content/ContentReader.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

// The tornado's counts stay well inside what a phone can hold and loop over.
constexpr int kMostObjects = 100000;

// Reads a pair and holds both numbers to the same range, ends included. The error is raised on the
// field itself, so it points at the pair and not at the object around it.
glm::vec2 Vec2In(const ContentNode& node, std::string_view name, float minimum, float maximum) {
    const ContentNode field = node.Field(name);
    const glm::vec2 value = field.Vec2();
    for (int i = 0; i < 2; ++i) {
        // Written as a negation so that a NaN is refused too.
        if (!(value[i] >= minimum && value[i] <= maximum)) {
            field.Fail(fmt::format("both numbers must be between {} and {}, not {} and {}", minimum, maximum, value.x,
                                   value.y));
        }
    }
    return value;
}

// A level's record: the fields it names over the defaults it is given.
game::LevelBasedTornadoConfig ReadRecord(const ContentNode& node, game::LevelBasedTornadoConfig r) {
    constexpr float kLarge = 1.0e6f;
    r.minScale = node.FloatInOr("minScale", r.minScale, 0.01f, 100.0f);
    // Bounded below by the minScale just settled, so with a minScale of 2 a level that names a
    // maxScale of 1.5 is refused.
    r.maxScale = node.FloatInOr("maxScale", r.maxScale, r.minScale, 1000.0f);
    r.scaleMultiplier = node.FloatInOr("scaleMultiplier", r.scaleMultiplier, 0.0f, 100.0f);
    r.yPosOffset = node.FloatInOr("yPosOffset", r.yPosOffset, -100.0f, 100.0f);
    r.baseIncomeForCube = node.FloatInOr("baseIncomeForCube", r.baseIncomeForCube, 0.0f, kLarge);
    r.incomMultiplier = node.FloatInOr("incomMultiplier", r.incomMultiplier, 0.0f, kLarge);
    r.maxNumberOfAttractableObjToDynamic =
        node.IntInOr("maxNumberOfAttractableObjToDynamic", r.maxNumberOfAttractableObjToDynamic, 1, kMostObjects);
    r.minNumberOfAttractableObjToDynamic =
        node.IntInOr("minNumberOfAttractableObjToDynamic", r.minNumberOfAttractableObjToDynamic, 1, kMostObjects);
    // Compared after both are read, since either may come from the defaults. With defaults of 50
    // and 200, a level that names only a maximum of 40 ends up with 50 over 40 and fails.
    if (r.minNumberOfAttractableObjToDynamic > r.maxNumberOfAttractableObjToDynamic) {
        node.Fail("minNumberOfAttractableObjToDynamic must not exceed maxNumberOfAttractableObjToDynamic");
    }
    r.maxCubesAttract = node.IntInOr("maxCubesAttract", r.maxCubesAttract, 1, kMostObjects);
    r.topMaxCubesToAttract = node.IntInOr("topMaxCubesToAttract", r.topMaxCubesToAttract, 1, kMostObjects);
    r.minSpacingValue = node.IntInOr("minSpacingValue", r.minSpacingValue, 0, kMostObjects);
    // May equal minSpacingValue, which leaves a single spacing.
    r.maxSpacingValue = node.IntInOr("maxSpacingValue", r.maxSpacingValue, r.minSpacingValue, kMostObjects);
    r.maxWaitTimeForVoxel = node.FloatInOr("maxWaitTimeForVoxel", r.maxWaitTimeForVoxel, 0.5f, 60.0f);
    r.particleColorMultiplier = node.FloatInOr("particleColorMultiplier", r.particleColorMultiplier, 0.0f, 10.0f);
    r.particlesToAttractMultiplier =
        node.FloatInOr("particlesToAttractMultiplier", r.particlesToAttractMultiplier, 0.0f, 100.0f);
    return r;
}

// Where the swap picks an old voxel: a start drawn from [startFrom, startBelow), a pick below
// pickBelow, once more than minimumInFlight are in flight.
game::VoxelSwapWindow ReadVoxelSwap(const ContentNode& node) {
    // Each bound builds on the one before, so the start range always holds at least one value and
    // pickBelow is never under startBelow. The limit for startFrom is one lower to leave room for
    // that: 99999 still allows a startBelow of 100000.
    game::VoxelSwapWindow swap;
    swap.minimumInFlight = node.IntIn("minimumInFlight", 0, kMostObjects);
    swap.startFrom = node.IntIn("startFrom", 0, kMostObjects - 1);
    swap.startBelow = node.IntIn("startBelow", swap.startFrom + 1, kMostObjects);
    swap.pickBelow = node.IntIn("pickBelow", swap.startBelow, kMostObjects);
    return swap;
}

// Every field except floorWidening must be given, so the defaults in SwirlPreset don't fill gaps
// in the content. The three speeds may be negative, while lifetime and size stay above zero.
SwirlPreset ReadPreset(const ContentNode& node) {
    SwirlPreset preset;
    preset.lifetime = node.FloatIn("lifetime", 0.1f, 60.0f);
    preset.size = node.FloatIn("size", 0.05f, 10.0f);
    preset.radius = node.FloatIn("radius", 0.0f, 1000.0f);
    preset.upwardSpeed = node.FloatIn("upwardSpeed", -1000.0f, 1000.0f);
    preset.orbitalSpeed = node.FloatIn("orbitalSpeed", -100.0f, 100.0f);
    preset.radialSpeed = node.FloatIn("radialSpeed", -1000.0f, 1000.0f);
    preset.minRadius = node.FloatIn("minRadius", 0.0f, 1000.0f);
    preset.floorWidening = node.FloatInOr("floorWidening", 0.0f, 0.0f, 100.0f);
    return preset;
}

// The layer has no default, and an unknown name ends in Fail, which must throw because no value is
// returned after it.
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
    // A layer that names no shape keeps the struct's default, a funnel.
    if (auto shape = node.OptionalField("shape")) layer.shape = ReadShapeKind(*shape);
    layer.radius = node.FloatIn("radius", 0.1f, 1000.0f);
    layer.height = node.FloatIn("height", 0.1f, 1000.0f);
    layer.color = node.Field("color").Color();
    layer.dissolve = node.FloatIn("dissolve", 0.0f, 1.0f);
    layer.noiseScale = node.FloatIn("noiseScale", 0.0f, 1000.0f);
    layer.noisePower = node.FloatIn("noisePower", 0.0f, 1000.0f);
    layer.noiseSpeedMultiplier = node.FloatIn("noiseSpeedMultiplier", 0.0f, 1000.0f);
    layer.noiseSpeed = Vec2In(node, "noiseSpeed", -1000.0f, 1000.0f);
    layer.twirlAmount = node.FloatIn("twirlAmount", -1000.0f, 1000.0f);
    layer.twirlSpeed = Vec2In(node, "twirlSpeed", -1000.0f, 1000.0f);
    // The middle of the twirl, in the layer's texture coordinates.
    layer.twirlCenter = node.Has("twirlCenter") ? Vec2In(node, "twirlCenter", 0.0f, 1.0f) : glm::vec2(0.5f);
    return layer;
}

}  // namespace

// The position in levelsPerWorld is the world's index and the value is its number of levels: {3,
// 2} means world 0 with levels 0 to 2 and world 1 with levels 0 and 1.
TornadoContent ReadTornadoContent(const ContentNode& node, const std::vector<int>& levelsPerWorld) {
    TornadoContent tornado;
    tornado.startingMoney = node.FloatIn("startingMoney", 0.0f, 1.0e9f);
    tornado.colliderRadius = node.FloatIn("colliderRadius", 0.1f, 1000.0f);
    // The first step's radius is the lower bound, so the trigger can't be narrower at the last
    // step than at the start.
    tornado.lastStepColliderRadius = node.FloatIn("lastStepColliderRadius", tornado.colliderRadius, 1000.0f);
    tornado.colliderHeight = node.FloatIn("colliderHeight", 0.1f, 10000.0f);
    // Optional, with 0 when missing. It can't exceed the collider's height.
    tornado.colliderDepth =
        node.Has("colliderDepth") ? node.FloatIn("colliderDepth", 0.0f, tornado.colliderHeight) : 0.0f;
    tornado.waitTimeBetweenCalculations = node.FloatIn("waitTimeBetweenCalculations", 0.0f, 3600.0f);
    // A release tick sends up to three times (last steps) twice (fever) the larger count.
    constexpr int kMostParticlesPerTick = 1000;
    // At the limit of 1000, the largest tick would send 1000 * 3 * 2 = 6000 particles.
    tornado.minParticlesToAttract = node.IntIn("minParticlesToAttract", 0, kMostParticlesPerTick);
    tornado.maxParticlesToAttract =
        node.IntIn("maxParticlesToAttract", tornado.minParticlesToAttract, kMostParticlesPerTick);
    tornado.isUsingTornadoVoxelFX = node.BoolOr("isUsingTornadoVoxelFX", true);
    // Both systems allocate their capacity at start.
    constexpr int kMostParticles = 200000;
    tornado.staticParticleCapacity = node.IntIn("staticParticleCapacity", 1, kMostParticles);
    tornado.swirlParticleCapacity = node.IntIn("swirlParticleCapacity", 1, kMostParticles);
    tornado.canChangeColor = node.BoolOr("canChangeColor", true);
    tornado.voxelSwap = ReadVoxelSwap(node.Field("voxelSwap"));

    // The presets keep the order of the file, which matters because each one belongs to a radius
    // step.
    for (const ContentNode& preset : node.Elements("swirlPresets")) tornado.swirlPresets.push_back(ReadPreset(preset));
    if (tornado.swirlPresets.empty()) node.Field("swirlPresets").Fail("the swirl needs at least one preset");
    for (const ContentNode& layer : node.Elements("funnelLayers")) {
        tornado.funnelLayers.push_back(ReadFunnelLayer(layer));
    }

    // Values come in three layers: the struct's own, then levelDefaults over them, then the
    // level's entry over both. The defaults pass through the same checks as a level does.
    const game::LevelBasedTornadoConfig defaults = ReadRecord(node.Field("levelDefaults"), {});
    // Serves two checks: a pair that is already in it is a duplicate, and a pair still absent
    // after the loop is a level without a record.
    std::set<std::pair<int, int>> seen;
    for (const ContentNode& entry : node.Elements("levels")) {
        // The defaults are passed by value, so what one level changes doesn't carry over to the
        // next.
        game::LevelBasedTornadoConfig record = ReadRecord(entry, defaults);
        // The world and level have no fallback: every entry must name both, and levelDefaults is
        // never asked for them.
        record.worldIndex = entry.Int("worldIndex");
        record.gameLevel = entry.Int("gameLevel");
        // Has to come before the lookup below, which uses the index unchecked. The size is cast so
        // that a negative index is compared as a signed number.
        if (record.worldIndex < 0 || record.worldIndex >= static_cast<int>(levelsPerWorld.size())) {
            entry.Field("worldIndex").Fail(fmt::format("the game has worlds 0 to {}", levelsPerWorld.size() - 1));
        }
        const int levels = levelsPerWorld[static_cast<std::size_t>(record.worldIndex)];
        if (record.gameLevel < 0 || record.gameLevel >= levels) {
            entry.Field("gameLevel").Fail(fmt::format("world {} has levels 0 to {}", record.worldIndex, levels - 1));
        }
        // The insert reports false when the pair is already present, so a second record is refused
        // instead of quietly competing with the first.
        if (!seen.insert({record.worldIndex, record.gameLevel}).second) {
            entry.Fail(fmt::format("world {} level {} has a record already", record.worldIndex, record.gameLevel));
        }
        tornado.levels.push_back(record);
    }
    // With strangers and duplicates already refused, passing this means exactly one record per
    // level: five for {3, 2}. The records stay in file order, so find one by its worldIndex and
    // gameLevel, not by its position.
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

/*
 * Turns a generated city into an indented JSON document and writes it to disk. LevelsJsonText
 * builds one object per district with the small helpers for vectors, point lists and routes, then
 * wraps them in a document holding the city's totals; WriteLevelsJson passes that text on as
 * bytes. The values are ordered_json, so members appear in the order they are listed here instead
 * of sorted by name.
 */
#include "worldgen/LevelsJson.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/engine/Files.h"

namespace vc::worldgen {
namespace {
using nlohmann::ordered_json;

// Vectors are [x, y, z], as the other content files write them.
ordered_json Vector(const glm::vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }

// Route points in hundredths, as doubles so the file reads 10.57 rather than the float's
// 10.569999694824219.
ordered_json Hundredths(const glm::vec3& v) {
    // 10.57 held as a float widens to 10.569999694824219; times 100 it rounds to 1057, and 1057 /
    // 100.0 is the double that prints as 10.57.
    const auto round = [](float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; };
    return ordered_json::array({round(v.x), round(v.y), round(v.z)});
}

ordered_json Points(const std::vector<glm::vec3>& points) {
    // Starting from array() makes an empty list print as [], where a default-made value would
    // print as null.
    ordered_json list = ordered_json::array();
    for (const glm::vec3& p : points) list.push_back(Hundredths(p));
    return list;
}

ordered_json Routes(const District& d) {
    ordered_json routes = ordered_json::array();
    for (const CityRoute& route : d.routes) {
        routes.push_back(ordered_json{
            {"routeType", std::string(RouteKindName(route.kind))},
            {"canReverseRoute", route.reversible},
            {"points", Points(route.points)},
        });
    }
    return routes;
}
}  // namespace

std::string LevelsJsonText(const GeneratedCity& city, std::size_t worldFileBytes) {
    ordered_json levels = ordered_json::array();
    for (const District& d : city.districts) {
        // tornadoPosition keeps the float's full value, while route points and creature spots are
        // rounded to hundredths.
        levels.push_back(ordered_json{
            {"level", d.level},
            {"worldIndex", city.worldIndex},
            {"totalVoxels", d.totalVoxels},
            {"tornadoPosition", Vector(d.tornadoPosition)},
            {"chunkArea", ordered_json::array({d.area.x0, d.area.z0, d.area.x1, d.area.z1})},
            {"lastStepReach", d.lastStepReach},
            {"routes", Routes(d)},
            {"creatureSpots", Points(d.creatureSpots)},
        });
    }
    // The definition names the world file uses; the world's definition list must hold them.
    ordered_json definitions = ordered_json::array();
    // Material 0 gets no definition, so material i stands at index i - 1 of the list.
    for (int i = 1; i < kMaterialCount; ++i) definitions.push_back(std::string(MaterialName(static_cast<Material>(i))));
    const ordered_json document{
        {"name", city.name},
        {"worldIndex", city.worldIndex},
        {"seed", city.seed},
        {"chunksX", city.volume.ChunksX()},
        {"chunksZ", city.volume.ChunksZ()},
        {"chunkGridOriginY", kChunkGridOriginY},
        {"chunkLayer", kChunkObjectLayer},
        {"worldFileBytes", worldFileBytes},
        {"keptGroundLayers", city.keptGroundLayers},
        {"groundTop", city.groundTop},
        {"solidVoxels", city.counts.solidVoxels},
        {"takeableVoxels", city.counts.takeableVoxels},
        {"voxelDefinitions", definitions},
        {"levels", levels},
    };
    // dump throws if a string, such as the city's name, is not valid UTF-8.
    return document.dump(2) + "\n";
}

bool WriteLevelsJson(const std::filesystem::path& path, const GeneratedCity& city, std::size_t worldFileBytes,
                     std::string& error) {
    const std::string text = LevelsJsonText(city, worldFileBytes);
    return engine::WriteFileAtomically(path, std::vector<unsigned char>(text.begin(), text.end()), 0644, error);
}

}  // namespace vc::worldgen

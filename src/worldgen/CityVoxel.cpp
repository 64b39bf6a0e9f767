/*
 * Maps each material to a fixed name, returned as a view of a string literal that stays valid for
 * the whole run.
 */
#include "worldgen/CityVoxel.h"

namespace vc::worldgen {

std::string_view MaterialName(Material material) {
    switch (material) {
        case Material::Empty: return "Empty";
        case Material::Soil: return "Soil";
        case Material::Asphalt: return "Asphalt";
        case Material::Marking: return "Marking";
        case Material::Paving: return "Paving";
        case Material::Grass: return "Grass";
        case Material::Water: return "Water";
        case Material::Sand: return "Sand";
        case Material::Wall: return "Wall";
        case Material::Glass: return "Glass";
        case Material::Roof: return "Roof";
        case Material::Wood: return "Wood";
        case Material::Leaves: return "Leaves";
        case Material::Metal: return "Metal";
        case Material::Light: return "Light";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about a material left out above.
    return "Empty";
}

}  // namespace vc::worldgen

#include "worldgen/RecipeSize.h"

#include "worldgen/RecipeError.h"

namespace vc::worldgen {
namespace {

// Corners are scaled by the same rounding, so districts that shared an edge still do and the
// districts still cover the city; growing keeps every district at least one chunk wide.
int Scaled(int corner, int from, int to) { return corner * to / from; }

void CheckSide(int chunks, int recipeChunks, const char* field, const std::string& file) {
    if (chunks < recipeChunks || chunks > kMostCityChunks) {
        throw RecipeError(file, std::string("/") + field,
                          "can only grow from the recipe's " + std::to_string(recipeChunks) + " chunks, up to " +
                              std::to_string(kMostCityChunks) + " (asked for " + std::to_string(chunks) + ")");
    }
}

}  // namespace

Recipe ResizedRecipe(const Recipe& recipe, int chunksX, int chunksZ, const std::string& file) {
    CheckSide(chunksX, recipe.chunksX, "chunksX", file);
    CheckSide(chunksZ, recipe.chunksZ, "chunksZ", file);
    Recipe resized = recipe;
    resized.chunksX = chunksX;
    resized.chunksZ = chunksZ;
    for (LevelArea& area : resized.levels) {
        area.x0 = Scaled(area.x0, recipe.chunksX, chunksX);
        area.x1 = Scaled(area.x1, recipe.chunksX, chunksX);
        area.z0 = Scaled(area.z0, recipe.chunksZ, chunksZ);
        area.z1 = Scaled(area.z1, recipe.chunksZ, chunksZ);
    }
    return resized;
}

}  // namespace vc::worldgen

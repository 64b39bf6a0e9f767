#pragma once
#include <string>

#include "worldgen/Recipe.h"

namespace vc::worldgen {

// The recipe on a larger chunk grid, to try the game on bigger cities than it ships: the same
// streets, buildings and reach, only more of them, and each level's district keeps its share
// of the city. Throws RecipeError (naming `file`) for a grid smaller than the recipe's own or
// larger than a city may be.
Recipe ResizedRecipe(const Recipe& recipe, int chunksX, int chunksZ, const std::string& file);

}  // namespace vc::worldgen

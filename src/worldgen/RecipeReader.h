#pragma once
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

#include "worldgen/Recipe.h"

namespace vc::worldgen {

// Reads and checks a city recipe. Anything that would not make a sound city throws
// RecipeError naming the file, the JSON pointer of the field and what is wrong.
Recipe ParseRecipe(const nlohmann::json& document, const std::string& file);
Recipe ParseRecipeText(const std::string& text, const std::string& file);
Recipe LoadRecipeFile(const std::filesystem::path& path);

}  // namespace vc::worldgen

/*
 * Joins file, pointer and problem into the what() text and keeps each part separately too.
 */
#include "worldgen/RecipeError.h"

#include <utility>

namespace vc::worldgen {
namespace {
std::string Describe(const std::string& file, const std::string& pointer, const std::string& problem) {
    return file + ": " + (pointer.empty() ? std::string("(whole file)") : pointer) + ": " + problem;
}
}  // namespace

// Describe runs first, as bases are initialised before members, so it reads the strings before
// they are moved.
RecipeError::RecipeError(std::string file, std::string pointer, std::string problem)
    : std::runtime_error(Describe(file, pointer, problem)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      problem_(std::move(problem)) {}

}  // namespace vc::worldgen

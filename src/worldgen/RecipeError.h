#pragma once
#include <stdexcept>
#include <string>

namespace vc::worldgen {

// A recipe that cannot make a city: which file, which field (as a JSON pointer, "" for the
// whole file) and what is wrong with it.
class RecipeError : public std::runtime_error {
public:
    RecipeError(std::string file, std::string pointer, std::string problem);

    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string file_, pointer_, problem_;
};

}  // namespace vc::worldgen

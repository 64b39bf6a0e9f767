#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/content/ContentReader.h"

namespace vc::game {

// The SDK layer's read-only resources ("Vantor/Debug/VTDebugSettings") are JSON files of the
// game's content folder: "Vantor/Debug/VTDebugSettings" is <content>/vantor/Debug/VTDebugSettings.json.
class VTResources {
public:
    // The content folder; until it is set, no resource exists.
    static void SetFolder(std::filesystem::path contentFolder);
    static const std::filesystem::path& Folder();

    // The file of a resource path. Throws content::ContentError for a path that is not one
    // ("Vantor/" then names of letters, digits, '_', '-' and '.', no "." or ".." step).
    static std::filesystem::path FileOf(std::string_view resourcePath);
    static bool Exists(std::string_view resourcePath);
    // Throws content::ContentError, naming the file, when it is missing or not JSON.
    static std::shared_ptr<const content::ContentDocument> Load(std::string_view resourcePath);
};

}  // namespace vc::game

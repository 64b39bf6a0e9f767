/*
 * Maps SDK resource paths to JSON files under one process-wide content folder and loads them.
 * Exists and Load both go through FileOf, which checks the path before building a file name. Once
 * a folder is set, a malformed path throws even from Exists, whereas a missing file only makes it
 * return false.
 */
#include "game/sdk/VTResources.h"

#include <system_error>

namespace vc::game {
namespace {

constexpr std::string_view kRoot = "Vantor/";

std::filesystem::path& FolderSlot() {
    static std::filesystem::path folder;
    return folder;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// The steps after "Vantor/", each a plain name: a resource path never leaves its folder.
bool IsPlainSteps(std::string_view steps) {
    if (steps.empty()) return false;
    std::size_t start = 0;
    // The bound includes the size so that a trailing slash is caught: in "Debug/" the second step
    // starts at 6, is empty and is refused. For "Debug" the start moves to 6, past the size of 5,
    // and the loop ends.
    while (start <= steps.size()) {
        const std::size_t end = std::min(steps.find('/', start), steps.size());
        const std::string_view step = steps.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") return false;
        for (const char c : step) {
            if (!IsNameCharacter(c)) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

void VTResources::SetFolder(std::filesystem::path contentFolder) { FolderSlot() = std::move(contentFolder); }

const std::filesystem::path& VTResources::Folder() { return FolderSlot(); }

std::filesystem::path VTResources::FileOf(std::string_view resourcePath) {
    // substr shortens its count at the end of the text, so a path shorter than the prefix just
    // compares unequal. The second substr runs only once the prefix has matched.
    if (resourcePath.substr(0, kRoot.size()) != kRoot || !IsPlainSteps(resourcePath.substr(kRoot.size()))) {
        throw content::ContentError(std::string(resourcePath), "",
                                    "not an SDK resource path (\"Vantor/\" then plain names)");
    }
    if (Folder().empty()) {
        throw content::ContentError(std::string(resourcePath), "", "no content folder is set");
    }
    // The extension is appended to the text, so a dot in the name survives: "Vantor/A.b" ends in
    // A.b.json.
    return Folder() / "vantor" / (std::string(resourcePath.substr(kRoot.size())) + ".json");
}

bool VTResources::Exists(std::string_view resourcePath) {
    if (Folder().empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(FileOf(resourcePath), error);
}

std::shared_ptr<const content::ContentDocument> VTResources::Load(std::string_view resourcePath) {
    return content::ContentDocument::Load(FileOf(resourcePath));
}

}  // namespace vc::game

/*
 * Builds numbered preference keys: "Key_MissionID_{0}" with 3 gives "Key_MissionID_3"; a pattern
 * without "{0}" is returned unchanged.
 */
#include "game/core/SavedKeys.h"

namespace vc::game::keys {

std::string Format(std::string_view pattern, int value) {
    std::string key(pattern);
    const size_t at = key.find("{0}");
    if (at != std::string::npos) key.replace(at, 3, std::to_string(value));
    return key;
}

}  // namespace vc::game::keys

#pragma once

namespace vc::game {

// The game's own remote values; each needs a default in the remote configuration's list.
struct RemoteValueKeys {
    static constexpr const char* RVKey_INTERSTITIAL_TIME = "rv_interstitial_time";
    static constexpr const char* RVKey_LEVEL_ORDER = "rv_level_order";
};

}  // namespace vc::game

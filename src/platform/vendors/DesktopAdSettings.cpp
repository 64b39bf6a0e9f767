/*
 * Translates desktop advert behaviours to their lower-case names and back, both ways through
 * BehaviourName.
 */
#include "platform/vendors/DesktopAdSettings.h"

#include <array>

namespace vc::vendors {
namespace {

// A new behaviour must be listed here too, or BehaviourNamed cannot find it.
constexpr std::array kBehaviours{DesktopAdBehaviour::Normal, DesktopAdBehaviour::Fail, DesktopAdBehaviour::Early,
                                 DesktopAdBehaviour::Slow};

}  // namespace

std::string_view BehaviourName(DesktopAdBehaviour behaviour) {
    switch (behaviour) {
        case DesktopAdBehaviour::Normal: return "normal";
        case DesktopAdBehaviour::Fail: return "fail";
        case DesktopAdBehaviour::Early: return "early";
        case DesktopAdBehaviour::Slow: return "slow";
    }
    // Reached only by a value outside the enumerators.
    return "normal";
}

std::optional<DesktopAdBehaviour> BehaviourNamed(std::string_view name) {
    for (const DesktopAdBehaviour behaviour : kBehaviours) {
        // The match is exact, so "Slow" gives nullopt.
        if (BehaviourName(behaviour) == name) return behaviour;
    }
    return std::nullopt;
}

}  // namespace vc::vendors

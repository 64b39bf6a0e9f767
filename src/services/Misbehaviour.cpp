/*
 * Gives each mode the word that --misbehave takes for it; a value outside the enum falls through
 * to "none".
 */
#include "services/ServicesSettings.h"

namespace vc::services {

const char* MisbehaviourName(Misbehaviour misbehaviour) {
    switch (misbehaviour) {
        case Misbehaviour::None: return "none";
        case Misbehaviour::Slow: return "slow";
        case Misbehaviour::Malformed: return "malformed";
        case Misbehaviour::Oversized: return "oversized";
        case Misbehaviour::Close: return "close";
    }
    return "none";
}

}  // namespace vc::services

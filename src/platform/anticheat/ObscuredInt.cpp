#include "platform/anticheat/ObscuredInt.h"

#include <limits>
#include <string>

#include "platform/engine/Log.h"

namespace vc::anticheat {

ObscuredInt& ObscuredInt::operator/=(std::int32_t rhs) {
    const std::int32_t value = Value();
    if (rhs == 0) {
        engine::Log::Error("ObscuredInt: division of " + std::to_string(value) + " by zero; value left unchanged");
        return *this;
    }
    // The one quotient that does not fit wraps, like the other operations.
    if (value == std::numeric_limits<std::int32_t>::min() && rhs == -1) {
        Set(value);
        return *this;
    }
    Set(value / rhs);
    return *this;
}

}  // namespace vc::anticheat

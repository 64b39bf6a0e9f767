#include "game/core/MoneyFormat.h"

#include <cmath>

namespace vc::game {

std::optional<int> ParseNumberFormat(std::string_view format) {
    if (format.empty() || (format.front() != 'N' && format.front() != 'n')) return std::nullopt;
    if (format.size() == 1) return 2;
    if (format.size() == 2 && format[1] >= '0' && format[1] <= '9') return format[1] - '0';
    return std::nullopt;
}

std::optional<ThirdPowerParts> SplitEveryThirdPower(float target, int lowDecimals) {
    if (target < 1000.0f) return ThirdPowerParts{target, 0, target >= 100.0f ? 0 : lowDecimals};
    float t = target / 1000.0f;
    int index = 1;
    // The promotion follows the value as it would be rounded (halves to even), so 999.999k
    // becomes 1.00M rather than "1,000.0k".
    while (std::nearbyint(t) >= 1000.0f) {
        t /= 1000.0f;
        ++index;
        // Stopping here also ends the loop for infinity, which never drops below 1000.
        if (index >= static_cast<int>(shortNotations.size())) return std::nullopt;
    }
    return ThirdPowerParts{t, index, index == 1 ? 1 : 2};
}

std::string FormatEveryThirdPower(float target, std::string_view lowDecimalFormat, bool dollarSign,
                                  const vc::engine::Culture& culture) {
    const std::optional<ThirdPowerParts> parts =
        SplitEveryThirdPower(target, ParseNumberFormat(lowDecimalFormat).value_or(2));
    if (!parts) return {};
    std::string out;
    out.reserve(16);
    if (dollarSign) out.push_back('$');
    vc::engine::AppendNumber(out, static_cast<double>(parts->number), parts->decimals, culture);
    out.append(shortNotations[static_cast<std::size_t>(parts->index)]);
    return out;
}

}  // namespace vc::game

/*
 * Picks round axis marks and writes the short labels beside them. MoneyLabel and SecondsLabel
 * share ShortNumber, so large values are abbreviated alike on both axes.
 */
#include "balance/Ticks.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace vc::balance {

std::vector<double> RoundTicks(double top, int maxSteps) {
    maxSteps = std::max(maxSteps, 1);
    // Written as a negation so that NaN is caught too; such tops get an axis up to 1.
    if (!(top > 0.0) || !std::isfinite(top)) top = 1.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(top / maxSteps)));
    double step = magnitude * 10.0;
    for (const double multiple : {1.0, 2.0, 5.0, 10.0}) {
        // For top 870 and 5 steps the magnitude is 100: steps of 100 would need 9, steps of 200
        // need 5, so the axis ends at 1000. The 1e-9 keeps rounding error from adding a step.
        if (std::ceil(top / (multiple * magnitude) - 1e-9) <= maxSteps) {
            step = multiple * magnitude;
            break;
        }
    }
    const int steps = std::max(1, static_cast<int>(std::ceil(top / step - 1e-9)));
    std::vector<double> ticks;
    for (int i = 0; i <= steps; ++i) ticks.push_back(step * i);
    return ticks;
}

std::string ShortNumber(double value) {
    // Ticks are round, so a trailing ".0" says nothing and is dropped.
    const auto trimmed = [](double number) {
        std::string text = fmt::format("{:.1f}", number);
        if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
        return text == "-0" ? std::string("0") : text;
    };
    constexpr std::array<const char*, 5> kSuffixes = {"", "k", "M", "B", "T"};
    std::size_t power = 0;
    // From 999.95 on, one decimal would round to "1000", so the value moves to the next suffix and
    // reads "1k".
    while (std::abs(value) >= 999.95 && power + 1 < kSuffixes.size()) {
        value /= 1000.0;
        ++power;
    }
    return trimmed(value) + kSuffixes[power];
}

std::string MoneyLabel(double value) { return fmt::format("${}", ShortNumber(value)); }

std::string SecondsLabel(double value, bool last) {
    const std::string number =
        std::abs(value) < 9999.5 && value == std::round(value) ? fmt::format("{:.0f}", value) : ShortNumber(value);
    return last ? number + " s" : number;
}

}  // namespace vc::balance

#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Culture.h"

namespace vc::game {

// Suffixes by power of 1000: index 1 is thousands ("k"), index 11 is 10^33 ("Dc").
inline constexpr std::array<std::string_view, 12> shortNotations = {"",   "k",  "M",  "B",  "T",  "Qa",
                                                                    "Qi", "Sx", "Sp", "Oc", "No", "Dc"};

// Decimals of a standard number format: "N" or "n" with an optional single digit ("N0".."N9";
// "N" alone is two decimals). Nothing for any other text.
std::optional<int> ParseNumberFormat(std::string_view format);

// How a value is shown before it becomes text: the number after scaling, the index into
// shortNotations and the decimals. Nothing when the value needs a suffix beyond the table.
struct ThirdPowerParts {
    float number = 0.0f;
    int index = 0;
    int decimals = 0;
};
// `lowDecimals` applies to values below 100 only.
std::optional<ThirdPowerParts> SplitEveryThirdPower(float target, int lowDecimals);

// The short money text: below 1000 the value itself ("N0" from 100 up, else
// `lowDecimalFormat`), from 1000 up the value in the largest power of 1000 that keeps it
// from rounding to 1000 or more, with one decimal for "k" and two beyond, and its suffix
// ("1.5k", "1.00M"); "" from about 1e36 up (and for +infinity). Negative values are never
// scaled. A `lowDecimalFormat` that is not a standard number format counts as "N2".
// All arithmetic is in 32-bit floats, as the value is held.
std::string FormatEveryThirdPower(float target, std::string_view lowDecimalFormat, bool dollarSign,
                                  const vc::engine::Culture& culture);

}  // namespace vc::game

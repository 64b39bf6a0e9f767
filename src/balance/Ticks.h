#pragma once
#include <string>
#include <vector>

namespace vc::balance {

// Axis marks from 0 in round steps (1, 2 or 5 times a power of ten), at most `maxSteps` of them,
// ending on the first mark at or above `top`. The last mark is the axis's end.
std::vector<double> RoundTicks(double top, int maxSteps);

// A round number kept short for an axis: "950", "1.5k", "20k", "3M".
std::string ShortNumber(double value);
// "$1.5k".
std::string MoneyLabel(double value);
// Game seconds in whole numbers up to 9999 ("1200"), short beyond; the axis's last mark says
// its unit ("1200 s").
std::string SecondsLabel(double value, bool last);

}  // namespace vc::balance

#include "worldgen/Lots.h"

#include <algorithm>

namespace vc::worldgen {
namespace {

// Whether a length is a sum of lot lengths: k lots cover from k * min to k * max.
bool Fits(int length, IntRange lotSize) {
    const int fewest = (length + lotSize.max - 1) / lotSize.max;
    return fewest * lotSize.min <= length;
}

bool Splittable(int length, IntRange lotSize) { return length > lotSize.max && length >= 2 * lotSize.min; }

void Split(Rect area, IntRange lotSize, Dice& dice, std::vector<Rect>& out) {
    // The longer side first; a side too short for two lots leaves the other side to try.
    bool alongX = area.Width() >= area.Depth();
    if (!Splittable(alongX ? area.Width() : area.Depth(), lotSize)) alongX = !alongX;
    const int length = alongX ? area.Width() : area.Depth();
    if (!Splittable(length, lotSize)) {
        out.push_back(area);
        return;
    }
    // Prefer cuts after which both pieces can still be cut into lots of the allowed size.
    std::vector<int> cuts;
    for (int cut = lotSize.min; cut <= length - lotSize.min; ++cut) {
        if (Fits(cut, lotSize) && Fits(length - cut, lotSize)) cuts.push_back(cut);
    }
    const int cut = cuts.empty() ? dice.Between(lotSize.min, length - lotSize.min) : dice.Pick(cuts);
    Rect first = area, second = area;
    if (alongX) {
        first.x1 = area.x0 + cut;
        second.x0 = first.x1;
    } else {
        first.z1 = area.z0 + cut;
        second.z0 = first.z1;
    }
    Split(first, lotSize, dice, out);
    Split(second, lotSize, dice, out);
}

}  // namespace

std::vector<Rect> SplitLots(Rect area, IntRange lotSize, Dice& dice) {
    std::vector<Rect> lots;
    if (area.Empty()) return lots;
    Split(area, lotSize, dice, lots);
    return lots;
}

Side FrontSide(Rect lot, Rect block) {
    const int distances[4] = {lot.x0 - block.x0, block.x1 - lot.x1, lot.z0 - block.z0, block.z1 - lot.z1};
    const int* nearest = std::min_element(std::begin(distances), std::end(distances));
    return static_cast<Side>(nearest - std::begin(distances));
}

}  // namespace vc::worldgen

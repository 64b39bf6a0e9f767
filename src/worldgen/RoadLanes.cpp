/*
 * Works out where traffic drives across a road from the lines painted on it, and does the turning
 * arithmetic for headings. LongLineAt classifies one voxel column; RightHalfRuns uses it through
 * CarriesLongLine to split the right half of the road into unmarked runs, LaneRun picks one of
 * them, and LaneAcross and LaneToEdge turn that run into distances. Nothing is stored, so a change
 * to the line rules moves the lanes at the next call.
 */
#include "worldgen/RoadLanes.h"

#include <vector>

namespace vc::worldgen {
namespace {

// Whether growing `across` lies on the right of this heading. Roads along z measure across in
// x, roads along x in z.
bool RightIsHigh(Heading heading) {
    // +z has +x on its right and -x has +z: growing across in both cases.
    return heading == Heading::PlusZ || heading == Heading::MinusX;
}

struct Run {
    int begin = 0, end = 0;  // [begin, end) across the road
};

// The unmarked runs of the road's half on the heading's right, from the centre outwards.
std::vector<Run> RightHalfRuns(const RoadRecipe& roads, Heading heading) {
    const int width = roads.width;
    const double middle = width / 2.0;
    const bool high = RightIsHigh(heading);
    std::vector<Run> runs;
    Run current{-1, -1};
    // Ends the open run, if there is one; begin = -1 means none is open, so two marked columns in
    // a row add no empty run.
    auto close = [&] {
        if (current.begin >= 0) runs.push_back(current);
        current = {-1, -1};
    };
    for (int step = 0; step < width; ++step) {
        const int across = high ? step : width - 1 - step;
        const double centre = across + 0.5;
        // On an odd width the middle column's centre equals `middle`, so it belongs to neither
        // half: width 9 leaves columns 5..8 on the high side and 0..3 on the low side.
        const bool inHalf = high ? centre > middle : centre < middle;
        if (!inHalf || CarriesLongLine(roads, across)) {
            close();
            continue;
        }
        if (current.begin < 0) current = {across, across + 1};
        // Low-side headings walk downwards, so the run grows at its begin there and at its end on
        // the high side.
        current.begin = std::min(current.begin, across);
        current.end = std::max(current.end, across + 1);
    }
    // A run that reaches the road's edge meets no line to end it, so it is closed here.
    close();
    return runs;
}

// The outermost run wide enough for a car (two voxels), else the widest.
Run LaneRun(const RoadRecipe& roads, Heading heading) {
    const std::vector<Run> runs = RightHalfRuns(roads, heading);
    // With every column of the half marked, the whole half serves as the lane.
    if (runs.empty()) {
        const double middle = roads.width / 2.0;
        return RightIsHigh(heading) ? Run{static_cast<int>(middle), roads.width} : Run{0, static_cast<int>(middle)};
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if (it->end - it->begin >= 2) return *it;
    }
    Run widest = runs.front();
    for (const Run& run : runs) {
        // A strict comparison keeps the run nearest the centre on a tie. Width 8 with a dashed
        // centre and edge lines marks 1, 4 and 6: the high half has runs {5,6} and {7,8}, so the
        // lane is at 5.5, while the low half has {2,4} and its lane is at 3.
        if (run.end - run.begin > widest.end - widest.begin) widest = run;
    }
    return widest;
}

}  // namespace

Step2 StepOf(Heading heading) {
    switch (heading) {
        case Heading::PlusX: return {1, 0};
        case Heading::MinusX: return {-1, 0};
        case Heading::PlusZ: return {0, 1};
        case Heading::MinusZ: return {0, -1};
    }
    return {1, 0};
}

Heading Opposite(Heading heading) {
    switch (heading) {
        case Heading::PlusX: return Heading::MinusX;
        case Heading::MinusX: return Heading::PlusX;
        case Heading::PlusZ: return Heading::MinusZ;
        case Heading::MinusZ: return Heading::PlusZ;
    }
    return heading;
}

Heading RightOf(Heading heading) {
    switch (heading) {
        case Heading::PlusZ: return Heading::PlusX;
        case Heading::PlusX: return Heading::MinusZ;
        case Heading::MinusZ: return Heading::MinusX;
        case Heading::MinusX: return Heading::PlusZ;
    }
    return heading;
}

Heading LeftOf(Heading heading) { return Opposite(RightOf(heading)); }

bool AlongX(Heading heading) { return heading == Heading::PlusX || heading == Heading::MinusX; }

LongLine LongLineAt(const RoadRecipe& roads, int across) {
    const int width = roads.width;
    const int centre = width / 2;
    bool continuous = false, dashed = false;
    switch (roads.centreLine) {
        case LineStyle::None: break;
        case LineStyle::Dashed: dashed = across == centre; break;
        case LineStyle::Solid: continuous = across == centre; break;
        case LineStyle::Double:
            // Two lines need a gap on odd widths, so width 9 paints 3 and 5 around column 4; width
            // 8 paints the adjoining 3 and 4.
            continuous = width % 2 == 1 ? (across == centre - 1 || across == centre + 1)
                                        : (across == centre - 1 || across == centre);
            break;
    }
    if (roads.laneLines && width >= 12) {
        const int quarter = width / 4;
        dashed = dashed || across == quarter || across == width - 1 - quarter;
    }
    if (roads.edgeLines && width >= 8) continuous = continuous || across == 1 || across == width - 2;
    // Continuous wins where a solid and a dashed line fall on the same column.
    if (continuous) return LongLine::Continuous;
    return dashed ? LongLine::Dashed : LongLine::None;
}

double LaneAcross(const RoadRecipe& roads, Heading heading) {
    const Run run = LaneRun(roads, heading);
    return (run.begin + run.end) / 2.0;
}

double LaneToEdge(const RoadRecipe& roads, Heading heading) {
    const double lane = LaneAcross(roads, heading);
    return RightIsHigh(heading) ? roads.width - lane : lane;
}

}  // namespace vc::worldgen

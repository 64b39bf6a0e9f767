/*
 * Answers where traffic can go by index arithmetic on two lists of centre lines, one for x and one
 * for z, with no stored links. The first and last entry of each list are land edges and the ones
 * between are roads, which is what the index tests in IsCrossing and IsRoadEnd rely on. Next is
 * the one rule for whether a link exists; Legs and Onward both ask it.
 */
#include "worldgen/RoadNetwork.h"

namespace vc::worldgen {
namespace {

std::vector<double> CentreLines(const std::vector<RoadSpan>& roads, int landBegin, int landEnd) {
    std::vector<double> lines{static_cast<double>(landBegin)};
    for (const RoadSpan& road : roads) lines.push_back(road.start + road.width / 2.0);
    lines.push_back(static_cast<double>(landEnd));
    return lines;
}

}  // namespace

// Keeps a pointer to the plan for RoadOf, so the plan must outlive the network.
RoadNetwork::RoadNetwork(const CityPlan& plan)
    : plan_(&plan),
      xs_(CentreLines(plan.roadsAtX, plan.land.x0, plan.land.x1)),
      zs_(CentreLines(plan.roadsAtZ, plan.land.z0, plan.land.z1)) {}

bool RoadNetwork::IsCrossing(const Node& node) const {
    return node.column > 0 && node.column < Columns() - 1 && node.row > 0 && node.row < Rows() - 1;
}

// Exactly one index lies on a road and the other on a land edge; the land's four corners are
// therefore no nodes.
bool RoadNetwork::IsRoadEnd(const Node& node) const {
    const bool onColumnRoad = node.column > 0 && node.column < Columns() - 1;
    const bool onRowRoad = node.row > 0 && node.row < Rows() - 1;
    const bool columnEdge = node.column == 0 || node.column == Columns() - 1;
    const bool rowEdge = node.row == 0 || node.row == Rows() - 1;
    return (onColumnRoad && rowEdge) || (onRowRoad && columnEdge);
}

std::optional<RoadNetwork::Node> RoadNetwork::Next(const Node& node, Heading heading) const {
    if (!IsCrossing(node) && !IsRoadEnd(node)) return std::nullopt;
    const Step2 step = StepOf(heading);
    const Node next{node.column + step.x, node.row + step.z};
    if (next.column < 0 || next.row < 0 || next.column >= Columns() || next.row >= Rows()) return std::nullopt;
    // Along x only on a row that is a road, along z only on such a column.
    const bool onRoad =
        AlongX(heading) ? (node.row > 0 && node.row < Rows() - 1) : (node.column > 0 && node.column < Columns() - 1);
    if (!onRoad) return std::nullopt;
    if (!IsCrossing(next) && !IsRoadEnd(next)) return std::nullopt;
    return next;
}

std::vector<RoadNetwork::Leg> RoadNetwork::Legs() const {
    std::vector<Leg> legs;
    for (int row = 0; row < Rows(); ++row) {
        for (int column = 0; column < Columns(); ++column) {
            for (const Heading heading : {Heading::PlusX, Heading::MinusX, Heading::PlusZ, Heading::MinusZ}) {
                if (Next({column, row}, heading)) legs.push_back({{column, row}, heading});
            }
        }
    }
    return legs;
}

std::vector<RoadNetwork::Leg> RoadNetwork::Onward(const Leg& leg) const {
    const Node at = To(leg);
    std::vector<Leg> onward;
    if (IsRoadEnd(at)) {
        onward.push_back({at, Opposite(leg.heading)});
        return onward;
    }
    // The order matters to callers: a breadth-first search over these legs settles equally short
    // paths by it.
    for (const Heading heading : {leg.heading, LeftOf(leg.heading), RightOf(leg.heading)}) {
        if (Next(at, heading)) onward.push_back({at, heading});
    }
    return onward;
}

int RoadNetwork::Slot(const Leg& leg) const {
    // With 5 columns, the leg from column 2, row 3 heading PlusZ gets (3 * 5 + 2) * 4 + 2 = 70.
    // The order of Heading's values is part of this number.
    return ((leg.from.row * Columns()) + leg.from.column) * 4 + static_cast<int>(leg.heading);
}

const RoadSpan& RoadNetwork::RoadOf(const Leg& leg) const {
    // Index 0 is the land edge, so road i of the plan sits at row or column i + 1. The leg must be
    // one that Next accepts, or the index may fall outside the list.
    if (AlongX(leg.heading)) return plan_->roadsAtZ[static_cast<std::size_t>(leg.from.row - 1)];
    return plan_->roadsAtX[static_cast<std::size_t>(leg.from.column - 1)];
}

}  // namespace vc::worldgen

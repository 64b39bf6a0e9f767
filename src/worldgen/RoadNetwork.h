#pragma once
#include <optional>
#include <vector>

#include "worldgen/CityPlan.h"
#include "worldgen/RoadLanes.h"

namespace vc::worldgen {

// The city's roads as a graph for traffic: a node at every crossing and at every road's end
// on the edge of the land, a link between neighbours along a road. Nodes are named by their
// place in the grid of road centre lines: column 0 and the last column are the land's x
// edges, columns 1..n the roads along z; rows likewise in z.
class RoadNetwork {
public:
    struct Node {
        int column = 0, row = 0;
        friend bool operator==(const Node&, const Node&) = default;
    };
    // A link travelled one way: from a node, heading along a road to its neighbour.
    struct Leg {
        Node from;
        Heading heading = Heading::PlusX;
        friend bool operator==(const Leg&, const Leg&) = default;
    };

    explicit RoadNetwork(const CityPlan& plan);

    int Columns() const { return static_cast<int>(xs_.size()); }
    int Rows() const { return static_cast<int>(zs_.size()); }
    // The node's place on the ground: the crossing of the two centre lines, or the road's end.
    double X(const Node& node) const { return xs_[static_cast<std::size_t>(node.column)]; }
    double Z(const Node& node) const { return zs_[static_cast<std::size_t>(node.row)]; }
    bool IsCrossing(const Node& node) const;
    bool IsRoadEnd(const Node& node) const;
    // The neighbour along a road in that heading, if a road goes that way.
    std::optional<Node> Next(const Node& node, Heading heading) const;
    Node To(const Leg& leg) const { return *Next(leg.from, leg.heading); }
    // Every leg of the city, in a fixed order.
    std::vector<Leg> Legs() const;
    // The legs traffic may take after this one: straight on, left or right at a crossing; back
    // the other way at a road's end, where nothing else goes on.
    std::vector<Leg> Onward(const Leg& leg) const;
    // A number for each leg, dense in [0, LegSlots()).
    int Slot(const Leg& leg) const;
    int LegSlots() const { return Columns() * Rows() * 4; }

    // The road a leg drives on: one of the plan's roads along x for legs along x, else along z.
    const RoadSpan& RoadOf(const Leg& leg) const;

private:
    const CityPlan* plan_;
    std::vector<double> xs_, zs_;
};

}  // namespace vc::worldgen

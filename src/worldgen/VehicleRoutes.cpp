/*
 * Finds closed driving loops inside one district and lays them out as points in the right-hand
 * lanes. LoopFinder makes random loops of legs, BuildVehicleRoutes drops duplicates and those
 * without a turn, then picks a few that together cover many legs, and LoopPainter turns each pick
 * into points. Legs are tracked by their RoadNetwork slot throughout, in flags for inside, used
 * and driven. All randomness comes from the dice passed in, so the order of the rolls decides the
 * result.
 */
#include "worldgen/VehicleRoutes.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "worldgen/RoadNetwork.h"

namespace vc::worldgen {
namespace {

using Leg = RoadNetwork::Leg;

// Attempts per district, not loops: failed walks, overlong loops and duplicates use them up too.
constexpr int kAttempts = 160;
constexpr int kMostLegs = 24;
// Up to this many routes, a loop may be taken even if it drives no new leg; beyond it, each must
// add one.
constexpr std::size_t kFewestRoutes = 4;
constexpr std::size_t kMostRoutes = 8;

enum class Turn { Straight, Left, Right, Back };

Turn TurnBetween(const Leg& in, const Leg& out) {
    if (out.heading == in.heading) return Turn::Straight;
    if (out.heading == LeftOf(in.heading)) return Turn::Left;
    if (out.heading == RightOf(in.heading)) return Turn::Right;
    // Onward offers a reversed heading just at a road's end, so this is the U-turn there.
    return Turn::Back;
}

glm::dvec2 Direction(Heading heading) {
    const Step2 step = StepOf(heading);
    return {step.x, step.z};
}

class LoopFinder {
public:
    // Keeps the legs whose midpoint lies in the district, widened by half a road and one voxel: 5
    // voxels for a road 8 wide. Testing the midpoint lets a leg stick out at one end and still
    // count.
    LoopFinder(const CityPlan& plan, const RoadRecipe& roads, const LevelArea& area)
        : network_(plan), inside_(static_cast<std::size_t>(network_.LegSlots()), false) {
        // Roads on the district's edge serve both districts beside it.
        const double margin = roads.width / 2.0 + 1.0;
        const double x0 = area.x0 * kChunkSize - margin, x1 = area.x1 * kChunkSize + margin;
        const double z0 = area.z0 * kChunkSize - margin, z1 = area.z1 * kChunkSize + margin;
        for (const Leg& leg : network_.Legs()) {
            const RoadNetwork::Node to = network_.To(leg);
            const double mx = (network_.X(leg.from) + network_.X(to)) / 2.0;
            const double mz = (network_.Z(leg.from) + network_.Z(to)) / 2.0;
            if (mx >= x0 && mx <= x1 && mz >= z0 && mz <= z1) {
                legs_.push_back(leg);
                inside_[static_cast<std::size_t>(network_.Slot(leg))] = true;
            }
        }
    }

    const RoadNetwork& Network() const { return network_; }
    const std::vector<Leg>& Legs() const { return legs_; }

    // A random start and a few random legs, then the shortest way back to the start over legs
    // not yet driven. Empty when the walk cannot be closed.
    std::vector<Leg> RandomLoop(Dice& dice) const {
        if (legs_.empty()) return {};
        // Marks legs driven in this loop, so no leg occurs twice in it; the opposite direction is
        // another slot and stays available.
        std::vector<bool> used(inside_.size(), false);
        std::vector<Leg> loop{dice.Pick(legs_)};
        used[Slot(loop.front())] = true;
        const int wander = dice.Between(1, 7);
        for (int step = 0; step < wander; ++step) {
            std::vector<Leg> options;
            for (const Leg& next : network_.Onward(loop.back())) {
                if (Usable(next, used)) options.push_back(next);
            }
            // A dead end stops the wandering early; the way back is still tried from here.
            if (options.empty()) break;
            loop.push_back(dice.Pick(options));
            used[Slot(loop.back())] = true;
        }
        std::vector<Leg> back = WayBack(loop.back(), loop.front(), used);
        // WayBack returns nothing both when the last leg already leads into the start and when no
        // path exists. Leads tells the two apart, and the second case gives up the loop.
        if (back.empty() && !Leads(loop.back(), loop.front())) return {};
        loop.insert(loop.end(), back.begin(), back.end());
        return loop;
    }

private:
    std::size_t Slot(const Leg& leg) const { return static_cast<std::size_t>(network_.Slot(leg)); }
    bool Usable(const Leg& leg, const std::vector<bool>& used) const { return inside_[Slot(leg)] && !used[Slot(leg)]; }
    bool Leads(const Leg& from, const Leg& to) const {
        const std::vector<Leg> onward = network_.Onward(from);
        return std::find(onward.begin(), onward.end(), to) != onward.end();
    }

    // The legs after `from` up to one that leads into `start`, fewest first.
    std::vector<Leg> WayBack(const Leg& from, const Leg& start, const std::vector<bool>& used) const {
        if (Leads(from, start)) return {};
        // Holds the slot each leg was reached from: -2 means not reached, -1 marks the search's
        // root.
        std::vector<int> parent(inside_.size(), -2);
        std::deque<Leg> queue;
        parent[Slot(from)] = -1;
        queue.push_back(from);
        while (!queue.empty()) {
            const Leg leg = queue.front();
            queue.pop_front();
            // Breadth first, so the first leg found to lead into the start ends a shortest path.
            // The start itself is marked used and is never entered again.
            for (const Leg& next : network_.Onward(leg)) {
                if (!Usable(next, used) || parent[Slot(next)] != -2) continue;
                parent[Slot(next)] = network_.Slot(leg);
                if (Leads(next, start)) return Unwind(next, from, parent);
                queue.push_back(next);
            }
        }
        return {};
    }

    std::vector<Leg> Unwind(const Leg& last, const Leg& from, const std::vector<int>& parent) const {
        std::vector<Leg> path;
        // Follows the parents back from the last leg and stops before `from`, which the loop
        // already holds; the reversal restores driving order.
        for (Leg leg = last; !(leg == from); leg = LegAt(parent[Slot(leg)])) path.push_back(leg);
        std::reverse(path.begin(), path.end());
        return path;
    }

    // Inverse of RoadNetwork::Slot, and must change with it: with 5 columns, slot 70 gives heading
    // 2 and node 17, which is column 2, row 3.
    Leg LegAt(int slot) const {
        const int heading = slot % 4, node = slot / 4;
        return {{node % network_.Columns(), node / network_.Columns()}, static_cast<Heading>(heading)};
    }

    // Must stay declared before inside_, whose initialiser asks it for the number of slots.
    RoadNetwork network_;
    std::vector<Leg> legs_;
    std::vector<bool> inside_;
};

// Lays a loop of legs on the ground as route points.
class LoopPainter {
public:
    LoopPainter(const RoadNetwork& network, const RoadRecipe& roads, int groundTop)
        : network_(network), roads_(roads), y_(static_cast<float>(groundTop)) {
        // Takes the smallest lane-to-kerb distance of the four headings, as the halves of a road
        // can differ and one radius serves all turns. With width 8 and distances of 2.5 and 3, the
        // radius is min(3.2, 6.25) = 3.2.
        double edge = roads.width;
        for (const Heading heading : {Heading::PlusX, Heading::MinusX, Heading::PlusZ, Heading::MinusZ}) {
            edge = std::min(edge, LaneToEdge(roads, heading));
        }
        // Round enough to read as a turn, tight enough that a right turn keeps off the kerb
        // (its arc stays on the road while the radius is under 3.4 lane-to-kerb distances).
        cornerRadius_ = std::min(0.4 * roads.width, 2.5 * edge);
    }

    std::vector<glm::vec3> Points(const std::vector<Leg>& loop) const {
        std::vector<glm::vec3> points;
        // Starts halfway along the first leg, so the seam of the loop falls on a straight stretch
        // and not in a turn.
        Add(points, OnLeg(loop.front(), 0.5));
        // The index wraps round, so the last leg gets its transition into the first. Points are
        // set at the nodes only; the straight stretches lie between them.
        for (std::size_t i = 0; i < loop.size(); ++i) Transition(points, loop[i], loop[(i + 1) % loop.size()]);
        Add(points, points.front());
        return points;
    }

private:
    // The lane's line across the road of a leg: x for legs along z, z for legs along x.
    double Lane(const Leg& leg) const { return network_.RoadOf(leg).start + LaneAcross(roads_, leg.heading); }

    glm::dvec2 OnLeg(const Leg& leg, double along) const {
        const RoadNetwork::Node to = network_.To(leg);
        if (AlongX(leg.heading)) {
            return {network_.X(leg.from) + (network_.X(to) - network_.X(leg.from)) * along, Lane(leg)};
        }
        return {Lane(leg), network_.Z(leg.from) + (network_.Z(to) - network_.Z(leg.from)) * along};
    }

    void Add(std::vector<glm::vec3>& points, glm::dvec2 p) const {
        Add(points, RoundedToHundredths({static_cast<float>(p.x), y_, static_cast<float>(p.y)}));
    }
    static void Add(std::vector<glm::vec3>& points, const glm::vec3& p) {
        // Skips points within 0.1 of the previous one, so the route has no tiny segments.
        if (points.empty() || glm::distance(points.back(), p) > 0.1f) points.push_back(p);
    }

    void Transition(std::vector<glm::vec3>& points, const Leg& in, const Leg& out) const {
        const glm::dvec2 din = Direction(in.heading), dout = Direction(out.heading);
        switch (TurnBetween(in, out)) {
            case Turn::Straight: Add(points, OnLeg(in, 1.0)); return;
            case Turn::Left:
            case Turn::Right: {
                // The corner where the two lanes meet, cut by a quarter circle through three points.
                const glm::dvec2 corner =
                    AlongX(in.heading) ? glm::dvec2(Lane(out), Lane(in)) : glm::dvec2(Lane(in), Lane(out));
                const double r = cornerRadius_;
                // Leaves the incoming lane r before the corner and joins the outgoing one r after
                // it. The middle point is on the circle around corner + (dout - din) * r; at r =
                // 3.2 it lies about 0.94 along each axis from the corner.
                Add(points, corner - din * r);
                Add(points, corner + (dout - din) * (r * (1.0 - std::sqrt(0.5))));
                Add(points, corner + dout * r);
                return;
            }
            case Turn::Back: {
                // A half circle between the two lanes, short of the road's end.
                const glm::dvec2 from = OnLeg(in, 1.0), to = OnLeg(out, 0.0);
                const double radius = glm::length(to - from) / 2.0;
                const glm::dvec2 centre = (from + to) / 2.0 - din * (radius + 1.5);
                const glm::dvec2 side = glm::normalize(from - to);
                constexpr double kPi = 3.14159265358979323846;
                // Five points from angle 0 in the incoming lane to pi in the outgoing one; the
                // sine term bulges the arc forward.
                for (int step = 0; step <= 4; ++step) {
                    const double angle = kPi * step / 4.0;
                    Add(points, centre + radius * (side * std::cos(angle) + din * std::sin(angle)));
                }
                return;
            }
        }
    }

    // Held by reference, so the network and the road recipe must outlive the painter.
    const RoadNetwork& network_;
    const RoadRecipe& roads_;
    float y_;
    double cornerRadius_ = 2.0;
};

struct Candidate {
    std::vector<Leg> loop;
    bool turnsBothWays = false;
};

// The same loop started elsewhere is the same route.
std::vector<int> CanonicalSlots(const RoadNetwork& network, const std::vector<Leg>& loop) {
    std::vector<int> slots;
    slots.reserve(loop.size());
    for (const Leg& leg : loop) slots.push_back(network.Slot(leg));
    // Puts the smallest slot first: {7, 3, 9} and {9, 7, 3} both become {3, 9, 7}. Slots do not
    // repeat within a loop, so the result is unique. The same streets driven the other way have
    // other slots and count as another route. The loop must not be empty.
    std::rotate(slots.begin(), std::min_element(slots.begin(), slots.end()), slots.end());
    return slots;
}

}  // namespace

std::vector<CityRoute> BuildVehicleRoutes(const CityPlan& plan, const RoadRecipe& roads, const LevelArea& area,
                                          int groundTop, Dice& dice) {
    const LoopFinder finder(plan, roads, area);
    const RoadNetwork& network = finder.Network();
    std::vector<Candidate> candidates;
    std::set<std::vector<int>> seen;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<Leg> loop = finder.RandomLoop(dice);
        if (loop.empty() || static_cast<int>(loop.size()) > kMostLegs) continue;
        bool left = false, right = false;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            // Includes the turn from the last leg into the first, which would otherwise be missed.
            const Turn turn = TurnBetween(loop[i], loop[(i + 1) % loop.size()]);
            left = left || turn == Turn::Left;
            right = right || turn == Turn::Right;
        }
        // A loop must turn at a crossing at least once; one that only runs to a road's end and
        // back is a line, not a loop.
        if (!left && !right) continue;
        // Has to run before the loop is moved into the candidates on the next line.
        if (!seen.insert(CanonicalSlots(network, loop)).second) continue;
        candidates.push_back({std::move(loop), left && right});
    }

    // Greedy: each time the loop that drives most legs not yet driven, loops that turn both ways
    // first, short ones before long; at least kFewestRoutes while there are any.
    std::vector<bool> driven(static_cast<std::size_t>(network.LegSlots()), false);
    std::vector<bool> taken(candidates.size(), false);
    std::vector<CityRoute> routes;
    const LoopPainter painter(network, roads, groundTop);
    while (routes.size() < kMostRoutes) {
        int best = -1;
        long bestScore = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (taken[i]) continue;
            long fresh = 0;
            for (const Leg& leg : candidates[i].loop) {
                // Counts legs that no chosen route drives yet; the counts shrink as routes are
                // taken, so scores are worked out anew each round.
                fresh += driven[static_cast<std::size_t>(network.Slot(leg))] ? 0 : 1;
            }
            if (fresh == 0 && routes.size() >= kFewestRoutes) continue;
            // Six fresh legs in a loop of 6 that turns both ways score 600 + 250 - 6 + 1000 =
            // 1844, ahead of 1792 for eight fresh legs in a one-way loop of 8. The length, at most
            // kMostLegs, is worth less than one fresh leg and so only separates close scores.
            const long score = fresh * 100 + (candidates[i].turnsBothWays ? 250 : 0) -
                               static_cast<long>(candidates[i].loop.size()) + 1000;
            // A tie keeps the earlier candidate, so the choice is the same on each run.
            if (best < 0 || score > bestScore) {
                best = static_cast<int>(i);
                bestScore = score;
            }
        }
        // No candidate is left or none adds a leg; the district may end up with fewer routes than
        // kFewestRoutes, or none.
        if (best < 0) break;
        taken[static_cast<std::size_t>(best)] = true;
        for (const Leg& leg : candidates[static_cast<std::size_t>(best)].loop) {
            driven[static_cast<std::size_t>(network.Slot(leg))] = true;
        }
        routes.push_back({RouteKind::Vehicle, false, painter.Points(candidates[static_cast<std::size_t>(best)].loop)});
    }
    return routes;
}

}  // namespace vc::worldgen

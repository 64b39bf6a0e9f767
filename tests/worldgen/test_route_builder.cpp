/*
 * Generates cities and checks the routes laid through their districts. The parameterised tests run
 * on the small town and on the shipped cities, fetched by name from a cache shared within the
 * process. They sample points along the vehicle loops and walks and hold them against the ground
 * plan and the voxels, while air lanes are measured against the district's edges and roofs. The
 * remaining tests cover repeatable seeds, enlarged cities and the lane offsets that keep traffic
 * on the right-hand side.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>

#include "worldgen/AirRoutes.h"
#include "worldgen/CityGenerator.h"
#include "worldgen/RecipeFixture.h"
#include "worldgen/RecipeSize.h"
#include "worldgen/RoadLanes.h"

namespace vc::test {
namespace {
using worldgen::BlockUse;
using worldgen::CityRoute;
using worldgen::ColumnUse;
using worldgen::District;
using worldgen::GeneratedCity;
using worldgen::Material;
using worldgen::RouteKind;

// The recipe stays beside the city made from it because the vehicle test takes its length limits
// from the road width and block length.
struct NamedCity {
    std::string name;
    worldgen::Recipe recipe;
    GeneratedCity city;
};

// The small test town and the four shipped cities, each made once and only when a test asks
// for it: CTest runs every test in a process of its own.
const NamedCity& CityNamed(const std::string& name) {
    // Map nodes stay where they are when others are added, so a reference handed out earlier
    // remains valid after the next city is made.
    static std::map<std::string, NamedCity> made;
    auto found = made.find(name);
    if (found == made.end()) {
        const worldgen::Recipe recipe =
            name == "small" ? SmallRecipe() : worldgen::LoadRecipeFile(CitiesFolder() / (name + ".json"));
        // Fixed seeds make a failure repeatable. The seed test below generates the small town
        // again with 5 and expects the same routes, so the two numbers have to change together.
        const std::uint32_t seed = name == "small" ? 5u : 20240611u;
        found = made.emplace(name, NamedCity{name, recipe, worldgen::GenerateCity(recipe, seed)}).first;
    }
    return found->second;
}

// The pointers lead into the district's own list and keep its order. They hold only as long as the
// district lives and its routes are not changed.
std::vector<const CityRoute*> RoutesOf(const District& district, RouteKind kind) {
    std::vector<const CityRoute*> routes;
    for (const CityRoute& route : district.routes) {
        if (route.kind == kind) routes.push_back(&route);
    }
    return routes;
}

ColumnUse UseAt(const GeneratedCity& city, const glm::vec3& p) {
    // Rounding down comes before the cast because a cast alone cuts towards zero: -0.5 would land
    // in column 0 instead of -1.
    return city.plan.At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z)));
}

// Points every quarter unit along a segment, its ends included.
std::vector<glm::vec3> Samples(const glm::vec3& a, const glm::vec3& b) {
    // A segment 10 long gives 40 steps and so 41 points. The minimum of 1 keeps the division below
    // from being by zero when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) * 4.0f)));
    std::vector<glm::vec3> samples;
    for (int i = 0; i <= steps; ++i)
        samples.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
    return samples;
}

// The road a point drives on for traffic along x (a road of roadsAtZ) or along z (roadsAtX).
const worldgen::RoadSpan* RoadUnder(const GeneratedCity& city, const glm::vec3& p, bool alongX) {
    // A road along x is a strip at some z, so its span is measured across z, and the other way
    // round for a road along z.
    const auto& roads = alongX ? city.plan.roadsAtZ : city.plan.roadsAtX;
    const float across = alongX ? p.z : p.x;
    for (const worldgen::RoadSpan& road : roads) {
        // Both edges count as on the road, and the first span that fits is returned. No fit gives
        // null, which the caller has to check.
        if (across >= static_cast<float>(road.start) && across <= static_cast<float>(road.start + road.width)) {
            return &road;
        }
    }
    return nullptr;
}

// The names alone, so that listing the tests generates no city.
std::vector<std::string> CityNames() {
    // These strings do double duty as keys for CityNamed and as test names.
    std::vector<std::string> names{"small"};
    for (const auto& path : ShippedRecipes()) names.push_back(path.stem().string());
    return names;
}

// The parameter is only a name. The city behind it is generated on first use inside a test body,
// not when the tests are registered.
class EveryCity : public ::testing::TestWithParam<std::string> {
protected:
    const NamedCity& Named() const { return CityNamed(GetParam()); }
    const GeneratedCity& City() const { return Named().city; }
};

TEST_P(EveryCity, VehiclesLoopOnTheRightHandLaneAndTurnAtCrossings) {
    const GeneratedCity& city = City();
    const worldgen::RoadRecipe& roads = Named().recipe.roads;
    for (const District& district : city.districts) {
        const auto vehicles = RoutesOf(district, RouteKind::Vehicle);
        // The small town has one crossing: its districts have room for one loop each.
        EXPECT_GE(vehicles.size(), 1u) << "level " << district.level;
        EXPECT_LE(vehicles.size(), 8u) << "level " << district.level;
        for (std::size_t r = 0; r < vehicles.size(); ++r) {
            const std::vector<glm::vec3>& points = vehicles[r]->points;
            SCOPED_TRACE(testing::Message() << Named().name << " level " << district.level << " route " << r);
            ASSERT_GE(points.size(), 4u);
            EXPECT_FALSE(vehicles[r]->reversible);
            // The first point is repeated at the end, so walking over neighbouring pairs also
            // covers the segment that closes the loop.
            EXPECT_EQ(points.front(), points.back()) << "a loop ends where it starts";
            bool alongX = false, alongZ = false;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const glm::vec3 a = points[i], b = points[i + 1];
                ASSERT_EQ(a.y, static_cast<float>(city.groundTop)) << "on the road's surface";
                // Besides ruling out repeated points, this ensures that a segment with equal z
                // really moves along x, which the direction test below relies on.
                ASSERT_GT(glm::distance(a, b), 0.1f) << "point " << i;
                for (const glm::vec3& s : Samples(a, b)) {
                    // Checking the end points alone would miss a segment that cuts across a block
                    // between two roads.
                    ASSERT_EQ(UseAt(city, s), ColumnUse::Road) << "off the road at " << s.x << ", " << s.z;
                }
                // The comparison is exact, so a stretch that drifts sideways even slightly is
                // treated as a corner and must be as short as one.
                const bool straight = a.x == b.x || a.z == b.z;
                if (!straight) {
                    // A corner cut short: within a crossing's reach.
                    EXPECT_LE(glm::distance(a, b), static_cast<float>(roads.width)) << "point " << i;
                    continue;
                }
                const bool xWise = a.z == b.z;
                (xWise ? alongX : alongZ) = true;
                // Straight stretches follow one road and go no further than to the next crossing.
                EXPECT_LE(glm::distance(a, b), static_cast<float>(roads.blockLength.max + roads.width))
                    << "point " << i;
                const worldgen::RoadSpan* road = RoadUnder(city, a, xWise);
                ASSERT_NE(road, nullptr) << "point " << i;
                // For a road that starts at 20 and is 8 wide the middle is 24. Driving towards +z
                // at x = 26.5 gives 2.5 to the right, and driving back at x = 22 gives 2, also to
                // the right. A negative result would mean the oncoming side.
                const float middle = static_cast<float>(road->start) + static_cast<float>(road->width) / 2.0f;
                // The engine's right of +z is +x, and of +x is -z.
                const float rightOfTravel = xWise ? (b.x > a.x ? -(a.z - middle) : (a.z - middle))
                                                  : (b.z > a.z ? (a.x - middle) : -(a.x - middle));
                EXPECT_GT(rightOfTravel, 0.5f) << "left of the centre line at point " << i;
                // Half the road's width is the kerb, so together with the check above this
                // confines the vehicle to its own half.
                EXPECT_LT(rightOfTravel, static_cast<float>(road->width) / 2.0f) << "point " << i;
                EXPECT_EQ(xWise ? a.z : a.x, xWise ? b.z : b.x) << "one lane for the whole stretch";
            }
            // A closed path along one axis would have to turn back on itself, so a proper loop has
            // stretches along both.
            EXPECT_TRUE(alongX && alongZ) << "the loop turns at least once";
        }
    }
}

TEST_P(EveryCity, VehicleLoopsTurnBothWaysAndCoverTheDistrict) {
    for (const District& district : City().districts) {
        const auto vehicles = RoutesOf(district, RouteKind::Vehicle);
        // Turns are added up over all the loops of the district, so a single loop need not turn
        // both ways if another makes up for it.
        int left = 0, right = 0;
        for (const CityRoute* route : vehicles) {
            const auto& p = route->points;
            for (std::size_t i = 0; i + 2 < p.size(); ++i) {
                const glm::vec3 in = p[i + 1] - p[i], out = p[i + 2] - p[i + 1];
                // y up and z forward: a turn to the right has in x out pointing down.
                const float cross = in.z * out.x - in.x * out.z;
                // Heading +z and then +x gives 1 * 1 - 0 * 0 = 1, a right turn, while +x and then
                // +z gives -1. The margin of 0.01 keeps joints that go straight on out of both
                // counts.
                if (cross > 0.01f) ++right;
                if (cross < -0.01f) ++left;
            }
        }
        EXPECT_GT(left, 0) << Named().name << " level " << district.level;
        EXPECT_GT(right, 0) << Named().name << " level " << district.level;
        // Different loops: no two routes are the same points.
        for (std::size_t a = 0; a < vehicles.size(); ++a) {
            // Starting b after a compares each pair once and keeps a route from being compared
            // with itself.
            for (std::size_t b = a + 1; b < vehicles.size(); ++b) EXPECT_NE(vehicles[a]->points, vehicles[b]->points);
        }
    }
}

// Decides whether a column is open to walkers: a sidewalk, or the inner area of a park or plaza
// block. It looks only at the plan, so callers check separately for water and for solid voxels.
bool OnWalkingGround(const GeneratedCity& city, int x, int z) {
    if (city.plan.At(x, z) == ColumnUse::Sidewalk) return true;
    return std::any_of(city.plan.blocks.begin(), city.plan.blocks.end(), [&](const worldgen::Block& block) {
        return (block.use == BlockUse::Park || block.use == BlockUse::Plaza) && block.inner.Contains(x, z);
    });
}

TEST_P(EveryCity, WalkersKeepToPavementsAndParksClearOfBuildingsAndWater) {
    const GeneratedCity& city = City();
    for (const District& district : city.districts) {
        const auto walks = RoutesOf(district, RouteKind::Creature);
        EXPECT_GE(walks.size(), 1u);
        EXPECT_LE(walks.size(), 12u);
        for (std::size_t r = 0; r < walks.size(); ++r) {
            SCOPED_TRACE(testing::Message() << Named().name << " level " << district.level << " walk " << r);
            const std::vector<glm::vec3>& points = walks[r]->points;
            // A walk may be taken in either direction, so it need not return to its start as a
            // vehicle loop does.
            EXPECT_TRUE(walks[r]->reversible);
            ASSERT_GE(points.size(), 2u);
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                ASSERT_GT(glm::distance(points[i], points[i + 1]), 0.1f);
                for (const glm::vec3& s : Samples(points[i], points[i + 1])) {
                    const int x = static_cast<int>(std::floor(s.x)), z = static_cast<int>(std::floor(s.z));
                    ASSERT_TRUE(OnWalkingGround(city, x, z)) << "at " << s.x << ", " << s.z;
                    // Feet on the floor of the column, never lower or higher than one kerb.
                    const int floor = city.plan.At(x, z) == ColumnUse::Sidewalk ? city.groundTop + 1 : city.groundTop;
                    // A segment that steps between sidewalk and park slopes over one voxel, so
                    // samples in between sit off both floors. The tolerance covers that slope and
                    // no more.
                    ASSERT_LE(std::abs(s.y - static_cast<float>(floor)), 1.0f);
                    // The floor is the height of the feet, so the ground underneath is the voxel
                    // one below it.
                    ASSERT_NE(city.volume.Get(x, floor - 1, z).material, Material::Water) << "at " << x << ", " << z;
                    ASSERT_FALSE(city.volume.Get(x, floor, z).IsSolid())
                        << "walks into something at " << x << ", " << z;
                    // Together with the check above this demands two free voxels of headroom along
                    // the whole walk.
                    ASSERT_FALSE(city.volume.Get(x, floor + 1, z).IsSolid()) << "at " << x << ", " << z;
                }
            }
            for (const glm::vec3& p : points) {
                const int floor = UseAt(city, p) == ColumnUse::Sidewalk ? city.groundTop + 1 : city.groundTop;
                // The points themselves get no tolerance: they lie exactly at groundTop, or one
                // higher on a sidewalk.
                EXPECT_EQ(p.y, static_cast<float>(floor)) << p.x << ", " << p.z;
            }
        }
    }
}

TEST_P(EveryCity, AirLanesCrossTheDistrictAboveItsRoofs) {
    const GeneratedCity& city = City();
    for (const District& district : city.districts) {
        const auto lanes = RoutesOf(district, RouteKind::Air);
        EXPECT_GE(lanes.size(), 4u);
        EXPECT_LE(lanes.size(), 6u);
        // The roof height is measured from the finished voxels rather than taken from the recipe,
        // so whatever was really built counts.
        const int skyline = worldgen::DistrictSkyline(city.volume, district.area);
        // District areas are in chunks and route points in voxels, so the edges are scaled before
        // they are compared.
        const float x0 = static_cast<float>(district.area.x0 * worldgen::kChunkSize);
        const float x1 = static_cast<float>(district.area.x1 * worldgen::kChunkSize);
        const float z0 = static_cast<float>(district.area.z0 * worldgen::kChunkSize);
        const float z1 = static_cast<float>(district.area.z1 * worldgen::kChunkSize);
        // The comparison is exact: a lane that stops just short of the border fails.
        const auto onEdge = [&](const glm::vec3& p) { return p.x == x0 || p.x == x1 || p.z == z0 || p.z == z1; };
        for (const CityRoute* lane : lanes) {
            EXPECT_TRUE(lane->reversible);
            ASSERT_GE(lane->points.size(), 2u);
            EXPECT_TRUE(onEdge(lane->points.front()) && onEdge(lane->points.back())) << "from edge to edge";
            // Two ends on the edge are not enough, since a lane could clip a corner. It must also
            // span nine tenths of the shorter side.
            EXPECT_GT(glm::distance(lane->points.front(), lane->points.back()),
                      static_cast<float>(std::min(x1 - x0, z1 - z0)) * 0.9f);
            for (const glm::vec3& p : lane->points) {
                EXPECT_GT(p.y, static_cast<float>(skyline)) << "level " << district.level;
                // The skyline alone would allow very low lanes over a district of flat buildings,
                // so there is a floor of 25 above the ground as well.
                EXPECT_GE(p.y, static_cast<float>(city.groundTop + 25));
                EXPECT_TRUE(p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1);
            }
        }
    }
}

TEST_P(EveryCity, CreaturesStandOnOpenGroundOfTheDistrict) {
    const GeneratedCity& city = City();
    for (const District& district : city.districts) {
        // A district without spots passes here. The test of the shipped levels further down is the
        // one that insists on having some.
        for (const glm::vec3& spot : district.creatureSpots) {
            const int x = static_cast<int>(std::floor(spot.x)), z = static_cast<int>(std::floor(spot.z));
            // OnWalkingGround also accepts sidewalks, so they are taken out again, which leaves
            // the insides of parks and plazas.
            EXPECT_TRUE(OnWalkingGround(city, x, z) && city.plan.At(x, z) != ColumnUse::Sidewalk);
            EXPECT_EQ(spot.y, static_cast<float>(city.groundTop));
            // Room to wander a step each way.
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // The two loops cover the spot and its eight neighbours, so no solid voxel may
                    // stand right beside a creature either.
                    EXPECT_FALSE(city.volume.Get(x + dx, city.groundTop, z + dz).IsSolid());
                    EXPECT_NE(city.volume.Get(x + dx, city.groundTop - 1, z + dz).material, Material::Water);
                }
            }
        }
    }
}

// The names are gathered at registration, which reads the recipe folder but generates nothing.
// They are used unchanged as test names, so a recipe's file name may hold only letters, digits and
// underscores before its extension.
INSTANTIATE_TEST_SUITE_P(Cities, EveryCity, ::testing::ValuesIn(CityNames()),
                         [](const ::testing::TestParamInfo<std::string>& city) { return city.param; });

TEST(RouteBuilder, EveryShippedLevelHasEveryKindOfRouteAndASpot) {
    for (const std::string& name : CityNames()) {
        // The small town has too little room for the counts asked for below. The parameterised
        // tests hold it to lower ones.
        if (name == "small") continue;
        const NamedCity& named = CityNamed(name);
        for (const District& district : named.city.districts) {
            SCOPED_TRACE(testing::Message() << named.name << " level " << district.level);
            for (const RouteKind kind : {RouteKind::Vehicle, RouteKind::Creature, RouteKind::Air}) {
                EXPECT_FALSE(RoutesOf(district, kind).empty()) << worldgen::RouteKindName(kind);
            }
            // Stricter than the lower limit of one that the parameterised tests use, so a shipped
            // city cannot thin out unnoticed.
            EXPECT_GE(RoutesOf(district, RouteKind::Vehicle).size(), 4u);
            EXPECT_GE(RoutesOf(district, RouteKind::Creature).size(), 6u);
            EXPECT_FALSE(district.creatureSpots.empty());
        }
    }
}

TEST(RouteBuilder, TheSameSeedGivesTheSameRoutesAndAnotherSeedOthers) {
    const worldgen::Recipe recipe = SmallRecipe();
    // Generated anew with the seed the cached small town also uses, so the comparison is between
    // two separate runs and not a city with itself.
    const GeneratedCity a = worldgen::GenerateCity(recipe, 5);
    const GeneratedCity other = worldgen::GenerateCity(recipe, 6);
    const GeneratedCity& first = CityNamed("small").city;
    // The counts are checked fatally here and for the routes below, because the loops index both
    // cities by the first one's sizes.
    ASSERT_EQ(a.districts.size(), first.districts.size());
    bool differs = false;
    for (std::size_t d = 0; d < a.districts.size(); ++d) {
        ASSERT_EQ(a.districts[d].routes.size(), first.districts[d].routes.size());
        for (std::size_t r = 0; r < a.districts[d].routes.size(); ++r) {
            EXPECT_EQ(a.districts[d].routes[r].points, first.districts[d].routes[r].points);
        }
        EXPECT_EQ(a.districts[d].creatureSpots, first.districts[d].creatureSpots);
        // One difference in one district is enough. The sizes are compared first, and only when
        // they agree are the points of the last routes looked at, which needs at least one route
        // in the district.
        differs = differs || other.districts[d].routes.size() != a.districts[d].routes.size() ||
                  other.districts[d].routes.back().points != a.districts[d].routes.back().points;
    }
    // Guards against a generator that ignores its seed, which would satisfy all the equality
    // checks above.
    EXPECT_TRUE(differs);
}

TEST(RouteBuilder, LargerCitiesGetRoutesInEveryDistrict) {
    // The four districts stretch with the city, so this tests route building on areas that no
    // recipe file spells out.
    const worldgen::Recipe grown = worldgen::ResizedRecipe(SmallRecipe(), 10, 10, "small.json");
    const GeneratedCity city = worldgen::GenerateCity(grown, 5);
    for (const District& district : city.districts) {
        EXPECT_FALSE(RoutesOf(district, RouteKind::Vehicle).empty());
        EXPECT_FALSE(RoutesOf(district, RouteKind::Creature).empty());
        EXPECT_FALSE(RoutesOf(district, RouteKind::Air).empty());
    }
}

// Works on a road recipe alone, without generating a city, so a wrong offset shows up here apart
// from any fault in the route building.
TEST(RoadLanes, TrafficKeepsToTheLaneRightOfTheCentreLine) {
    struct Case {
        int width;
        worldgen::LineStyle centre;
        bool laneLines, edgeLines;
        // Offsets are in voxels and name the middle of the lane, so halves are expected when a
        // lane is an odd number of voxels wide.
        double plusZ, minusZ;  // across offsets from the road's first column
    };
    // Without markings a road of 6 splits into 0 to 3 and 3 to 6, with middles 1.5 and 4.5. A
    // dashed line in column 4 of a road of 8 leaves 0 to 4 and 5 to 8, so the middles are 2.0 and
    // 6.5, and the two sides are not mirror images.
    const Case cases[] = {
        // Two lanes a way: the outer one, between the lane line and the kerb.
        {12, worldgen::LineStyle::Double, true, false, 10.5, 1.5},
        // A dashed line on an even road sits right of the middle.
        {8, worldgen::LineStyle::Dashed, false, false, 6.5, 2.0},
        // Edge lines leave a one-voxel strip by the kerb: too narrow for a car.
        {10, worldgen::LineStyle::Solid, false, true, 7.0, 3.5},
        {9, worldgen::LineStyle::Dashed, false, false, 7.0, 2.0},
        {6, worldgen::LineStyle::None, false, false, 4.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        worldgen::RoadRecipe roads;
        roads.width = c.width;
        roads.centreLine = c.centre;
        roads.laneLines = c.laneLines;
        roads.edgeLines = c.edgeLines;
        // Exact comparison is fine for these doubles, because whole and half numbers have exact
        // binary forms.
        EXPECT_EQ(worldgen::LaneAcross(roads, worldgen::Heading::PlusZ), c.plusZ);
        EXPECT_EQ(worldgen::LaneAcross(roads, worldgen::Heading::MinusZ), c.minusZ);
        // Along x the right hand points to -z: the low half carries +x.
        EXPECT_EQ(worldgen::LaneAcross(roads, worldgen::Heading::PlusX), c.minusZ);
        // The same two offsets serve both axes with the directions swapped, so a sign error on one
        // axis shows up even when the other is right.
        EXPECT_EQ(worldgen::LaneAcross(roads, worldgen::Heading::MinusX), c.plusZ);
    }
}

}  // namespace
}  // namespace vc::test

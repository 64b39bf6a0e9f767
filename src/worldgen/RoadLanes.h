#pragma once
#include "worldgen/CityPlan.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// Which way a road's traffic runs, on the ground plane.
enum class Heading { PlusX, MinusX, PlusZ, MinusZ };

struct Step2 {
    int x = 0, z = 0;
};

Step2 StepOf(Heading heading);
Heading Opposite(Heading heading);
// The engine's right hand with y up and z forward: +z has +x on its right.
Heading RightOf(Heading heading);
Heading LeftOf(Heading heading);
bool AlongX(Heading heading);

// Where traffic of `heading` drives across a road of the recipe: the middle of the outermost
// unmarked lane right of the centre line, as an offset from the road's first voxel column.
double LaneAcross(const RoadRecipe& roads, Heading heading);

// How far that lane's middle is from the road's edge on its right: it bounds how round a
// right turn may be before it cuts over the kerb.
double LaneToEdge(const RoadRecipe& roads, Heading heading);

// The painted line that runs along a road of the recipe at `across` voxels into it (centre, lane
// and edge lines; crosswalks aside): none, one painted all along, or one in dashes.
enum class LongLine { None, Continuous, Dashed };
LongLine LongLineAt(const RoadRecipe& roads, int across);
inline bool CarriesLongLine(const RoadRecipe& roads, int across) { return LongLineAt(roads, across) != LongLine::None; }

}  // namespace vc::worldgen

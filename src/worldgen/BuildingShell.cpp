/*
 * Builds the body and roof of a single building, voxel by voxel. PaintShell stacks slabs and
 * walls, finding for each wall voxel its place on a face and from that whether it is door, window
 * or plain wall. The roof painters then work from the height of the top slab and overwrite part of
 * it, so they must run after the shell. Later writes win throughout, which is how chimneys cut
 * through roofs and markings replace paving.
 */
#include "worldgen/BuildingShell.h"

#include <algorithm>

namespace vc::worldgen {
namespace {

// Where a wall voxel sits on its face: `u` along the face, `length` the face's length.
struct FacePlace {
    Side side;
    int u;
    int length;
    bool corner;
};

// Expects a column on the edge of the footprint; any inner one would come out as MaxX. Corners go
// to the MinZ and MaxZ faces, because those are tested first.
FacePlace PlaceOnFace(Rect foot, int x, int z) {
    const bool minX = x == foot.x0, maxX = x == foot.x1 - 1, minZ = z == foot.z0, maxZ = z == foot.z1 - 1;
    const bool corner = (minX || maxX) && (minZ || maxZ);
    if (minZ) return {Side::MinZ, x - foot.x0, foot.Width(), corner};
    if (maxZ) return {Side::MaxZ, x - foot.x0, foot.Width(), corner};
    if (minX) return {Side::MinX, z - foot.z0, foot.Depth(), corner};
    return {Side::MaxX, z - foot.z0, foot.Depth(), corner};
}

// `v` counts wall rows from 0 just above the slab. With a floor height of 5 the rows are 0 to 3
// and top is 2, so Grid and Bands put glass in rows 1 and 2. Grid takes u 1, 2, 4, 5 and leaves 3
// and 6 as piers. Columns run through all the rows, broken only by slabs. Both ends of a face stay
// wall.
bool IsWindow(WindowPattern pattern, int u, int length, int v, int floorHeight) {
    if (u < 1 || u > length - 2) return false;
    const int top = std::max(1, floorHeight - 3);
    switch (pattern) {
        case WindowPattern::None: return false;
        case WindowPattern::Grid: return v >= 1 && v <= top && (u - 1) % 3 < 2;
        case WindowPattern::Bands: return v >= 1 && v <= top;
        case WindowPattern::Columns: return u % 2 == 1;
        case WindowPattern::Sparse: return v == 1 && u % 4 == 2;
    }
    return false;
}

// Floor 0 is the lowest floor of this shell, so the upper tiers of a tower get a door to their
// terrace too. On the warehouse branch u must be tested against 2, since (1 - 2) % 8 is -1 and
// would pass as below 4.
bool IsDoor(const BuildingLook& look, const FacePlace& place, Side front, int floor, int v) {
    if (floor != 0 || place.side != front || place.corner || place.length < 4) return false;
    if (look.shape == BuildingShape::Warehouse) {
        // Loading doors: four wide, one every eight voxels along the front.
        return v <= std::min(look.floorHeight - 2, 4) && (place.u - 2) % 8 < 4 && place.u >= 2 &&
               place.u <= place.length - 3;
    }
    // The two middle voxels: a face 4 long has its door at u 1 and 2, between the corners.
    const int mid = place.length / 2;
    return (place.u == mid - 1 || place.u == mid) && v <= std::min(2, look.floorHeight - 2);
}

}  // namespace

void PaintShell(CityCanvas& canvas, Rect foot, int base, int floors, const BuildingLook& look, Side front) {
    const int height = floors * look.floorHeight;
    const CityVoxel floorSlab = Solid(Material::Wall, Shade(look.wall, 0.72));
    const CityVoxel ledge = Solid(Material::Wall, Shade(look.wall, 0.86));
    const CityVoxel wall = Solid(Material::Wall, look.wall);
    const CityVoxel door = look.shape == BuildingShape::Warehouse ? Solid(Material::Metal, Shade(look.wall, 0.6))
                                                                  : Solid(Material::Wood, Shade(look.wall, 0.45));
    for (int h = 0; h <= height; ++h) {
        const int floor = h / look.floorHeight;
        // Each floor begins with its slab, where v is -1. With 2 floors of height 5, slabs lie at
        // h 0, 5 and 10 and walls fill the layers between. The loop includes `height` itself so
        // that the body is closed on top.
        const int v = h % look.floorHeight - 1;
        const int y = base + h;
        for (int z = foot.z0; z < foot.z1; ++z) {
            for (int x = foot.x0; x < foot.x1; ++x) {
                const bool edge = x == foot.x0 || x == foot.x1 - 1 || z == foot.z0 || z == foot.z1 - 1;
                if (v < 0) {
                    canvas.Put(x, y, z, edge ? ledge : floorSlab);
                    continue;
                }
                if (!edge) continue;
                const FacePlace place = PlaceOnFace(foot, x, z);
                // Doors are tested before windows, so a pattern never puts glass in a doorway.
                if (IsDoor(look, place, front, floor, v)) {
                    canvas.Put(x, y, z, door);
                } else if (!place.corner && IsWindow(look.windows, place.u, place.length, v, look.floorHeight)) {
                    // A few windows are lit, so facades do not look printed.
                    const bool lit = Hash3(canvas.Seed() ^ 0x11u, x, y, z) % 7u == 0u;
                    canvas.Put(x, y, z, Solid(Material::Glass, lit ? Shade(look.window, 1.35) : look.window));
                } else {
                    canvas.Put(x, y, z, wall);
                }
            }
        }
    }
}

// Recolours the slab at `top` and adds the parapet one layer higher. The second loop leaves out
// both ends because the first has already set the corners. Under 4 voxels either way there is no
// parapet.
void PaintFlatRoof(CityCanvas& canvas, Rect foot, int top, const BuildingLook& look, bool parapet) {
    canvas.Box(foot.x0, top, foot.z0, foot.x1, top + 1, foot.z1, Solid(Material::Roof, look.roof));
    if (!parapet || foot.Width() < 4 || foot.Depth() < 4) return;
    const CityVoxel rim = Solid(Material::Wall, Shade(look.wall, 0.9));
    for (int x = foot.x0; x < foot.x1; ++x) {
        canvas.Put(x, top + 1, foot.z0, rim);
        canvas.Put(x, top + 1, foot.z1 - 1, rim);
    }
    for (int z = foot.z0 + 1; z < foot.z1 - 1; ++z) {
        canvas.Put(foot.x0, top + 1, z, rim);
        canvas.Put(foot.x1 - 1, top + 1, z, rim);
    }
}

void PaintPitchedRoof(CityCanvas& canvas, Rect foot, int top, const BuildingLook& look) {
    // The ridge runs along the longer side; each layer up steps one row in from both eaves,
    // which overhang the walls by one voxel.
    const bool ridgeAlongX = foot.Width() >= foot.Depth();
    const int length = ridgeAlongX ? foot.Width() : foot.Depth();
    const int span = ridgeAlongX ? foot.Depth() : foot.Width();
    const CityVoxel gable = Solid(Material::Wall, look.wall);
    auto put = [&](int along, int across, int h, CityVoxel voxel) {
        if (ridgeAlongX) {
            canvas.Put(foot.x0 + along, h, foot.z0 + across, voxel);
        } else {
            canvas.Put(foot.x0 + across, h, foot.z0 + along, voxel);
        }
    };
    for (int layer = 0;; ++layer) {
        // Both eaves start one voxel outside the walls and meet at the ridge. For a span of 6 the
        // pairs are -1 and 6, 0 and 5, 1 and 4, 2 and 3, and then a passes b. An odd span ends
        // with a == b, a ridge one voxel wide.
        const int a = layer - 1, b = span - layer;
        if (a > b) break;
        const CityVoxel tile = Solid(Material::Roof, layer % 2 == 0 ? look.roof : Shade(look.roof, 0.88));
        for (int along = 0; along < length; ++along) {
            put(along, a, top + layer, tile);
            put(along, b, top + layer, tile);
        }
        // Walls close only the two ends below the tiles; the attic between them is left unfilled.
        for (int across = a + 1; across < b; ++across) {
            put(0, across, top + layer, gable);
            put(length - 1, across, top + layer, gable);
        }
    }
    if (length >= 6 && span >= 5) {
        // A chimney a quarter along, rising just above the ridge.
        const int ridge = (span + 1) / 2;
        // The last roof layer is at top + (span + 1) / 2, which is 3 up for a span of 5 or 6, so
        // this ends one voxel above it.
        for (int h = top + 1; h <= top + ridge + 1; ++h) {
            put(length / 4, span / 4 + 1, h, Solid(Material::Wall, Shade(look.wall, 0.6)));
        }
    }
}

void PaintSawtoothRoof(CityCanvas& canvas, Rect foot, int top, const BuildingLook& look) {
    PaintFlatRoof(canvas, foot, top, look, false);
    const bool alongX = foot.Width() >= foot.Depth();
    const int length = alongX ? foot.Width() : foot.Depth();
    const int span = alongX ? foot.Depth() : foot.Width();
    constexpr int kTooth = 6;
    for (int along = 0; along < length - 1; ++along) {
        const int u = along % kTooth;
        for (int across = 0; across < span; ++across) {
            const int x = alongX ? foot.x0 + along : foot.x0 + across;
            const int z = alongX ? foot.z0 + across : foot.z0 + along;
            // Every two steps along raise the slope by one: u 0 to 5 gives 0, 0, 1, 1, 2, 2, each
            // level 5 percent darker. At u 5 the roof voxel lies at top + 3, with glass below it
            // at top + 1 and top + 2.
            canvas.Put(x, top + 1 + u / 2, z,
                       Solid(Material::Roof, Shade(look.roof, 1.0 - 0.05 * static_cast<double>(u / 2))));
            // The steep face of each tooth is glazed, as in a north-light roof.
            if (u == kTooth - 1) {
                for (int h = top + 1; h < top + 1 + u / 2; ++h) {
                    canvas.Put(x, h, z, Solid(Material::Glass, look.window));
                }
            }
        }
    }
}

void PaintRooftop(CityCanvas& canvas, Rect foot, int top, bool tall, Dice& dice) {
    const Rect inside = foot.Inset(2);
    if (inside.Width() < 3 || inside.Depth() < 3) return;
    const CityVoxel unit = Solid(Material::Metal, Rgba{150, 152, 156, 255});
    const int units = dice.Between(1, 3);
    for (int i = 0; i < units; ++i) {
        const int w = dice.Between(2, std::min(3, inside.Width()));
        const int d = dice.Between(2, std::min(4, inside.Depth()));
        // Taking the size off the upper limit keeps the box inside: from 10 to 16 with w 3, x is
        // at most 13. Boxes may overlap, as nothing compares them.
        const int x = dice.Between(inside.x0, inside.x1 - w);
        const int z = dice.Between(inside.z0, inside.z1 - d);
        canvas.Box(x, top + 1, z, x + w, top + 1 + dice.Between(1, 2), z + d, unit);
    }
    if (!tall) return;
    const int cx = (foot.x0 + foot.x1) / 2, cz = (foot.z0 + foot.z1) / 2;
    // The pad is 9 voxels wide, and a footprint of 12 is the smallest that holds it within the
    // parapet: with x0 at 0 it covers 2 to 10, and the rim stands at 0 and 11.
    if (dice.Chance(0.5) || foot.Width() < 12 || foot.Depth() < 12) {
        const int mast = dice.Between(6, 10);
        canvas.Box(cx, top + 1, cz, cx + 1, top + 1 + mast, cz + 1, Solid(Material::Metal, Rgba{180, 180, 186, 255}));
        canvas.Put(cx, top + 1 + mast, cz, Solid(Material::Light, Rgba{230, 40, 40, 255}));
        return;
    }
    // A helipad: a pale square with an "H" on it.
    const Rect pad{cx - 4, cz - 4, cx + 5, cz + 5};
    canvas.Box(pad.x0, top + 1, pad.z0, pad.x1, top + 2, pad.z1, Solid(Material::Paving, Rgba{92, 96, 102, 255}));
    const CityVoxel paint = Solid(Material::Marking, Rgba{240, 240, 240, 255});
    for (int d = -2; d <= 2; ++d) {
        canvas.Put(cx - 2, top + 1, cz + d, paint);
        canvas.Put(cx + 2, top + 1, cz + d, paint);
    }
    canvas.Put(cx - 1, top + 1, cz, paint);
    canvas.Put(cx, top + 1, cz, paint);
    canvas.Put(cx + 1, top + 1, cz, paint);
}

}  // namespace vc::worldgen

#pragma once
#include <glm/vec4.hpp>

#include "platform/render/SpritePainter.h"

namespace vc::render {

// What a planet icon looks like: the disc's colour, what marks its surface, and its ring.
struct PlanetLook {
    enum class Surface { Plain, Bands, Continents, IceCaps, Craters, LavaSpots };

    glm::vec4 base{1.0f};
    Surface surface = Surface::Plain;
    glm::vec4 mark{1.0f};
    bool ring = false;
    glm::vec4 ringColor{1.0f};
};

// The look of world icon `index` (0..9; others wrap), each world its own colours.
PlanetLook WorldPlanetLook(int index);
// Draws a planet centred in the painter's square, shaded from the top left, ring in front.
void DrawPlanet(const SpritePainter& painter, const PlanetLook& look);

}  // namespace vc::render

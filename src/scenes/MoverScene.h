#pragma once

namespace vc::scenes {

struct GameContent;

// Builds the moving objects of the game scene from content: the spawner at the origin with one
// set-up per level of every world (the world's kinds on the level's routes), and the park
// creatures at each level's creature spots.
void BuildMovers(const GameContent& content);

}  // namespace vc::scenes

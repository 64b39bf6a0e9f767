#include "game/tornado/TornadoController.h"

namespace vc::game {

// Counted so the start-up flow can be checked until the tornado's own reset exists.
void TornadoController::ResetAllTornadoStuff() { ++resetCount; }

}  // namespace vc::game

#pragma once
#include "game/sdk/VTModuleTemplate.h"

namespace vc::game {

// A main module: one per area, raises its facade's notifications.
template <class T>
class VTModuleMain : public VTModuleTemplate<T> {};

}  // namespace vc::game

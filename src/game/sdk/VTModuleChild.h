#pragma once
#include "game/sdk/VTModuleTemplate.h"

namespace vc::game {

// A provider plugged into an area: it only answers the facade, so it neither wakes nor starts
// anything of its own.
template <class T>
class VTModuleChild : public VTModuleTemplate<T> {
public:
    void OnAwake() final {}
    void OnStart() final {}
};

}  // namespace vc::game

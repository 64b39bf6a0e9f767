#pragma once
#include "game/core/MonoSingleton.h"

namespace vc::game {

// The tornado: its configuration, frame loop and money. Built out with the tornado; the
// game core resets it when play starts.
class TornadoController final : public MonoSingleton<TornadoController> {
public:
    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void ResetAllTornadoStuff();

    int resetCount = 0;
};

}  // namespace vc::game

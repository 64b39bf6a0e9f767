#pragma once
#include <cstdio>

namespace vc::engine {
class Engine;
}

namespace vc::app {

// What a run prints as it goes: a line per scene load, per change of the game state, and one
// for the level once it starts, with its voxel counts. Scripts and tests read these lines.
class StateLines {
public:
    // Prints the scene the run starts in.
    StateLines(std::FILE* out, engine::Engine& engine);

    // After each frame.
    void AfterFrame(engine::Engine& engine, int framesPlayed);

private:
    void PrintLevel() const;

    std::FILE* out_;
    int lastSceneIndex_;
    // -1 while the scene has no game manager.
    int lastState_ = -1;
    bool levelPrinted_ = false;
};

}  // namespace vc::app

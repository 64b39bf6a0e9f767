#pragma once
#include <filesystem>
#include <string>

namespace vc::engine {
class Engine;
}

namespace vc::app {

class GameView;

// Takes the pictures that show the game at a glance, each once, as the run reaches it:
// "loading.png" while the game scene's loading bar fills, "playing.png" once half of the first
// level is taken, "level-finished.png" while the first finished level's panel is up and its
// confetti flies, and "finished.png" when the world is done and its panel is up.
class ShotTaker {
public:
    explicit ShotTaker(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // After each frame. False when a picture could not be written (the reason is in `error`).
    bool AfterFrame(engine::Engine& engine, GameView& view, std::string& error);
    bool Done() const { return loading_ && playing_ && levelFinished_ && finished_; }
    // Names the pictures still missing, for a run that ended before it saw them.
    std::string Missing() const;

private:
    bool Take(engine::Engine& engine, GameView& view, const char* name, bool& taken, std::string& error);

    std::filesystem::path folder_;
    bool loading_ = false;
    bool playing_ = false;
    bool levelFinished_ = false;
    bool finished_ = false;
    double loadingSeenAt_ = -1.0;
    double levelFinishedSeenAt_ = -1.0;
};

}  // namespace vc::app

#pragma once
#include <atomic>
#include <cstdio>

#include "app/RunOptions.h"

namespace vc::engine {
class Engine;
}

namespace vc::app {

class Autoplay;
class GameView;

// How a run ends: not yet, at an end it was told (frames, seconds, autoplay done), or sent away
// as a phone sends a game to the background (a pause time, a signal, the window closed), which
// saves before quitting.
enum class StopReason { None, Finished, SentAway };

// The rules that end a run, checked before each frame in a fixed order.
class StopRules {
public:
    // `view` and `autoplay` may be null: a headless run, a run with a person.
    StopRules(const RunOptions& options, std::FILE* out, const std::atomic<bool>& stopRequested, GameView* view,
              const Autoplay* autoplay)
        : options_(options), out_(out), stopRequested_(stopRequested), view_(view), autoplay_(autoplay) {}

    // In order: --pause-at, --frames, --seconds, a stop signal, the window (its events are read
    // here, so a close stops the run before the next frame), autoplay done, and an hour of game
    // time for an autoplay told no end.
    StopReason BeforeFrame(engine::Engine& engine, int framesPlayed) const;

private:
    const RunOptions& options_;
    std::FILE* out_;
    const std::atomic<bool>& stopRequested_;
    GameView* view_;
    const Autoplay* autoplay_;
};

}  // namespace vc::app

#pragma once
#include <atomic>
#include <cstdio>

#include "app/RunOptions.h"

namespace vc::engine {
class Engine;
}

namespace vc::app {

class Autoplay;

// How a run ends: not yet, at an end it was told (frames, seconds, autoplay done), or sent away
// as a phone sends a game to the background (a pause time, a signal, the game's own quit, the
// window closed or the system ending the app), which saves before quitting.
enum class StopReason { None, Finished, SentAway };

// The rules that end a run, checked before each frame in a fixed order.
class StopRules {
public:
    // `autoplay` may be null: a run with a person.
    StopRules(const RunOptions& options, std::FILE* out, const std::atomic<bool>& stopRequested,
              const Autoplay* autoplay)
        : options_(options), out_(out), stopRequested_(stopRequested), autoplay_(autoplay) {}

    // In order: --pause-at, --frames, --seconds, a stop signal or the game's quit
    // (engine::Application::Quit), autoplay done, and an hour of game time for an autoplay told
    // no end. The window's close is the runner's to hear, with the rest of its events.
    StopReason BeforeFrame(engine::Engine& engine, int framesPlayed) const;

private:
    const RunOptions& options_;
    std::FILE* out_;
    const std::atomic<bool>& stopRequested_;
    const Autoplay* autoplay_;
};

}  // namespace vc::app

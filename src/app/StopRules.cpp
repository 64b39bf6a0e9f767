#include "app/StopRules.h"

#include <fmt/format.h>

#include "app/Autoplay.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace vc::app {
namespace {

// Game time adds up frame by frame in floating point; a time limit counts as reached this close to it.
constexpr double kTimeSlack = 1e-9;
// A level that never ends (an idle one may not) still ends an autoplay run.
constexpr double kAutoplayTimeLimit = 3600.0;

}  // namespace

StopReason StopRules::BeforeFrame(engine::Engine& engine, int framesPlayed) const {
    const double time = engine.GetTime().time;
    if (options_.pauseAt && time >= *options_.pauseAt - kTimeSlack) return StopReason::SentAway;
    if (options_.frames && framesPlayed >= *options_.frames) return StopReason::Finished;
    if (options_.seconds && time >= *options_.seconds - kTimeSlack) return StopReason::Finished;
    if (stopRequested_.load() || engine::Application::IsQuitRequested()) return StopReason::SentAway;
    if (autoplay_ == nullptr) return StopReason::None;
    if (autoplay_->Done()) return StopReason::Finished;
    if (!options_.seconds && !options_.frames && time >= kAutoplayTimeLimit) {
        fmt::print(out_, "autoplay: stopped after {:.0f} s of game time without finishing\n", kAutoplayTimeLimit);
        return StopReason::Finished;
    }
    return StopReason::None;
}

}  // namespace vc::app

#pragma once
#include <memory>

#include "app/RunOptions.h"
#include "scenes/AdsContent.h"

namespace vc::engine {
class Engine;
}
namespace vc::game {
class VTMediationSdk;
}
namespace vc::vendors {
class AdMediationPlatform;
class DesktopAdPlatform;
}  // namespace vc::vendors

namespace vc::app {

// Whether a run shows the desktop adverts rather than none: a window and an autoplay always
// (interstitials come to every player), another headless run only when --ads is given.
bool RunHasDesktopAdverts(const RunOptions& options);

// The adverts of one run: the platform (the desktop adverts, or none), the mediation driver over
// it, wired to the facade and started, and their work once a frame (the platform on unscaled
// time, so adverts count down while the game stands still; the driver's retries on game time).
// Made before the first scene, so the facade has a provider when the game first asks.
class AdvertsRun {
public:
    AdvertsRun(engine::Engine& engine, const RunOptions& options, const scenes::AdsContent& ads);
    ~AdvertsRun();
    AdvertsRun(const AdvertsRun&) = delete;
    AdvertsRun& operator=(const AdvertsRun&) = delete;

    game::VTMediationSdk& mediation();
    // Null when the run has no adverts.
    vendors::DesktopAdPlatform* desktop();

private:
    struct Parts;
    // Shared with the engine's frame hook, which outlives nothing it reaches through it.
    std::shared_ptr<Parts> parts_;
};

}  // namespace vc::app

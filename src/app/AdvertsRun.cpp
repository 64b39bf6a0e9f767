/*
 * Chooses the advert platform for a run, builds the mediation on top of it and steps both from the
 * engine's input hook. The constructor does all the wiring; after that the hook drives Tick, and
 * the accessors hand out what Parts owns.
 */
#include "app/AdvertsRun.h"

#include <fmt/format.h>

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTMediationSdk.h"
#include "game/sdk/VTTrackingAutorization.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/vendors/DesktopAdPlatform.h"
#include "platform/vendors/NullAdPlatform.h"

namespace vc::app {

// Members are destroyed in reverse order, so the mediation goes before the platform it was built
// on.
struct AdvertsRun::Parts {
    std::unique_ptr<vendors::AdMediationPlatform> platform;
    // Not owning: points at the object in platform, or stays null with the null platform, which
    // Tick then skips.
    vendors::DesktopAdPlatform* desktop = nullptr;
    std::unique_ptr<game::VTMediationSdk> mediation;

    void Tick() {
        if (desktop != nullptr) desktop->Update(engine::Time::unscaledDeltaTime());
        mediation->Update(engine::Time::deltaTime());
    }
};

bool RunHasDesktopAdverts(const RunOptions& options) {
    if (!options.headless) return true;
    return options.autoplay || options.ads.has_value();
}

AdvertsRun::AdvertsRun(engine::Engine& engine, const RunOptions& options, const scenes::AdsContent& ads)
    : parts_(std::make_shared<Parts>()) {
    if (RunHasDesktopAdverts(options)) {
        vendors::DesktopAdSettings settings = ads.desktop;
        // A behaviour given in the options replaces only that one setting; the rest come from the
        // content.
        if (options.ads) settings.behaviour = *options.ads;
        // Its own random source: the game's stays as the seed made it.
        auto desktop = std::make_unique<vendors::DesktopAdPlatform>(settings, options.seed.value_or(1u));
        // Taken before the move, which leaves the local pointer empty.
        parts_->desktop = desktop.get();
        parts_->platform = std::move(desktop);
        engine::Log::Info(fmt::format("Adverts: desktop, {}", vendors::BehaviourName(settings.behaviour)));
    } else {
        parts_->platform = std::make_unique<vendors::NullAdPlatform>();
    }
    parts_->mediation = std::make_unique<game::VTMediationSdk>(*parts_->platform, ads.mediation);
    parts_->mediation->hasFullConsent = [] { return game::VTTrackingAutorization::HasFullConsent(); };
    parts_->mediation->InitializeCallbacks();
    // The hook holds a weak pointer, so it does not keep the adverts alive: once this object is
    // gone the lock fails and the hook does nothing.
    engine.AddInputHook([weak = std::weak_ptr<Parts>(parts_)] {
        if (const std::shared_ptr<Parts> parts = weak.lock()) parts->Tick();
    });
    // The mediation starts once the consent step has finished (VTMediationManager).
}

AdvertsRun::~AdvertsRun() = default;

game::VTMediationSdk& AdvertsRun::mediation() { return *parts_->mediation; }

vendors::DesktopAdPlatform* AdvertsRun::desktop() { return parts_->desktop; }

}  // namespace vc::app

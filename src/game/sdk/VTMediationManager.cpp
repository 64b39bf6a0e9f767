/*
 * Starts the mediation once the tracking-authorisation step reports its end. That event runs
 * Initialize(), whose flag lets the facade's two start notifications go out once, however often it
 * is called.
 */
#include "game/sdk/VTMediationManager.h"

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTTrackingAutorization.h"

namespace vc::game {

void VTMediationManager::InitializeCallbacks() {
    callbacks.push_back(VTMediation::Initialisation.AddScoped([this] { Log("Initialization started"); }));
    callbacks.push_back(VTTrackingAutorization::OnInitialized.AddScoped([this] { Initialize(); }));
}

void VTMediationManager::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    VTMediation::Initialize();
}

}  // namespace vc::game

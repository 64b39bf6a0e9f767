/*
 * Starts attribution once the tracking authorisation reports that it is initialised, by raising
 * the attribution facade's notification, which this module also listens to for its log line.
 */
#include "game/sdk/VTMMPManager.h"

#include "game/sdk/VTMMP.h"
#include "game/sdk/VTTrackingAutorization.h"

namespace vc::game {

void VTMMPManager::InitializeCallbacks() {
    callbacks.push_back(VTMMP::Initialisation.AddScoped([this] { Log("Initialization started"); }));
    callbacks.push_back(VTTrackingAutorization::OnInitialized.AddScoped([this] { Initialize(); }));
}

void VTMMPManager::Initialize() {
    if (initialized_) return;
    // Set before Init(), so a repeated notification, even one raised during that call, does not
    // start attribution twice.
    initialized_ = true;
    VTMMP::Init();
}

}  // namespace vc::game

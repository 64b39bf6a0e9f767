/*
 * Starts analytics when the tracking step reports that it has ended: the first report calls
 * VTAnalytics::Init, and initialized_ makes a repeated report do nothing.
 */
#include "game/sdk/VTAnalyticsManager.h"

#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTTrackingAutorization.h"

namespace vc::game {

void VTAnalyticsManager::InitializeCallbacks() {
    callbacks.push_back(VTAnalytics::Initialisation.AddScoped([this] { Log("Initialization started !"); }));
    callbacks.push_back(VTTrackingAutorization::OnInitialized.AddScoped([this] { Initialize(); }));
}

void VTAnalyticsManager::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    VTAnalytics::Init();
}

}  // namespace vc::game

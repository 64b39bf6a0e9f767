#pragma once
#include <optional>

namespace vc::game {

// The consent, analytics, mediation and attribution parts of the SDK start-up: which provider
// each platform gets (the desktop one where its settings and the services allow, the null one
// otherwise), and their modules on scene objects of their own, in the order of the start-up
// chain.
class VTTelemetryStart {
public:
    // A run with nobody at the screen answers the consent dialogs at once: true agrees, false
    // refuses. Unset, the dialogs wait for the player.
    static inline std::optional<bool> unattendedConsent;

    // The social platform and the analytics modules: first, so the events of every later
    // module reach their pools.
    static void StartSocialAndAnalytics();
    // The tracking prompt, both consent dialogs and their manager, started by the remote
    // values' fetch.
    static void CreateConsentModules();
    // Mediation and attribution, started by the end of the consent step.
    static void CreateMediationAndAttribution();
};

}  // namespace vc::game

/*
 * Runs the consent step as a chain of notifications: a phase is started by raising one on
 * VTTrackingAutorization, and its answer comes back through a handler subscribed in
 * InitializeCallbacks. The path is remote values, tracking prompt, location look-up, consent
 * dialog, then OnInitialized. A refused tracking prompt skips the look-up and the dialog but still
 * ends the step.
 */
#include "game/sdk/VTTrackingAuthorizationManager.h"

#include "game/sdk/LocalisationUtils.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTTrackingAutorization.h"

namespace vc::game {
namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

// Look-up completions hold their own share of this flag, so they can still read it once the module
// is gone.
VTTrackingAuthorizationManager::~VTTrackingAuthorizationManager() { *alive_ = false; }

void VTTrackingAuthorizationManager::InitializeCallbacks() {
    callbacks.push_back(VTTrackingAutorization::Initialisation.AddScoped([this] { Log("Start Initialization"); }));
    callbacks.push_back(VTTrackingAutorization::OnATTInitialized.AddScoped([this](bool result) { EndATT(result); }));
    callbacks.push_back(VTTrackingAutorization::OnGDPRInitialized.AddScoped([this](bool result) { EndGDPR(result); }));
    callbacks.push_back(VTRemoteConfig::OnValueFetched.AddScoped([this] { Initialize(); }));
}

void VTTrackingAuthorizationManager::Initialize() {
    // The step runs once per start, also if the remote values were told fresh a second time.
    if (started_) return;
    // Set before anything is raised, so a repeated OnValueFetched arriving during the step already
    // returns above.
    started_ = true;
    VTTrackingAutorization::Init();
    Log("Fetching localization...");
    StartATT();
}

void VTTrackingAuthorizationManager::StartATT() { VTTrackingAutorization::InitializeAtt(); }

void VTTrackingAuthorizationManager::EndATT(bool result) {
    if (!result) {
        // Goes through the facade instead of calling EndGDPR directly: that saves the refusal and
        // raises OnGDPRInitialized, which brings control to EndGDPR.
        VTTrackingAutorization::GDPRInitialized(false);
        return;
    }
    LocalisationUtils::GetLocalisationCode([this, alive = alive_](const Location& location, const std::string& error) {
        if (!*alive) return;
        // A failed look-up is only logged. The step goes on, since stopping here would leave
        // OnInitialized unraised.
        if (!error.empty()) LogError("An error happened when trying to get country code : " + error);
        InitWithLocalisation(location);
    });
}

void VTTrackingAuthorizationManager::InitWithLocalisation(const Location& location) {
    if (location.countryCode.empty()) {
        Log("Couldn't retrieve localisation code !");
    } else {
        Log("Localisation found : {" + location.countryCode + " ; " + location.regionCode + "}");
    }
    // Stored before the raise, so the dialog's handlers can already read the location.
    VTTrackingAutorization::location = location;
    VTTrackingAutorization::InitializeGDPR();
}

// The argument is not needed, because GDPRInitialized sets isGDPRCompliant before it raises.
// Refusal and consent both end the step.
void VTTrackingAuthorizationManager::EndGDPR(bool) {
    LogResult();
    VTTrackingAutorization::Initialized();
}

void VTTrackingAuthorizationManager::LogResult() {
    if (VTTrackingAutorization::HasFullConsent()) {
        Log("Initialization succeded !");
        return;
    }
    // What the player refused is no error of the game.
    Log(std::string("Initialization failed with current status :") +
        "\n\tATT Consent : " + Flag(VTTrackingAutorization::isATTCompliant) +
        "\n\tGDPR Consent : " + Flag(VTTrackingAutorization::isGDPRCompliant) +
        "\n\tIAB Compliant : " + Flag(VTTrackingAutorization::isIABCompliant()));
}

}  // namespace vc::game

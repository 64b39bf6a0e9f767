/*
 * Holds the consent state in static members, mirrors part of it in AppPrefs and raises the
 * notifications that move the consent step on. Results are stored before their notification is
 * raised, so subscribers read current values. The tracking prompt's answer is kept in memory only.
 */
#include "game/sdk/VTTrackingAutorization.h"

#include "platform/engine/AppPrefs.h"

namespace vc::game {

void VTTrackingAutorization::Init() {
    InitializePreferences();
    Initialisation.Raise();
}

void VTTrackingAutorization::InitializePreferences() {
    isGDPRAlreadyAnswered = CheckPreference(kGdprAnsweredKey);
    isGDPRCompliant = CheckPreference(kGdprConsentKey);
    // Analytics tracking starts as allowed: without a saved choice, true is written, so later runs
    // find the key and keep whatever was chosen since.
    if (engine::AppPrefs::HasKey(kAnalyticsConsentKey)) {
        isAnalyticsTrackingAccepted = CheckPreference(kAnalyticsConsentKey);
    } else {
        SetAnalyticsConsent(true);
    }
}

void VTTrackingAutorization::AttInitialized(bool result) {
    isATTCompliant = result;
    OnATTInitialized.Raise(result);
}

void VTTrackingAutorization::GDPRInitialized(bool isGdprCompliant) {
    SetPreferencesAfterGdpr(isGdprCompliant);
    isGDPRCompliant = isGdprCompliant;
    OnGDPRInitialized.Raise(isGdprCompliant);
}

void VTTrackingAutorization::SetPreferencesAfterGdpr(bool result) {
    engine::AppPrefs::SetInt(kGdprAnsweredKey, 1);
    engine::AppPrefs::SetInt(kGdprConsentKey, result ? 1 : 0);
}

bool VTTrackingAutorization::CheckPreference(const std::string& ppKey) {
    // A missing key and any value other than 1 both count as no.
    return engine::AppPrefs::HasKey(ppKey) && engine::AppPrefs::GetInt(ppKey) == 1;
}

void VTTrackingAutorization::SetAnalyticsConsent(bool consent) {
    engine::AppPrefs::SetInt(kAnalyticsConsentKey, consent ? 1 : 0);
    isAnalyticsTrackingAccepted = consent;
}

void VTTrackingAutorization::ClearConf() {
    isGDPRAlreadyAnswered = false;
    isATTCompliant = false;
    isGDPRCompliant = false;
    Initialisation.Clear();
    OnInitialized.Clear();
    ATTInitialisation.Clear();
    OnATTInitialized.Clear();
    GDPRInitialisation.Clear();
    OnGDPRInitialized.Clear();
}

// Writes 0 instead of removing the keys, which CheckPreference treats alike. The flags in memory
// keep their values until InitializePreferences runs again, and the analytics choice is untouched.
void VTTrackingAutorization::ResetPreferences() {
    engine::AppPrefs::SetInt(kGdprAnsweredKey, 0);
    engine::AppPrefs::SetInt(kGdprConsentKey, 0);
}

}  // namespace vc::game

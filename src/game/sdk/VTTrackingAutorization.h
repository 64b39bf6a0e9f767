#pragma once
#include <optional>
#include <string>

#include "game/sdk/Location.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// The consent facade: what the player allowed (the tracking prompt, the consent dialog,
// analytics tracking), remembered in plain preferences, and the notifications of the consent
// step. `OnInitialized` ends the step and starts analytics, mediation and attribution.
class VTTrackingAutorization {
public:
    static inline bool isGDPRAlreadyAnswered = false;
    static inline bool isATTCompliant = false;
    static inline bool isGDPRCompliant = false;
    static inline bool isAnalyticsTrackingAccepted = true;
    static inline std::string TcfV2String;
    static inline std::optional<Location> location;

    static inline engine::Notification<> Initialisation;
    static inline engine::Notification<> OnInitialized;
    static inline engine::Notification<> ATTInitialisation;
    static inline engine::Notification<bool> OnATTInitialized;
    static inline engine::Notification<> GDPRInitialisation;
    static inline engine::Notification<bool> OnGDPRInitialized;

    static bool HasFullConsent() { return isATTCompliant && isGDPRCompliant; }
    static bool isIABCompliant() { return !TcfV2String.empty(); }
    // Whether events may leave the machine: analytics tracking allowed, and consent given where
    // the law asks for it. A refused consent keeps analytics on the machine, whatever the
    // analytics switch says.
    static bool MaySendAnalytics() { return isAnalyticsTrackingAccepted && isGDPRCompliant; }

    // Reads the saved answers, then raises Initialisation.
    static void Init();
    static void Initialized() { OnInitialized.Raise(); }
    static void InitializeAtt() { ATTInitialisation.Raise(); }
    static void AttInitialized(bool result);
    static void InitializeGDPR() { GDPRInitialisation.Raise(); }
    static void GDPRInitialized(bool isGdprCompliant);
    static void SetPreferencesAfterGdpr(bool result);
    static void InitializePreferences();
    // True only when the key exists and holds 1.
    static bool CheckPreference(const std::string& ppKey);
    static void SetAnalyticsConsent(bool consent);
    // Forgets the three consent flags and every subscriber of the six notifications.
    static void ClearConf();
    static void ResetPreferences();
};

// The plain preference keys of the consent step.
inline constexpr const char* kGdprAnsweredKey = "isGdrpAnswered";
inline constexpr const char* kGdprConsentKey = "hasGdprConsent";
inline constexpr const char* kAnalyticsConsentKey = "hasAnalyticsConsent";

}  // namespace vc::game

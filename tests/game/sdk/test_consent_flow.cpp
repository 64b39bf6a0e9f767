/*
 * Drives the consent step of a run from the fetched remote values to its end, and checks who is
 * asked, what is saved and what may start. A test connects local services or none, calls Build to
 * create the components, then RunUntilAskedOrEnded to raise the remote values event and poll until
 * a dialog shows or the step ends. Clicks on a dialog's buttons supply the player's answer. The
 * outcome is read from the saved preferences, the captured log and two counters fed by
 * subscriptions. Preferences that stand for an earlier run must be written before Build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sdk/LocalisationUtils.h"
#include "game/sdk/TelemetryFixture.h"
#include "game/sdk/VTAPIManager.h"
#include "game/sdk/VTAnalyticsManager.h"
#include "game/sdk/VTConsentSdk.h"
#include "game/sdk/VTCustomGDPR.h"
#include "game/sdk/VTMediationManager.h"
#include "game/sdk/VTOverlayCanvases.h"
#include "game/sdk/VTTrackingAuthorizationManager.h"
#include "game/sdk/VTTrackingPrompt.h"
#include "platform/uikit/Button.h"
#include "platform/vendors/consent/DesktopConsent.h"
#include "services/TrackingStore.h"

namespace vc::game {
namespace {

// The consent step as a run builds it: the manager, the tracking prompt, both dialogs, and
// analytics and mediation waiting for its end.
class ConsentFlow : public test::TelemetryFixture {
protected:
    // Sets the remote GDPR type, the consent platform and both subscriptions before any component
    // exists, so whatever a component reads or raises while it is created already meets them. A
    // type of 0 shows the custom dialog where one is needed, and 1 hands the question to the
    // consent platform.
    void Build(int gdprType = 0) {
        VTRemoteConfig::SetIntValue(VTRemoteConfig::KEY_GDPR_TYPE, gdprType);
        VTConsentSdk::UsePlatform(desktopConsent);
        VTConsentSdk::assetKey = "desktop-asset";
        mediationStarts = VTMediation::Initialisation.AddScoped([this] { ++mediationStarted; });
        ended = VTTrackingAutorization::OnInitialized.AddScoped([this] { ++stepEnded; });
        Create<VTTrackingAuthorizationManager>("TrackingAuthorization");
        Create<VTTrackingPrompt>("ATT");
        custom = Create<VTCustomGDPR>("CustomGDPR");
        consentSdk = Create<VTConsentSdk>("ConsentSdk");
        Create<VTAnalyticsManager>("Analytics");
        api = Create<VTAPIManager>("APIManager");
        Create<VTMediationManager>("Mediation");
    }
    // The platform is handed over through a static call, so without this reset the next test in
    // the process would start with this fixture's platform.
    ~ConsentFlow() override { VTConsentSdk::UsePlatform(nullptr); }

    // The remote values are in: the step starts, and the place is looked up.
    void RunUntilAskedOrEnded() {
        // Raised by hand, so these tests need no remote configuration service to get the step
        // going.
        VTRemoteConfig::OnValueFetched.Raise();
        // Three outcomes end the wait: the step finished without a question, the custom dialog is
        // up, or the platform's dialog is up. The tests check afterwards which one it was, because
        // the wait itself doesn't tell them.
        PollUntil([&] { return stepEnded > 0 || CustomShown() || desktopConsent->dialog().IsShown(); });
    }
    bool CustomShown() const { return custom->GPDR->activeSelf(); }

    std::shared_ptr<vendors::DesktopConsent> desktopConsent = std::make_shared<vendors::DesktopConsent>();
    VTCustomGDPR* custom = nullptr;
    VTConsentSdk* consentSdk = nullptr;
    VTAPIManager* api = nullptr;
    int mediationStarted = 0;
    int stepEnded = 0;
    // Both subscriptions are declared after the counters their handlers write through this.
    // Members are destroyed in reverse order, so the subscriptions go first.
    engine::ScopedSubscription mediationStarts;
    engine::ScopedSubscription ended;
};

// One row of the table: a place the look-up answers with and whether the player must be asked
// there. An empty region is a valid input and means that only the country is known.
struct Place {
    const char* country;
    const char* region;
    bool asked;
};

class ConsentByPlace : public ConsentFlow, public ::testing::WithParamInterface<Place> {};

TEST_P(ConsentByPlace, TheDialogIsShownExactlyWhereTheLawApplies) {
    const Place place = GetParam();
    test::LocalServices services(test::AtPlace(place.country, place.region));
    Connect(services);
    Build();
    RunUntilAskedOrEnded();
    // An ASSERT, because the next lines dereference the optional and must not run when it is
    // empty.
    ASSERT_TRUE(VTTrackingAutorization::location.has_value());
    EXPECT_EQ(VTTrackingAutorization::location->countryCode, place.country);
    EXPECT_EQ(VTTrackingAutorization::location->regionCode, place.region);
    EXPECT_EQ(CustomShown(), place.asked);
    if (place.asked) {
        EXPECT_EQ(stepEnded, 0) << "nothing starts while the player has not answered";
        EXPECT_EQ(mediationStarted, 0);
        EXPECT_EQ(VTOverlayCanvases::All().size(), 1u);
        // The settings button takes the first frame away, so the agreement that follows is given
        // with that frame hidden.
        custom->SettingsButton->Click();
        EXPECT_FALSE(custom->firstFrame->activeSelf());
        custom->AgreeButton->Click();
        EXPECT_TRUE(VTOverlayCanvases::All().empty());
    } else {
        EXPECT_TRUE(log.Mentions(engine::LogType::Log, "[VT BX CUSTOM GDPR] No need for GDPR"));
    }
    // Both branches must reach the same state. For US/NY nobody clicks anything, yet the question
    // is saved as answered and consented, and mediation starts just once, as it does after FR's
    // click on Agree.
    EXPECT_EQ(stepEnded, 1);
    EXPECT_EQ(mediationStarted, 1);
    EXPECT_TRUE(VTTrackingAutorization::HasFullConsent());
    EXPECT_TRUE(VTTrackingAutorization::CheckPreference(kGdprAnsweredKey));
    EXPECT_TRUE(VTTrackingAutorization::CheckPreference(kGdprConsentKey));
    EXPECT_TRUE(log.Mentions(engine::LogType::Log,
                             "Localisation found : {" + std::string(place.country) + " ; " + place.region + "}"));
}

// US appears twice because the region decides there: CA is asked and NY is not. CA/QC guards
// against taking the country code CA for the region CA. DE has no region, which shows that the
// country alone can be enough to ask.
INSTANTIATE_TEST_SUITE_P(Places, ConsentByPlace,
                         ::testing::Values(Place{"FR", "IDF", true}, Place{"DE", "", true}, Place{"GB", "ENG", true},
                                           Place{"US", "CA", true}, Place{"US", "NY", false}, Place{"BR", "SP", false},
                                           Place{"CA", "QC", false}),
                         [](const ::testing::TestParamInfo<Place>& place) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires each to be unique. US with CA gives "US_CA". DE
                             // has an empty region, whose first character is the terminator, so it
                             // becomes "DE_none".
                             return std::string(place.param.country) + "_" +
                                    (place.param.region[0] ? place.param.region : "none");
                         });

TEST_F(ConsentFlow, AnUnknownPlaceFailsClosedAndShowsTheDialog) {
    test::LocalServices services;  // no place configured: the look-up answers 503
    Connect(services);
    Build();
    RunUntilAskedOrEnded();
    EXPECT_TRUE(CustomShown());
    EXPECT_EQ(stepEnded, 0);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error,
                             "[VT TrackingAuthorization] An error happened when trying to get country code : "));
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "Couldn't retrieve localisation code !"));
}

// Connect is never called, so no service can answer the look-up. The step must still reach the
// dialog and not wait for a reply.
TEST_F(ConsentFlow, WithoutServicesThePlaceIsUnknownAndTheDialogIsShown) {
    Build();
    RunUntilAskedOrEnded();
    EXPECT_TRUE(CustomShown());
}

TEST_F(ConsentFlow, MalformedAndClosedGeolocationAnswersFailClosed) {
    for (const auto misbehaviour : {services::Misbehaviour::Malformed, services::Misbehaviour::Close}) {
        // Each pass gets its own server, which answers wrongly in one way: a malformed body or a
        // closed connection.
        test::LocalServices services(test::Misbehaving(misbehaviour));
        Connect(services);
        // An empty location counts as one where the GDPR applies. This is what turns the failed
        // look-ups below into a question to the player.
        EXPECT_TRUE(LocalisationUtils::isGDPRApplied({}));
        std::optional<Location> found;
        std::string problem;
        // The callback also runs on failure, with an empty place and an error text. The optional
        // separates "not called yet" from "called with an empty place", which a plain Location
        // could not do.
        LocalisationUtils::GetLocalisationCode([&](const Location& location, const std::string& error) {
            found = location;
            problem = error;
        });
        PollUntil([&] { return found.has_value(); });
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(found->countryCode.empty()) << services::MisbehaviourName(misbehaviour);
        EXPECT_FALSE(problem.empty());
    }
}

TEST_F(ConsentFlow, AnswersThatAreNotAPlaceGiveAnEmptyOne) {
    // Wrong in turn: a number as country, a country's name, lower-case letters, an array, a
    // missing country, and a region with extra characters. In the last one the country "US" is
    // fine by itself but is dropped too, so an answer is taken whole or not at all.
    const std::vector<std::string> answers{
        R"({"countryCode": 33})",   R"({"countryCode": "France"})",
        R"({"countryCode": "fr"})", R"([])",
        R"({"region": "CA"})",      R"({"countryCode": "US", "region": "CA; drop"})"};
    for (const std::string& answer : answers) {
        std::string error;
        EXPECT_TRUE(LocalisationUtils::ReadAnswer(answer, error).countryCode.empty()) << answer;
        EXPECT_FALSE(error.empty()) << answer;
    }
}

TEST_F(ConsentFlow, NoEventLeavesTheMachineBeforeTheAnswerAndTheyAllGoAfterIt) {
    test::LocalServices services(test::AtPlace("FR"));
    Connect(services);
    Build();
    // Made before the step has started, while the event at the next stage is made with the dialog
    // open. Both must be held back and neither may be lost.
    VTAnalytics::NewProgressionEvent(LevelStatus::Start, "level_1", "", -1);
    RunUntilAskedOrEnded();
    ASSERT_TRUE(CustomShown());
    VTAnalytics::NewDesignEvent("while asking");
    // Gives a request that was wrongly queued the chance to leave, so the two empty checks below
    // mean that events are held and not merely late.
    client.Poll();
    EXPECT_EQ(client.Pending(), 0u);
    EXPECT_TRUE(services.server->Tracking().All().empty());

    custom->PlayButton->Click();
    // Both conditions are needed: before initialisation there may be no pending request yet, and
    // the count alone could then end the wait too early.
    PollUntil([&] { return api->IsInitialised() && api->PendingRequests() == 0; });
    const auto rows = services.server->Tracking().All();
    // Two other rows come first. The held events follow in the order they were made: "Start" at
    // index 2, then "while asking" at index 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].evt, "Start");
    EXPECT_EQ(rows[3].evt, "while asking");
}

TEST_F(ConsentFlow, AnEarlierConsentIsNotAskedAgain) {
    test::LocalServices services(test::AtPlace("FR"));
    Connect(services);
    // Written before Build, as an earlier run would have left them. France would otherwise be
    // asked, so the absent dialog is owed to these two values.
    engine::AppPrefs::SetInt(kGdprAnsweredKey, 1);
    engine::AppPrefs::SetInt(kGdprConsentKey, 1);
    Build();
    RunUntilAskedOrEnded();
    EXPECT_FALSE(CustomShown());
    EXPECT_EQ(stepEnded, 1);
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "GDPR already responded - Accepted : True"));
}

TEST_F(ConsentFlow, TheConsentPlatformsRefusalIsSavedAndAskedAgainWithItsEditScreen) {
    test::LocalServices services(test::AtPlace("IT"));
    Connect(services);
    Build(1);
    RunUntilAskedOrEnded();
    EXPECT_FALSE(CustomShown()) << "GdprType 1 selects the consent platform";
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "[VT BX CUSTOM GDPR] Remote config set to 1 ! = no implementation"));
    ASSERT_TRUE(desktopConsent->dialog().IsShown());
    // A refusal ends the step just as an acceptance does. The answered key becomes true and the
    // consent key false, and it takes the pair to tell a refusal from a question never answered.
    desktopConsent->dialog().refuseButton().Click();
    EXPECT_EQ(stepEnded, 1);
    EXPECT_EQ(mediationStarted, 1) << "adverts start, without consent to personalise them";
    EXPECT_FALSE(VTTrackingAutorization::HasFullConsent());
    EXPECT_TRUE(VTTrackingAutorization::isIABCompliant());
    EXPECT_TRUE(VTTrackingAutorization::CheckPreference(kGdprAnsweredKey));
    EXPECT_FALSE(VTTrackingAutorization::CheckPreference(kGdprConsentKey));
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "GDPR Answer = Refusal"));
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "Initialization failed with current status :"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "a refusal is no error";
    EXPECT_FALSE(VTAPIManager::isInit) << "a refusal keeps analytics on the machine";
}

TEST_F(ConsentFlow, TheNextRunAfterARefusalOpensTheEditScreen) {
    test::LocalServices services(test::AtPlace("ES"));
    Connect(services);
    engine::AppPrefs::SetInt(kGdprAnsweredKey, 1);
    engine::AppPrefs::SetInt(kGdprConsentKey, 0);
    // The platform keeps its own answer beside the game's two preferences. All three are set so
    // that they agree, as they would after a refusal.
    engine::AppPrefs::SetInt("DesktopConsent.answer", static_cast<int>(vendors::ConsentAnswer::Refusal));
    Build(1);
    RunUntilAskedOrEnded();
    ASSERT_TRUE(desktopConsent->dialog().IsShown());
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "Edit called"));
    EXPECT_EQ(desktopConsent->dialog().title().text, "Your privacy choices");
    // Accepting on the edit screen replaces the saved consent of 0, so a refusal can be changed
    // later.
    desktopConsent->dialog().acceptButton().Click();
    EXPECT_TRUE(VTTrackingAutorization::HasFullConsent());
    EXPECT_TRUE(VTTrackingAutorization::CheckPreference(kGdprConsentKey));
}

TEST_F(ConsentFlow, AGdprTypeThatSelectsNoDialogStillAsksThroughTheCustomOne) {
    test::LocalServices services(test::AtPlace("FR"));
    Connect(services);
    // 7 is neither the custom type 0 nor the platform type 1. The custom dialog takes over, and
    // the log line is a warning here, where type 1 gives a plain one.
    Build(7);
    RunUntilAskedOrEnded();
    EXPECT_TRUE(CustomShown());
    EXPECT_TRUE(log.Mentions(engine::LogType::Warning, "Remote config set to 7 ! = no implementation"));
}

TEST_F(ConsentFlow, TheAnalyticsSwitchIsSavedAndReadBack) {
    VTTrackingAutorization::InitializePreferences();
    EXPECT_TRUE(VTTrackingAutorization::isAnalyticsTrackingAccepted);
    EXPECT_TRUE(VTTrackingAutorization::CheckPreference(kAnalyticsConsentKey));
    VTTrackingAutorization::SetAnalyticsConsent(false);
    // Sets the flag in memory to the opposite of what was just saved. Only a real read of the
    // stored value can turn it back to false in the next call.
    VTTrackingAutorization::isAnalyticsTrackingAccepted = true;
    VTTrackingAutorization::InitializePreferences();
    EXPECT_FALSE(VTTrackingAutorization::isAnalyticsTrackingAccepted);
    VTTrackingAutorization::ResetPreferences();
    EXPECT_FALSE(VTTrackingAutorization::CheckPreference(kGdprAnsweredKey));
}

}  // namespace
}  // namespace vc::game

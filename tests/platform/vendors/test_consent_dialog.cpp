/*
 * Checks the desktop consent flow from Start and Ask through the dialog's buttons to the
 * callbacks, along with the filter for links and the bit layout of the consent string. An answer
 * is stored in AppPrefs and decides whether a later Ask shows the dialog or completes at once.
 * Callbacks have to be set before Ask, since it can report a result or an error before it returns.
 * Link opening goes through a function passed in by the test, so no browser is started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/AppPrefs.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Text.h"
#include "platform/vendors/consent/ConsentString.h"
#include "platform/vendors/consent/DesktopConsent.h"
#include "platform/vendors/consent/NullConsent.h"
#include "platform/vendors/consent/SafeLink.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::vendors {
namespace {

// Gives each test its own preferences, so an answer from one cannot settle the Ask of another. The
// folder member is built before the constructor body opens the preferences, and it outlives the
// destructor body that closes them.
struct ConsentFixture : ::testing::Test {
    ConsentFixture() { engine::AppPrefs::OpenAt(folder.path()); }
    ~ConsentFixture() override { engine::AppPrefs::Close(); }

    test::TempFolder folder;
};

using DesktopConsentDialog = ConsentFixture;

TEST_F(DesktopConsentDialog, EachButtonGivesItsAnswerOnceAndHidesTheDialog) {
    // Pointers to the accessors are stored instead of buttons because each pass creates its own
    // DesktopConsent, and the dialog does not exist yet when this table is built.
    const std::vector<std::pair<uikit::Button& (ConsentDialog::*)(), ConsentAnswer>> cases{
        {&ConsentDialog::acceptButton, ConsentAnswer::FullApproval},
        {&ConsentDialog::necessaryButton, ConsentAnswer::PartialApproval},
        {&ConsentDialog::refuseButton, ConsentAnswer::Refusal},
    };
    for (const auto& [button, expected] : cases) {
        DesktopConsent consent;
        std::vector<ConsentAnswer> answers;
        consent.onAskComplete = [&](ConsentAnswer answer) { answers.push_back(answer); };
        ASSERT_TRUE(consent.Start("asset-key"));
        consent.Ask();
        ASSERT_TRUE(consent.dialog().IsShown());
        // The parentheses around the member pointer expression are required, since a call binds
        // tighter than the .* operator.
        EXPECT_TRUE((consent.dialog().*button)().Click());
        EXPECT_FALSE((consent.dialog().*button)().Click()) << "a hidden dialog answers nothing more";
        EXPECT_FALSE(consent.dialog().IsShown());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], expected);
        EXPECT_FALSE(consent.ConsentString().empty());
        // Without this the stored answer would complete the next pass's Ask at once, and its
        // dialog would not be shown.
        engine::AppPrefs::DeleteKey("DesktopConsent.answer");
    }
}

TEST_F(DesktopConsentDialog, AnEarlierAnswerCompletesTheAskAtOnceAndTheEditScreenAsksAgain) {
    {
        // The inner scope destroys this object before the second one starts, so the refusal can
        // reach the second one just through the stored preferences.
        DesktopConsent first;
        first.Start("asset-key");
        first.Ask();
        first.dialog().refuseButton().Click();
    }
    DesktopConsent consent;
    std::vector<ConsentAnswer> asked;
    std::vector<ConsentAnswer> edited;
    consent.onAskComplete = [&](ConsentAnswer answer) { asked.push_back(answer); };
    consent.onEditComplete = [&](ConsentAnswer answer) { edited.push_back(answer); };
    consent.Start("asset-key");
    consent.Ask();
    EXPECT_FALSE(consent.dialog().IsShown());
    // The earlier answer has already been reported when Ask returns, without a click.
    ASSERT_EQ(asked, std::vector<ConsentAnswer>{ConsentAnswer::Refusal});
    // Edit shows the dialog even though an answer is stored, and the new answer goes to
    // onEditComplete.
    consent.Edit();
    EXPECT_EQ(consent.dialog().title().text, "Your privacy choices");
    consent.dialog().acceptButton().Click();
    EXPECT_EQ(edited, std::vector<ConsentAnswer>{ConsentAnswer::FullApproval});
}

TEST_F(DesktopConsentDialog, WithoutAnAssetKeyAskingIsAnError) {
    DesktopConsent consent;
    int errors = 0;
    consent.onError = [&](int, const std::string&) { ++errors; };
    test::LogCapture log;
    EXPECT_FALSE(consent.Start(""));
    // After the refused Start, Ask reports through onError once and leaves the dialog hidden.
    consent.Ask();
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(consent.dialog().IsShown());
}

TEST_F(DesktopConsentDialog, ThePrivacyLinkOpensOnlyItsHttpsAddress) {
    std::vector<std::string> opened;
    test::LogCapture log;
    // Stands in for the system's link opener; returning true reports that the link was opened.
    DesktopConsent consent([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    consent.Start("asset-key");
    consent.Ask();
    consent.dialog().linkButton().Click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://vortex.city/privacy"});
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Open link vortex.city/privacy"));
    EXPECT_TRUE(consent.dialog().IsShown()) << "opening the policy is no answer";
}

TEST(NullConsent, AskingIsAnErrorSoItCountsAsRefusal) {
    NullConsent consent;
    test::LogCapture log;
    int errors = 0;
    consent.onError = [&](int, const std::string&) { ++errors; };
    consent.Start("key");
    // The error comes although Start was given a key, so a caller waiting for an answer is still
    // called back.
    consent.Ask();
    EXPECT_EQ(errors, 1);
}

TEST(SafeLinkAddress, OpensOnlyHttpsAddressesOfARealHost) {
    // The second value is the address to open, and an empty one means refused, which value_or
    // produces from a missing result. A bare host gets the https scheme, and a scheme in capitals
    // is written in lower case while the host keeps its spelling. A port is accepted; other
    // schemes, a user part, spaces, quotes and underscores in the host are not.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"vortex.city/privacy", "https://vortex.city/privacy"},
        {"https://vortex.city/privacy?lang=en", "https://vortex.city/privacy?lang=en"},
        {"HTTPS://Vortex.City/terms", "https://Vortex.City/terms"},
        {"partner.example:8443/p", "https://partner.example:8443/p"},
        {"http://vortex.city/privacy", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"intent://scan/#Intent;end", ""},
        {"//vortex.city", ""},
        {"vortex.city/a b", ""},
        {"vortex.city/\"onclick", ""},
        {"user@vortex.city/x", ""},
        {"", ""},
        {"https://", ""},
        {"vor_tex.city", ""},
    };
    for (const auto& [identifier, expected] : cases) {
        EXPECT_EQ(SafeLinkAddress(identifier).value_or(""), expected) << identifier;
    }
}

TEST(SafeLinkAddress, AnUnsafeLinkIsLoggedAndNotOpened) {
    test::LogCapture log;
    int opened = 0;
    // The opener would return true if it were called, so a false result shows that the address was
    // refused before reaching it.
    EXPECT_FALSE(OpenConsentLink("http://vortex.city", [&](const std::string&) { return ++opened > 0; }));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

// Reads the bit fields back as a TCF reader would.
struct Bits {
    explicit Bits(const std::string& text) {
        const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        for (const char c : text) {
            const auto value = alphabet.find(c);
            // Each character holds six bits, highest first: C has index 2 and gives 000010.
            for (int b = 5; b >= 0; --b) bits.push_back(((value >> b) & 1u) != 0);
        }
    }
    // Reads the next count bits as one number, highest bit first, and moves the position on. The
    // checked at() throws when the string is too short, which fails the test.
    std::uint64_t Take(int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 1u) | (bits.at(at++) ? 1u : 0u);
        return value;
    }
    std::vector<bool> bits;
    std::size_t at = 0;
};

TEST(TcfCoreString, HoldsTheVersionTheTimeAndTheConsentsOfTheAnswer) {
    // A fixed time makes the time field predictable: it counts tenths of a second, so
    // 1,800,000,000 seconds become 18,000,000,000, a number too large for 32 bits.
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    struct Case {
        ConsentAnswer answer;
        std::uint64_t purposes;
        std::uint64_t vendors;
    };
    // The first purpose sits in the highest of 24 bits, so 0xFFC000 grants the first ten and
    // 0x800000 just the first. The third argument, 10, appears in the vendor field for full
    // approval alone.
    for (const Case& c :
         {Case{ConsentAnswer::FullApproval, 0xFFC000u, 10}, Case{ConsentAnswer::PartialApproval, 0x800000u, 0},
          Case{ConsentAnswer::Refusal, 0u, 0}, Case{ConsentAnswer::SaleDenied, 0u, 0}}) {
        Bits bits(TcfCoreString(c.answer, when, 10));
        EXPECT_EQ(bits.Take(6), 2u);
        EXPECT_EQ(bits.Take(36), 18'000'000'000u);
        // Skips 110 bits. That is more than the returned value can hold, but the result is dropped
        // and just the position matters.
        bits.Take(36 + 12 + 12 + 6 + 12 + 12 + 6 + 1 + 1 + 12);
        EXPECT_EQ(bits.Take(24), c.purposes) << ConsentAnswerName(c.answer);
        bits.Take(24 + 1 + 12);
        EXPECT_EQ(bits.Take(16), c.vendors);
    }
}

}  // namespace
}  // namespace vc::vendors

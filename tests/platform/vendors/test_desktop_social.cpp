/*
 * Checks which pairs of app id and client token the desktop social platform accepts when it
 * initialises.
 */
#include <gtest/gtest.h>

#include "platform/vendors/social/DesktopSocial.h"
#include "support/LogCapture.h"

namespace vc::vendors {
namespace {

TEST(DesktopSocial, InitialisesOnlyWithAnIdAndATokenOfTheirForm) {
    struct Case {
        const char* id;
        const char* token;
        bool ok;
    };
    // The good pair has 15 digits and 32 hex digits of either case. Each other row breaks one
    // thing: 14 digits, a letter in the id, a "g" ending the token.
    for (const Case& c : {Case{"123456789012345", "0123456789abcdef0123456789ABCDEF", true},
                          Case{"12345678901234", "0123456789abcdef0123456789abcdef", false},
                          Case{"12345678901234x", "0123456789abcdef0123456789abcdef", false},
                          Case{"123456789012345", "0123456789abcdef0123456789abcdeg", false}}) {
        test::LogCapture log;
        DesktopSocial social;
        EXPECT_EQ(social.Initialize(c.id, c.token, "en_US"), c.ok) << c.id << " " << c.token;
        EXPECT_EQ(social.IsInitialized(), c.ok);
    }
}

}  // namespace
}  // namespace vc::vendors

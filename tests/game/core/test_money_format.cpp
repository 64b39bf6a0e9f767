/*
 * Checks how an amount of money becomes short text: the split step picks a power of one thousand
 * and a number of decimals, and the format step writes the scaled number in a culture's style,
 * adds the suffix and, if asked, a dollar sign. One table of amounts is run through two cultures,
 * so that scaling and rounding are shown to be independent of the separators. The remaining tests
 * cover format strings, the suffix table and the limits of the range.
 */
#include "game/core/MoneyFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace vc::game {
namespace {

using vc::engine::Culture;

// One amount and format with its expected text in both cultures. The us and german texts may
// differ in separators only.
struct MoneyCase {
    float target;
    const char* format;
    const char* us;
    const char* german;
};

// Negated in the table as well: positive infinity is out of range and gives empty text, while
// negative infinity takes the unscaled path and is written out as the UTF-8 infinity sign.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Point-decimal text, then the same value as de-DE writes it.
const MoneyCase kCases[] = {
    {99.5f, "N2", "99.50", "99,50"},
    {99.5f, "N0", "100", "100"},
    {99.99f, "N2", "99.99", "99,99"},
    {0.0f, "N2", "0.00", "0,00"},
    {0.0f, "N0", "0", "0"},
    {7.25f, "N1", "7.3", "7,3"},
    {150.0f, "N2", "150", "150"},
    {150.0f, "N1", "150", "150"},
    {100.0f, "N2", "100", "100"},
    {999.4f, "N2", "999", "999"},
    // Below 1000 nothing is scaled, so the rounded value may show as 1,000.
    {999.5f, "N2", "1,000", "1.000"},
    {1000.0f, "N2", "1.0k", "1,0k"},
    {1500.0f, "N2", "1.5k", "1,5k"},
    {1250.0f, "N2", "1.3k", "1,3k"},
    {999499.0f, "N2", "999.5k", "999,5k"},
    // The promotion test rounds halves to even: 998.5 stays, 999.5 moves on.
    {998500.0f, "N2", "998.5k", "998,5k"},
    {999500.0f, "N2", "1.00M", "1,00M"},
    {999999.0f, "N2", "1.00M", "1,00M"},
    {1234567.0f, "N2", "1.23M", "1,23M"},
    {1234567.0f, "N0", "1.23M", "1,23M"},
    {2.5e9f, "N2", "2.50B", "2,50B"},
    {7.5e12f, "N2", "7.50T", "7,50T"},
    {9.99e35f, "N2", "999.00Dc", "999,00Dc"},
    {1e36f, "N2", "", ""},
    {5e37f, "N2", "", ""},
    {FLT_MAX, "N2", "", ""},
    {kInfinity, "N2", "", ""},
    // Negative values are never scaled.
    {-5000.0f, "N2", "-5,000.00", "-5.000,00"},
    {-99.5f, "N2", "-99.50", "-99,50"},
    {-1e9f, "N0", "-1,000,000,000", "-1.000.000.000"},
    {-0.001f, "N2", "0.00", "0,00"},
    {-kInfinity, "N2", "-\xE2\x88\x9E", "-\xE2\x88\x9E"},
};

// The requested decimals count only below 100. From 100 to below 1000 none are shown, thousands
// get one, and millions upwards get two: 150 with N2 gives 150, 1500 gives 1.5k, and 1234567 gives
// 1.23M even with N0. Text halves round away from zero, so 1250 becomes 1.3k.
TEST(FormatEveryThirdPower, PointDecimalCommaGroup) {
    const Culture us = Culture::FromLocaleName("en-US");
    for (const MoneyCase& c : kCases) {
        EXPECT_EQ(FormatEveryThirdPower(c.target, c.format, false, us), c.us) << c.target << " " << c.format;
    }
}

// Here the locale name has the POSIX form with an encoding suffix, while the test above uses the
// hyphenated form; both have to be understood.
TEST(FormatEveryThirdPower, CommaDecimalPointGroup) {
    const Culture german = Culture::FromLocaleName("de_DE.UTF-8");
    for (const MoneyCase& c : kCases) {
        EXPECT_EQ(FormatEveryThirdPower(c.target, c.format, false, german), c.german) << c.target << " " << c.format;
    }
}

TEST(FormatEveryThirdPower, NoBreakSpaceGroups) {
    const Culture french = Culture::FromLocaleName("fr_FR.UTF-8");
    // The expected group separator is the narrow no-break space, three bytes in UTF-8. The literal
    // is split after it because a hex escape takes in all hex digits that follow, so the zeros
    // would otherwise become part of the last byte.
    EXPECT_EQ(FormatEveryThirdPower(-5000.0f, "N2", false, french),
              "-5\xE2\x80\xAF"
              "000,00");
    EXPECT_EQ(FormatEveryThirdPower(1500.0f, "N2", false, french), "1,5k");
}

TEST(FormatEveryThirdPower, DollarSignLeadsTheText) {
    const Culture& us = Culture::Default();
    EXPECT_EQ(FormatEveryThirdPower(1500.0f, "N2", true, us), "$1.5k");
    EXPECT_EQ(FormatEveryThirdPower(99.5f, "N2", true, us), "$99.50");
    // The dollar sign goes in front of the finished text, so it stands before the minus. It also
    // stays in front for a culture with a decimal comma, as the next check shows.
    EXPECT_EQ(FormatEveryThirdPower(-5000.0f, "N2", true, us), "$-5,000.00");
    EXPECT_EQ(FormatEveryThirdPower(2.5e9f, "N2", true, Culture::FromLocaleName("de-DE")), "$2,50B");
    // Out of range stays empty, without a lone sign.
    EXPECT_EQ(FormatEveryThirdPower(1e36f, "N2", true, us), "");
}

// A valid format is N or n, alone or with one digit. Anything else falls back to two decimals,
// including two digits, a negative number or a trailing space. The amount 5.5 is below 100, so the
// chosen decimals are visible in the text.
TEST(FormatEveryThirdPower, UnknownFormatsCountAsN2) {
    const Culture& us = Culture::Default();
    struct FormatCase {
        const char* format;
        const char* expected;
    };
    const FormatCase cases[] = {
        {"N0", "6"},  {"N1", "5.5"}, {"N2", "5.50"}, {"n1", "5.5"},   {"N", "5.50"},   {"N5", "5.50000"},
        {"", "5.50"}, {"X", "5.50"}, {"F2", "5.50"}, {"N10", "5.50"}, {"N-1", "5.50"}, {"N2 ", "5.50"},
    };
    for (const FormatCase& c : cases) {
        // The quotes in the message make the empty format and the one with a trailing space
        // recognisable when a case fails.
        EXPECT_EQ(FormatEveryThirdPower(5.5f, c.format, false, us), c.expected) << '"' << c.format << '"';
    }
}

TEST(FormatEveryThirdPower, NaNShowsInTheThousandsBranch) {
    // NaN fails "below 1000" and never rounds to 1000 or more, so it lands on the first suffix.
    EXPECT_EQ(FormatEveryThirdPower(std::numeric_limits<float>::quiet_NaN(), "N2", false, Culture::Default()), "NaNk");
}

TEST(SplitEveryThirdPower, EachPowerGetsItsSuffix) {
    float value = 1.0f;
    for (int index = 1; index < static_cast<int>(shortNotations.size()); ++index) {
        value *= 1000.0f;
        // Doubling keeps the amount well away from the border where rounding would promote it to
        // the next suffix. The tolerance below allows for float error that builds up over the
        // repeated multiplication.
        const auto parts = SplitEveryThirdPower(value * 2.0f, 2);
        ASSERT_TRUE(parts.has_value()) << index;
        EXPECT_EQ(parts->index, index);
        EXPECT_EQ(parts->decimals, index == 1 ? 1 : 2);
        EXPECT_NEAR(parts->number, 2.0f, 1e-4f) << index;
    }
    // The amount is now about 2e36, still far below the largest float. The empty result therefore
    // comes from running out of suffixes, not from an overflow to infinity.
    value *= 1000.0f;
    EXPECT_FALSE(SplitEveryThirdPower(value * 2.0f, 2).has_value());
}

TEST(SplitEveryThirdPower, LowValuesKeepTheirDecimals) {
    const auto low = SplitEveryThirdPower(42.0f, 1);
    ASSERT_TRUE(low.has_value());
    EXPECT_EQ(low->index, 0);
    EXPECT_EQ(low->decimals, 1);
    EXPECT_EQ(low->number, 42.0f);
    // From 100 on the requested decimal is dropped although the amount is not scaled and the index
    // stays 0.
    const auto hundreds = SplitEveryThirdPower(420.0f, 1);
    ASSERT_TRUE(hundreds.has_value());
    EXPECT_EQ(hundreds->decimals, 0);
}

TEST(ShortNotations, TableBySuffixIndex) {
    const char* expected[] = {"", "k", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc"};
    // The sizes must match before the loop, which would otherwise read past the end of the
    // expected list.
    ASSERT_EQ(shortNotations.size(), std::size(expected));
    for (std::size_t i = 0; i < shortNotations.size(); ++i) EXPECT_EQ(shortNotations[i], expected[i]) << i;
}

// An empty optional means that the format is not understood, which is what lets the caller choose
// its own default. A bare N is understood and means 2, so the two cases differ here although they
// give the same text in the end.
TEST(ParseNumberFormat, StandardNumberFormatsOnly) {
    EXPECT_EQ(ParseNumberFormat("N0"), 0);
    EXPECT_EQ(ParseNumberFormat("n9"), 9);
    EXPECT_EQ(ParseNumberFormat("N"), 2);
    EXPECT_EQ(ParseNumberFormat("N10"), std::nullopt);
    EXPECT_EQ(ParseNumberFormat("D2"), std::nullopt);
    EXPECT_EQ(ParseNumberFormat(""), std::nullopt);
}

}  // namespace
}  // namespace vc::game

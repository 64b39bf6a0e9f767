/*
 * Checks how a Culture is chosen, from a locale name or from environment variables, and how
 * numbers are written with its separators. The tests start from the table of known cultures, go on
 * to name mapping and the precedence of the variables, then to the culture shared by the process,
 * and end with FormatNumber and AppendNumber. Numbers and dates can come from different locales,
 * so the environment tests compare the two halves separately. Most number tests pass their culture
 * explicitly and so do not depend on the process-wide one.
 */
#include "platform/engine/Culture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace vc::engine {
namespace {

// Group separators of more than one byte in UTF-8: the no-break space is expected for ru-RU and
// pl-PL, the narrow one below for fr-FR.
const std::string kNbsp = "\xC2\xA0";
const std::string kNnbsp = "\xE2\x80\xAF";

Culture Named(const char* name) { return Culture::FromLocaleName(name); }

TEST(Culture, KnownTableHasEveryListedCultureOnce) {
    std::set<std::string> names;
    for (const Culture& culture : Culture::Known()) {
        // The insertion reports false for a name already in the set, which is how a duplicate
        // shows up.
        EXPECT_TRUE(names.insert(culture.name).second) << culture.name;
        EXPECT_EQ(culture.groupSize, 3) << culture.name;
        EXPECT_FALSE(culture.decimalSeparator.empty()) << culture.name;
        // If the two were equal, the decimal point of a formatted number could not be told from a
        // group break.
        EXPECT_NE(culture.decimalSeparator, culture.groupSeparator) << culture.name;
    }
    for (const char* expected : {"", "en-US", "en-GB", "de-DE", "fr-FR", "es-ES", "it-IT", "pt-BR", "ru-RU", "nl-NL",
                                 "pl-PL", "tr-TR", "ja-JP"}) {
        EXPECT_EQ(names.count(expected), 1u) << expected;
    }
    // The invariant culture, whose name is empty, has to stay first in the table.
    EXPECT_EQ(Culture::Known().front(), Culture::Invariant());
}

TEST(Culture, InvariantAndDefaultConventions) {
    const Culture& invariant = Culture::Invariant();
    EXPECT_EQ(invariant.name, "");
    EXPECT_EQ(invariant.decimalSeparator, ".");
    EXPECT_EQ(invariant.groupSeparator, ",");
    // Both cultures put the month first, but this one pads its fields and uses a 24-hour clock,
    // while the default below uses 12 hours and a designator.
    EXPECT_EQ(invariant.GeneralPattern(), "MM/dd/yyyy HH:mm:ss");

    const Culture& fallback = Culture::Default();
    EXPECT_EQ(fallback.name, "en-US");
    EXPECT_EQ(fallback.decimalSeparator, ".");
    EXPECT_EQ(fallback.groupSeparator, ",");
    EXPECT_EQ(fallback.GeneralPattern(), "M/d/yyyy h:mm:ss tt");
}

// One locale name as a system might write it, and the name of the culture it has to give.
struct LocaleCase {
    const char* input;
    const char* expectedName;
};

// Test names and failure messages show the locale name rather than the struct's bytes.
void PrintTo(const LocaleCase& c, std::ostream* out) { *out << '"' << c.input << '"'; }

class LocaleNameTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNameTest, MapsToCulture) {
    EXPECT_EQ(Culture::FromLocaleName(GetParam().input).name, GetParam().expectedName)
        << '"' << GetParam().input << '"';
}

// A codeset after "." and a modifier after "@" are ignored, as are letter case and the choice of
// "_" or "-". A language alone picks its listed culture, so "pt" gives pt-BR, and "en_AU" gives
// en-US although en-GB is listed too. "C" and "POSIX" give the invariant culture, while an empty
// name gives the default.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleNameTest,
    testing::Values(LocaleCase{"en-US", "en-US"}, LocaleCase{"de-DE", "de-DE"}, LocaleCase{"de_DE.UTF-8", "de-DE"},
                    LocaleCase{"de_DE@euro", "de-DE"}, LocaleCase{"de_DE.ISO-8859-15@euro", "de-DE"},
                    LocaleCase{"fr", "fr-FR"}, LocaleCase{"fr_FR.utf8", "fr-FR"}, LocaleCase{"FR-fr", "fr-FR"},
                    LocaleCase{"en_GB.UTF-8", "en-GB"}, LocaleCase{"pt_BR", "pt-BR"}, LocaleCase{"pt", "pt-BR"},
                    LocaleCase{"ja_JP.eucJP", "ja-JP"}, LocaleCase{"tr_TR.UTF-8", "tr-TR"},
                    LocaleCase{"ru_RU.KOI8-R", "ru-RU"}, LocaleCase{"nl_NL", "nl-NL"}, LocaleCase{"pl", "pl-PL"},
                    LocaleCase{"es_ES", "es-ES"}, LocaleCase{"it_IT", "it-IT"},
                    // A known language in an unlisted region keeps its language's conventions.
                    LocaleCase{"de_AT.UTF-8", "de-DE"}, LocaleCase{"en_AU", "en-US"}, LocaleCase{"es_419", "es-ES"},
                    LocaleCase{"sr_Latn_RS", "en-US"}, LocaleCase{"C", ""}, LocaleCase{"C.UTF-8", ""},
                    LocaleCase{"POSIX", ""}, LocaleCase{"  de_DE.UTF-8 \n", "de-DE"},
                    // Unknown or malformed names get the default.
                    LocaleCase{"", "en-US"}, LocaleCase{"xx_YY", "en-US"}, LocaleCase{"zh_CN.UTF-8", "en-US"},
                    LocaleCase{"d", "en-US"}, LocaleCase{"deutsch", "en-US"}, LocaleCase{"12_34", "en-US"},
                    LocaleCase{"_DE", "en-US"}, LocaleCase{".UTF-8", "en-US"}, LocaleCase{"@euro", "en-US"}));

// Stands in for getenv: null means unset. The lambda holds its own copy of the map, so the
// pointers it returns stay valid as long as that lookup object lives, even after the argument is
// gone.
Culture::EnvironmentLookup LookupIn(const std::map<std::string, std::string>& variables) {
    return [variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

// Variables to look up and the cultures expected for numbers and for dates; "" stands for the
// invariant culture.
struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    const char* numberCulture;
    const char* dateCulture;
};

TEST(Culture, FromEnvironmentPrecedence) {
    // LC_ALL beats LC_NUMERIC and LC_TIME, which in turn beat LANG. With LANG en_US and LC_NUMERIC
    // de_DE, numbers are German and dates stay American. With nothing set the result is invariant,
    // but an unknown name such as "klingon" gives the default instead.
    const EnvironmentCase cases[] = {
        {{}, "", ""},
        {{{"LANG", "de_DE.UTF-8"}}, "de-DE", "de-DE"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}}, "fr-FR", "fr-FR"},
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_NUMERIC", "de_DE"}, {"LC_TIME", "ja_JP"}}, "fr-FR", "fr-FR"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, "de-DE", "en-US"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_TIME", "en_GB.UTF-8"}}, "en-US", "en-GB"},
        {{{"LC_NUMERIC", "ru_RU"}}, "ru-RU", ""},
        // Empty values count as unset.
        {{{"LC_ALL", ""}, {"LANG", "it_IT.UTF-8"}}, "it-IT", "it-IT"},
        {{{"LANG", "C.UTF-8"}}, "", ""},
        {{{"LANG", "klingon"}}, "en-US", "en-US"},
    };
    for (const EnvironmentCase& c : cases) {
        const Culture culture = Culture::FromEnvironment(LookupIn(c.variables));
        // The expected "" has to be turned into "C" first, because FromLocaleName maps an empty
        // name to en-US and not to the invariant culture.
        const Culture numbers = Culture::FromLocaleName(c.numberCulture[0] != 0 ? c.numberCulture : "C");
        const Culture dates = Culture::FromLocaleName(c.dateCulture[0] != 0 ? c.dateCulture : "C");
        // The name goes with the number half of a mixed culture; the date pattern and the
        // designators come from the date half.
        EXPECT_EQ(culture.name, numbers.name) << c.numberCulture;
        EXPECT_EQ(culture.decimalSeparator, numbers.decimalSeparator) << c.numberCulture;
        EXPECT_EQ(culture.groupSeparator, numbers.groupSeparator) << c.numberCulture;
        EXPECT_EQ(culture.GeneralPattern(), dates.GeneralPattern()) << c.dateCulture;
        EXPECT_EQ(culture.amDesignator, dates.amDesignator) << c.dateCulture;
    }
}

TEST(Culture, FromEnvironmentWithoutLookupIsTheCLocale) {
    // An empty function cannot be called, so it has to be treated like an environment with nothing
    // set.
    EXPECT_EQ(Culture::FromEnvironment(Culture::EnvironmentLookup{}), Culture::Invariant());
}

TEST(Culture, FromEnvironmentReadsTheProcessEnvironment) {
    // Each test runs in its own process, but restore anyway for a whole-binary run.
    const char* savedAll = std::getenv("LC_ALL");
    // The text is copied because setenv may invalidate the pointer getenv returned.
    const std::string restoreAll = savedAll != nullptr ? savedAll : "";
    // LC_ALL outranks the other variables, so the result does not depend on the machine's own
    // locale.
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    const Culture culture = Culture::FromEnvironment();
    // The variable is restored before the checks, and an unset one is removed again rather than
    // left empty.
    if (savedAll != nullptr) {
        setenv("LC_ALL", restoreAll.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(culture.name, "pl-PL");
    EXPECT_EQ(culture.groupSeparator, kNbsp);
}

TEST(Culture, SetCurrentReplacesTheProcessCulture) {
    Culture::SetCurrent(Named("de-DE"));
    // Held as a reference on purpose: further down it has to show the culture installed after it
    // was taken.
    const Culture& current = Culture::Current();
    EXPECT_EQ(current.name, "de-DE");
    EXPECT_EQ(current.decimalSeparator, ",");

    Culture custom = Culture::Invariant();
    custom.name = "custom";
    custom.groupSeparator = "'";
    Culture::SetCurrent(custom);
    EXPECT_EQ(Culture::Current(), custom);
    // The reference handed out earlier follows the change.
    EXPECT_EQ(current.name, "custom");
    // Here the argument refers to the current culture itself, so replacing it must not destroy the
    // source before it is read.
    Culture::SetCurrent(Culture::Current());
    EXPECT_EQ(Culture::Current(), custom);
}

// A value, the number of decimals, the locale name of the culture, and the exact text expected.
struct NumberCase {
    double value;
    int decimals;
    const char* culture;
    std::string expected;
};

TEST(FormatNumber, Table) {
    // Halves round away from zero, judged by the exact binary value: 0.125 is a true half and
    // gives 0.13, while 2.675 is stored slightly low and gives 2.67. A negative value that rounds
    // to zero loses its sign. Grouping follows rounding, so 999.5 becomes 1,000. A negative number
    // of decimals counts as zero.
    const NumberCase cases[] = {
        {0.0, 2, "en-US", "0.00"},
        {-0.0, 2, "en-US", "0.00"},
        {-0.004, 2, "en-US", "0.00"},
        {-0.005, 2, "en-US", "-0.01"},  // 0.005 as a double lies just above the half
        {-0.4, 0, "en-US", "0"},
        {-0.5, 0, "en-US", "-1"},
        {0.5, 0, "en-US", "1"},
        {1.5, 0, "en-US", "2"},
        {2.5, 0, "en-US", "3"},
        {0.125, 2, "en-US", "0.13"},
        {0.375, 2, "en-US", "0.38"},
        {-0.125, 2, "en-US", "-0.13"},
        {1.25, 1, "en-US", "1.3"},
        {2.675, 2, "en-US", "2.67"},  // slightly below 2.675 in binary
        {1.005, 2, "en-US", "1.00"},
        {99.5, 2, "en-US", "99.50"},
        {999.5, 0, "en-US", "1,000"},
        {999.0, 0, "en-US", "999"},
        {1000.0, 0, "en-US", "1,000"},
        {-5000.0, 2, "en-US", "-5,000.00"},
        {1234567.891, 2, "en-US", "1,234,567.89"},
        {123456.0, 1, "en-US", "123,456.0"},
        {12345678.0, 0, "en-US", "12,345,678"},
        {1234567.891, 2, "de-DE", "1.234.567,89"},
        {-5000.0, 2, "de-DE", "-5.000,00"},
        {1.5, 1, "de-DE", "1,5"},
        {1234567.891, 2, "fr-FR", "1" + kNnbsp + "234" + kNnbsp + "567,89"},
        {1234567.891, 2, "ru-RU", "1" + kNbsp + "234" + kNbsp + "567,89"},
        {1234567.891, 2, "ja-JP", "1,234,567.89"},
        {1234567.891, 2, "C", "1,234,567.89"},
        {0.001, 3, "en-US", "0.001"},
        {5e-324, 2, "en-US", "0.00"},
        {-5e-324, 2, "en-US", "0.00"},
        {1.0, -3, "en-US", "1"},
        {std::numeric_limits<double>::infinity(), 2, "en-US", "\xE2\x88\x9E"},
        {-std::numeric_limits<double>::infinity(), 2, "en-US", "-\xE2\x88\x9E"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "en-US", "NaN"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.decimals, Named(c.culture)), c.expected)
            << c.value << " N" << c.decimals << " " << c.culture;
    }
}

TEST(FormatNumber, ExactAcrossTheFloatRange) {
    const Culture& us = Culture::Default();
    // The largest float is a whole number of 39 digits, and all of them have to be exact rather
    // than padded with zeros.
    EXPECT_EQ(FormatNumber(static_cast<double>(FLT_MAX), 2, us),
              "340,282,346,638,528,859,811,704,183,484,516,925,440.00");
    EXPECT_EQ(FormatNumber(-static_cast<double>(FLT_MAX), 0, us),
              "-340,282,346,638,528,859,811,704,183,484,516,925,440");
    // The literal 16777217 is 2^24 + 1, which a float cannot hold, so it is already 16777216
    // before it is formatted.
    EXPECT_EQ(FormatNumber(static_cast<double>(16777217.0f), 0, us), "16,777,216");
    EXPECT_EQ(FormatNumber(static_cast<double>(0.1f), 2, us), "0.10");
    // The widest double still fits: 309 digits and 102 group separators.
    const std::string widest = FormatNumber(DBL_MAX, 99, us);
    // 309 digits need (309 - 1) / 3 = 102 separators; with the decimal point and 99 decimals that
    // makes 511 characters. As 309 divides by three, the first group is a full "179".
    EXPECT_EQ(widest.size(), 309u + 102u + 1u + 99u);
    EXPECT_EQ(widest.substr(0, 8), "179,769,");
}

TEST(FormatNumber, GroupSizeFollowsTheCulture) {
    Culture culture = Culture::Invariant();
    culture.groupSize = 4;
    culture.groupSeparator = "_";
    // Groups are counted from the right, so nine digits in fours leave a single digit in front.
    EXPECT_EQ(FormatNumber(123456789.0, 0, culture), "1_2345_6789");
    // A size of zero turns grouping off, and must not end up as a divisor.
    culture.groupSize = 0;
    EXPECT_EQ(FormatNumber(123456789.0, 1, culture), "123456789.0");
}

TEST(FormatNumber, AppendKeepsWhatIsThere) {
    std::string out = "$";
    // The number goes behind the "$" already in the string, and the string can be extended
    // afterwards as usual.
    AppendNumber(out, 1500.0, 2, Culture::Default());
    out.append("k");
    EXPECT_EQ(out, "$1,500.00k");
}

}  // namespace
}  // namespace vc::engine

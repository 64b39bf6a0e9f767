/*
 * Checks ParseBalanceOptions on its own, without running the tool: which words become options,
 * which become reports, and when the picture's path is refused.
 */
#include <gtest/gtest.h>

#include "BalanceFixtures.h"
#include "balance/BalanceOptions.h"

namespace vc::test {
namespace {
using balance::ParseBalanceOptions;

TEST(BalanceOptions, OptionsGoAnywhereAndEveryOtherArgumentIsAReport) {
    // A value may follow its option or be joined to it by =, and after -- even --odd-name.json is
    // a report; the reports keep their order.
    const auto parse = ParseBalanceOptions(
        {"a.json", "--out", "chart.png", "b.json", "--title=Seed 7", "--font", "f.ttf", "--", "--odd-name.json", "-"});
    ASSERT_EQ(parse.error, "");
    EXPECT_EQ(parse.options.outPath, "chart.png");
    EXPECT_EQ(parse.options.title, "Seed 7");
    EXPECT_EQ(parse.options.fontPath, "f.ttf");
    EXPECT_EQ(parse.options.reports, (std::vector<std::string>{"a.json", "b.json", "--odd-name.json", "-"}));
    EXPECT_FALSE(parse.options.showHelp);
}

TEST(BalanceOptions, ThePictureNeverReplacesAReportHoweverItIsSpelt) {
    const std::string report = BalanceFixture("human.json").string();
    // This path, fixtures/../fixtures/human.json, names the same file in different text, so
    // comparing the strings alone would miss it.
    const std::string spelt = (BalanceFixture("") / ".." / "fixtures" / "human.json").string();
    for (const std::string& out : {report, spelt}) {
        const auto parse = ParseBalanceOptions({"--out", out, report});
        EXPECT_NE(parse.error.find("is also a report"), std::string::npos) << out;
    }
    // A picture that does not exist yet beside the reports is fine.
    EXPECT_EQ(ParseBalanceOptions({"--out", BalanceFixture("new.png").string(), report}).error, "");
}

}  // namespace
}  // namespace vc::test

/*
 * Checks the command line parser through one small table of options that covers flags, numbers,
 * pairs, choices, text and operands. Table ties the options to the fields of an Options value,
 * Parse fills those fields and returns an error text or a request for help or the version, and the
 * tests read both. The refusal tests compare whole messages, so the wording is part of what is
 * kept. The last test uses the same table to check the layout of the usage text without parsing
 * anything.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/CommandLine.h"

namespace vc::engine {
namespace {

enum class Shape { Round, Square };

// A small program's options: one of each kind the table knows.
struct Options {
    bool quiet = false;
    // Empty until the option is given, which a plain int could not tell from a value; size works
    // the same way.
    std::optional<int> count;
    double rate = 0.5;
    std::string out;
    Shape shape = Shape::Round;
    std::optional<std::pair<int, int>> size;
    std::vector<std::string> inputs;
};

// Parsing writes into the caller's Options, so that object has to outlive the returned table.
CommandLine Table(Options& o, bool withOperands) {
    CommandLine table("Does a small thing to many inputs.", "Exit status: 0 done, 2 bad arguments.");
    table.Flag("--quiet", "print nothing", o.quiet)
        .Option("--count", "N", "how many", WholeNumber(o.count, 1, 9))
        .Option("--rate", "R", "how fast", RealNumber(o.rate, 0.25, 2.0, "seconds"))
        .Required("--out", "FILE", "where it goes", Text(o.out, "a file name"))
        .Option("--shape", "S", "round or square",
                OneOf<Shape>(o.shape, {{"round", Shape::Round}, {"square", Shape::Square}}))
        .Option("--size", "WxH", "how large", WholeNumberPair(o.size, 'x', 1, 64, "WIDTHxHEIGHT"));
    // Without this call the program takes no operands, and a stray word or a bare "--" is refused
    // as an unknown option.
    if (withOperands) table.Operands("INPUT", o.inputs);
    return table;
}

TEST(CommandLine, StoresEachKindOfOptionAndTheOperands) {
    Options o;
    // Values come both as "--count=3" and as "--rate 2". A lone "-" is an operand, and so is what
    // follows "--", even when it looks like an option; the "--" itself is not stored.
    const CommandLineParse parse =
        Table(o, true).Parse({"a", "--quiet", "--count=3", "-", "--rate", "2", "--out", "o.txt", "--shape", "square",
                              "--size=4x64", "--", "--not-an-option"});
    // An assertion rather than an expectation, because the fields below mean little after a failed
    // parse.
    ASSERT_EQ(parse.error, "");
    EXPECT_FALSE(parse.showHelp || parse.showVersion);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.count, 3);
    EXPECT_DOUBLE_EQ(o.rate, 2.0);
    EXPECT_EQ(o.out, "o.txt");
    EXPECT_EQ(o.shape, Shape::Square);
    // 64 is the upper limit of the pair, so the range includes its ends.
    EXPECT_EQ(o.size, (std::pair{4, 64}));
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a", "-", "--not-an-option"}));
}

TEST(CommandLine, RefusesWhatItDoesNotUnderstandAndSaysWhatItTakes) {
    struct Case {
        bool withOperands;
        std::vector<std::string> arguments;
        std::string error;
    };
    // The rows about other options pass "--out o" first, so the missing required option cannot be
    // the error reported instead. An empty value in "--out=" counts as a missing one. Numbers have
    // to match as a whole: " 3" and "3.5" are no whole numbers, and nan and the overflowing 1e999
    // fall outside the range check.
    const Case cases[] = {
        {true, {"--out", "o", "--colour", "red"}, "unknown option \"--colour\" (see --help)"},
        {true, {"--out", "o", "-x"}, "unknown option \"-x\" (see --help)"},
        {false, {"--out", "o", "stray"}, "unknown option \"stray\" (see --help)"},
        {false, {"--out", "o", "--"}, "unknown option \"--\" (see --help)"},
        {true, {"--out", "o", "--quiet=yes"}, "--quiet takes no value"},
        {true, {"--out"}, "--out needs a file name"},
        {true, {"--out="}, "--out needs a file name"},
        {true, {"--out", "o", "--count", "0"}, "--count takes a whole number from 1 to 9, not \"0\""},
        {true, {"--out", "o", "--count", "3.5"}, "--count takes a whole number from 1 to 9, not \"3.5\""},
        {true, {"--out", "o", "--count", " 3"}, "--count takes a whole number from 1 to 9, not \" 3\""},
        {true, {"--out", "o", "--rate", "0.1"}, "--rate takes a number of seconds from 0.25 to 2, not \"0.1\""},
        {true, {"--out", "o", "--rate", "nan"}, "--rate takes a number of seconds from 0.25 to 2, not \"nan\""},
        {true, {"--out", "o", "--rate", "1e999"}, "--rate takes a number of seconds from 0.25 to 2, not \"1e999\""},
        {true, {"--out", "o", "--shape", "oval"}, "--shape takes round or square, not \"oval\""},
        {true, {"--out", "o", "--size", "4x"}, "--size takes WIDTHxHEIGHT from 1 to 64, not \"4x\""},
        {true, {"--out", "o", "--size", "65x4"}, "--size takes WIDTHxHEIGHT from 1 to 64, not \"65x4\""},
        {true, {"in.txt"}, "--out FILE is required"},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so no value stored by an earlier parse carries over.
        Options o;
        EXPECT_EQ(Table(o, c.withOperands).Parse(c.arguments).error, c.error) << c.arguments.back();
    }
}

TEST(CommandLine, HelpAndVersionWinUnlessTheyComeAfterTheEndOfTheOptions) {
    Options o;
    // 99 is outside 1 to 9 and the required --out is missing, yet the request for help is still
    // honoured.
    EXPECT_TRUE(Table(o, true).Parse({"--count", "99", "--help"}).showHelp);
    EXPECT_TRUE(Table(o, true).Parse({"--colour", "-h"}).showHelp);
    // With both requests present, the version, which comes first here, is the one reported.
    EXPECT_TRUE(Table(o, true).Parse({"--version", "--help"}).showVersion);
    const CommandLineParse operand = Table(o, true).Parse({"--out", "o", "--", "--help"});
    EXPECT_EQ(operand.error, "");
    EXPECT_FALSE(operand.showHelp);
    EXPECT_EQ(o.inputs, std::vector<std::string>{"--help"});
}

TEST(CommandLine, UsageListsEveryOptionBesideItsHelpWithinTheWidth) {
    Options o;
    CommandLine table = Table(o, true);
    // The text is written to the field --out already uses, which does no harm because this table
    // is only asked for its usage.
    table.Option("--long-winded-option", "VALUE",
                 "help long enough to need more than one line of the usage text, so that the lines after the first "
                 "start under the help and not under the option's name",
                 Text(o.out, "a value"));
    const std::string usage = table.Usage("tool");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // required --out is spelled out in the first line while the others are covered by "[options]".
    EXPECT_EQ(
        usage.rfind("Usage: tool --out FILE [options] INPUT...\n\nDoes a small thing to many inputs.\n\nOptions:\n", 0),
        0u)
        << usage;
    // The help starts two spaces after the longest option, "--long-winded-option VALUE".
    constexpr std::size_t kColumn = 2 + 26 + 2;
    // Builds the expected line: two spaces, the option, then padding up to the help column.
    // "--quiet" takes 2 + 7 characters and gets 21 spaces to reach 30. An option longer than the
    // column would be cut by the resize.
    auto row = [](std::string option, const std::string& help) {
        option.insert(0, "  ");
        option.resize(kColumn, ' ');
        return option + help + "\n";
    };
    for (const std::string& line :
         {row("--quiet", "print nothing"), row("--count N", "how many; N from 1 to 9"),
          row("--rate R", "how fast; R from 0.25 to 2"), row("--out FILE", "where it goes"),
          row("--shape S", "round or square"), row("--size WxH", "how large; WxH each from 1 to 64"),
          row("--version", "print the version and exit"), row("--help", "print this text and exit"),
          std::string("\nExit status: 0 done, 2 bad arguments.\n")}) {
        // The rows end in a line break, so a match also proves that the help ends there.
        EXPECT_NE(usage.find(line), std::string::npos) << line << usage;
    }
    std::istringstream lines(usage);
    int continued = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 88u) << line;
        // Thirty leading spaces mark a continued line, since a line that names an option has text
        // from its third character on.
        if (line.rfind(std::string(kColumn, ' '), 0) == 0) {
            ++continued;
            EXPECT_NE(line[kColumn], ' ') << "a continued line starts under the help: " << line;
        }
    }
    // Without this the loop would pass on a usage text that never wraps.
    EXPECT_GE(continued, 1) << usage;
}

}  // namespace
}  // namespace vc::engine

/*
 * Runs the built chart tool as a child process and judges it by its exit status, its two output
 * streams and the files it leaves. RunTool captures the streams in files inside the test's own
 * folder and removes them before it returns, so a test can count what the tool itself left there.
 * For a good run the same reports are also laid out in this process with the shipped font, and the
 * picture's pixels are sampled where that layout puts the bars. Bad runs must leave the earlier
 * picture as it was.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BalanceFixtures.h"
#include "balance/ChartLayout.h"
#include "balance/ChartPainter.h"
#include "balance/ChartStyle.h"
#include "balance/ReportReader.h"
#include "balance/RunGroups.h"
#include "support/PngFile.h"
#include "support/ShippedFont.h"
#include "support/TempFolder.h"

namespace vc::test {
namespace {
using namespace balance;

// The status stays -1 when the child could not be started or was ended by a signal, so a crash
// never looks like an exit code.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built vortex-balance in a child process, as a script or CI would.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    const std::filesystem::path outFile = folder / "tool.out", errFile = folder / "tool.err";
    std::vector<std::string> line = {VC_BALANCE_TOOL};
    line.insert(line.end(), arguments.begin(), arguments.end());
    // The child sends its streams to the two files and then becomes the tool. If execv fails it
    // leaves with 127 through _exit, which skips the exit handlers and buffered output it
    // inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // execv needs writable pointers with a null at the end. They point into the strings of
        // `line`, which must stay unchanged until the call.
        std::vector<char*> argv;
        for (std::string& argument : line) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ToolRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = Slurp(outFile);
    run.err = Slurp(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}

std::vector<std::string> Fixtures() {
    return {BalanceFixture("human.json").string(), BalanceFixture("tapper.json").string(),
            BalanceFixture("idle.json").string(), BalanceFixture("legacy.json").string()};
}

// The chart the tool lays out for the same reports, to know where its bars must be.
ChartScene ExpectedScene(const ChartFonts& fonts) {
    // The runs are joined in the order in which the tool is given the reports.
    std::vector<LevelRun> runs;
    for (const std::string& report : Fixtures()) {
        auto read = ReadReport(report);
        runs.insert(runs.end(), read.begin(), read.end());
    }
    return LayoutChart(GroupRuns(runs), PolicyOrder(runs), {"Vortex City balance", "fixtures"}, fonts);
}

// An exact match with no tolerance, so it suits flat areas and not the blended pixels at an edge.
bool Same(Rgb pixel, Colour colour) { return pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b; }

TEST(BalanceTool, DrawsTheReportsAsAPictureWithBarsWhereTheLayoutPutsThem) {
    TempFolder folder;
    const auto png = folder.path() / "balance.png";
    std::vector<std::string> arguments = {"--out", png.string()};
    for (const std::string& report : Fixtures()) arguments.push_back(report);
    const ToolRun run = RunTool(arguments, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("balance.png"), std::string::npos) << run.out;

    const raster::Image image = DecodePng(png);
    std::string error;
    const auto fonts = ChartFonts::Load(ShippedFontPath(), error);
    ASSERT_NE(fonts, nullptr) << error;
    const ChartScene scene = ExpectedScene(*fonts);
    ASSERT_EQ(image.width, scene.width);
    ASSERT_EQ(image.height, scene.height);

    // Not blank: ink of many colours over a good part of the picture.
    std::map<std::uint32_t, int> colours;
    // Counts pixels that differ at all from the background; more than a fifth of the picture must.
    // The area is worked out as long to keep the product from overflowing an int.
    long inked = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb p = PixelAt(image, x, y);
            ++colours[static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b)];
            if (!Same(p, style::kBackground)) ++inked;
        }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(inked, static_cast<long>(image.width) * image.height / 5);

    // Each bar's middle is its policy's colour; the unfinished idle level is striped.
    const std::vector<std::string> policies = {"human", "idle", "tapper"};
    int bars = 0, open = 0;
    for (const ChartItem& item : scene.items) {
        if (item.role != Role::Bar && item.role != Role::OpenBar) continue;
        // std::get throws if a bar is drawn with another shape, which fails the test.
        const Box& box = std::get<RectShape>(item.shape).box;
        // The policy is the text between the second and the last slash of the key. In a key such
        // as a/b/human/c the slashes are at 1, 3 and 9, so it starts at 4 and is 9 - 3 - 1 = 5
        // characters long.
        const std::string policy =
            item.key.substr(item.key.find('/', item.key.find('/') + 1) + 1,
                            item.key.rfind('/') - item.key.find('/', item.key.find('/') + 1) - 1);
        const Colour colour = PolicyColour(policies, policy);
        if (item.role == Role::Bar) {
            ++bars;
            const Rgb middle =
                PixelAt(image, static_cast<int>(box.x + box.width / 2), static_cast<int>(box.y + box.height / 2));
            EXPECT_TRUE(Same(middle, colour)) << item.key << ": " << middle.r << "," << middle.g << "," << middle.b;
        } else {
            ++open;
            // Reads one row across the middle of the bar, two pixels in from either end to keep
            // clear of its edges. Blended pixels between the stripes may count as neither kind. A
            // plain bar would have no pale pixels, so asking for more than ten of both proves the
            // stripes.
            int striped = 0, pale = 0;
            const int y = static_cast<int>(box.y + box.height / 2);
            for (int x = static_cast<int>(box.x) + 2; x < static_cast<int>(box.Right()) - 2; ++x) {
                const Rgb p = PixelAt(image, x, y);
                if (Same(p, colour))
                    ++striped;
                else if (p.r > colour.r + 60)
                    ++pale;
            }
            EXPECT_GT(striped, 10) << item.key;
            EXPECT_GT(pale, 10) << item.key;
        }
    }
    EXPECT_EQ(bars, 6);  // human 3 (two worlds), tapper 2, the legacy report's level read as human
    EXPECT_EQ(open, 1);
    // The picture is the one entry allowed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "a temporary file was left";
}

// One refused command line. Status 1 is for reports, fonts or outputs that fail when used, 2 for a
// command line that is wrong in itself; `message` need only be a part of the error text.
struct BadRun {
    const char* what;
    std::vector<std::string> arguments;  // "OUT" stands for the picture's path
    int status;
    const char* message;
};

TEST(BalanceTool, RefusesBadInputWithAClearErrorAndKeepsThePictureThatWasThere) {
    TempFolder folder;
    // This picture and the four bad reports below are the five files counted at the end, so
    // another input file made here raises that number.
    const std::string out = (folder.path() / "kept.png").string();
    const std::string notReport = (folder.path() / "levels.json").string();
    // Valid JSON whose `levels` is a number. The unnamed stream closes at the end of the
    // statement, so the text is on disk before the tool reads it.
    std::ofstream(notReport) << R"({"name": "Downtown", "levels": 4})";
    const std::string broken = (folder.path() / "broken.json").string();
    std::ofstream(broken) << R"({"levels": [{"world": 0, "level": 0, "finished": "yes", "gameSeconds": 1}]})";
    const std::string empty = (folder.path() / "empty.json").string();
    std::ofstream(empty) << R"({"levels": []})";
    const std::string malformed = (folder.path() / "malformed.json").string();
    std::ofstream(malformed) << R"({"levels": [{"world": 0,)";
    const std::string human = BalanceFixture("human.json").string();

    // The wrong type and the missing report come after a good one, to show that one bad report
    // refuses the whole run.
    const std::vector<BadRun> cases = {
        {"malformed JSON", {"--out", "OUT", malformed}, 1, "malformed.json: /: not valid JSON"},
        {"a wrong type", {"--out", "OUT", human, broken}, 1, "broken.json: /levels/0/finished: expected true or false"},
        {"not a report", {"--out", "OUT", notReport}, 1, "levels.json: /levels: expected an array"},
        {"a missing report",
         {"--out", "OUT", human, "no-such-report.json"},
         1,
         "no-such-report.json: /: the file does not exist"},
        {"a report that is a folder", {"--out", "OUT", folder.path().string()}, 1, "cannot be read"},
        {"no levels at all", {"--out", "OUT", empty}, 1, "no levels"},
        {"a font that is not one", {"--out", "OUT", "--font", human, human}, 1, "is not a TrueType font"},
        {"a missing font", {"--out", "OUT", "--font=/no/such/font.ttf", human}, 1, "does not exist"},
        {"an output folder that does not exist",
         {"--out", (folder.path() / "no" / "x.png").string(), human},
         1,
         "cannot write"},
        {"no arguments", {}, 2, "--out FILE.png is required"},
        {"no report", {"--out", "OUT"}, 2, "no report given"},
        {"an unknown option", {"--out", "OUT", "--colour", "red", human}, 2, "unknown option \"--colour\""},
        {"an option without its value", {human, "--out"}, 2, "--out needs a file name"},
        {"the picture over a report", {"--out", human, human}, 2, "is also a report"},
    };
    for (const BadRun& bad : cases) {
        // Written afresh for each case, so damage done by one cannot fail the next.
        std::ofstream(out, std::ios::trunc) << "the picture of an earlier run";
        std::vector<std::string> arguments = bad.arguments;
        // Only an argument that is exactly OUT is replaced, in a copy, as the cases are const.
        for (std::string& argument : arguments)
            if (argument == "OUT") argument = out;
        const ToolRun run = RunTool(arguments, folder.path());
        EXPECT_EQ(run.status, bad.status) << bad.what << ": " << run.err;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << bad.what << ": " << run.err;
        // Checked even where the case names no picture or another path.
        EXPECT_EQ(Slurp(out), "the picture of an earlier run") << bad.what;
    }
    // Only what the test made: no temporary picture left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 5);
}

TEST(BalanceTool, HelpAndVersion) {
    TempFolder folder;
    // Help wins over the unknown option beside it, which alone would end with status 2.
    const ToolRun help = RunTool({"--help", "--no-such-option"}, folder.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage:"), std::string::npos);
    EXPECT_NE(help.out.find("--out FILE.png"), std::string::npos);
    const ToolRun version = RunTool({"--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so an extra line or a missing newline fails.
    EXPECT_EQ(version.out, std::string("vortex-balance ") + VC_VERSION + "\n");
}

}  // namespace
}  // namespace vc::test

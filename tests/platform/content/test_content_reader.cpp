/*
 * Reads small JSON texts through the typed node readers and checks both the values and the errors.
 * Parse or Load yields a document, its root leads to nested nodes, and each node knows the pointer
 * to its place. A failed read throws a ContentError with file, pointer and detail, which the
 * tables compare piece by piece. Numbers out of range and broken files have to end in that same
 * error type.
 */
#include <gtest/gtest.h>

#include "platform/content/ContentReader.h"
#include "support/TempFolder.h"

#include <fstream>

namespace vc::content {
namespace {

// The name is only a label for error messages, since the text itself is passed in. The caller
// keeps the node alone and reads from it after this call has ended.
ContentNode RootOf(std::string_view text) { return ContentDocument::Parse(text, "levels.json")->Root(); }

TEST(ContentReader, ReadsTypedValuesAndLists) {
    const ContentNode root = RootOf(R"({"worlds": [{"totalLevels": 4, "scale": 1.5, "sky": "dusk",
                                        "start": [1, 2.5, -3], "offset": [0.25, 0], "order": [0, 2, 1],
                                        "fog": true}]})");
    const ContentNode world = root.Elements("worlds").at(0);
    EXPECT_EQ(world.Int("totalLevels"), 4);
    EXPECT_FLOAT_EQ(world.Float("scale"), 1.5f);
    EXPECT_FLOAT_EQ(world.Float("totalLevels"), 4.0f) << "an integer reads as a number too";
    EXPECT_EQ(world.String("sky"), "dusk");
    EXPECT_EQ(world.Vec3("start"), glm::vec3(1.0f, 2.5f, -3.0f));
    EXPECT_EQ(world.Vec2("offset"), glm::vec2(0.25f, 0.0f));
    EXPECT_EQ(world.Field("order").IntList(), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(world.Bool("fog"));
    // The Or readers return the fallback for an absent member, where Int would throw.
    EXPECT_EQ(world.IntOr("missing", 9), 9);
    EXPECT_EQ(world.StringOr("missing", "x"), "x");
    // The position in an array becomes a step of the pointer, counted from 0.
    EXPECT_EQ(world.Pointer(), "/worlds/0");
}

TEST(ContentReader, ErrorsNameTheFileThePointerAndTheProblem) {
    struct Case {
        const char* text;
        std::function<void(const ContentNode&)> read;
        const char* pointer;
        const char* detail;
    };
    // The pointer names the place at fault as closely as it can. A missing member has no place of
    // its own, so its parent is named, which is the empty pointer for the root. A bad element adds
    // its index, as in /p/1, while a wrong count points at the whole array. Inside a name, / is
    // written ~1 and ~ is written ~0, so a/b and c~d give /a~1b/c~0d.
    const Case cases[] = {
        {R"({"a": "four"})", [](const ContentNode& n) { n.Int("a"); }, "/a", "expected an integer, found a string"},
        {R"({"a": 1.5})", [](const ContentNode& n) { n.Int("a"); }, "/a", "expected an integer, found a number"},
        {R"({"a": 9999999999})", [](const ContentNode& n) { n.Int("a"); }, "/a",
         "9999999999 does not fit a 32-bit integer"},
        {R"({"a": 1e300})", [](const ContentNode& n) { n.Float("a"); }, "/a", "the number does not fit a 32-bit float"},
        {R"({})", [](const ContentNode& n) { n.Int("levels"); }, "", "the member \"levels\" is missing"},
        {R"({"w": [{"p": [1, 2]}]})", [](const ContentNode& n) { n.Elements("w")[0].Vec3("p"); }, "/w/0/p",
         "expected [x, y, z], found 2 numbers"},
        {R"({"w": {"x": 1}})", [](const ContentNode& n) { n.Elements("w"); }, "/w",
         "expected an array, found an object"},
        {R"({"n": -1})", [](const ContentNode& n) { n.IntAtLeast("n", 1); }, "/n", "must be at least 1, not -1"},
        {R"({"a/b": {"c~d": null}})", [](const ContentNode& n) { n.Field("a/b").Bool("c~d"); }, "/a~1b/c~0d",
         "expected true or false, found null"},
        {R"({"n": 70})", [](const ContentNode& n) { n.IntIn("n", 1, 64); }, "/n", "must be from 1 to 64, not 70"},
        {R"({"f": -0.5})", [](const ContentNode& n) { n.FloatIn("f", 0.0f, 1.0f); }, "/f",
         "must be between 0 and 1, not -0.5"},
        {R"({"p": [0, 200, 0]})", [](const ContentNode& n) { n.Field("p").Vec3In(-100.0f, 100.0f); }, "/p/1",
         "must be between -100 and 100, not 200"},
        {R"({"c": [1, 0.5, 0]})", [](const ContentNode& n) { n.Field("c").Color(); }, "/c",
         "a colour is four numbers from 0 to 1: red, green, blue, alpha"},
        {R"({"c": [1, 0.5, 0, 1.5]})", [](const ContentNode& n) { n.Field("c").Color(); }, "/c/3",
         "must be between 0 and 1, not 1.5"},
    };
    for (const Case& c : cases) {
        try {
            // Parsing stands inside the try as well, so an error thrown there is also checked
            // against the table.
            c.read(RootOf(c.text));
            // Reached only when nothing was thrown. It records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), "levels.json");
            EXPECT_EQ(error.Pointer(), c.pointer) << c.text;
            EXPECT_EQ(error.Detail(), c.detail) << c.text;
        }
    }
}

// The parser refuses a number no double holds (it would otherwise escape as an exception of its
// own); the document names where the number stands and the range numbers keep.
TEST(ContentReader, ANumberBeyondAnyDoubleIsReportedWhereItStands) {
    // The path has to drop containers that are already closed. In the last case x, its array and
    // the empty object are finished before y/z begins, and the empty array counts as element 0, so
    // the number stands at /y~1z/1. A bare number is the root itself and has the empty pointer.
    const std::pair<const char*, const char*> cases[] = {
        {"1e999", ""},
        {R"({"a": 1e999})", "/a"},
        {R"({"a": [1, 2, {"b": [0, -1E400]}]})", "/a/2/b/1"},
        {R"({"x": {"done": [1, {}], "next": 1}, "y/z": [[], 2e999]})", "/y~1z/1"},
    };
    for (const auto& [text, pointer] : cases) {
        try {
            // No read follows, because parsing alone must report the number.
            RootOf(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), "levels.json");
            EXPECT_EQ(error.Pointer(), pointer) << text;
            EXPECT_NE(error.Detail().find("is out of range: numbers here are -3.4e38 to 3.4e38"), std::string::npos)
                << error.what();
        }
    }
    // The object is never closed, so finding the number's place has to cope with text that ends
    // early. Only the error type is checked here.
    EXPECT_THROW(RootOf(R"({"a": 1e999)"), ContentError) << "cut short after the number";
}

TEST(ContentReader, BrokenOrMissingFilesAreReportedNotThrownThrough) {
    test::TempFolder folder;
    const auto broken = folder.path() / "broken.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load opens the file.
    std::ofstream(broken) << "{\"worlds\": [1, 2,";
    try {
        ContentDocument::Load(broken);
        ADD_FAILURE();
    } catch (const ContentError& error) {
        // Load reports the full path, where Parse repeats the label it was given.
        EXPECT_EQ(error.File(), broken.string());
        EXPECT_NE(error.Detail().find("not valid JSON"), std::string::npos);
    }
    // A file that does not exist gives the same error type, so callers need only one catch for
    // both cases.
    EXPECT_THROW(ContentDocument::Load(folder.path() / "absent.json"), ContentError);
}

}  // namespace
}  // namespace vc::content

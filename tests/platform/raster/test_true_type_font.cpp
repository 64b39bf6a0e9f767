/*
 * Checks loading, measuring, painting and UTF-8 decoding. Load answers failure with a null pointer
 * and an error text, which the refusal test searches for both the reason and the path. The
 * painting test holds the inked pixels against the box that Width and LineHeight give, so
 * measuring and drawing must agree. Decoding needs no font.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/raster/TrueTypeFont.h"
#include "support/ShippedFont.h"
#include "support/TempFolder.h"

namespace vc::raster {
namespace {

// EXPECT_NE only records the failure, so a null font still reaches the caller, which has to stop
// with its own ASSERT before using it.
std::unique_ptr<TrueTypeFont> GameFont() {
    std::string error;
    auto font = TrueTypeFont::Load(test::ShippedFontPath(), error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

TEST(TrueTypeFont, FilesThatAreNoFontAreRefusedWithTheReason) {
    test::TempFolder folder;
    const auto notFont = folder.path() / "font.ttf";
    std::ofstream(notFont) << "this is no font, though it is long enough to be looked at";
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    for (const Case& c : {Case{folder.path() / "missing.ttf", "does not exist"}, Case{notFont, "not a TrueType font"},
                          Case{folder.path(), "cannot be read"}}) {
        std::string error;
        EXPECT_EQ(TrueTypeFont::Load(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    }
}

TEST(TrueTypeFont, MeasuresAndPaintsInsideTheMeasuredBox) {
    const auto font = GameFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Width("", 12.0f), 0.0f);
    const float narrow = font->Width("il", 12.0f), wide = font->Width("WM", 12.0f);
    EXPECT_GT(wide, narrow);
    EXPECT_NEAR(font->Width("Level 3", 24.0f), 2.0f * font->Width("Level 3", 12.0f), 0.5f);
    // A size is the height from the highest ascender to the lowest descender; DejaVu adds no gap.
    EXPECT_NEAR(font->LineHeight(12.0f), 12.0f, 0.01f);
    EXPECT_LT(font->Ascent(12.0f), font->LineHeight(12.0f));

    const std::string text = "Money $1.5k \u00b7 g\u00e9";
    const float size = 16.0f;
    Canvas canvas(200, 40, Hex(0xffffff));
    const glm::vec2 topLeft(20.3f, 8.0f);
    font->Draw(canvas, text, topLeft, size, Hex(0x000000));
    const float right = topLeft.x + font->Width(text, size), bottom = topLeft.y + font->LineHeight(size);
    int inked = 0, outside = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // Black on white leaves the channels equal, so red alone tells ink from paper; values
            // above 200 are faint edges or bare background.
            if (canvas.Picture().rgba[(static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 4] > 200)
                continue;
            ++inked;
            const float px = static_cast<float>(x), py = static_cast<float>(y);
            // One pixel of slack allows for partly covered edges: with the left side at 20.3 the
            // limit is 19.3, so column 20 passes and column 19 counts as outside.
            if (px < topLeft.x - 1.0f || px > right + 1.0f || py < topLeft.y - 1.0f || py > bottom + 1.0f) ++outside;
        }
    // Without this a blank canvas would pass the check below.
    EXPECT_GT(inked, 60);
    EXPECT_EQ(outside, 0);
}

TEST(TrueTypeFont, DecodesUtf8AndReplacesBrokenSequences) {
    const std::vector<std::pair<std::string, std::u32string>> cases = {
        {"ab", U"ab"},
        {"\u00e9\u00b7\u2026", U"\u00e9\u00b7\u2026"},
        {"\xf0\x9f\x8c\xaa", U"\U0001F32A"},
        {"a\xe2\x80", U"a\uFFFD\uFFFD"},  // cut short at the end
        {"\x80z", U"\uFFFDz"},            // a continuation byte with no lead
        {"\xc3(", U"\uFFFD("},            // a lead byte followed by no continuation
    };
    // In the broken cases each bad byte becomes one U+FFFD and decoding resumes at the next: E2 80
    // gives two, and the bracket after C3 survives.
    for (const auto& [text, points] : cases) {
        const std::vector<char32_t> decoded = DecodeUtf8(text);
        EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), points) << text;
    }
}

}  // namespace
}  // namespace vc::raster

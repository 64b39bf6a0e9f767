// The shipped play screen on screens of many shapes: everything a player needs stays on the
// screen, readable, and the parts never cover one another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/UiCanvas.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Text.h"
#include "scenes/GameContent.h"
#include "scenes/HudLayout.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

// Width and height are in pixels. The name appears in failure messages and in the test's own name.
struct ScreenCase {
    const char* name;
    int width;
    int height;
};

class HudFitTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    // Reads the shipped layout file into a bare canvas, with no game scene around it. The canvas
    // has no screen size yet, so each test calls Fit before it reads a rectangle.
    void SetUp() override {
        const auto document = content::ContentDocument::Load(scenes::FindContentFolder("") / "hud.json");
        canvas = std::make_unique<uikit::Canvas>(UiCanvas::kReferenceResolution);
        uikit::ReadLayout(document->Root().Field("elements"), canvas->root(), scenes::HudLayoutTypes());
    }
    // As the game's canvas fits itself.
    void Fit(int width, int height) {
        // The match value depends on the screen's shape and decides how width and height weigh in
        // the scale, so it is worked out again for each size.
        canvas->SetMatchWidthOrHeight(UiCanvas::MatchFor(width, height));
        canvas->SetScreenSize(width, height);
    }
    // The path must exist, because the element found is used without a check; renaming an element
    // in the layout means changing the paths here too.
    uikit::Rect RectOf(const std::string& path) const { return canvas->root().Find(path)->screenRect(); }

    test::LogCapture log;
    std::unique_ptr<uikit::Canvas> canvas;
};

bool Inside(const uikit::Rect& inner, const uikit::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}

TEST_P(HudFitTest, ThePlayScreenStaysOnScreenReadableAndApart) {
    const ScreenCase& screen = GetParam();
    Fit(screen.width, screen.height);
    // The panel is switched on before anything is measured, so the rectangles are those of the
    // play screen as shown.
    canvas->root().Find("GamePlayPanel")->SetActive(true);
    const uikit::Rect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const std::string play = "GamePlayPanel/Safe/";
    // With the boost options' buttons and the advert warning, which may all stand at once.
    std::vector<std::string> parts = {"Money",
                                      "ProgressBar",
                                      "UpgradeButtons/Radius",
                                      "UpgradeButtons/Speed",
                                      "UpgradeButtons/Income",
                                      "SideButtons/Achievements",
                                      "SideButtons/Missions",
                                      "TapHint",
                                      "AutoClick",
                                      "AirRush",
                                      "Wheel",
                                      "RareItems"};
    // The warning is added after this loop because it lives under Notices, outside the Safe
    // element whose path is put in front of the others.
    for (std::string& part : parts) part = play + part;
    parts.emplace_back("GamePlayPanel/Notices/AdWarning");
    for (const std::string& part : parts) {
        EXPECT_TRUE(Inside(RectOf(part), whole)) << screen.name << ": " << part;
    }
    // Starting b after a compares each pair once and no part with itself: 13 parts make 78 pairs.
    for (std::size_t a = 0; a < parts.size(); ++a) {
        for (std::size_t b = a + 1; b < parts.size(); ++b) {
            EXPECT_TRUE(uikit::Intersect(RectOf(parts[a]), RectOf(parts[b])).Empty())
                << screen.name << ": " << parts[a] << " covers " << parts[b];
        }
    }
    // A countdown's boost reads beside the wheel's button, clear of the warning and the other buttons.
    for (const char* info : {"Earnings", "Speed", "Growth"}) {
        const uikit::Rect rect = RectOf(play + "Wheel/Info/" + info);
        EXPECT_TRUE(Inside(rect, whole)) << screen.name << ": " << info;
        for (const std::string& part : parts) {
            // The boost text is a child of the wheel's element, so overlapping it is no mistake;
            // the remaining parts must stay clear.
            if (part == play + "Wheel") continue;
            EXPECT_TRUE(uikit::Intersect(rect, RectOf(part)).Empty())
                << screen.name << ": " << info << " covers " << part;
        }
    }
    // The money reads at least 24 pixels high, even on the smallest window.
    const auto* money = canvas->root().FindAs<uikit::Text>(play + "Money/Text");
    ASSERT_NE(money, nullptr);
    // The font size is in canvas units, and the scale factor turns it into screen pixels: a size
    // of 48 at a scale of 0.5 gives exactly 24 and passes.
    EXPECT_GE(money->fontSize * canvas->scaleFactor(), 24.0f) << screen.name;
    // Buttons big enough for a thumb: 100 pixels (6 mm on a 400 dpi phone), or a fifth of the
    // smaller screen side on a small window.
    const uikit::Rect button = RectOf(play + "UpgradeButtons/Speed");
    // The shorter side of the button is what counts. The fifth takes over only when the screen's
    // smaller side is under 500 pixels: 540 gives 108, so 100 applies, while 400 would give 80.
    EXPECT_GE(std::min(button.width, button.height),
              std::min(100.0f, static_cast<float>(std::min(screen.width, screen.height)) * 0.2f))
        << screen.name;
}

TEST_P(HudFitTest, ANotchAndAHomeBarPushTheControlsInsideTheSafeArea) {
    const ScreenCase& screen = GetParam();
    Fit(screen.width, screen.height);
    // The insets are shares of the height, so they suit each screen: 2400 pixels lose 120 at the
    // top and 72 at the bottom, which leaves 2208 for the controls.
    const float top = static_cast<float>(screen.height) * 0.05f;
    const float bottom = static_cast<float>(screen.height) * 0.03f;
    canvas->SetSafeAreaInsets({0.0f, 0.0f, top, bottom});
    canvas->root().Find("GamePlayPanel")->SetActive(true);
    // Read after the insets are set, since it is the screen with them taken off.
    const uikit::Rect safe = canvas->safeRect();
    for (const char* part :
         {"Money", "ProgressBar", "UpgradeButtons/Radius", "UpgradeButtons/Income", "SideButtons/Achievements",
          "SideButtons/Missions", "AutoClick", "AirRush", "Wheel", "RareItems"}) {
        EXPECT_TRUE(Inside(RectOf(std::string("GamePlayPanel/Safe/") + part), safe)) << screen.name << ": " << part;
    }
    for (const char* card : {"GamePlayPanel/AchievementsPopUp/Safe/Card", "GamePlayPanel/MissionsPopUp/Safe/Card",
                             "GamePlayPanel/AutoClickPopUp/Safe/Card", "GamePlayPanel/AirRushPopUp/Safe/Card",
                             "GamePlayPanel/RareItemsPopUp/Safe/Card", "GamePlayPanel/WheelPopUp/Safe/Card",
                             "GamePlayPanel/Notices/AdWarning", "GamePlayPanel/Notices/NoAdNotice"}) {
        // The test opens none of the pop-ups; their cards are measured where the layout puts them.
        // The notices sit outside the Safe element but must still keep clear of the notch.
        EXPECT_TRUE(Inside(RectOf(card), safe)) << screen.name << ": " << card;
    }
    // This card belongs to another panel, which the test does not switch on.
    EXPECT_TRUE(Inside(RectOf("GameFinishedPanel/Safe/Card/Next"), safe)) << screen.name;
    EXPECT_TRUE(Inside(RectOf("GamePlayPanel/Safe/CityDestroyed/Card/Continue"), safe)) << screen.name;
    EXPECT_TRUE(Inside(RectOf("GamePlayPanel/Safe/CityDestroyed/Banner"), safe)) << screen.name;
    // The panels' backgrounds still reach the edges, under the notch.
    EXPECT_FLOAT_EQ(RectOf("LoadingPanel").yMax(), static_cast<float>(screen.height));
}

TEST_P(HudFitTest, EveryPanelsControlsStayOnScreen) {
    const ScreenCase& screen = GetParam();
    Fit(screen.width, screen.height);
    const uikit::Rect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    canvas->root().Find("GamePlayPanel")->SetActive(true);
    // Switched on as well, so its card and banner are measured with the play panel showing behind
    // them.
    canvas->root().Find("GamePlayPanel/Safe/CityDestroyed")->SetActive(true);
    for (const char* path : {"MenuPanel/Safe/Play", "GameOverPanel/Safe/Replay", "GameFinishedPanel/Safe/Card",
                             "GamePlayPanel/Safe/CityDestroyed/Card", "GamePlayPanel/Safe/CityDestroyed/Banner",
                             "LoadingPanel/Safe/Bar", "AntiCheatPanel/Safe/Message", "PausePanel/Safe/Card",
                             "GamePlayPanel/AchievementsPopUp/Safe/Card", "GamePlayPanel/MissionsPopUp/Safe/Card",
                             "GamePlayPanel/AutoClickPopUp/Safe/Card", "GamePlayPanel/AirRushPopUp/Safe/Card",
                             "GamePlayPanel/RareItemsPopUp/Safe/Card", "GamePlayPanel/WheelPopUp/Safe/Card"}) {
        EXPECT_TRUE(Inside(RectOf(path), whole)) << screen.name << ": " << path;
    }
    // The card and the banner share one parent and show together, so being on screen is not
    // enough; they must also not overlap.
    EXPECT_TRUE(uikit::Intersect(RectOf("GamePlayPanel/Safe/CityDestroyed/Card"),
                                 RectOf("GamePlayPanel/Safe/CityDestroyed/Banner"))
                    .Empty())
        << screen.name;
}

// The cards' lines and buttons sit inside their card and never cover one another; the star on
// the world's card crowns its top edge on purpose and is left out, as are the glow behind an
// offer's icon and the frame over the wheel's window.
TEST_P(HudFitTest, TheFinishedCardsKeepTheirLinesApart) {
    const ScreenCase& screen = GetParam();
    Fit(screen.width, screen.height);
    for (const char* cardPath :
         {"GameFinishedPanel/Safe/Card", "GamePlayPanel/Safe/CityDestroyed/Card", "PausePanel/Safe/Card",
          "GamePlayPanel/AchievementsPopUp/Safe/Card", "GamePlayPanel/MissionsPopUp/Safe/Card",
          "GamePlayPanel/AutoClickPopUp/Safe/Card", "GamePlayPanel/AirRushPopUp/Safe/Card",
          "GamePlayPanel/RareItemsPopUp/Safe/Card", "GamePlayPanel/WheelPopUp/Safe/Card"}) {
        // Checked before use, so a renamed card fails with its path in the message instead of
        // crashing the run.
        const uikit::Element* card = canvas->root().Find(cardPath);
        ASSERT_NE(card, nullptr) << cardPath;
        std::vector<const uikit::Element*> lines;
        // Looks at direct children alone. Parts nested deeper, such as a label on its button, may
        // overlap their own parent and are not compared.
        for (int i = 0; i < card->childCount(); ++i) {
            const uikit::Element* child = card->GetChild(i);
            if (child->name != "Star" && child->name != "Glow" && child->name != "Marker") lines.push_back(child);
        }
        // Guards the loops below: with an empty or nearly empty card they would pass without
        // comparing much.
        ASSERT_GE(lines.size(), 4u) << cardPath;
        for (std::size_t a = 0; a < lines.size(); ++a) {
            // A line is held to its card and not to the screen, so text that spills over the
            // card's edge fails even when it is still visible.
            EXPECT_TRUE(Inside(lines[a]->screenRect(), card->screenRect())) << screen.name << ": " << lines[a]->name;
            for (std::size_t b = a + 1; b < lines.size(); ++b) {
                EXPECT_TRUE(uikit::Intersect(lines[a]->screenRect(), lines[b]->screenRect()).Empty())
                    << screen.name << ": " << cardPath << " " << lines[a]->name << " covers " << lines[b]->name;
            }
        }
    }
}

// Each test above runs on all six screens, 24 runs in total. The shapes go from a tall 1080 by
// 2400 phone to a 1920 by 1080 desktop, so both upright and wide layouts are covered.
INSTANTIATE_TEST_SUITE_P(Screens, HudFitTest,
                         ::testing::Values(ScreenCase{"window", 540, 960}, ScreenCase{"phone_720", 720, 1280},
                                           ScreenCase{"tall_phone", 1080, 2400}, ScreenCase{"tablet", 1536, 2048},
                                           ScreenCase{"landscape", 1280, 720}, ScreenCase{"wide_desktop", 1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                             // The name becomes part of the test's name, where GoogleTest takes
                             // letters, digits and underscores, so a new screen must be named
                             // without spaces or dashes and unlike the others.
                             return std::string(screen.param.name);
                         });

}  // namespace
}  // namespace vc::game

/*
 * Checks how the advert screen shares touches with the game: Route tells whether a press was
 * taken, and callbacks report what was clicked. The fixture counts those callbacks and taps at
 * points of a 540 by 960 screen. The screen only reports a close; hiding the advert is left to its
 * owner.
 */
#include "platform/vendors/DesktopAdScreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Camera.h"

namespace vc::vendors {
namespace {

// Taps are aimed from the laid-out rectangle, so the tests keep working if the layout moves a
// control.
glm::vec2 Middle(const uikit::Element& element) { return element.screenRect().Center(); }

// The screen a phone's half size, set before the adverts' canvas is made, so it lays out for it.
struct HalfPhoneScreen {
    HalfPhoneScreen() { engine::Screen::SetSize(540, 960); }
};

class DesktopAdScreenTest : public ::testing::Test {
protected:
    DesktopAdScreenTest() {
        screen.onClose = [this] { ++closes; };
        screen.onAdvertClicked = [this] { ++clicks; };
        screen.onBannerClicked = [this] { ++bannerClicks; };
    }
    // Returns the answer to the press alone; the release follows at the same point, so that a
    // button sees a whole click.
    bool Tap(glm::vec2 at, int finger = 0) {
        const bool taken = screen.Route(engine::FingerAction::Press, finger, at);
        screen.Route(engine::FingerAction::Release, finger, at);
        return taken;
    }

    // Has to stay above `screen`: members are built in order, and the size must be set before the
    // canvas is laid out.
    HalfPhoneScreen size;
    DesktopAdScreen screen;
    int closes = 0;
    int clicks = 0;
    int bannerClicks = 0;
};

TEST_F(DesktopAdScreenTest, WithNothingShownEveryPressIsLeftToTheGame) {
    EXPECT_FALSE(Tap({270.0f, 480.0f}));
    EXPECT_FALSE(Tap({270.0f, 10.0f}));
    std::vector<uikit::DrawCommand> commands;
    screen.CollectDrawCommands(commands);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(DesktopAdScreen::Current(), &screen);
}

TEST_F(DesktopAdScreenTest, AnAdvertTakesEveryPressAndItsCloseControlCloses) {
    screen.ShowAdvert({"Rewarded advert", "Cube Bakery", "Fresh voxels", {1.0f, 0.5f, 0.2f, 1.0f}});
    screen.SetTimeLeft(4.2f, 0.5f, true);
    // 4.2 s left is rounded up to 5.
    EXPECT_EQ(screen.countdownText().text, "Reward in 5 s");
    EXPECT_TRUE(Tap({5.0f, 5.0f})) << "a corner of the backdrop";
    EXPECT_EQ(closes + clicks, 0);
    EXPECT_TRUE(Tap(Middle(screen.closeButton())));
    EXPECT_EQ(closes, 1);
    // The advert is still up after its close control was clicked, as onClose only counted here; it
    // goes with HideAdvert below.
    EXPECT_TRUE(Tap(Middle(screen.creativeButton())));
    EXPECT_EQ(clicks, 1);
    std::vector<uikit::DrawCommand> commands;
    screen.CollectDrawCommands(commands);
    EXPECT_FALSE(commands.empty());
    screen.HideAdvert();
    EXPECT_FALSE(Tap({5.0f, 5.0f}));
}

TEST_F(DesktopAdScreenTest, TheBannerTakesOnlyPressesOnItselfAlongTheBottom) {
    screen.ShowBanner("Ad: Cube Bakery");
    const uikit::Rect& strip = screen.bannerButton().screenRect();
    EXPECT_EQ(strip.Center().x, 270.0f);
    EXPECT_NEAR(strip.width, 540.0f, 0.5f);
    EXPECT_TRUE(Tap(strip.Center()));
    EXPECT_EQ(bannerClicks, 1);
    EXPECT_FALSE(Tap({270.0f, 100.0f})) << "above the strip the game has the screen";
}

TEST_F(DesktopAdScreenTest, AHiddenAdvertLetsGoOfAPressHeldOnIt) {
    screen.ShowAdvert({"Advertisement", "Skyline Tours", "", {0.4f, 0.3f, 0.7f, 1.0f}});
    const glm::vec2 close = Middle(screen.closeButton());
    EXPECT_TRUE(screen.Route(engine::FingerAction::Press, 3, close));
    screen.HideAdvert();
    // The same finger lifts at the same point, but hiding has already dropped its press, so the
    // release is neither taken nor counted as a close.
    EXPECT_FALSE(screen.Route(engine::FingerAction::Release, 3, close));
    EXPECT_EQ(closes, 0) << "a release after the advert went clicks nothing";
}

}  // namespace
}  // namespace vc::vendors

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/PanelType.h"
#include "platform/engine/Log.h"
#include "platform/vendors/DesktopAdSettings.h"

namespace vc::app {

// How the autoplay plays: as a person who taps and buys, not at all, tapping without buying, or as
// the person who taps and buys and also takes every offer and watches every advert.
enum class AutoplayPolicy { Human, Idle, Tapper, Offers };

// The human and the offers policies buy upgrades and collect achievements; the others never do.
constexpr bool BuysUpgrades(AutoplayPolicy policy) {
    return policy == AutoplayPolicy::Human || policy == AutoplayPolicy::Offers;
}

// The policy's name on the command line and in the report.
const char* PolicyName(AutoplayPolicy policy);
std::optional<AutoplayPolicy> PolicyNamed(const std::string& name);

// The OpenGL the window asks for (the window's own layer names the same three): desktop 3.3
// core, OpenGL ES 3.0 as on a phone, or whichever of the two the driver gives, desktop first.
enum class GlChoice { Desktop, Es, Auto };

// No world has more levels than this: the most --levels takes, and what an autoplay told no
// number of levels plays, the whole world.
inline constexpr int kWholeWorldLevels = 1000;

// The pictures' size when --shot-size is not given: what a store page shows of a phone.
inline constexpr std::pair<int, int> kStoreShotSize{1080, 1920};

// What a run of the game was asked to do on its command line.
struct RunOptions {
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    double fixedDt = 1.0 / 60.0;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    // Game seconds after which the run is sent to the background and closed.
    std::optional<double> pauseAt;
    // Plays without a person, as fast as it can, until the level is done.
    bool autoplay = false;
    // With autoplay: levels to play before stopping; without, the whole world in play.
    std::optional<int> levels;
    AutoplayPolicy policy = AutoplayPolicy::Human;
    // The world (place in play order) and the level (place in the world's order) to play
    // instead of the saved ones, for trials in a fresh data folder.
    std::optional<int> world;
    std::optional<int> levelIndex;
    // Where the autoplay summary goes as JSON.
    std::optional<std::string> reportPath;
    // With a window: where the picture of the last frame goes as PNG when the run ends.
    std::optional<std::string> screenshotPath;
    // With a window: plays by itself and leaves loading.png, playing.png and finished.png here,
    // drawing only those frames.
    std::optional<std::string> shotsFolder;
    // Pixels at the top and bottom a phone's notch and home bar would cover, to try layouts.
    std::optional<std::pair<int, int>> safeArea;
    // With a window: its size in points, width then height, to try other screen shapes.
    std::optional<std::pair<int, int>> windowSize;
    // With a window: it opens covering the display (F11 toggles it while playing).
    bool fullscreen = false;
    // With a window in real time: the swap does not wait for the display's refresh and nothing
    // else limits the frame rate, for measuring.
    bool noVsync = false;
    // With --screenshot or --shots: the pictures' size in pixels, width then height; the window
    // is made that size. Store-like upright pictures when not given.
    std::optional<std::pair<int, int>> shotSize;
    GlChoice gl = GlChoice::Desktop;
    // For pictures of a grown tornado: radius steps given free in the first level played.
    std::optional<int> radiusStep;
    // For the picture of --screenshot: the pop-up opened as soon as the play screen is up.
    std::optional<game::GamePlayPanelsType> openPanel;
    // How the consent dialogs are answered: true agrees, false refuses, unset asks the player.
    // Runs with nobody at the screen (headless, autoplay, pictures, bounded runs) refuse unless
    // told; --consent ask shows the dialog even there.
    std::optional<bool> consent;
    // How the desktop adverts behave, instead of content/ads.json's choice; in a headless run
    // that is no autoplay it also brings the adverts, which such a run otherwise goes without.
    std::optional<vendors::DesktopAdBehaviour> ads;
    // The lowest log level shown; unset, VORTEX_LOG_LEVEL or info decides.
    std::optional<engine::LogType> logLevel;
    // Removes the saved game from the data folder instead of playing; `yes` skips the question.
    bool reset = false;
    bool yes = false;
    bool showHelp = false;
    bool showVersion = false;
};

struct ParseResult {
    RunOptions options;
    // Empty when the command line was understood.
    std::string error;
};

// Reads the command line (without the program's name): each option and its range, then the
// rules between options. The usage text comes from the same table of options.
ParseResult ParseRunOptions(const std::vector<std::string>& arguments);
std::string UsageText(const std::string& programName);

}  // namespace vc::app

#include "app/RunOptions.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace vc::app {
namespace {

template <class Number>
std::optional<Number> ParseNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

const char* PolicyName(AutoplayPolicy policy) {
    switch (policy) {
        case AutoplayPolicy::Human: return "human";
        case AutoplayPolicy::Idle: return "idle";
        case AutoplayPolicy::Tapper: return "tapper";
    }
    return "human";
}

std::optional<AutoplayPolicy> PolicyNamed(const std::string& name) {
    for (const AutoplayPolicy policy : {AutoplayPolicy::Human, AutoplayPolicy::Idle, AutoplayPolicy::Tapper}) {
        if (name == PolicyName(policy)) return policy;
    }
    return std::nullopt;
}

ParseResult ParseRunOptions(const std::vector<std::string>& arguments) {
    ParseResult result;
    RunOptions& options = result.options;
    bool policyGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Takes the option's value from "--name=value" or from the next argument.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        auto fail = [&](std::string message) {
            result.error = std::move(message);
            return result;
        };

        if (name == "--headless") {
            options.headless = true;
        } else if (name == "--help" || name == "-h") {
            options.showHelp = true;
        } else if (name == "--version") {
            options.showVersion = true;
        } else if (name == "--frames") {
            auto text = value();
            if (!text) return fail("--frames needs a number of frames");
            auto frames = ParseNumber<int>(*text);
            if (!frames || *frames < 0) return fail(fmt::format("--frames takes a whole number of 0 or more, not \"{}\"", *text));
            options.frames = *frames;
        } else if (name == "--seconds") {
            auto text = value();
            if (!text) return fail("--seconds needs a number of seconds");
            auto seconds = ParseNumber<double>(*text);
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0)
                return fail(fmt::format("--seconds takes a number of 0 or more, not \"{}\"", *text));
            options.seconds = *seconds;
        } else if (name == "--fixed-dt") {
            auto text = value();
            if (!text) return fail("--fixed-dt needs a frame time in seconds");
            auto dt = ParseNumber<double>(*text);
            if (!dt || !std::isfinite(*dt) || *dt <= 0.0 || *dt > 1.0)
                return fail(fmt::format("--fixed-dt takes a frame time above 0 and at most 1 second, not \"{}\"", *text));
            // Shorter frames turn a --seconds run into more frames than it could ever play.
            constexpr double kShortestFixedDt = 0.0001;
            if (*dt < kShortestFixedDt) {
                return fail(fmt::format("--fixed-dt takes a frame time of at least {} second, not \"{}\"", kShortestFixedDt,
                                        *text));
            }
            options.fixedDt = *dt;
        } else if (name == "--seed") {
            auto text = value();
            if (!text) return fail("--seed needs a number");
            auto seed = ParseNumber<std::uint32_t>(*text);
            if (!seed) return fail(fmt::format("--seed takes a whole number from 0 to 4294967295, not \"{}\"", *text));
            options.seed = *seed;
        } else if (name == "--data-dir") {
            auto text = value();
            if (!text || text->empty()) return fail("--data-dir needs a folder");
            options.dataDir = *text;
        } else if (name == "--content-dir") {
            auto text = value();
            if (!text || text->empty()) return fail("--content-dir needs a folder");
            options.contentDir = *text;
        } else if (name == "--pause-at") {
            auto text = value();
            if (!text) return fail("--pause-at needs a number of seconds");
            auto seconds = ParseNumber<double>(*text);
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0)
                return fail(fmt::format("--pause-at takes a number of 0 or more, not \"{}\"", *text));
            options.pauseAt = *seconds;
        } else if (name == "--autoplay") {
            options.autoplay = true;
        } else if (name == "--levels") {
            const auto text = value();
            if (!text) return fail("--levels needs a number of levels");
            const auto count = ParseNumber<int>(*text);
            if (!count || *count < 1) return fail(fmt::format("--levels takes a whole number of 1 or more, not \"{}\"", *text));
            options.levels = *count;
        } else if (name == "--policy") {
            const auto text = value();
            if (!text) return fail("--policy needs human, idle or tapper");
            const auto policy = PolicyNamed(*text);
            if (!policy) return fail(fmt::format("--policy takes human, idle or tapper, not \"{}\"", *text));
            options.policy = *policy;
            policyGiven = true;
        } else if (name == "--world" || name == "--level") {
            const auto text = value();
            if (!text) return fail(fmt::format("{} needs a place, counted from 0", name));
            const auto place = ParseNumber<int>(*text);
            if (!place || *place < 0) return fail(fmt::format("{} takes a whole number of 0 or more, not \"{}\"", name, *text));
            (name == "--world" ? options.world : options.levelIndex) = *place;
        } else if (name == "--report") {
            const auto text = value();
            if (!text || text->empty()) return fail("--report needs a file name");
            options.reportPath = *text;
        } else if (name == "--screenshot") {
            const auto text = value();
            if (!text || text->empty()) return fail("--screenshot needs a file name");
            options.screenshotPath = *text;
        } else if (name == "--safe-area") {
            const auto text = value();
            const std::string given = text ? *text : std::string();
            const std::size_t comma = given.find(',');
            const auto top = comma == std::string::npos ? std::nullopt : ParseNumber<int>(given.substr(0, comma));
            const auto bottom = comma == std::string::npos ? std::nullopt : ParseNumber<int>(given.substr(comma + 1));
            if (!top || !bottom || *top < 0 || *bottom < 0 || *top > 1000 || *bottom > 1000) {
                return fail(fmt::format("--safe-area takes TOP,BOTTOM in pixels from 0 to 1000, not \"{}\"", given));
            }
            options.safeArea = std::pair{*top, *bottom};
        } else if (name == "--window") {
            const auto text = value();
            const std::string given = text ? *text : std::string();
            const std::size_t x = given.find('x');
            const auto width = x == std::string::npos ? std::nullopt : ParseNumber<int>(given.substr(0, x));
            const auto height = x == std::string::npos ? std::nullopt : ParseNumber<int>(given.substr(x + 1));
            if (!width || !height || *width < 64 || *height < 64 || *width > 8192 || *height > 8192) {
                return fail(fmt::format("--window takes WIDTHxHEIGHT in points from 64 to 8192, not \"{}\"", given));
            }
            options.windowSize = std::pair{*width, *height};
        } else if (name == "--radius-step") {
            const auto text = value();
            if (!text) return fail("--radius-step needs a number of steps");
            const auto steps = ParseNumber<int>(*text);
            if (!steps || *steps < 0 || *steps > 100) {
                return fail(fmt::format("--radius-step takes a whole number from 0 to 100, not \"{}\"", *text));
            }
            options.radiusStep = *steps;
        } else if (name == "--shots") {
            const auto text = value();
            if (!text || text->empty()) return fail("--shots needs a folder");
            options.shotsFolder = *text;
            options.autoplay = true;
        } else {
            return fail(fmt::format("unknown option \"{}\" (see --help)", arguments[i]));
        }
        if (inlineValue && (name == "--headless" || name == "--help" || name == "--version" || name == "--autoplay")) {
            return fail(fmt::format("{} takes no value", name));
        }
    }
    if (options.reportPath && !options.autoplay) result.error = "--report writes the autoplay summary: add --autoplay";
    if (options.levels && !options.autoplay) result.error = "--levels is for --autoplay: add --autoplay";
    if (policyGiven && !options.autoplay) result.error = "--policy is for --autoplay: add --autoplay";
    if (options.screenshotPath && options.headless) result.error = "--screenshot draws the window: drop --headless";
    if (options.shotsFolder && options.headless) result.error = "--shots draws the window: drop --headless";
    if (options.safeArea && options.headless) result.error = "--safe-area is for the window: drop --headless";
    if (options.windowSize && options.headless) result.error = "--window is for the window: drop --headless";
    return result;
}

std::string UsageText(const std::string& programName) {
    return fmt::format(
        "Usage: {} [options]\n"
        "\n"
        "Vortex City: a tornado in a city of voxels.\n"
        "\n"
        "Options:\n"
        "  --headless        run without a window\n"
        "  --frames N        stop after N frames (runs as fast as it can)\n"
        "  --seconds S       stop after S seconds of game time (runs as fast as it can)\n"
        "  --fixed-dt DT     frame time of a headless frame in seconds, 0.0001 to 1 (default 0.016667)\n"
        "  --seed N          seed of the random source, for a reproducible run\n"
        "  --data-dir DIR    folder for saves (default $XDG_DATA_HOME/vortex-city)\n"
        "  --content-dir DIR folder of game.json and the generated worlds\n"
        "  --pause-at S      after S seconds of game time, send the game to the background\n"
        "                    (it saves) and quit, as a phone would\n"
        "  --autoplay        play by itself as fast as it can, tapping, buying upgrades and\n"
        "                    turning the camera as a person would, through the world in\n"
        "                    play, with a progress bar per level and a summary\n"
        "  --levels N        with --autoplay: stop after N levels (default: the whole world)\n"
        "  --policy P        with --autoplay: human (taps and buys, the default), idle (no\n"
        "                    input at all) or tapper (taps, never buys)\n"
        "  --world N         play world N (0 is the first) instead of the saved one\n"
        "  --level N         play the level at place N of the world's order instead of\n"
        "                    the saved one; with --world, for trials in a fresh --data-dir\n"
        "  --report FILE     write the autoplay summary to FILE as JSON\n"
        "  --screenshot FILE when the run ends (e.g. after --frames N), write what the window\n"
        "                    shows to FILE as PNG; needs the window, so not with --headless\n"
        "  --safe-area T,B   keep the interface T pixels from the top and B from the bottom,\n"
        "                    as a phone's notch and home bar would\n"
        "  --window WxH      open the window W x H points large (e.g. 960x540 lying down)\n"
        "  --radius-step N   give the first level played N radius steps free, one every two\n"
        "                    seconds of play once it starts, to see a grown tornado\n"
        "  --shots DIR       play the world by itself and write DIR/loading.png, playing.png\n"
        "                    and finished.png as it reaches each; draws only those frames\n"
        "  --version         print the version and exit\n"
        "  --help            print this text and exit\n"
        "\n"
        "Without --headless the game opens a window (SDL_VIDEODRIVER=offscreen draws without a\n"
        "display). Without --frames or --seconds it runs in real time until it is stopped\n"
        "(closing the window or Ctrl+C saves and quits, as a phone does when the game is sent\n"
        "away and closed).\n",
        programName);
}

}  // namespace vc::app

/*
 * Turns the command line into RunOptions in stages that build on each other. OptionTable ties each
 * option to a field of a GivenOptions, and parsing the arguments through that table fills the
 * fields and checks each value by itself. ParseRunOptions then works out what follows from the
 * choices (autoplay from --shots, the policy, the consent answer), and last lets BrokenRule look
 * for options that contradict each other. The usage text comes from the same table, so the help
 * and the parser cannot list different options.
 */
#include "app/RunOptions.h"

#include "platform/engine/CommandLine.h"

namespace vc::app {
namespace {

// More than a day of game time at 60 frames a second.
constexpr int kMaxFrames = 10'000'000;
// A day of game time: longer than any level, short enough that a run told to stop does.
constexpr double kMaxGameSeconds = 86'400.0;
// A frame shorter than this only makes a run longer: at 1e-300 s "--seconds 1" would never end.
constexpr double kMinFrameTime = 0.001;
// Places in the play order and in a world's level order; the content says how many there are.
constexpr int kMaxPlace = 999;

// Both the words --policy accepts and the search in PolicyNamed run over this list. A policy added
// to the enum but not here cannot be chosen by name, even when PolicyName has a word for it.
const AutoplayPolicy kPolicies[] = {AutoplayPolicy::Human, AutoplayPolicy::Idle, AutoplayPolicy::Tapper,
                                    AutoplayPolicy::Offers};

// The command line as read, before the rules between its options are checked.
enum class ConsentChoice { Ask, Accept, Refuse };

// What the option table writes into. Most options land directly in `options`; the policy and the
// consent are held apart, because the later stages must know whether they were given at all, which
// a field that already has a default could not tell them.
struct GivenOptions {
    RunOptions options;
    // Given on the line, so that a policy without --autoplay is caught.
    std::optional<AutoplayPolicy> policy;
    // Empty when --consent was not given; ConsentAnswer then decides by whether somebody is there
    // to answer.
    std::optional<ConsentChoice> consent;
};

// Nobody is at the screen to answer a dialog: the run plays by itself or stops by itself.
bool Unattended(const RunOptions& o) { return o.headless || o.autoplay || o.frames || o.seconds; }

// The answer a run gives to the consent dialog: true accepts, false refuses, and empty leaves the
// question to the player. An explicit --consent wins over the guess from Unattended. For example,
// "--frames 100" alone gives false, "--frames 100 --consent ask" gives empty, and a plain windowed
// run with no options gives empty too.
std::optional<bool> ConsentAnswer(const GivenOptions& given) {
    if (!given.consent) return Unattended(given.options) ? std::optional<bool>(false) : std::nullopt;
    switch (*given.consent) {
        case ConsentChoice::Ask: return std::nullopt;
        case ConsentChoice::Accept: return true;
        case ConsentChoice::Refuse: return false;
    }
    // Reached only by a value outside the enum, which is treated like Ask, so consent is never
    // assumed.
    return std::nullopt;
}

// The words of --log-level paired with their types. They are taken from the log's own level names,
// so a renamed level changes what the option accepts; the help text of --log-level spells the
// words out by hand and has to be changed along with it.
std::vector<std::pair<std::string, engine::LogType>> LogLevels() {
    std::vector<std::pair<std::string, engine::LogType>> levels;
    for (const engine::LogType type :
         {engine::LogType::Debug, engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error}) {
        levels.emplace_back(engine::Log::LevelName(type), type);
    }
    return levels;
}

// The words of --ads, taken from the adverts' own names in the same way as LogLevels does. A new
// behaviour has to be added to this list before the command line can select it, and to the help
// text of --ads, which explains each one.
std::vector<std::pair<std::string, vendors::DesktopAdBehaviour>> AdBehaviours() {
    std::vector<std::pair<std::string, vendors::DesktopAdBehaviour>> behaviours;
    for (const vendors::DesktopAdBehaviour behaviour :
         {vendors::DesktopAdBehaviour::Normal, vendors::DesktopAdBehaviour::Fail, vendors::DesktopAdBehaviour::Early,
          vendors::DesktopAdBehaviour::Slow}) {
        behaviours.emplace_back(std::string(vendors::BehaviourName(behaviour)), behaviour);
    }
    return behaviours;
}

// Builds the table that both parsing and the usage text use. The options are bound to the fields
// of `given`, and parsing writes through those bindings, so `given` must outlive the table and
// must not be moved from until parsing is over.
engine::CommandLine OptionTable(GivenOptions& given) {
    RunOptions& o = given.options;
    std::vector<std::pair<std::string, AutoplayPolicy>> policies;
    for (const AutoplayPolicy policy : kPolicies) policies.emplace_back(PolicyName(policy), policy);

    engine::CommandLine table(
        "Vortex City: a tornado in a city of voxels.",
        "Without --headless the game opens a window (SDL_VIDEODRIVER=offscreen draws without a display). "
        "Without --frames or --seconds it runs in real time until it is stopped (closing the window, Ctrl+C or "
        "SIGTERM saves and quits, as a phone does when the game is sent away and closed).\n\n"
        "An unknown option or a bad value prints what is wrong and exits with status 2.");
    // The limits given here apply to one value at a time: a --fixed-dt of 0 falls outside 0.001 to
    // 1, whatever else is on the line. Anything that depends on a second option belongs in
    // BrokenRule, and whether a world or level within the limits really exists is checked later
    // against the content.
    table.Flag("--headless", "run without a window", o.headless)
        .Option("--frames", "N", "stop after N frames (runs as fast as it can)",
                engine::WholeNumber(o.frames, 0, kMaxFrames))
        .Option("--seconds", "S", "stop after S seconds of game time (runs as fast as it can)",
                engine::RealNumber(o.seconds, 0.0, kMaxGameSeconds, "seconds"))
        .Option("--fixed-dt", "DT", "frame time of a headless frame in seconds (default 1/60)",
                engine::RealNumber(o.fixedDt, kMinFrameTime, 1.0, "seconds"))
        .Option("--seed", "N", "seed of the random source, for a reproducible run",
                engine::WholeNumber<std::uint32_t>(o.seed, 0, 4'294'967'295u))
        .Option("--data-dir", "DIR",
                "folder for saves (default $XDG_DATA_HOME/vortex-city; --autoplay and --shots play in a "
                "throwaway folder, removed at exit); made when missing, and a path that cannot be a folder exits "
                "with status 2",
                engine::Text(o.dataDir, "a folder"))
        .Option("--content-dir", "DIR",
                "folder of game.json and the generated worlds (default: found beside the executable, else in "
                "its install prefix's share/vortex-city, else in the build tree)",
                engine::Text(o.contentDir, "a folder"))
        .Option("--pause-at", "S",
                "after S seconds of game time, send the game to the background (it saves) and quit, as a phone "
                "would; for scripts that test saving. A save that fails makes the run exit with status 1",
                engine::RealNumber(o.pauseAt, 0.0, kMaxGameSeconds, "seconds"))
        .Flag("--autoplay",
              "play without a person, as fast as it can: taps in bursts, buys the cheapest upgrade it can afford, "
              "turns the camera now and then, through the world in play, with a progress bar per level and a "
              "summary",
              o.autoplay)
        .Option("--levels", "N", "with --autoplay: stop after N levels (default: the whole world)",
                engine::WholeNumber(o.levels, 1, kWholeWorldLevels))
        .Option("--policy", "P",
                "with --autoplay: human (taps in bursts of about four a second and buys, the default), idle (no "
                "input at all), tapper (taps, never buys) or offers (as human, and takes every boost offer, spins "
                "the wheel, takes FREE upgrades and watches every advert to the end)",
                engine::OneOf<AutoplayPolicy>(given.policy, std::move(policies)))
        .Option("--world", "N",
                "play world N (0 Downtown, 1 Maple Suburb, 2 Old Harbour, 3 Sandstone Oasis) instead of the "
                "saved one",
                engine::WholeNumber(o.world, 0, kMaxPlace))
        .Option("--level", "N",
                "play the level at place N of the world's level order instead of the saved one; use both with a "
                "fresh --data-dir for trials",
                engine::WholeNumber(o.levelIndex, 0, kMaxPlace))
        .Option("--report", "FILE", "with --autoplay: write the summary to FILE as JSON",
                engine::Text(o.reportPath, "a file name"))
        .Option("--screenshot", "FILE",
                "when the run ends (e.g. after --frames N), write what the window shows to FILE as PNG; needs the "
                "window, so not with --headless",
                engine::Text(o.screenshotPath, "a file name"))
        .Option("--safe-area", "T,B",
                "keep the interface T pixels from the top and B from the bottom, as a phone's notch and home bar "
                "would (to try layouts on desktop)",
                engine::WholeNumberPair(o.safeArea, ',', 0, 1000, "TOP,BOTTOM in pixels"))
        .Option("--window", "WxH", "open the window W x H points large (960x540 tries a phone lying down)",
                engine::WholeNumberPair(o.windowSize, 'x', 64, 8192, "WIDTHxHEIGHT in points"))
        .Flag("--fullscreen", "open the window covering the display (F11 switches while playing)", o.fullscreen)
        .Flag("--no-vsync",
              "in real time, draw as fast as the machine can instead of waiting for the display's refresh "
              "(for measuring)",
              o.noVsync)
        .Option("--gl", "API",
                "the window's OpenGL: desktop (3.3 core, the default), es (OpenGL ES 3.0, as on a phone) or auto "
                "(desktop, else ES); a context the driver cannot give exits with status 1",
                engine::OneOf<GlChoice>(
                    o.gl, {{"desktop", GlChoice::Desktop}, {"es", GlChoice::Es}, {"auto", GlChoice::Auto}}))
        .Option("--radius-step", "N",
                "give the first level played N radius steps free, one every two seconds of play once it starts, "
                "to see a grown tornado (e.g. with --frames 1500)",
                engine::WholeNumber(o.radiusStep, 0, 100))
        .Option("--open-panel", "NAME",
                "with --screenshot: open a pop-up as soon as the play screen is up: achievements or missions, as "
                "its HUD button does, or a boost offer (autoclick, airrush, wheel, rareitems), as an offer does "
                "with its option button",
                engine::OneOf<game::GamePlayPanelsType>(o.openPanel,
                                                        {{"achievements", game::GamePlayPanelsType::Achievements},
                                                         {"missions", game::GamePlayPanelsType::Missions},
                                                         {"autoclick", game::GamePlayPanelsType::AutoClick},
                                                         {"airrush", game::GamePlayPanelsType::AirRush},
                                                         {"wheel", game::GamePlayPanelsType::RewardWheel},
                                                         {"rareitems", game::GamePlayPanelsType::UnlockRareItems}}))
        .Option("--shots", "DIR",
                "play the world by itself and write DIR/loading.png, playing.png, level-finished.png and "
                "finished.png as it reaches each; draws only those frames",
                engine::Text(o.shotsFolder, "a folder"))
        .Option("--shot-size", "WxH",
                "with --screenshot or --shots: the pictures' size in pixels, the window is made that size "
                "(default 1080x1920)",
                engine::WholeNumberPair(o.shotSize, 'x', 64, 8192, "WIDTHxHEIGHT in pixels"))
        .Option("--consent", "ANSWER",
                "how the consent dialog is answered: ask (the player answers), accept or refuse; runs with nobody "
                "at the screen (--headless, --autoplay, --shots, --frames, --seconds) refuse unless told",
                engine::OneOf<ConsentChoice>(given.consent, {{"ask", ConsentChoice::Ask},
                                                             {"accept", ConsentChoice::Accept},
                                                             {"refuse", ConsentChoice::Refuse}}))
        .Option("--ads", "B",
                "how the desktop adverts behave: normal, fail (no advert ever loads), early (every advert is "
                "closed before its end, as if the player quit) or slow (loads take long and the reward comes "
                "after the advert has closed); default from content/ads.json. A --headless run that is no "
                "--autoplay has adverts only with this option",
                engine::OneOf<vendors::DesktopAdBehaviour>(o.ads, AdBehaviours()))
        .Option("--log-level", "L",
                "lowest level of the log lines shown and written to the log file: debug, info (the default), "
                "warning or error; the variable VORTEX_LOG_LEVEL sets it too",
                engine::OneOf<engine::LogType>(o.logLevel, LogLevels()))
        .Flag("--reset",
              "remove the saved game (progress, saved cities, install key) from the data folder and exit; asks "
              "first on a terminal",
              o.reset)
        .Flag("--yes", "with --reset: remove without asking, as a script must", o.yes);
    return table;
}

// The first rule between options that the line breaks, or empty.
std::string BrokenRule(const GivenOptions& given) {
    // Expects the options after ParseRunOptions has derived autoplay from --shots; that is why
    // "--shots out --levels 2" passes the autoplay rules below. The rules are tried from top to
    // bottom and the first one broken is returned, so a line with two mistakes is told about the
    // second only once the first is corrected.
    const RunOptions& o = given.options;
    if (o.reportPath && !o.autoplay) return "--report writes the autoplay summary: add --autoplay";
    if (o.levels && !o.autoplay) return "--levels is for --autoplay: add --autoplay";
    if (given.policy && !o.autoplay) return "--policy is for --autoplay: add --autoplay";
    if (o.screenshotPath && o.headless) return "--screenshot draws the window: drop --headless";
    if (o.shotsFolder && o.headless) return "--shots draws the window: drop --headless";
    if (o.safeArea && o.headless) return "--safe-area is for the window: drop --headless";
    if (o.windowSize && o.headless) return "--window is for the window: drop --headless";
    if (o.fullscreen && o.headless) return "--fullscreen is for the window: drop --headless";
    if (o.noVsync && o.headless) return "--no-vsync is for the window: drop --headless";
    // Only --screenshot counts here; --shots makes pictures too, but does not satisfy this rule.
    if (o.openPanel && !o.screenshotPath) return "--open-panel opens a pop-up for the picture: add --screenshot";
    // Either kind of picture fixes the window to the picture's pixel size. The rules below
    // therefore refuse a second source for the size: "--screenshot a.png --window 960x540" is
    // turned down in favour of --shot-size.
    const bool pictures = o.screenshotPath || o.shotsFolder;
    if (o.shotSize && !pictures) return "--shot-size sizes the pictures of --screenshot and --shots: add one";
    if (o.windowSize && pictures) return "pictures are made at --shot-size: use it instead of --window";
    if (o.fullscreen && pictures) return "pictures are made at --shot-size: drop --fullscreen";
    if (o.yes && !o.reset) return "--yes answers the question of --reset: add --reset";
    if (o.ads && o.reset) return "--ads is for a run that plays: drop it from --reset";
    // Options that depend on one of these need no mention of their own. --levels, --policy and
    // --report have already been refused above unless autoplay is on, --open-panel unless there is
    // a screenshot, and --shots has switched autoplay on by now.
    if (o.reset && (o.autoplay || o.frames || o.seconds || o.pauseAt || o.screenshotPath || o.world || o.levelIndex)) {
        return "--reset removes the saved game and plays nothing: give it alone (with --data-dir, --yes)";
    }
    return {};
}

}  // namespace

// The word for a policy on the command line. PolicyNamed compares against the same words, so the
// two stay inverse to each other, and changing a word here changes what --policy accepts.
const char* PolicyName(AutoplayPolicy policy) {
    switch (policy) {
        case AutoplayPolicy::Human: return "human";
        case AutoplayPolicy::Idle: return "idle";
        case AutoplayPolicy::Tapper: return "tapper";
        case AutoplayPolicy::Offers: return "offers";
    }
    // Only a value outside the enum gets here; it is given the name of the default policy.
    return "human";
}

// The match is exact, capitals included: "idle" finds the policy, while "Idle" and an empty name
// give nullopt.
std::optional<AutoplayPolicy> PolicyNamed(const std::string& name) {
    for (const AutoplayPolicy policy : kPolicies) {
        if (name == PolicyName(policy)) return policy;
    }
    return std::nullopt;
}

// An empty `error` in the result means the line was accepted. After a parse error the derived
// values and the rules between options are skipped, so the caller should look at `error` before
// relying on `options`.
ParseResult ParseRunOptions(const std::vector<std::string>& arguments) {
    GivenOptions given;
    const engine::CommandLineParse parse = OptionTable(given).Parse(arguments);
    ParseResult result;
    result.error = parse.error;
    // Skipped after a parse error, so that the parser's message is kept and no rule is judged on a
    // line that was not read properly.
    if (result.error.empty()) {
        // --shots plays by itself: it is an autoplay that draws.
        if (given.options.shotsFolder) given.options.autoplay = true;
        // Without --policy the default already in RunOptions stays.
        if (given.policy) given.options.policy = *given.policy;
        // Must follow the autoplay line above, because Unattended reads that flag. With "--shots
        // out" alone, autoplay has just become true and the answer is a refusal; asked any
        // earlier, it would be empty and the dialog would wait for a player who is not there.
        given.options.consent = ConsentAnswer(given);
        result.error = BrokenRule(given);
    }
    // Comes after the last reader of `given`, which is left moved-from. The two flags below are
    // set afterwards because this assignment replaces the whole of `options` and would overwrite
    // them.
    result.options = std::move(given.options);
    // Both requests are passed on even when there is an error, which leaves it to the caller to
    // decide what comes first.
    result.options.showHelp = parse.showHelp;
    result.options.showVersion = parse.showVersion;
    return result;
}

std::string UsageText(const std::string& programName) {
    // The table needs fields to bind to, but nothing is parsed here, so these are never filled in
    // or read as a result.
    GivenOptions unused;
    return OptionTable(unused).Usage(programName);
}

}  // namespace vc::app

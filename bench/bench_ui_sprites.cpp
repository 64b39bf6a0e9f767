// Drawing the interface at the phone's shape (720 x 1280) through Mesa offscreen: a HUD frame of
// about sixty commands (bars, buttons, icons, outlined texts, a banner), and every sprite ten
// times over. "Build" is the interface's own CPU work per frame; "Draw" and "Finished" add what
// Mesa's software renderer does for the GPU (see Measure). Without a GL 3.3 core context the
// benchmarks say so and skip.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/raster/TrueTypeFont.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteArt.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"
#include "platform/uikit/DrawCommand.h"

namespace {

namespace fs = std::filesystem;
using vc::uikit::DrawCommand;
using vc::uikit::DrawKind;
using vc::uikit::Rect;
using vc::uikit::TextAlignment;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
const Rect kScreen{0, 0, kWidth, kHeight};

DrawCommand Sprite(std::string name, Rect rect, glm::vec4 tint = glm::vec4(1.0f), float fill = 1.0f) {
    DrawCommand command;
    command.kind = DrawKind::Image;
    command.image = std::move(name);
    command.rect = rect;
    command.rect.width *= fill;
    command.uvMax.x = fill;
    command.clipRect = kScreen;
    command.color = tint;
    return command;
}

DrawCommand Label(std::string text, Rect rect, float size, bool outlined = true) {
    DrawCommand command;
    command.kind = DrawKind::Text;
    command.text = std::move(text);
    command.rect = rect;
    command.clipRect = kScreen;
    command.fontSize = size;
    command.alignment = TextAlignment::MiddleCenter;
    command.color = glm::vec4(1.0f);
    if (outlined) command.outlineColor = glm::vec4(0.1f, 0.1f, 0.2f, 1.0f);
    return command;
}

// What the game's HUD draws during play, end-of-level banner included.
std::vector<DrawCommand> HudCommands() {
    std::vector<DrawCommand> c;
    const glm::vec4 green{0.30f, 0.80f, 0.35f, 1.0f};
    const glm::vec4 blue{0.20f, 0.55f, 1.0f, 1.0f};
    const glm::vec4 greyed{0.5f, 0.5f, 0.5f, 0.6f};
    // Level progress: track, fill, the two worlds at its ends and five stages along it.
    c.push_back(Sprite("bar_back", {110, 1150, 500, 44}));
    c.push_back(Sprite("bar_fill", {114, 1154, 492, 36}, {1.0f, 0.75f, 0.15f, 1.0f}, 0.63f));
    c.push_back(Sprite("world0", {30, 1132, 80, 80}));
    c.push_back(Sprite("world1", {610, 1132, 80, 80}));
    for (int i = 0; i < 5; ++i) {
        const Rect stage{150.0f + 95.0f * static_cast<float>(i), 1100, 44, 44};
        c.push_back(Sprite("circle", stage, {0.1f, 0.1f, 0.2f, 0.6f}));
        c.push_back(Sprite(i < 3 ? "check" : "lock", stage, glm::vec4(1.0f), i == 2 ? 0.5f : 1.0f));
    }
    c.push_back(Label("LEVEL 7", {210, 1040, 300, 50}, 40));
    // Money counter.
    c.push_back(Sprite("pill", {440, 960, 260, 64}, {0.0f, 0.0f, 0.0f, 0.45f}));
    c.push_back(Sprite("coin", {446, 964, 56, 56}));
    c.push_back(Label("12.5K", {500, 960, 190, 64}, 38));
    // Missions and achievements.
    c.push_back(Sprite("rounded", {20, 960, 96, 96}, blue));
    c.push_back(Sprite("missions", {32, 972, 72, 72}));
    c.push_back(Sprite("rounded", {20, 850, 96, 96}, blue));
    c.push_back(Sprite("trophy", {32, 862, 72, 72}));
    // The three upgrade buttons along the bottom, the last one too dear.
    const char* icons[] = {"radius", "speed", "income"};
    for (int i = 0; i < 3; ++i) {
        const float x = 30.0f + 230.0f * static_cast<float>(i);
        const bool affordable = i < 2;
        c.push_back(Sprite("rounded", {x, 40, 200, 200}, affordable ? green : greyed));
        c.push_back(Sprite(icons[i], {x + 55, 120, 90, 90}, affordable ? glm::vec4(1.0f) : greyed));
        c.push_back(Label("LV 3", {x, 200, 200, 34}, 26));
        c.push_back(Sprite("coin", {x + 30, 60, 44, 44}));
        c.push_back(Label("1.2K", {x + 70, 56, 110, 52}, 32));
    }
    // The reward button and the play/replay pair.
    c.push_back(Sprite("pill", {200, 270, 320, 90}, {0.75f, 0.30f, 0.95f, 1.0f}));
    c.push_back(Sprite("rewardAdIcon", {215, 280, 70, 70}));
    c.push_back(Label("x2 MONEY", {280, 270, 230, 90}, 36));
    c.push_back(Sprite("circle", {560, 280, 120, 120}, green));
    c.push_back(Sprite("play", {590, 305, 70, 70}));
    c.push_back(Sprite("circle", {40, 280, 120, 120}, blue));
    c.push_back(Sprite("replay", {65, 305, 70, 70}));
    // The city-destroyed banner: rays, panel, stars, title.
    c.push_back(Sprite("burst", {60, 480, 600, 420}));
    c.push_back(Sprite("panel", {80, 600, 560, 180}, {0.1f, 0.1f, 0.25f, 0.75f}));
    for (int i = 0; i < 3; ++i) {
        c.push_back(Sprite("star", {210.0f + 110.0f * static_cast<float>(i), 790, 100, 100}));
    }
    c.push_back(Label("CITY DESTROYED!", {80, 680, 560, 80}, 56));
    c.push_back(Label("+25.0K", {80, 610, 560, 60}, 44));
    c.push_back(Sprite("planet", {300, 400, 120, 120}));
    c.push_back(Sprite("cashIcon", {320, 160, 0, 0}));  // culled: an empty rect
    return c;
}

// Every sprite, ten of each, in a grid of 64 x 42 cells.
std::vector<DrawCommand> EverySpriteTenTimes() {
    std::vector<DrawCommand> c;
    int cell = 0;
    for (const std::string_view name : vc::render::SpriteNames()) {
        for (int i = 0; i < 10; ++i, ++cell) {
            const float x = static_cast<float>(cell % 11) * 65.0f;
            const float y = static_cast<float>(cell / 11) * 42.0f;
            c.push_back(Sprite(std::string(name), {x, y, 64, 42}));
        }
    }
    return c;
}

struct UiBench {
    UiBench() {
        vc::engine::Log::SetEchoToStderr(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        vc::render::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        window = vc::render::Window::Open(options, error);
        if (window) {
            ui = vc::render::UiRenderer::Create(
                error, std::filesystem::path(VC_BUILD_CONTENT_DIR) / vc::raster::kGameFontFile);
        }
    }
    bool Ready() const { return window && ui; }

    std::string error;
    std::unique_ptr<vc::render::Window> window;
    std::unique_ptr<vc::render::UiRenderer> ui;
};

enum class Measure {
    // UiRenderer::Prepare: the vector art and the vertices, all of it the interface's own CPU work.
    Build,
    // Prepare and Submit: adds handing the frame to GL (with llvmpipe, its geometry stage too).
    Draw,
    // Draw and glFinish: adds the rasterising, done on the CPU here.
    Finished,
};

void DrawFrames(benchmark::State& state, const std::vector<DrawCommand>& commands, const char* name, Measure measure) {
    UiBench bench;
    if (!bench.Ready()) {
        state.SkipWithError(("no picture: " + bench.error).c_str());
        return;
    }
    const glm::ivec2 size = bench.window->DrawableSize();
    for (auto _ : state) {
        bench.ui->Prepare(commands, size);
        if (measure == Measure::Build) state.PauseTiming();
        bench.ui->Submit();
        if (measure == Measure::Draw) state.PauseTiming();
        glFinish();
        if (measure != Measure::Finished) state.ResumeTiming();
    }
    if (const char* shots = std::getenv("VC_BENCH_SHOTS")) {
        glClearColor(0.35f, 0.55f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        bench.ui->Draw(commands, size);
        std::string error;
        if (!vc::render::Screenshot(fs::path(shots) / (std::string(name) + ".png"), size, error)) {
            state.SkipWithError(("the frame could not be saved: " + error).c_str());
        }
    }
    state.counters["commands"] = static_cast<double>(commands.size());
    state.counters["vertices"] = bench.ui->verticesLastFrame();
    state.counters["skipped"] = bench.ui->skippedLastFrame();
}

void BM_UiHudFrameBuild(benchmark::State& state) { DrawFrames(state, HudCommands(), "ui_hud", Measure::Build); }
BENCHMARK(BM_UiHudFrameBuild)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_UiHudFrameDraw(benchmark::State& state) { DrawFrames(state, HudCommands(), "ui_hud", Measure::Draw); }
BENCHMARK(BM_UiHudFrameDraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_UiHudFrameFinished(benchmark::State& state) { DrawFrames(state, HudCommands(), "ui_hud", Measure::Finished); }
BENCHMARK(BM_UiHudFrameFinished)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

void BM_UiEverySpriteTenTimesBuild(benchmark::State& state) {
    DrawFrames(state, EverySpriteTenTimes(), "ui_every_sprite", Measure::Build);
}
BENCHMARK(BM_UiEverySpriteTenTimesBuild)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_UiEverySpriteTenTimesDraw(benchmark::State& state) {
    DrawFrames(state, EverySpriteTenTimes(), "ui_every_sprite", Measure::Draw);
}
BENCHMARK(BM_UiEverySpriteTenTimesDraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

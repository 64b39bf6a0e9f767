// The toolkit's own work per frame on a play-screen-sized tree (about 300 elements: a HUD strip
// of buttons and texts, and six pop-ups with cards of entries): listing the draw commands and
// hit-testing a press, at rest and with a pop-up in the middle of its opening animation (its
// window faded, its card scaled). No renderer: the commands are only built.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/DrawCommand.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/Text.h"

#if __has_include("platform/uikit/Animator.h")
// Defined only where the toolkit has the animator header. The two pop-up-opening benchmarks at the
// end depend on it, while the at-rest ones build either way.
#define VC_BENCH_UI_ANIMATION 1
#include "platform/uikit/Animator.h"
#endif

namespace {

using namespace vc::uikit;

struct PlayScreen {
    Canvas canvas;
    // Plain pointers into the canvas's tree, in creation order; they own nothing and are good only
    // while those elements live.
    std::vector<Panel*> windows;

    PlayScreen() {
        canvas.SetScreenSize(720, 1280);
        Panel& hud = canvas.AddChild<Panel>("Hud");
        hud.StretchToParent();
        // Thirty buttons and thirty texts, 30 units apart, so x runs from -400 to 470.
        for (int i = 0; i < 30; ++i) {
            Button& button = hud.AddChild<Button>("Button" + std::to_string(i), "BUY");
            button.SetAnchoredPosition({-400.0f + 30.0f * static_cast<float>(i), -700.0f});
            Text& text = hud.AddChild<Text>("Text" + std::to_string(i), "12.5K");
            text.SetAnchoredPosition({-400.0f + 30.0f * static_cast<float>(i), 800.0f});
        }
        // Each pop-up adds 38 elements: the window, its card and 12 entries of three. Six make
        // 228, and with the HUD's 61 the tree holds at least 289.
        for (int w = 0; w < 6; ++w) {
            Panel& window = canvas.AddChild<Panel>("PopUp" + std::to_string(w));
            window.StretchToParent();
            window.backgroundColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
            window.blocksInput = true;
            Panel& card = window.AddChild<Panel>("Card");
            card.SetSizeDelta({900.0f, 1300.0f});
            card.backgroundColor = glm::vec4(0.2f, 0.3f, 0.5f, 1.0f);
            for (int e = 0; e < 12; ++e) {
                Panel& entry = card.AddChild<Panel>("Entry");
                entry.SetSizeDelta({800.0f, 90.0f});
                // Entries are 90 high and 100 apart, which leaves gaps of 10; y goes from 550 down
                // to -550.
                entry.SetAnchoredPosition({0.0f, 550.0f - 100.0f * static_cast<float>(e)});
                entry.backgroundColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.2f);
                entry.AddChild<Text>("Title", "Catch 50 cars").fontSize = 36.0f;
                entry.AddChild<Button>("Collect", "COLLECT").SetAnchoredPosition({300.0f, 0.0f});
            }
            // Only the first pop-up is active; the other five stay in the tree as inactive
            // elements. The opening benchmarks therefore pose windows[0].
            window.SetActive(w == 0);
            windows.push_back(&window);
        }
    }
};

void Collect(benchmark::State& state, PlayScreen& screen) {
    std::vector<DrawCommand> commands;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later passes of the same size don't pay for
        // growing the list.
        commands.clear();
        screen.canvas.CollectDrawCommands(commands);
        benchmark::DoNotOptimize(commands.data());
    }
    // The list is emptied before each pass, so this is one frame's count, not a total over the
    // iterations.
    state.counters["commands"] = static_cast<double>(commands.size());
}

void BM_UiCanvasCollectAtRest(benchmark::State& state) {
    PlayScreen screen;
    Collect(state, screen);
}
BENCHMARK(BM_UiCanvasCollectAtRest)->Unit(benchmark::kMicrosecond);

void BM_UiCanvasHitTestAtRest(benchmark::State& state) {
    PlayScreen screen;
    for (auto _ : state) benchmark::DoNotOptimize(screen.canvas.HitTest({500.0f, 700.0f}));
}
BENCHMARK(BM_UiCanvasHitTestAtRest)->Unit(benchmark::kMicrosecond);

#ifdef VC_BENCH_UI_ANIMATION
void BM_UiCanvasCollectPopUpOpening(benchmark::State& state) {
    PlayScreen screen;
    // The pose is set once, before timing, and held: every pass sees the same half-faded window,
    // with its 900 x 1300 card drawn at 765 x 1105.
    screen.windows[0]->SetOpacity(0.5f);
    screen.windows[0]->Find("Card")->SetVisualScale(0.85f);
    Collect(state, screen);
}
BENCHMARK(BM_UiCanvasCollectPopUpOpening)->Unit(benchmark::kMicrosecond);

void BM_UiCanvasHitTestPopUpOpening(benchmark::State& state) {
    PlayScreen screen;
    screen.windows[0]->SetOpacity(0.5f);
    screen.windows[0]->Find("Card")->SetVisualScale(0.85f);
    // Same point as in the at-rest benchmark, so the two times differ by what the fade and scale
    // cost.
    for (auto _ : state) benchmark::DoNotOptimize(screen.canvas.HitTest({500.0f, 700.0f}));
}
BENCHMARK(BM_UiCanvasHitTestPopUpOpening)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

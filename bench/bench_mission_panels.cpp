// The achievement pop-up while progress flows into it: each report refreshes one entry, which
// re-sorts the list and restacks it, and the canvas lays out again before the frame is drawn.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "game/core/MoneyManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiCanvas.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/GameContent.h"
#include "scenes/HudLayout.h"

namespace {

using namespace vc;

game::AchivementConfiguration Record(int id, int count) {
    game::AchivementConfiguration record;
    record.achivementID = id;
    record.achivementName = fmt::format("Achievement {}", id);
    record.achivementDescription = "Catch {0} cars";
    record.achievementProgressCount = count;
    record.achievementGoal = 1000;
    record.canCollect = count >= 1000;
    record.reward = 1500.0f;
    record.collectionIcone = "cars";
    record.rewardIcone = "coin";
    return record;
}

// The shipped layout with `range(0)` achievements in its open pop-up; each iteration is a frame
// with `range(1)` progress reports spread over the achievements, then the layout the draw needs.
void ProgressReportsIntoTheOpenPopUp(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject::Create("MoneyManager")->AddComponent<game::MoneyManager>();
    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
    auto* menu = canvasObject->AddComponent<game::MenuManager>();
    const auto hud = content::ContentDocument::Load(scenes::FindContentFolder("") / "hud.json");
    scenes::BuildHud(hud->Root(), *canvasObject, *menu);
    menu->TogglePanel(game::PanelType::GamePlay, true);
    const auto achievements = static_cast<int>(state.range(0));
    for (int id = 0; id < achievements; ++id) menu->UpdateAchievementUI(Record(id, 0));
    menu->ToggleGamePlayPanels(static_cast<int>(game::GamePlayPanelsType::Achievements));
    const uikit::Canvas& canvas = canvasObject->GetComponent<game::UiCanvas>()->canvas();
    int count = 0;
    for (auto _ : state) {
        for (int report = 0; report < state.range(1); ++report) {
            menu->UpdateAchievementUI(Record(report % achievements, ++count % 2000));
        }
        canvas.UpdateLayout();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(ProgressReportsIntoTheOpenPopUp)->Args({30, 1})->Args({30, 20})->Args({100, 20});

}  // namespace

// A frame of paid voxels and the money text: written at each payment (as the menu was told
// before) against noted at each payment and written once at the frame's end.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/economy/LevelBasedUpgradeConfig.h"
#include "game/economy/UpgradeManager.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/CustomButton.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"

namespace {

using namespace vc;

// The menu with its money text and three upgrade buttons, and a ladder for the buttons to show.
class PlayScreen {
public:
    // Wires the menu by hand with raw pointers to the text and the buttons, which this object
    // owns.
    PlayScreen() {
        menu = engine::GameObject::Create("Canvas")->AddComponent<game::MenuManager>();
        menu->moneyTxt = &money;
        for (game::UpgradeType type :
             {game::UpgradeType::Radius, game::UpgradeType::Speed, game::UpgradeType::Income}) {
            auto button = std::make_unique<game::CustomButton>("Upgrade");
            game::UpgradeButtonModel model;
            model.upgradeType = type;
            model.upgradeButton = button.get();
            model.buttonText = &button->AddChild<uikit::Text>("Price");
            model.buttonPaymentIcon = &button->AddChild<uikit::Image>("PayIcon", "cashIcon");
            model.levelText = &button->AddChild<uikit::Text>("Level");
            menu->upgradeButtonModels.push_back(model);
            // Moving the unique_ptr leaves the button at its address, so the pointers already
            // copied into the model stay valid.
            buttons.push_back(std::move(button));
        }
        upgrades = engine::GameObject::Create("UpgradeManager")->AddComponent<game::UpgradeManager>();
        game::LevelBasedUpgradeConfig ladder;
        ladder.maxRadiusUpgradesCount = 10;
        ladder.maxSpeedUpgradesCount = 10;
        ladder.maxIncomeUpgradesCount = 10;
        upgrades->levelBasedUpgradeConfigs = {ladder};
        // Comes after the list is filled, since the selection needs a ladder to pick.
        upgrades->SelectLadder(0, 0);
    }
    // The menu belongs to the engine side and is still used here, so a screen must go before its
    // engine. The models are cleared before the members die, so the menu keeps no pointers to
    // destroyed buttons.
    ~PlayScreen() { menu->upgradeButtonModels.clear(); }

    // The menu holds this member's address, so the screen has to stay where it was built.
    uikit::Text money{"Money"};
    std::vector<std::unique_ptr<game::CustomButton>> buttons;
    game::MenuManager* menu = nullptr;
    game::UpgradeManager* upgrades = nullptr;
};

// The baseline: with an argument of 20, one iteration makes 20 direct calls to the menu and adds
// 30 to the money.
void PaymentsWriteTheTextEachTime(benchmark::State& state) {
    engine::Engine engine;
    PlayScreen screen;
    float money = 1000.0f;
    for (auto _ : state) {
        for (int paid = 0; paid < state.range(0); ++paid) screen.menu->UpdateMoneyText(money += 1.5f);
        benchmark::DoNotOptimize(screen.money.text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PaymentsWriteTheTextEachTime)->Arg(1)->Arg(20)->Arg(200);

// The same payments sent through the tornado's event, so the cost of raising it is counted too.
// With 200 payments there are 200 raises but one LateUpdate.
void PaymentsAreNotedAndTheTextWrittenOnce(benchmark::State& state) {
    engine::Engine engine;
    PlayScreen screen;
    float money = 1000.0f;
    for (auto _ : state) {
        for (int paid = 0; paid < state.range(0); ++paid) game::TornadoController::OnMoneyChanged.Raise(money += 1.5f);
        // Called by hand because no engine frame runs in this loop.
        screen.menu->LateUpdate();
        benchmark::DoNotOptimize(screen.money.text);
    }
    // An item is a payment, not a frame, as in the benchmark above, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PaymentsAreNotedAndTheTextWrittenOnce)->Arg(1)->Arg(20)->Arg(200);

}  // namespace

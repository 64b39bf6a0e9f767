// The per-frame cost of the level end's and the coins' effects: placing the coin texts of a busy
// tornado (fifty at once, the pool's most) on the screen, and simulating three confetti bursts.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/ui/ConfettiBurst.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextMesh.h"
#include "platform/render/WorldTexts.h"
#include "scenes/EffectPrefabs.h"

namespace {

using vc::engine::GameObject;

void BM_PlaceFiftyCoinTexts(benchmark::State& state) {
    vc::engine::Log::SetEchoToStderr(false);
    vc::engine::Engine engine;
    std::vector<vc::engine::TextMesh*> texts;
    for (int i = 0; i < 50; ++i) {
        GameObject* object = GameObject::Create("Coin Text");
        object->transform().SetPosition({static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5) * 0.4f, 60.0f});
        auto* mesh = object->AddComponent<vc::engine::TextMesh>();
        mesh->text = "+$28.00";
        mesh->fontSize = 3.0f;
        texts.push_back(mesh);
    }
    vc::render::WorldTextLayout layout;
    const vc::render::CameraView camera = vc::render::MakeCameraView(nullptr, 720.0f / 1280.0f);
    std::vector<vc::uikit::DrawCommand> commands;
    for (auto _ : state) {
        commands.clear();
        // Each frame the texts rise and fade a little, as the coin animation moves them.
        for (vc::engine::TextMesh* mesh : texts) {
            mesh->color.a = mesh->color.a > 0.05f ? mesh->color.a - 0.01f : 1.0f;
        }
        layout.AddCommands(camera, {720, 1280}, commands);
        benchmark::DoNotOptimize(commands.data());
    }
    state.counters["shown"] = static_cast<double>(commands.size());
}
BENCHMARK(BM_PlaceFiftyCoinTexts);

void BM_ThreeConfettiBurstsFrame(benchmark::State& state) {
    vc::engine::Log::SetEchoToStderr(false);
    vc::engine::Engine engine;
    std::vector<GameObject*> bursts;
    for (int i = 0; i < 3; ++i) {
        GameObject* burst = vc::engine::Instantiate(vc::scenes::ConfettiEffect(), nullptr);
        burst->SetActive(false);
        burst->transform().SetPosition({20.0f * static_cast<float>(i - 1), 0.0f, 0.0f});
        bursts.push_back(burst);
    }
    int frames = 0;
    for (auto _ : state) {
        // A fresh burst every second of frames, so the pieces are always in the air.
        if (frames++ % 60 == 0) {
            for (GameObject* burst : bursts) {
                burst->SetActive(false);
                burst->SetActive(true);
            }
        }
        engine.Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_ThreeConfettiBurstsFrame);

}  // namespace

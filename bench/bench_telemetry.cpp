// What analytics cost the frame that raises them: an event through the facade into a module's
// pool, the flush of a full pool once the module starts, the tracking body with its signature
// (made for every event), and one line of the desktop analytics file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/sdk/VTAPIHelpers.h"
#include "game/sdk/VTAPIManager.h"
#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTAnalyticsSdk.h"
#include "game/sdk/VTTrackingAutorization.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/vendors/analytics/DesktopAnalytics.h"

namespace {

using vc::game::VTAnalytics;

std::filesystem::path ScratchFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// An engine with the analytics platform's module over the desktop platform, not started.
struct AnalyticsModule {
    AnalyticsModule() : folder(ScratchFolder("vortex-bench-analytics")) {
        vc::engine::Log::SetEchoToStderr(false);
        vc::engine::Application::SetPersistentDataPath(folder);
        vc::engine::AppPrefs::OpenAt(folder);
        platform = std::make_shared<vc::vendors::DesktopAnalytics>(folder, std::uintmax_t{64} << 20);
        vc::game::VTAnalyticsSdk::UsePlatform(platform);
        vc::game::VTAnalyticsSdk::gameKey = "bench";
        // The player agreed: the platform records every event.
        vc::game::VTTrackingAutorization::isGDPRCompliant = true;
        module = vc::engine::GameObject::Create("AnalyticsSdk")->AddComponent<vc::game::VTAnalyticsSdk>();
    }
    ~AnalyticsModule() {
        vc::engine::Object::DestroyImmediate(&module->gameObject());
        vc::game::VTAnalyticsSdk::UsePlatform(nullptr);
        vc::engine::AppPrefs::Close();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    vc::engine::Engine engine;
    std::shared_ptr<vc::vendors::DesktopAnalytics> platform;
    vc::game::VTAnalyticsSdk* module = nullptr;
};

void BM_EventIntoThePool(benchmark::State& state) {
    AnalyticsModule analytics;
    for (auto _ : state) {
        VTAnalytics::NewProgressionEvent(vc::game::LevelStatus::Complete, "level_3", "", 120);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventIntoThePool);

void BM_FlushAPoolIntoTheDesktopFile(benchmark::State& state) {
    const auto events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto analytics = std::make_unique<AnalyticsModule>();
        for (int i = 0; i < events; ++i) VTAnalytics::NewDesignEvent("Rewarded:speed:succeeded", 0.0f);
        state.ResumeTiming();
        analytics->module->Initialize();
        state.PauseTiming();
        analytics.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_FlushAPoolIntoTheDesktopFile)->Arg(100)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SignedTrackingBody(benchmark::State& state) {
    const std::string secret = "0123456789abcdef";
    for (auto _ : state) {
        const std::string body = vc::game::VTAPIManager::TrackingBody("Complete", "level_3120", "1800000000");
        std::string header = "hmac " + vc::game::VTAPIHelpers::GetBitString(secret) + " " +
                             vc::game::VTAPIHelpers::CreateToken(secret, body);
        benchmark::DoNotOptimize(header);
    }
}
BENCHMARK(BM_SignedTrackingBody);

}  // namespace

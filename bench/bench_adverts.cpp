// The adverts' share of a frame: the desktop platform and the mediation driver advanced once
// (an advert counting down on screen, the banner up), and the advert screen's draw commands.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTMediationSdk.h"
#include "platform/engine/Camera.h"
#include "platform/vendors/DesktopAdPlatform.h"

namespace {

using namespace vc;

game::VTMediationSdkSettings Settings() {
    game::VTMediationSdkSettings settings;
    settings.mediationSdkKey = std::string(86, 'k');
    settings.androidInterstitialAdUnitId = "inter";
    settings.androidRewardedAdUnitId = "rv";
    settings.androidBannerAdUnitId = "banner";
    return settings;
}

vendors::DesktopAdSettings LongAdverts() {
    vendors::DesktopAdSettings settings;
    // Long enough that the advert stays on screen for the whole measurement.
    settings.rewardedSeconds = 100000.0f;
    settings.earlyCloseSeconds = 1.0f;
    return settings;
}

// The mediation started over the desktop platform with a rewarded advert on screen and the banner up.
struct AdvertOnScreen {
    AdvertOnScreen() : platform(LongAdverts()), mediation(platform, Settings()) {
        engine::Screen::SetSize(720, 1280);
        mediation.InitializeCallbacks();
        game::VTMediation::Initialize();
        game::VTMediation::ShowBanner();
        for (int frame = 0; frame < 90; ++frame) Frame();
        game::VTMediation::ShowRewarded([](const std::string&, const std::string&, int) {}, "rewardOption", "gained",
                                        1);
        Frame();
    }
    void Frame() {
        platform.Update(kFrame);
        mediation.Update(kFrame);
    }
    static constexpr float kFrame = 1.0f / 60.0f;
    vendors::DesktopAdPlatform platform;
    game::VTMediationSdk mediation;
};

void BM_AdvertFrame(benchmark::State& state) {
    AdvertOnScreen adverts;
    if (!adverts.platform.advertShowing()) state.SkipWithError("no advert on screen");
    for (auto _ : state) adverts.Frame();
}
BENCHMARK(BM_AdvertFrame);

void BM_AdvertDrawCommands(benchmark::State& state) {
    AdvertOnScreen adverts;
    std::vector<uikit::DrawCommand> commands;
    for (auto _ : state) {
        commands.clear();
        adverts.platform.screen().CollectDrawCommands(commands);
        benchmark::DoNotOptimize(commands.data());
    }
    state.counters["commands"] = static_cast<double>(commands.size());
}
BENCHMARK(BM_AdvertDrawCommands);

}  // namespace

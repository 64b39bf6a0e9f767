// What the remote configuration costs a frame: a frame of the SDK modules with the client
// polled while the A/B-test service takes its time (the fetch must cost the frame nothing), and
// the handling of a large answer, which runs inside one frame when it arrives.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "game/sdk/VTBrellixRC.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTRemoteConfigManager.h"
#include "game/sdk/VTServiceLink.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "services/ServicesServer.h"

namespace {

using vc::game::VTBrellixRC;
using vc::game::VTRemoteConfig;

constexpr const char* kSecret = "0123456789abcdef";

std::filesystem::path ScratchFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The two modules in an engine, with or without a client that reaches a slow service.
struct SdkFrames {
    explicit SdkFrames(bool slowServices) : folder(ScratchFolder("vortex-bench-rc")) {
        vc::engine::Log::SetEchoToStderr(false);
        vc::engine::Application::SetPersistentDataPath(folder);
        if (slowServices) {
            vc::services::ServicesSettings settings;
            settings.secret = kSecret;
            settings.dataFolder = folder / "services";
            settings.misbehaviour = vc::services::Misbehaviour::Slow;
            settings.slowDelay = std::chrono::hours(1);
            std::string error;
            server = vc::services::ServicesServer::Start(settings, 0, error);
            if (!server) throw std::runtime_error(error);
            client = std::make_unique<vc::net::HttpClient>();
            vc::game::VTServiceLink::Connect(client.get(), {server->BaseUrl(), kSecret});
        }
        VTBrellixRC::ForgetProcessState();
        engine = std::make_unique<vc::engine::Engine>();
        vc::engine::GameObject::Create("VTBrellixRC")->AddComponent<VTBrellixRC>();
        vc::engine::GameObject::Create("VTRemoteConfigManager")->AddComponent<vc::game::VTRemoteConfigManager>();
        engine->Frame(1.0 / 60.0);
    }
    ~SdkFrames() {
        engine.reset();
        vc::game::VTServiceLink::Disconnect();
        client.reset();
        if (server) server->Stop();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Frame() {
        if (client) client->Poll();
        engine->Frame(1.0 / 60.0);
    }

    std::filesystem::path folder;
    std::unique_ptr<vc::services::ServicesServer> server;
    std::unique_ptr<vc::net::HttpClient> client;
    std::unique_ptr<vc::engine::Engine> engine;
};

void BM_SdkFrameWithoutServices(benchmark::State& state) {
    SdkFrames frames(false);
    for (auto _ : state) frames.Frame();
}
BENCHMARK(BM_SdkFrameWithoutServices);

// The fetch is in flight for the whole run: the service holds its answer for an hour.
void BM_SdkFrameWhileTheServiceIsSlow(benchmark::State& state) {
    SdkFrames frames(true);
    for (auto _ : state) frames.Frame();
    state.counters["pending"] = static_cast<double>(frames.client->Pending());
}
BENCHMARK(BM_SdkFrameWhileTheServiceIsSlow);

// An answer of `configs` configurations of ten parameters each and a test, handled as it is
// when it arrives (parse, cohort rules, merge), without the file write.
void BM_AnswerHandling(benchmark::State& state) {
    vc::engine::Log::SetEchoToStderr(false);
    const auto configs = static_cast<int>(state.range(0));
    std::string answer = "[";
    for (int c = 0; c < configs; ++c) {
        answer += "{\"type\":\"CONFIG\",\"name\":\"c" + std::to_string(c) + "\",\"params\":{";
        for (int p = 0; p < 10; ++p) {
            answer += (p > 0 ? "," : "") + std::string("\"p") + std::to_string(p) + "\":" + std::to_string(c * p);
        }
        answer += "}},";
    }
    answer += R"({"type":"ABTEST","name":"T1","id":"7","endTs":"2999-01-01T00:00:00Z","params":{"p1":3}}])";
    for (int p = 0; p < 10; ++p) VTRemoteConfig::GetValuesDictionary()["p" + std::to_string(p)] = std::string("0");
    for (auto _ : state) {
        VTBrellixRC client;
        client.UseCache(VTBrellixRC::Json::object());
        client.GetResponse(answer);
        client.MergeCacheWithResponse();
        client.UpdateLocalConfig();
        benchmark::DoNotOptimize(client.CacheContent().size());
    }
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_AnswerHandling)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

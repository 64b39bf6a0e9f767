// The HTTP client against vortex-services on loopback: a whole round trip, and what the frame
// pays for it (issuing a request, and Poll() with completions waiting), which must stay in
// microseconds: the transfer itself runs on the client's thread.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "services/ServicesServer.h"

namespace {

using vc::net::HttpClient;
using vc::net::HttpMethod;
using vc::net::HttpRequest;
using vc::net::HttpResult;
using vc::services::ServicesServer;
using vc::services::ServicesSettings;
using Clock = std::chrono::steady_clock;

struct Services {
    Services() {
        vc::engine::Log::SetEchoToStderr(false);
        folder = std::filesystem::temp_directory_path() / ("vortex-bench-http-" + std::to_string(::getpid()));
        ServicesSettings settings;
        settings.secret = "0123456789abcdef";
        settings.dataFolder = folder;
        settings.country = "FR";
        settings.region = "IDF";
        std::string error;
        server = ServicesServer::Start(settings, 0, error);
        if (!server) throw std::runtime_error(error);
        url = server->BaseUrl() + "/v1/geolocation";
    }
    ~Services() {
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::unique_ptr<ServicesServer> server;
    std::string url;
};

// Send, then poll as a frame loop would until the answer is in (the connection is kept alive
// between iterations, as the game's client keeps it).
void BM_HttpRoundTrip(benchmark::State& state) {
    Services services;
    {
        HttpClient client;
        for (auto _ : state) {
            bool done = false;
            client.Send({HttpMethod::Get, services.url, {}, {}}, [&](const HttpResult& result) {
                done = true;
                benchmark::DoNotOptimize(result.body.size());
            });
            while (!done) client.Poll();
        }
    }
}
BENCHMARK(BM_HttpRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Thread CPU time: what a call costs the calling thread itself, without the time the system
// gave to other threads meanwhile (on a loaded machine waking the worker can cost the caller
// its core for a while).
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Only the call to Send: what issuing a request takes out of a frame, as wall time (the
// benchmark's time) and as the caller's CPU time ("cpu_us"). Every 16 requests the answers are
// collected, untimed, so the queue stays as short as a game's.
void BM_HttpSendCost(benchmark::State& state) {
    Services services;
    double cpuSeconds = 0.0;
    {
        HttpClient client;
        int sent = 0;
        for (auto _ : state) {
            const double cpuStart = ThreadSeconds();
            const auto start = Clock::now();
            client.Send({HttpMethod::Get, services.url, {}, {}}, [](const HttpResult&) {});
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            cpuSeconds += ThreadSeconds() - cpuStart;
            if (++sent % 16 == 0) {
                while (client.Pending() > 0) client.Poll();
            }
        }
        while (client.Pending() > 0) client.Poll();
    }
    state.counters["cpu_us"] = benchmark::Counter(cpuSeconds * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HttpSendCost)->Unit(benchmark::kMicrosecond)->UseManualTime();

// One Poll() that delivers `range(0)` finished answers (the completion does nothing, so this is
// the client's own cost), timed alone.
void BM_HttpPollWithCompletionsWaiting(benchmark::State& state) {
    Services services;
    const int waiting = static_cast<int>(state.range(0));
    double cpuSeconds = 0.0;
    {
        HttpClient client;
        for (auto _ : state) {
            int delivered = 0;
            for (int i = 0; i < waiting; ++i) {
                client.Send({HttpMethod::Get, services.url, {}, {}}, [&](const HttpResult&) { ++delivered; });
            }
            // Until every answer waits in the client's queue, untimed.
            while (client.Ready() < static_cast<std::size_t>(waiting)) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            const double cpuStart = ThreadSeconds();
            const auto start = Clock::now();
            client.Poll();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            cpuSeconds += ThreadSeconds() - cpuStart;
            if (delivered != waiting) state.SkipWithError("answers were not all in before the timed Poll");
            while (client.Pending() > 0) client.Poll();
        }
        state.counters["completions"] = waiting;
    }
    state.counters["cpu_us"] = benchmark::Counter(cpuSeconds * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HttpPollWithCompletionsWaiting)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

// Poll() with nothing to deliver: paid every frame.
void BM_HttpPollIdle(benchmark::State& state) {
    HttpClient client;
    for (auto _ : state) benchmark::DoNotOptimize(client.Poll());
}
BENCHMARK(BM_HttpPollIdle);

}  // namespace

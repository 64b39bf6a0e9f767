#include "services/ServicesServer.h"

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "services/AbTestAnswer.h"
#include "services/AttributionBody.h"
#include "services/SignatureCheck.h"
#include "services/TrackingBody.h"
#include "services/TrackingStore.h"

namespace vc::services {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kJson = "application/json";
// Tracking bodies are a few hundred bytes; anything near this is not the game.
constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;
// A client that keeps a connection open holds Stop() up this long at most.
constexpr time_t kKeepAliveSeconds = 1;
constexpr std::size_t kOversizedChunkBytes = std::size_t{64} << 10;

struct ServicesServer::State {
    ServicesSettings settings;
    std::atomic<Misbehaviour> misbehaviour{Misbehaviour::None};
    AbTestAnswer abTestAnswer;
    std::unique_ptr<TrackingStore> tracking;
    httplib::Server server;
    int port = 0;
    std::thread listener;
    std::atomic<bool> listenEnded{false};

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    bool stopped = false;

    // Applies the misbehaviour asked for; true when it made the answer (the service's own
    // handling is skipped).
    bool Misbehave(httplib::Response& response);
    void AnswerAbTest(const httplib::Request& request, httplib::Response& response);
    // False, with the answer made, when the service misbehaves or the body's signature does
    // not check out.
    bool AcceptSignedBody(const httplib::Request& request, httplib::Response& response);
    void AnswerTracking(const httplib::Request& request, httplib::Response& response);
    void AnswerAttribution(const httplib::Request& request, httplib::Response& response);
    void AnswerGeolocation(httplib::Response& response) const;
};

namespace {

void AnswerError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(nlohmann::json{{"status", "fail"}, {"message", message}}.dump(), kJson);
}

}  // namespace

bool ServicesServer::State::Misbehave(httplib::Response& response) {
    switch (misbehaviour.load()) {
        case Misbehaviour::None: return false;
        case Misbehaviour::Slow: {
            // Then the right answer, unless the server stops first.
            std::unique_lock lock(stopMutex);
            stopSignal.wait_for(lock, settings.slowDelay, [this] { return stopping; });
            if (!stopping) return false;
            AnswerError(response, 503, "stopping");
            return true;
        }
        case Misbehaviour::Malformed:
            response.set_content(R"([{"type":"CONFIG","name":"broken","params":{"rv_level_order":)", kJson);
            return true;
        case Misbehaviour::Oversized: {
            const std::size_t total = settings.oversizedBytes;
            // No Content-Length: the client finds out only by counting what arrives.
            response.set_chunked_content_provider(kJson, [total](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                const std::string chunk(std::min(kOversizedChunkBytes, total - offset), offset == 0 ? '[' : ' ');
                return sink.write(chunk.data(), chunk.size());
            });
            return true;
        }
        case Misbehaviour::Close:
            // Refusing to give the first chunk makes the server drop the connection.
            response.set_chunked_content_provider(kJson, [](std::size_t, httplib::DataSink&) { return false; });
            return true;
    }
    return false;
}

void ServicesServer::State::AnswerAbTest(const httplib::Request& request, httplib::Response& response) {
    if (Misbehave(response)) return;
    // The game signs the address it asked for; behind a proxy that ends TLS it may have said
    // https, so both schemes are taken with the host it named.
    const std::string host = request.get_header_value("Host");
    const std::vector<std::string> addresses{"http://" + host + request.target, "https://" + host + request.target};
    const std::string problem =
        AuthorizationProblem(request.get_header_value("Authorization"), settings.secret, addresses);
    if (!problem.empty()) {
        AnswerError(response, 401, problem);
        return;
    }
    response.set_content(abTestAnswer.Current(), kJson);
}

bool ServicesServer::State::AcceptSignedBody(const httplib::Request& request, httplib::Response& response) {
    if (Misbehave(response)) return false;
    const std::string problem =
        AuthorizationProblem(request.get_header_value("Authorization"), settings.secret, {request.body});
    if (problem.empty()) return true;
    AnswerError(response, 401, problem);
    return false;
}

void ServicesServer::State::AnswerTracking(const httplib::Request& request, httplib::Response& response) {
    if (!AcceptSignedBody(request, response)) return;
    std::string error;
    std::optional<std::vector<TrackedEvent>> events = ReadTrackingBody(request.body, error);
    if (!events) {
        AnswerError(response, 400, error);
        return;
    }
    const std::string userAgent = request.get_header_value("User-Agent");
    for (TrackedEvent& event : *events) event.userAgent = userAgent;
    if (!tracking->Add(*events, error)) {
        engine::Log::Error("tracking events not stored: " + error);
        AnswerError(response, 500, "the events could not be stored");
        return;
    }
    response.set_content(nlohmann::json{{"status", "success"}, {"stored", events->size()}}.dump(), kJson);
}

void ServicesServer::State::AnswerAttribution(const httplib::Request& request, httplib::Response& response) {
    if (!AcceptSignedBody(request, response)) return;
    std::string error;
    const std::optional<AttributionEvent> event = ReadAttributionBody(request.body, error);
    if (!event) {
        AnswerError(response, 400, error);
        return;
    }
    if (!tracking->AddAttribution(*event, error)) {
        engine::Log::Error("attribution event not stored: " + error);
        AnswerError(response, 500, "the event could not be stored");
        return;
    }
    response.set_content(nlohmann::json{{"status", "success"}, {"stored", 1}}.dump(), kJson);
}

void ServicesServer::State::AnswerGeolocation(httplib::Response& response) const {
    if (settings.country.empty()) {
        AnswerError(response, 503, "no location is configured");
        return;
    }
    response.set_content(
        nlohmann::json{{"status", "success"}, {"countryCode", settings.country}, {"region", settings.region}}.dump(),
        kJson);
}

std::unique_ptr<ServicesServer> ServicesServer::Start(const ServicesSettings& settings, int port, std::string& error) {
    if (settings.secret.empty()) {
        error = "no shared secret: the services cannot check a signature without one";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->settings = settings;
    state->misbehaviour = settings.misbehaviour;
    if (!settings.configFile.empty() && !state->abTestAnswer.Load(settings.configFile, error)) return nullptr;
    state->tracking = TrackingStore::Open(settings.dataFolder, error);
    if (!state->tracking) return nullptr;

    State* s = state.get();
    httplib::Server& server = state->server;
    // SO_REUSEADDR for a quick restart, but not the library's SO_REUSEPORT: a second copy on a
    // port in use must fail, not share the port and take half the requests.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An answer goes out as two writes (head, body); without this the second waits for the
    // client's delayed acknowledgement, some 40 ms a request.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_payload_max_length(kMaxRequestBytes);
    server.Get(
        std::string(kAbTestsPath) + "([^/]+)",
        [s](const httplib::Request& request, httplib::Response& response) { s->AnswerAbTest(request, response); });
    server.Post(kTrackingPath, [s](const httplib::Request& request, httplib::Response& response) {
        s->AnswerTracking(request, response);
    });
    server.Post(kAttributionPath, [s](const httplib::Request& request, httplib::Response& response) {
        s->AnswerAttribution(request, response);
    });
    server.Get(kGeolocationPath, [s](const httplib::Request&, httplib::Response& response) {
        if (!s->Misbehave(response)) s->AnswerGeolocation(response);
    });
    // Method, path and status only: the query, the headers and the bodies stay out of the log.
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        engine::Log::Info(fmt::format("{} {} {}", request.method, request.path, response.status));
    });

    state->port = port == 0 ? server.bind_to_any_port(kLoopback) : (server.bind_to_port(kLoopback, port) ? port : -1);
    if (state->port <= 0) {
        error = port == 0 ? "no free port on 127.0.0.1" : fmt::format("127.0.0.1:{} cannot be had (in use?)", port);
        return nullptr;
    }
    state->listener = std::thread([s] {
        s->server.listen_after_bind();
        s->listenEnded = true;
    });
    // A stop() before the listener runs would be lost and leave it listening for good.
    while (!server.is_running() && !state->listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::unique_ptr<ServicesServer>(new ServicesServer(std::move(state)));
}

ServicesServer::ServicesServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

ServicesServer::~ServicesServer() { Stop(); }

int ServicesServer::Port() const { return state_->port; }

std::string ServicesServer::BaseUrl() const { return fmt::format("http://{}:{}", kLoopback, state_->port); }

void ServicesServer::SetMisbehaviour(Misbehaviour misbehaviour) { state_->misbehaviour = misbehaviour; }

TrackingStore& ServicesServer::Tracking() { return *state_->tracking; }

void ServicesServer::Stop() {
    {
        const std::lock_guard lock(state_->stopMutex);
        if (state_->stopped) return;
        state_->stopping = true;
        state_->stopped = true;
    }
    state_->stopSignal.notify_all();
    state_->server.stop();
    if (state_->listener.joinable()) state_->listener.join();
}

}  // namespace vc::services

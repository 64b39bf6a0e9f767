#pragma once
#include <memory>
#include <string>

#include "services/ServicesSettings.h"

namespace vc::services {

class TrackingStore;

// The A/B-test, tracking and geolocation services on one loopback port, served by a thread
// pool of their own.
class ServicesServer {
public:
    // Serves on 127.0.0.1:`port` (0: a free port the system picks). Nothing, with the reason in
    // `error`, when the settings cannot be used (no secret, a broken config file, an unusable
    // data folder) or the port cannot be had.
    static std::unique_ptr<ServicesServer> Start(const ServicesSettings& settings, int port, std::string& error);
    // Stop().
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:PORT", the base every path is served under.
    std::string BaseUrl() const;

    // Takes effect from the next request.
    void SetMisbehaviour(Misbehaviour misbehaviour);
    TrackingStore& Tracking();

    // Slow answers end at once; returns when every thread of the server has. Clients should
    // close their connections first: the server waits for idle kept-alive ones (up to a second).
    void Stop();

    struct State;

private:
    explicit ServicesServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace vc::services

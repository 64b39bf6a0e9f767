#pragma once
#include "game/sdk/VTServicesSettings.h"

namespace vc::net {
class HttpClient;
}

namespace vc::game {

// The one HTTP client the SDK modules send through, and the services' settings. The run loop
// owns the client, polls it once per frame and hands it in here; with none, every module uses
// its null provider.
class VTServiceLink {
public:
    // Not owned; null disconnects. The settings must be configured for a client to be used.
    static void Connect(net::HttpClient* client, VTServicesSettings settings);
    static void Disconnect() { Connect(nullptr, {}); }
    // Null when the SDK layer runs without services.
    static net::HttpClient* Client();
    static const VTServicesSettings& Settings();
};

}  // namespace vc::game

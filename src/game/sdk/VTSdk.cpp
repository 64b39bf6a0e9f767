#include "game/sdk/VTSdk.h"

#include "game/sdk/VTBrellixRC.h"
#include "game/sdk/VTRemoteConfigManager.h"
#include "game/sdk/VTServiceLink.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace vc::game {
namespace {

bool saidNoServices = false;

template <class T>
void CreateModule(const char* objectName) {
    engine::GameObject::Create(objectName)->AddComponent<T>();
}

}  // namespace

void VTSdk::ForgetProcessState() {
    saidNoServices = false;
    VTBrellixRC::ForgetProcessState();
}

void VTSdk::Start() {
    if (VTServiceLink::Client() == nullptr && !saidNoServices) {
        saidNoServices = true;
        engine::Log::Info(
            "SDK: no services are configured (services.json in the data folder, or VORTEX_SERVICES_URL and "
            "VORTEX_SERVICES_SECRET); every module runs with its null provider");
    }
    // The social SDK and the analytics SDK are initialised first (telemetry).

    // Remote configuration: the provider first, so it listens when the manager starts.
    CreateModule<VTBrellixRC>("VTBrellixRC");
    CreateModule<VTRemoteConfigManager>("VTRemoteConfigManager");

    // Tracking authorisation (consent dialog and tracking prompt), started by the fetch's end
    // (telemetry).

    // Analytics with its API manager, mediation with its SDK, attribution: started by the
    // tracking authorisation's end (telemetry, adprovider).
}

}  // namespace vc::game

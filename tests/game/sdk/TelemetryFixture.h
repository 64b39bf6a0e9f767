#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/sdk/SdkFixture.h"
#include "game/sdk/VTAPIManager.h"
#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTMMP.h"
#include "game/sdk/VTMediation.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTServiceLink.h"
#include "game/sdk/VTTrackingAutorization.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/net/HttpClient.h"
#include "services/LocalServices.h"

namespace vc::test {

// The SDK fixture with a preference store and a data folder of the test's own, module logs on,
// and the class-wide state of the consent and analytics areas as a fresh run has it.
class TelemetryFixture : public SdkFixture {
protected:
    TelemetryFixture() {
        engine::Application::SetPersistentDataPath(data.path());
        engine::AppPrefs::OpenAt(data.path());
        EnableModuleLogs();
        ResetClassWideState();
    }
    ~TelemetryFixture() override {
        game::VTServiceLink::Disconnect();
        ResetClassWideState();
        engine::AppPrefs::Close();
    }

    static void ResetClassWideState() {
        game::VTTrackingAutorization::ClearConf();
        game::VTTrackingAutorization::isAnalyticsTrackingAccepted = true;
        game::VTTrackingAutorization::TcfV2String.clear();
        game::VTTrackingAutorization::location.reset();
        game::VTAPIManager::isInit = false;
        game::VTAPIManager::_idfa.clear();
    }

    // Connects the SDK layer to `services` through `client`, with `secret`.
    void Connect(LocalServices& services, const std::string& secret = kTestSecret) {
        game::VTServicesSettings settings;
        settings.baseUrl = services.server->BaseUrl();
        settings.secret = secret;
        game::VTServiceLink::Connect(&client, settings);
    }

    template <class T>
    T* Create(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }

    void PollUntil(const std::function<bool()>& done) { test::PollUntil(client, done); }

    TempFolder data;
    net::HttpClient client;
};

}  // namespace vc::test

/*
 * Plays whole starts of the remote configuration modules against a loopback service, so a test can
 * see what one start leaves for the next. A test calls Serve to put up an answer, then StartRun,
 * which connects a new client, builds a new engine and drives frames until OnValueFetched is
 * raised. EndRun drops engine, client and class-wide values, while the data folder stays. Event
 * ids and the fetch count go on adding up over the starts of a test.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SdkFixture.h"
#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTBrellixRC.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTRemoteConfigCache.h"
#include "game/sdk/VTRemoteConfigManager.h"
#include "game/sdk/VTServiceLink.h"
#include "game/sdk/VTSettingsObject.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/net/HttpClient.h"
#include "services/LocalServices.h"

namespace vc::test {

// The remote configuration started as the game starts it, against the local A/B-test service
// on loopback, with a data folder (and so a cache) that outlives each run.
class RemoteConfigRun : public ::testing::Test {
protected:
    RemoteConfigRun() {
        game::VTResources::SetFolder(content.path());
        WriteResource("Debug/VTDebugSettings.json", R"({"logEnabled": true})");
        WriteResource("RemoteConfig/VTRemoteConfigManager.json", R"({"defaultValues": [
            {"name": "rv_level_order", "value": "0"},
            {"name": "rv_interstitial_time", "value": "60"},
            {"name": "shop_ratio", "value": "0.5"}]})");
        engine::Application::SetPersistentDataPath(data.path());
        // Both kinds of design event put their id in the same list, so CountEvents finds an id
        // whichever way it was sent. The second handler also keeps the fields of the latest event.
        designEvents_ = game::VTAnalytics::DesignEventSimple.AddScoped(
            [this](const std::string& id, float) { designEvents.push_back(id); });
        fieldEvents_ = game::VTAnalytics::DesignEventDictio.AddScoped(
            [this](const std::string& id, const game::DesignEventFields& fields, float) {
                designEvents.push_back(id);
                lastFields = fields;
            });
        fetched_ = game::VTRemoteConfig::OnValueFetched.AddScoped([this] { ++fetches; });
    }
    ~RemoteConfigRun() override {
        EndRun();
        game::VTServiceLink::Disconnect();
        game::VTResources::SetFolder({});
        game::VTSettingsObject<game::VTDebugSettings>::Forget();
        game::VTSettingsObject<game::VTRemoteConfigDefaults>::Forget();
    }

    void WriteResource(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = content.path() / "vantor" / relative;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, text);
        // Both settings objects may still hold earlier text, so they are forgotten after the write
        // and the next use sees the new file.
        game::VTSettingsObject<game::VTDebugSettings>::Forget();
        game::VTSettingsObject<game::VTRemoteConfigDefaults>::Forget();
    }

    // The services answering `answer` (a JSON array of entries).
    void Serve(const std::string& answer, services::ServicesSettings settings = {}) {
        answerFile = data.path() / "answer.json";
        WriteFile(answerFile, answer);
        settings.configFile = answerFile;
        services = std::make_unique<LocalServices>(settings);
    }
    // A new answer for the next fetch (the service reads its file again when it changes).
    void ServeNext(const std::string& answer) {
        WriteFile(answerFile, answer);
        // Two writes can fall within one tick of the file clock, so the time is pushed two seconds
        // ahead to make the change visible. Serve must have run first, as it sets answerFile.
        const auto later = std::filesystem::last_write_time(answerFile) + std::chrono::seconds(2);
        std::filesystem::last_write_time(answerFile, later);
    }

    // One start of the game: a fresh engine, the two modules, and frames (with the client
    // polled) until the fetch has ended. Returns the frames it took.
    int StartRun(const std::string& baseUrl, const std::string& secret = kTestSecret,
                 std::chrono::milliseconds totalTimeout = std::chrono::milliseconds(5000)) {
        EndRun();
        net::HttpClientSettings clientSettings;
        clientSettings.totalTimeout = totalTimeout;
        client = std::make_unique<net::HttpClient>(clientSettings);
        game::VTServiceLink::Connect(client.get(), {baseUrl, secret});
        engineInstance = std::make_unique<engine::Engine>();
        engine::GameObject::Create("VTBrellixRC")->AddComponent<game::VTBrellixRC>();
        engine::GameObject::Create("VTRemoteConfigManager")->AddComponent<game::VTRemoteConfigManager>();
        // The count carries on from earlier starts, so this fetch has ended when it rises above
        // the value noted here, not when it reaches 1.
        const int before = fetches;
        int frames = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fetches == before && std::chrono::steady_clock::now() < until) {
            client->Poll();
            // Game time moves by a sixtieth of a second per pass, however long the pass takes, so
            // 60 frames make one game second. The 30-second limit is real time.
            engineInstance->Frame(1.0 / 60.0);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(fetches, before) << "the fetch never ended";
        return frames;
    }
    // A run whose services are not reachable: nobody listens at that port.
    int StartRunOffline() { return StartRun("http://127.0.0.1:1"); }

    void EndRun() {
        // The engine goes first, so that the modules are destroyed while the client they were
        // given still exists.
        engineInstance.reset();
        client.reset();
        game::VTServiceLink::Disconnect();
        game::VTBrellixRC::ForgetProcessState();
        game::VTRemoteConfig::ClearValuesDictionary();
    }

    nlohmann::ordered_json CacheFile() const {
        // ReadText returns an empty string for a file it cannot open, and the parser throws on
        // that, so a missing cache fails the test. ordered_json keeps the members in file order.
        return nlohmann::ordered_json::parse(ReadText(data.path() / game::Cache::kFileName));
    }
    static std::string ReadText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int CountEvents(const std::string& id) const {
        return static_cast<int>(std::count(designEvents.begin(), designEvents.end(), id));
    }
    std::string Url() const { return services->server->BaseUrl(); }

    TempFolder content;
    TempFolder data;
    ThreadSafeLogCapture log;
    std::filesystem::path answerFile;
    std::unique_ptr<LocalServices> services;
    std::unique_ptr<net::HttpClient> client;
    std::unique_ptr<engine::Engine> engineInstance;
    std::vector<std::string> designEvents;
    game::DesignEventFields lastFields;
    int fetches = 0;

private:
    // The subscriptions are declared last and so destroyed first: their handlers hold `this` and
    // must be gone before the vectors and the counter they write to.
    engine::ScopedSubscription designEvents_;
    engine::ScopedSubscription fieldEvents_;
    engine::ScopedSubscription fetched_;
};

}  // namespace vc::test

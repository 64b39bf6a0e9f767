#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/sdk/VTModuleChild.h"
#include "game/sdk/VTRemoteConfig.h"

namespace vc::net {
struct HttpResult;
}

namespace vc::game {

// An answer or an entry that cannot be handled; the fetch then takes its failure path.
class VTAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The A/B-test client behind the remote configuration: one signed GET per start, the cache of
// the last answer, and the cohort rules (a player stays in a running test; an expired test
// gives way to a new one). Every failure falls back to the cache and the defaults, and readers
// are told as after a good fetch.
class VTBrellixRC final : public VTModuleChild<VTBrellixRC> {
public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* kAbTestsPath = "/v1/abtests/";

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "BX RemoteConfig"; }

    void InitializeCallbacks() override;
    void Initialize() override;
    void SetDefaultValues(const VTRemoteDefaults& defaults);
    void FetchVariables(VTFetchCallback callback);

    // The steps of handling an answer, in order.
    void GetCache();
    // GetCache() from a cache object already read.
    void UseCache(Json root);
    void GetResponse(const std::string& text);
    void MergeCacheWithResponse();
    void UpdateCacheConfigs();
    void UpdateCacheAbtest();
    void ChangeAbtestCohort();
    void SendCohortToAnalytics();
    void UpdateLocalConfig();
    // The cache's entries: every configuration first, in reverse member order, then the test.
    std::vector<Json> SortCache() const;
    void MergeVariables(const Json& node);
    void MergeVariable(const std::string& key, const Json& node);

    static bool isNode(const Json& node, const std::string& key, const std::string& value);
    // The member's text, or empty when absent or not a text.
    static std::string GetNodeValue(const Json& node, const std::string& key);
    // Whether the test's "endTs" lies before now, in universal time. Throws VTAnswerError when
    // it has no readable one.
    static bool isExpired(const Json& entry);

    const std::string& RemoteConfigApiPath() const { return _remoteConfigApi; }
    const std::string& RequestInfo() const { return _requestInfo; }
    const Json& CacheContent() const { return _cache; }

    // Forgets the once-per-process start, so a test can start the client again.
    static void ForgetProcessState() { isInit = false; }

    void OnDestroy() override;

protected:
    VTLogArea LogArea() const override { return VTLogArea::ABTestClient; }

private:
    void HandleResult(const net::HttpResult& result, const VTFetchCallback& callback);
    void HandleAnswer(const std::string& text, const VTFetchCallback& callback);
    // `expected`: no service is configured, so the failure is the null provider's answer and
    // no warning.
    void FetchFailed(const std::string& reason, const VTFetchCallback& callback, bool expected = false);
    // GetCache() that survives a cache it cannot read: the file is set aside and the cache
    // starts empty.
    void ReadCacheOrStartOver();

    static inline bool isInit = false;

    std::string _remoteConfigApi;
    Json _cache = Json::object();
    std::optional<Json> _cacheAbtest;
    std::optional<Json> _responseAbtest;
    std::vector<Json> _cacheConfigs;
    std::vector<Json> _responseConfigs;
    std::string _requestInfo;
    std::string _responseInfo;
    // The request in flight, cancelled if the module goes first.
    std::uint64_t pendingRequest_ = 0;
};

}  // namespace vc::game

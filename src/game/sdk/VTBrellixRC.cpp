/*
 * Fetches A/B tests and configs from a web service and writes their parameters over the defaults
 * in VTRemoteConfig's dictionary. The defaults have to be there first, since a parameter without
 * one is ignored. FetchVariables signs and sends the request; HandleResult and HandleAnswer then
 * merge the answer into the kept cache, apply the cache to the dictionary and save it. A failure
 * before the save goes to FetchFailed, which applies the last kept cache instead. Both ways end
 * with ValuesFetched and the callback, unless the module is gone by then.
 */
#include "game/sdk/VTBrellixRC.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "game/sdk/VTAPIHelpers.h"
#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTRemoteConfigCache.h"
#include "game/sdk/VTServiceLink.h"
#include "game/sdk/VTUtcTime.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/net/HttpClient.h"

namespace vc::game {
namespace {

using Json = VTBrellixRC::Json;

// The members the service adds that are neither parameters nor kept.
constexpr const char* kStrippedMembers[] = {"id", "startTs", "cohort", "app_id", "updateTime"};
// The answer goes to the log; a long one only in part.
constexpr std::size_t kLoggedAnswerChars = 4096;

std::string LoggedAnswer(const std::string& text) {
    if (text.size() <= kLoggedAnswerChars) return text;
    return fmt::format("{}... ({} bytes in all)", text.substr(0, kLoggedAnswerChars), text.size());
}

bool IsEntryOfType(const Json& node, const char* type) { return VTBrellixRC::isNode(node, "type", type); }

}  // namespace

void VTBrellixRC::InitializeCallbacks() {
    // The functions below may outlast the module, so they hold this reference and test it before
    // use instead of keeping a bare pointer.
    const engine::Ref<VTBrellixRC> self(this);
    callbacks.push_back(VTRemoteConfig::Initialisation.AddScoped([self] {
        if (self != nullptr) self->Initialize();
    }));
    VTRemoteConfig::SetDefaultVariables = [self](const VTRemoteDefaults& defaults) {
        if (self != nullptr) self->SetDefaultValues(defaults);
    };
    VTRemoteConfig::FetchVariables = [self](VTFetchCallback callback) {
        if (self != nullptr) self->FetchVariables(std::move(callback));
    };
}

void VTBrellixRC::OnDestroy() {
    // The hooks and the request belong to the live instance; a duplicate must leave them alone.
    if (IsDuplicate()) return;
    VTRemoteConfig::SetDefaultVariables = nullptr;
    VTRemoteConfig::FetchVariables = nullptr;
    if (pendingRequest_ != 0) {
        if (net::HttpClient* client = VTServiceLink::Client()) client->Cancel(pendingRequest_);
        pendingRequest_ = 0;
    }
}

void VTBrellixRC::Initialize() {
    if (isInit) return;
    // This empties the dictionary, so it has to happen before the defaults go in. SetDefaultValues
    // therefore initialises first, and isInit keeps a later Initialisation event from wiping them.
    VTRemoteConfig::ClearValuesDictionary();
    const VTServicesSettings& services = VTServiceLink::Settings();
    // With no service configured the address is only the application identifier. FetchVariables
    // recognises that case by the missing kAbTestsPath.
    _remoteConfigApi = services.Configured() ? services.baseUrl + kAbTestsPath : std::string();
    _remoteConfigApi += engine::DeviceInfo::ApplicationIdentifier();
    try {
        Cache::Initialize();
        Log("Cache : " + Cache::CachePath().string());
    } catch (const CacheError& error) {
        LogError(error.what());
    }
    isInit = true;
}

// The first value set for a name stays: a second call with the same name only logs, so it cannot
// undo a value that a fetch has already applied.
void VTBrellixRC::SetDefaultValues(const VTRemoteDefaults& defaults) {
    if (!isInit) {
        Log("Initialization of the remote config via the set default value");
        Initialize();
    }
    VTRemoteValues& values = VTRemoteConfig::GetValuesDictionary();
    for (const auto& [name, value] : defaults) {
        const auto it = values.find(name);
        if (it != values.end()) {
            Log("Default variable already set : " + name + "=" + RemoteValueText(it->second));
            continue;
        }
        values.emplace(name, value);
    }
}

void VTBrellixRC::FetchVariables(VTFetchCallback callback) {
    if (!isInit) Initialize();
    net::HttpClient* client = VTServiceLink::Client();
    if (client == nullptr || _remoteConfigApi.rfind(kAbTestsPath) == std::string::npos) {
        FetchFailed("no A/B-test service is configured", callback, true);
        return;
    }
    const std::string& secret = VTServiceLink::Settings().secret;
    // The signature covers the full address, so the string signed here must be the very one that
    // is sent below.
    const std::string signature = VTAPIHelpers::CreateToken(secret, _remoteConfigApi);
    const std::string keyIdentifier = VTAPIHelpers::GetBitString(secret);
    const std::string model = engine::DeviceInfo::Model();
    const std::string deviceId = engine::DeviceInfo::UniqueIdentifier();
    const std::string build = engine::DeviceInfo::ApplicationVersion();
    client->SetDefaultHeader("Content-Type", "application/json");
    client->SetDefaultHeader("User-Agent", model);
    client->SetDefaultHeader("Authorization", "HMAC " + keyIdentifier + " " + signature);
    client->SetDefaultHeader("x-device-id", deviceId);
    client->SetDefaultHeader("x-app-build", build);
    // What a support request needs to find this fetch again; never the Authorization value.
    _requestInfo = "_remoteConfigApi : " + _remoteConfigApi + " User-Agent : " + model + " x-device-id : " + deviceId +
                   " x-app-build : " + build;
    Log(_requestInfo);

    const engine::Ref<VTBrellixRC> self(this);
    pendingRequest_ = client->Send({net::HttpMethod::Get, _remoteConfigApi, {}, {}},
                                   [self, callback = std::move(callback)](const net::HttpResult& result) {
                                       if (self == nullptr) return;
                                       // Cleared before the result is handled, because the
                                       // callback may start another fetch, whose number must not
                                       // be overwritten. It also keeps OnDestroy from cancelling a
                                       // request that has ended.
                                       self->pendingRequest_ = 0;
                                       self->HandleResult(result, callback);
                                   });
}

void VTBrellixRC::HandleResult(const net::HttpResult& result, const VTFetchCallback& callback) {
    if (!result.Ok()) {
        std::string reason = fmt::format("the A/B-test service gave no answer ({})", net::ErrorKindName(result.error));
        if (result.status != 0) reason += fmt::format(", status {}", result.status);
        if (!result.errorText.empty()) reason += ": " + result.errorText;
        FetchFailed(reason, callback);
        return;
    }
    HandleAnswer(result.body, callback);
}

// The order matters: the cache is read, the answer parsed, the two merged, and the result applied.
// The save comes last, so an answer that fails in one of these steps never reaches the cache on
// disk.
void VTBrellixRC::HandleAnswer(const std::string& text, const VTFetchCallback& callback) {
    // A failure half-way leaves the values as they were before the answer, not a mix.
    const VTRemoteValues before = VTRemoteConfig::GetValuesDictionary();
    try {
        VTAnalytics::NewDesignEvent("RemoteConfigResponseRecived");
        _responseInfo = text;
        Log(LoggedAnswer(_responseInfo));
        ReadCacheOrStartOver();
        GetResponse(text);
        MergeCacheWithResponse();
        UpdateLocalConfig();
    } catch (const std::exception& error) {
        // Restored before FetchFailed runs, since that takes its own copy of the values and
        // applies the cache on top. It also reads the cache again, which discards a half-merged
        // _cache.
        VTRemoteConfig::GetValuesDictionary() = before;
        FetchFailed(error.what(), callback);
        return;
    }
    try {
        Cache::SaveCache(_cache);
    } catch (const CacheError& error) {
        // The answer's values stand for this run; the next start fetches again.
        LogError(error.what());
    }
    Log("[Remote Config] Fetch OK");
    VTRemoteConfig::ValuesFetched();
    if (callback) callback();
}

// Falls back on the kept cache and still tells the listeners and the caller that fetching is over,
// so nobody waits for an answer that will not come. The expected flag only lowers the reason from
// a warning to a plain log line.
void VTBrellixRC::FetchFailed(const std::string& reason, const VTFetchCallback& callback, bool expected) {
    Log("[Remote Config] Fetch KO");
    if (expected) {
        Log(reason);
    } else {
        LogWarning(reason);
    }
    const VTRemoteValues before = VTRemoteConfig::GetValuesDictionary();
    try {
        ReadCacheOrStartOver();
        UpdateLocalConfig();
    } catch (const std::exception& error) {
        VTRemoteConfig::GetValuesDictionary() = before;
        LogError(std::string("The cached values cannot be applied: ") + error.what());
    }
    VTRemoteConfig::ValuesFetched();
    if (callback) callback();
}

// A cache that cannot be read is moved aside and replaced by an empty one, so one bad file does
// not make later fetches fail as well. Other kinds of exception pass through to the caller.
void VTBrellixRC::ReadCacheOrStartOver() {
    try {
        GetCache();
    } catch (const CacheError& error) {
        const std::string aside = Cache::SetAsideAndReset();
        LogError(std::string(error.what()) + (aside.empty() ? "" : "; it was set aside as " + aside) +
                 "; the cache starts empty");
        _cache = Json::object();
        _cacheAbtest.reset();
        _cacheConfigs.clear();
    }
}

void VTBrellixRC::GetCache() { UseCache(Cache::GetRoot()); }

// Rebuilds the three cache members from the root, keeping only entries typed "ABTEST" or "CONFIG".
// A root that is not an object counts as empty. The entry is copied into its member before it is
// moved into _cache, so that order has to stay.
void VTBrellixRC::UseCache(Json root) {
    if (!root.is_object()) root = Json::object();
    _cacheAbtest.reset();
    _cacheConfigs.clear();
    _cache = Json::object();
    for (auto& [key, entry] : root.items()) {
        if (IsEntryOfType(entry, "ABTEST")) {
            _cacheAbtest = entry;
        } else if (IsEntryOfType(entry, "CONFIG")) {
            _cacheConfigs.push_back(entry);
        } else {
            continue;
        }
        _cache[key] = std::move(entry);
    }
}

// Accepts an array of entries or an object whose values are the entries. Entries of other types
// are skipped, but a test with an unreadable end throws and so refuses the whole answer.
void VTBrellixRC::GetResponse(const std::string& text) {
    const Json answer = Json::parse(text, nullptr, false);
    if (answer.is_discarded()) throw VTAnswerError("the answer is not valid JSON");
    if (!answer.is_array() && !answer.is_object()) throw VTAnswerError("the answer holds no entries");
    _responseAbtest.reset();
    _responseConfigs.clear();
    for (const Json& entry : answer) {
        const bool config = IsEntryOfType(entry, "CONFIG");
        const bool test = IsEntryOfType(entry, "ABTEST");
        if (!config && !test) continue;
        // An entry is kept under its name: one without a text name cannot be.
        if (GetNodeValue(entry, "name").empty()) {
            LogWarning("An entry without a name is ignored");
            continue;
        }
        if (config) {
            _responseConfigs.push_back(entry);
        } else {
            // A test without a readable end would hold the player in it for good.
            isExpired(entry);
            // If the answer holds several tests, the last one is kept.
            _responseAbtest = entry;
        }
    }
}

void VTBrellixRC::MergeCacheWithResponse() {
    UpdateCacheConfigs();
    UpdateCacheAbtest();
}

// The answer's configs replace the cached ones as a set: a cache with A and B and an answer with B
// and C leaves B and C. The names are collected first because erasing during the walk would
// invalidate its iterator.
void VTBrellixRC::UpdateCacheConfigs() {
    std::vector<std::string> cachedConfigs;
    for (const auto& [key, entry] : _cache.items()) {
        if (IsEntryOfType(entry, "CONFIG")) cachedConfigs.push_back(key);
    }
    for (const std::string& key : cachedConfigs) _cache.erase(key);
    for (const Json& config : _responseConfigs) _cache[GetNodeValue(config, "name")] = config;
}

// Decides which test the player is in. While the cached test runs, an answer without a test ends
// it, one of the same name refreshes it, and one of another name is refused and reported, so the
// player does not change groups midway. Once the cached test has expired, or if there is none, the
// answer's test is taken.
void VTBrellixRC::UpdateCacheAbtest() {
    if (_cacheAbtest) {
        // Stays true when isExpired throws, so an unreadable test is dropped in the same way as
        // one that has ended.
        bool expired = true;
        try {
            expired = isExpired(*_cacheAbtest);
        } catch (const VTAnswerError& error) {
            // A cached test whose end cannot be read would refuse every later test.
            LogWarning(std::string("The cached A/B Test is dropped: ") + error.what());
        }
        const std::string cachedName = GetNodeValue(*_cacheAbtest, "name");
        if (!expired) {
            if (!_responseAbtest) {
                _cache.erase(cachedName);
                _cacheAbtest.reset();
                return;
            }
            Log("User already affected to a valid A/B Test : " + cachedName);
            if (GetNodeValue(*_responseAbtest, "name") == cachedName) {
                _cache[cachedName] = *_responseAbtest;
                _cacheAbtest = _responseAbtest;
            } else {
                VTAnalytics::NewDesignEvent("MultipleCohortWarning",
                                            {{"RequestInfo", _requestInfo}, {"ResponseInfo", _responseInfo}}, 0.0f);
            }
            return;
        }
        Log("Last A/B Test is expired");
        _cache.erase(cachedName);
        _cacheAbtest.reset();
    }
    ChangeAbtestCohort();
}

void VTBrellixRC::ChangeAbtestCohort() {
    if (!_responseAbtest) {
        Log("Response doesn't contain any A/B Test");
        return;
    }
    const std::string name = GetNodeValue(*_responseAbtest, "name");
    Log("Attribution changed with new A/B Test : " + name);
    _cacheAbtest = _responseAbtest;
    _cache[name] = *_responseAbtest;
    // Sent only when a new test is taken, not when the running one is refreshed. It has to come
    // before UpdateLocalConfig, which removes the "id" from the cached entries.
    SendCohortToAnalytics();
}

void VTBrellixRC::SendCohortToAnalytics() {
    if (!_cacheAbtest) return;
    // A test with id 7 and name "blue" gives "RemoteConfigCohort:7:blue".
    VTAnalytics::NewDesignEvent("RemoteConfigCohort:" + GetNodeValue(*_cacheAbtest, "id") + ":" +
                                GetNodeValue(*_cacheAbtest, "name"));
}

// Strips the service's own members from _cache itself, so they are missing from the saved file
// too. Then each entry is applied in SortCache's order, either as a whole "params" object or as
// one "param_name" and "param_value" pair; "params" wins if both are present. A pair without a
// value is merged as null, which is stored as the text "null".
void VTBrellixRC::UpdateLocalConfig() {
    for (auto& [key, entry] : _cache.items()) {
        if (!entry.is_object()) continue;
        for (const char* member : kStrippedMembers) entry.erase(member);
    }
    for (const Json& entry : SortCache()) {
        if (const auto params = entry.find("params"); params != entry.end()) {
            MergeVariables(*params);
        } else if (const auto name = entry.find("param_name"); name != entry.end()) {
            const auto value = entry.find("param_value");
            MergeVariable(GetNodeValue(entry, "param_name"), value != entry.end() ? *value : Json());
        }
    }
}

// Later entries overwrite earlier ones when merged, so this order sets the priority. Configs A and
// B with test T come out as B, A, T: the test beats both configs, and A beats B.
std::vector<Json> VTBrellixRC::SortCache() const {
    std::vector<Json> configs;
    std::vector<Json> tests;
    for (const auto& [key, entry] : _cache.items()) {
        (IsEntryOfType(entry, "ABTEST") ? tests : configs).push_back(entry);
    }
    std::vector<Json> sorted(configs.rbegin(), configs.rend());
    sorted.insert(sorted.end(), tests.begin(), tests.end());
    return sorted;
}

void VTBrellixRC::MergeVariables(const Json& node) {
    if (!node.is_object()) {
        LogWarning("\"params\" is not an object and is ignored");
        return;
    }
    for (const auto& [key, value] : node.items()) MergeVariable(key, value);
}

void VTBrellixRC::MergeVariable(const std::string& key, const Json& node) {
    VTRemoteValues& values = VTRemoteConfig::GetValuesDictionary();
    const auto it = values.find(key);
    // Only keys with a default can be set remotely.
    if (it == values.end()) return;
    if (node.is_number()) {
        // The stored value takes the type of the answer, whatever the default's type was: a remote
        // 3 becomes the double 3.0.
        it->second = node.get<double>();
    } else if (node.is_boolean()) {
        it->second = node.get<bool>();
    } else if (node.is_string()) {
        it->second = node.get<std::string>();
    } else {
        // Objects, arrays and null are kept as compact JSON text, such as "[1,2]". The replace
        // handler substitutes invalid UTF-8, where the default one would throw.
        it->second = node.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

bool VTBrellixRC::isNode(const Json& node, const std::string& key, const std::string& value) {
    if (!node.is_object()) return false;
    const auto it = node.find(key);
    return it != node.end() && it->is_string() && it->get_ref<const std::string&>() == value;
}

// Gives a string as it is and a number or boolean as its JSON text: 7 gives "7", true gives
// "true". A missing member, null, an object or an array gives an empty string, which callers
// cannot tell from an empty text.
std::string VTBrellixRC::GetNodeValue(const Json& node, const std::string& key) {
    if (!node.is_object()) return {};
    const auto it = node.find(key);
    if (it == node.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number() || it->is_boolean()) return it->dump();
    return {};
}

bool VTBrellixRC::isExpired(const Json& entry) {
    const std::string endTs = GetNodeValue(entry, "endTs");
    const std::optional<UtcTicks> end = ParseUtcRoundTrip(endTs);
    if (!end) {
        throw VTAnswerError("the A/B Test \"" + GetNodeValue(entry, "name") + "\" has no readable end (\"endTs\": \"" +
                            endTs + "\")");
    }
    // The end itself still belongs to the test; it expires only after that moment.
    return UtcNow() > *end;
}

}  // namespace vc::game

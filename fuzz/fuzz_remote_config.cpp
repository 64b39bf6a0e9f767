// Feeds arbitrary bytes to the A/B-test client as a cache and an answer, split at the first
// NUL byte (no NUL: the whole input is the answer and the cache starts empty). Checked for every
// input: nothing crashes; an answer is either refused with VTAnswerError or handled to the end;
// the values keep exactly the keys that had defaults; the cache stays an object of typed
// entries; every getter answers for every key.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/sdk/VTBrellixRC.h"
#include "game/sdk/VTRemoteConfig.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace {

using vc::game::VTBrellixRC;
using vc::game::VTRemoteConfig;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz_remote_config: %s\n", what);
    std::abort();
}

const vc::game::VTRemoteDefaults kDefaults = {
    {"rv_level_order", std::string("0")}, {"rv_interstitial_time", std::string("60")},
    {"GdprType", std::string("0")},       {"AudioAds", std::string("1")},
    {"flag", std::string("False")},
};

bool SetUp() {
    vc::engine::Log::SetEchoToStderr(false);
    // The cache file is never written here; the folder only has to exist.
    vc::engine::Application::SetPersistentDataPath(std::filesystem::temp_directory_path());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = SetUp();
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string cacheText = split == std::string::npos ? std::string() : input.substr(0, split);
    const std::string answer = split == std::string::npos ? input : input.substr(split + 1);

    VTRemoteConfig::ClearValuesDictionary();
    for (const auto& [name, value] : kDefaults) VTRemoteConfig::GetValuesDictionary().emplace(name, value);

    VTBrellixRC client;
    client.UseCache(VTBrellixRC::Json::parse(cacheText, nullptr, false));
    try {
        client.GetResponse(answer);
        client.MergeCacheWithResponse();
        client.UpdateLocalConfig();
    } catch (const vc::game::VTAnswerError&) {
        // Refused: the fetch takes its failure path, which applies the cache alone.
        client.UseCache(VTBrellixRC::Json::parse(cacheText, nullptr, false));
        client.UpdateLocalConfig();
    }

    if (VTRemoteConfig::GetValuesDictionary().size() != kDefaults.size()) Broken("a key without a default appeared");
    const VTBrellixRC::Json& cache = client.CacheContent();
    if (!cache.is_object()) Broken("the cache is not an object");
    for (const auto& [key, entry] : cache.items()) {
        if (!VTBrellixRC::isNode(entry, "type", "CONFIG") && !VTBrellixRC::isNode(entry, "type", "ABTEST")) {
            Broken("the cache kept an entry of no known type");
        }
        // What is saved must be writable.
        (void)entry.dump(-1, ' ', false, VTBrellixRC::Json::error_handler_t::replace);
    }
    for (const auto& [name, value] : kDefaults) {
        (void)VTRemoteConfig::GetIntValue(name);
        (void)VTRemoteConfig::GetDoubleValue(name);
        (void)VTRemoteConfig::GetBooleanValue(name);
        (void)VTRemoteConfig::GetStringValue(name);
    }
    return 0;
}

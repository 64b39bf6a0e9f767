#pragma once
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Notification.h"

namespace vc::game {

// A remote value: none, a text (defaults, and remote values that are neither numbers nor
// booleans), a number (remote JSON numbers) or a boolean (remote JSON booleans).
using VTRemoteValue = std::variant<std::monostate, std::string, double, bool>;
using VTRemoteValues = std::map<std::string, VTRemoteValue>;
// Defaults in the order they were listed.
using VTRemoteDefaults = std::vector<std::pair<std::string, VTRemoteValue>>;
// Called once a fetch has ended, well or not.
using VTFetchCallback = std::function<void()>;

// Reading a key that is not in the values.
class VTRemoteConfigKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The remote configuration facade: the current values by name with typed getters, and a
// notification when a fetch has ended. The provider fills the values: defaults first, then the
// configurations and the A/B test of the service.
class VTRemoteConfig {
public:
    static constexpr const char* KEY_GDPR_TYPE = "GdprType";
    static constexpr const char* KEY_AUDIOADS = "AudioAds";
    static constexpr const char* KEY_INGAMEADS = "InGameAds";

    // Raised by Init(); the provider prepares itself.
    static inline engine::Notification<> Initialisation;
    // Raised by ValuesFetched() after every fetch, good or bad: readers read again.
    static inline engine::Notification<> OnValueFetched;
    // Set (not added) by the provider.
    static inline std::function<void(const VTRemoteDefaults&)> SetDefaultVariables;
    static inline std::function<void(VTFetchCallback)> FetchVariables;

    static void Init() { Initialisation.Raise(); }
    static void SetDefaultValues(const VTRemoteDefaults& defaults) {
        if (SetDefaultVariables) SetDefaultVariables(defaults);
    }
    static void FetchValue(VTFetchCallback callback) {
        if (FetchVariables) FetchVariables(std::move(callback));
    }
    static void ValuesFetched() {
        if (OnValueFetched.HasHandlers()) OnValueFetched.Raise();
    }

    // The values; made (empty) on first use.
    static VTRemoteValues& GetValuesDictionary();
    // Whether the values exist yet (the provider makes them empty when it starts).
    static bool HasValuesDictionary();
    static void ClearValuesDictionary();
    // Nothing before the values exist; the value under the key otherwise. Throws
    // VTRemoteConfigKeyError for a key that is not in the values.
    static std::optional<VTRemoteValue> GetValueByKey(const std::string& key);

    // A number rounds to the nearest integer (halves to even), a boolean gives 1 or 0, a text
    // is read as an integer, none gives 0. -1 on any failure, a missing key included, with the
    // error logged.
    static int GetIntValue(const std::string& key);
    // A boolean gives 1 or 0, a text is read as a number, none gives 0; -1 on failure.
    static double GetDoubleValue(const std::string& key);
    // A text reads "True" or "False" in any letter case, a number is true when not 0, none
    // gives false; false on failure.
    static bool GetBooleanValue(const std::string& key);
    // The value's text; throws VTRemoteConfigKeyError for a missing key.
    static std::string GetStringValue(const std::string& key);

    // Puts a value in place as a fetch would (tools and tests).
    static void SetIntValue(const std::string& key, int value) {
        GetValuesDictionary()[key] = static_cast<double>(value);
    }
};

// The text of a value as the getters read it: numbers in their shortest form ("45", "2.5"),
// booleans "True" or "False", none empty.
std::string RemoteValueText(const VTRemoteValue& value);

}  // namespace vc::game

#pragma once
#include <map>
#include <string>

#include "platform/engine/Notification.h"

namespace vc::game {

// The remote configuration facade: values by key, and a notification once remote values
// have been fetched. The fetching module registers the values it holds.
class VTRemoteConfig {
public:
    static inline engine::Notification<> OnValueFetched;

    // 0 for a key nobody has registered.
    static int GetIntValue(const std::string& key) {
        auto it = IntValues().find(key);
        return it != IntValues().end() ? it->second : 0;
    }
    static void SetIntValue(const std::string& key, int value) { IntValues()[key] = value; }

private:
    static std::map<std::string, int>& IntValues() {
        static std::map<std::string, int> values;
        return values;
    }
};

}  // namespace vc::game

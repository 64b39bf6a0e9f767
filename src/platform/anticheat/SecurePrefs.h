#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/AppPrefs.h"

namespace vc::anticheat {

// The encrypted mode of the process-wide preference store: the game's own keys.
class SecurePrefs {
public:
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return Encrypted().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Encrypted().SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Encrypted().GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Encrypted().SetFloat(key, value); }
    static bool GetBool(std::string_view key, bool defaultValue = false) {
        return Encrypted().GetBool(key, defaultValue);
    }
    static void SetBool(std::string_view key, bool value) { Encrypted().SetBool(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Encrypted().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Encrypted().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Encrypted().HasKey(key); }
    static void DeleteKey(std::string_view key) { Encrypted().DeleteKey(key); }
    // Erases the whole store, plain keys included.
    static void DeleteAll() { Encrypted().DeleteAll(); }
    // Everything written until its Commit (keys of both modes, staged files) is saved as one.
    static engine::PrefTransaction BeginTransaction() { return engine::AppPrefs::Store().BeginTransaction(); }

private:
    static engine::EncryptedPreferences& Encrypted() { return engine::AppPrefs::Store().Encrypted(); }
};

}  // namespace vc::anticheat

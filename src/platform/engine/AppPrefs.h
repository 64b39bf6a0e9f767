#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/PreferenceStore.h"

namespace vc::engine {

// The process-wide preference store, opened in the data folder on first use, and its
// plain mode as a static facade (the clock's and the SDK layer's keys).
class AppPrefs {
public:
    static PreferenceStore& Store();
    // Opens the store in another folder (the --data-dir of a run, a test's folder).
    static void OpenAt(const std::filesystem::path& dataFolder);
    // Closes the store; the next use opens it again.
    static void Close();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return Store().Plain().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Store().Plain().SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().Plain().GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Store().Plain().SetFloat(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().Plain().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Store().Plain().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().Plain().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().Plain().DeleteKey(key); }
};

}  // namespace vc::engine

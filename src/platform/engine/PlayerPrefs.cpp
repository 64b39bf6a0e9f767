/*
 * Holds one shared preference store, made on first use in the persistent data folder unless OpenAt
 * chose a folder before. Close and OpenAt destroy the current store, so references taken from
 * Store end there.
 */
#include "platform/engine/PlayerPrefs.h"

#include <memory>

#include "platform/engine/Application.h"

namespace vc::engine {
namespace {
std::unique_ptr<PreferenceStore>& Shared() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

PreferenceStore& PlayerPrefs::Store() {
    auto& store = Shared();
    if (!store) store = std::make_unique<PreferenceStore>(Application::persistentDataPath());
    return *store;
}

void PlayerPrefs::OpenAt(const std::filesystem::path& dataFolder) {
    Shared() = std::make_unique<PreferenceStore>(dataFolder);
}

void PlayerPrefs::Close() { Shared().reset(); }

}  // namespace vc::engine

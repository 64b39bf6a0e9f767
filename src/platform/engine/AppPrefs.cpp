#include "platform/engine/AppPrefs.h"

#include <memory>

#include "platform/engine/Application.h"

namespace vc::engine {
namespace {
std::unique_ptr<PreferenceStore>& Shared() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

PreferenceStore& AppPrefs::Store() {
    auto& store = Shared();
    if (!store) store = std::make_unique<PreferenceStore>(Application::persistentDataPath());
    return *store;
}

void AppPrefs::OpenAt(const std::filesystem::path& dataFolder) {
    // The store in use closes first: its last writes reach the file before anything reads it.
    Shared().reset();
    Shared() = std::make_unique<PreferenceStore>(dataFolder);
}

void AppPrefs::Close() { Shared().reset(); }

}  // namespace vc::engine

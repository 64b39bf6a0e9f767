#pragma once
#include <optional>
#include <string>

#include "game/sdk/VTResources.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/Log.h"

namespace vc::game {

// A read-only settings object of the SDK layer, read from its resource on first use and kept
// for the run. T names its resource (`static constexpr const char* kResourcePath`), says whether
// a missing one means the defaults (`static constexpr bool kMissingGivesDefaults`) and reads
// itself (`static T Read(const content::ContentNode& root)`, throwing content::ContentError).
// A resource that is missing (when it must exist) or broken costs one error line naming the
// file and the field; the defaults of T are used and LoadError() says why, so a module can
// run without its provider.
template <class T>
class VTSettingsObject {
public:
    static const T& Get() {
        if (!loaded_) Load();
        return *loaded_;
    }
    // Empty when the resource was read (or, where allowed, was missing).
    static const std::string& LoadError() {
        Get();
        return error_;
    }
    // The next Get() reads the resource again (tests, and a content folder set late).
    static void Forget() {
        loaded_.reset();
        error_.clear();
    }

private:
    static void Load() {
        error_.clear();
        try {
            if (T::kMissingGivesDefaults && !VTResources::Exists(T::kResourcePath)) {
                loaded_ = T{};
                return;
            }
            loaded_ = T::Read(VTResources::Load(T::kResourcePath)->Root());
        } catch (const content::ContentError& error) {
            error_ = error.what();
            engine::Log::Error(std::string("The SDK settings \"") + T::kResourcePath + "\" cannot be used: " + error_);
            loaded_ = T{};
        }
    }

    static inline std::optional<T> loaded_;
    static inline std::string error_;
};

}  // namespace vc::game

#pragma once
#include <string>
#include <vector>

#include "game/sdk/VTDebugSettings.h"
#include "game/sdk/VTModuleLog.h"
#include "game/sdk/VTSingleton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// The common base of the SDK modules: one per type for the run, kept across scene loads, with
// its version, name and log colour. A module subscribes to its area's facade in
// InitializeCallbacks(); the subscriptions end with the module.
template <class T>
class VTModuleTemplate : public VTSingleton<T> {
public:
    virtual std::string ModuleVersion() const = 0;
    virtual std::string ModuleName() const = 0;
    // The colour of the module's area in the debug settings.
    virtual std::uint32_t LogColor() const { return VTDebugSettings::Get().ColorOf(LogArea()); }
    virtual void InitializeCallbacks() {}
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void Initialize() {}

    void Log(const std::string& message) const { WriteModuleLine(ModuleName(), LogColor(), message); }
    void LogError(const std::string& message) const { WriteModuleError(ModuleName(), message); }
    void LogWarning(const std::string& message) const { WriteModuleWarning(ModuleName(), message); }
    std::string FormatLog(const std::string& message) const { return FormatModuleLog(ModuleName(), message); }

    // The second copy of a module (the first scene entered again) removes its own object and
    // subscribes to nothing.
    void Awake() final {
        Log("Version : " + ModuleVersion());
        engine::Engine& engine = engine::Engine::Current();
        if (engine.Scenes().template FindObjectsOfType<T>(true).size() > 1) {
            Log("Module already initialized");
            duplicate_ = true;
            engine::Object::DestroyImmediate(&this->gameObject());
            return;
        }
        engine.Scenes().DontDestroyOnLoad(&this->gameObject());
        InitializeCallbacks();
        OnAwake();
    }
    void Start() final {
        if (!duplicate_) OnStart();
    }

    // Whether this copy found another one at its creation (and removed itself).
    bool IsDuplicate() const { return duplicate_; }

protected:
    // The area whose colour the module's lines take.
    virtual VTLogArea LogArea() const = 0;

    // Subscriptions to the facades, ended when the module goes.
    std::vector<engine::ScopedSubscription> callbacks;

private:
    bool duplicate_ = false;
};

}  // namespace vc::game

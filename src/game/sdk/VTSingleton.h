#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"

namespace vc::game {

// One component of type T for the whole process, found in the loaded scenes or made on the spot
// and kept across scene loads. The lock keeps two threads from making two.
template <class T>
class VTSingleton : public engine::Component {
public:
    // Null only when no engine runs.
    static T* Instance() {
        const std::lock_guard lock(_lock);
        if (_instance != nullptr) return _instance.Get();
        engine::Engine* engine = engine::Engine::TryCurrent();
        if (engine == nullptr) return nullptr;
        const std::vector<T*> found = engine->Scenes().template FindObjectsOfType<T>(true);
        if (!found.empty()) _instance = found.front();
        if (found.size() > 1) {
            engine::Log::Error(
                "[VTSingleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning "
                "the scene might fix it.");
        } else if (found.empty()) {
            const std::string name = "~" + engine::FullTypeName(typeid(T));
            engine::GameObject* holder = engine::GameObject::Create(name);
            _instance = holder->AddComponent<T>();
            engine->Scenes().DontDestroyOnLoad(holder);
            engine::Log::Info("[VTSingleton] An instance of " + engine::FullTypeName(typeid(T)) +
                              " is needed in the scene, so '" + name + "' was created with DontDestroyOnLoad.");
        } else {
            engine::Log::Info("[VTSingleton] Using instance already created: " + _instance->gameObject().name);
        }
        return _instance.Get();
    }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
};

}  // namespace vc::game

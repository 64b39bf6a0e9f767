#pragma once
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"

namespace vc::game {

// Base of every manager of the game scene: one instance per type, found by type, created
// on the spot (with a warning) when missing. Init runs once per type for the whole process,
// even when a scene reload brings a new instance.
template <class T>
class MonoSingleton : public engine::Component {
public:
    static T* instance() {
        if (m_Instance == nullptr) m_Instance = FindInScene();
        if (m_Instance == nullptr) {
            const std::string typeName = engine::TypeNameOf<T>();
            engine::Log::Warning("No instance of " + typeName + ", a temporary one is created.");
            isTemporaryInstance_ = true;
            if (engine::Engine::TryCurrent() != nullptr) {
                engine::GameObject* holder = engine::GameObject::Create("Temp Instance of " + typeName);
                m_Instance = holder->AddComponent<T>();
            }
            if (m_Instance == nullptr) {
                engine::Log::Error("Problem during the creation of " + typeName);
                return nullptr;
            }
        }
        if (!_isInitialized) {
            _isInitialized = true;
            m_Instance->Init();
        }
        return m_Instance.Get();
    }

    // The instance if one exists, never creating one: for optional collaborators.
    static T* Existing() {
        if (m_Instance == nullptr) m_Instance = FindInScene();
        T* found = m_Instance.Get();
        if (found != nullptr && !_isInitialized) {
            _isInitialized = true;
            found->Init();
        }
        return found;
    }

    static bool isTemporaryInstance() { return isTemporaryInstance_; }
    // Whether Init has run for this type in this process.
    static bool isInitialized() { return _isInitialized; }

    // Managers set persistOnSceneLoad = false here before calling the base version.
    virtual void Init() {}

protected:
    static inline bool persistOnSceneLoad = true;

    // Registration happens here; managers put their own creation work in OnAwake.
    void Awake() final {
        T* self = static_cast<T*>(this);
        if (m_Instance == nullptr) {
            m_Instance = self;
        } else if (m_Instance.Get() != self) {
            engine::Log::Error("Another instance of " + engine::TypeNameOf<T>() +
                               " is already exist! Destroying self...");
            engine::Object::DestroyImmediate(this);
            return;
        }
        if (!_isInitialized) {
            _isInitialized = true;
            m_Instance->Init();
            if (persistOnSceneLoad) engine::Engine::Current().Scenes().DontDestroyOnLoad(&gameObject());
        }
        OnAwake();
    }

    virtual void OnAwake() {}

    void OnApplicationQuit() override { m_Instance = nullptr; }

private:
    static T* FindInScene() {
        engine::Engine* engine = engine::Engine::TryCurrent();
        return engine != nullptr ? engine->Scenes().template FindObjectOfType<T>() : nullptr;
    }

    static inline engine::Ref<T> m_Instance;
    static inline bool isTemporaryInstance_ = false;
    static inline bool _isInitialized = false;
};

}  // namespace vc::game

#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace vc::engine {

class GameObject;

// Progress of a scene load that completes over frames.
struct AsyncOperation {
    int buildIndex = -1;
    float progress = 0.0f;
    bool isDone = false;
};

// Scenes by build index. A scene is a function that builds its objects; loading one
// replaces the active scene, keeping only objects marked to survive scene loads.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void Register(int buildIndex, std::string name, Builder build);
    int SceneCountInBuildSettings() const { return static_cast<int>(definitions_.size()); }

    // The load finishes over the next frames; returns null (and logs) for an unknown index.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads at once; false for an unknown index.
    bool LoadScene(int buildIndex);

    Scene* ActiveScene() const { return active_.get(); }
    Scene& PersistentScene() { return *persistent_; }
    std::vector<Scene*> LoadedScenes() const;
    bool IsLoading() const { return !pending_.empty(); }

    // Moves the object's root, with all its children, into the scene that loads never unload.
    void DontDestroyOnLoad(GameObject* object);

    // Every live object of the loaded scenes, persistent ones first.
    void CollectObjects(std::vector<GameObject*>& out) const;
    // The live objects with a per-frame component, persistent ones first.
    void CollectTicking(std::vector<GameObject*>& out) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        std::vector<GameObject*> objects;
        CollectObjects(objects);
        for (GameObject* object : objects) {
            if (!includeInactive && !object->ActiveInHierarchy()) continue;
            if (T* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<GameObject*> objects;
        CollectObjects(objects);
        std::vector<T*> found;
        for (GameObject* object : objects) {
            if (!includeInactive && !object->ActiveInHierarchy()) continue;
            for (T* component : object->GetComponents<T>()) found.push_back(component);
        }
        return found;
    }

    // Called by the engine at the start of each frame: advances pending loads.
    void AdvanceLoads();
    bool IsBuildingScene() const { return building_; }
    // Called by the engine at the end of each frame.
    void ReleaseRetiredScenes() { retired_.clear(); }
    // Destroys every scene (engine shutdown).
    void UnloadAll();

private:
    struct Definition {
        std::string name;
        Builder build;
    };
    const Definition* Find(int buildIndex) const;
    void SwitchTo(int buildIndex);

    std::vector<std::pair<int, Definition>> definitions_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    // Unloaded scenes are kept until the end of the frame so pointers taken during it stay valid.
    std::vector<std::unique_ptr<Scene>> retired_;
    std::deque<std::shared_ptr<AsyncOperation>> pending_;
    int framesIntoLoad_ = 0;
    bool building_ = false;
};

}  // namespace vc::engine

#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vc::engine {

class GameObject;

// A loaded scene: the game objects it owns, in creation order.
class Scene {
public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return buildIndex_; }
    const std::string& Name() const { return name_; }

    std::vector<GameObject*> GetRootGameObjects() const;
    // Every object of the scene, children included, destroyed ones left out.
    std::vector<GameObject*> GetAllGameObjects() const;
    // Live objects (destroyed ones wait in the list for the next compaction, unseen).
    int ObjectCount() const { return static_cast<int>(objects_.size()) - destroyedHeld_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;

    GameObject* Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void AppendLive(std::vector<GameObject*>& out) const;
    // The live objects with a per-frame component, in creation order.
    void AppendTicking(std::vector<GameObject*>& out) const;
    void AddTicking(GameObject* object);
    void DestroyAllNow();
    void NoteObjectDestroyed() { ++destroyedHeld_; }
    void SweepDestroyed();

    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Sorted by instance id, which follows creation order.
    std::vector<GameObject*> ticking_;
    // Destroyed objects still in objects_; every walk over the list skips them.
    int destroyedHeld_ = 0;
};

}  // namespace vc::engine

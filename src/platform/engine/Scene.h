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
    // Live objects: neither the holes of freed ones nor the destroyed ones waiting to be freed.
    int ObjectCount() const { return static_cast<int>(objects_.size()) - holes_ - static_cast<int>(dead_.size()); }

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
    void DropTicking(GameObject* object);
    void DestroyAllNow();
    // The object is freed at the next sweep.
    void NoteObjectDestroyed(GameObject* object) { dead_.push_back(object); }
    void SweepDestroyed();

    int buildIndex_;
    std::string name_;
    // In creation order; a freed or released object leaves a null until the next compaction.
    std::vector<std::unique_ptr<GameObject>> objects_;
    int holes_ = 0;
    // Destroyed since the last sweep, still in objects_.
    std::vector<GameObject*> dead_;
    // Sorted by instance id, which follows creation order.
    std::vector<GameObject*> ticking_;
};

}  // namespace vc::engine

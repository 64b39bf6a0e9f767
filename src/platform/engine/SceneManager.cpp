/*
 * Keeps a table of scene builders and two live scenes: the active one, which each load replaces,
 * and a persistent one, which loads leave alone. LoadScene switches at once, while LoadSceneAsync
 * queues an operation that AdvanceLoads carries out over later calls; both end in SwitchTo. The
 * replaced scene moves to the retired list and is freed when that list is cleared.
 */
#include "platform/engine/SceneManager.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace vc::engine {
namespace {
// Frames an asynchronous load takes: one to report progress, one to switch.
constexpr int kAsyncLoadFrames = 2;
}  // namespace

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>(-1, "DontDestroyOnLoad")), active_(std::make_unique<Scene>(-1, "Untitled")) {}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
    if (active_) active_->DestroyAllNow();
    if (persistent_) persistent_->DestroyAllNow();
    retired_.clear();
}

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
    // Registering an index again replaces its name and builder, so an index has one entry at most.
    for (auto& [index, definition] : definitions_) {
        if (index == buildIndex) {
            definition = Definition{std::move(name), std::move(build)};
            return;
        }
    }
    definitions_.emplace_back(buildIndex, Definition{std::move(name), std::move(build)});
}

const SceneManager::Definition* SceneManager::Find(int buildIndex) const {
    for (const auto& [index, definition] : definitions_) {
        if (index == buildIndex) return &definition;
    }
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (Find(buildIndex) == nullptr) {
        Log::Error(fmt::format("Scene with build index {} couldn't be loaded: it is not in the build", buildIndex));
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->buildIndex = buildIndex;
    // The counter belongs to the load at the front of the queue, so a load queued behind another
    // must not restart it.
    if (pending_.empty()) framesIntoLoad_ = 0;
    pending_.push_back(operation);
    return operation;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (Find(buildIndex) == nullptr) {
        Log::Error(fmt::format("Scene with build index {} couldn't be loaded: it is not in the build", buildIndex));
        return false;
    }
    // Queued asynchronous loads are left in place and will still replace this scene when their
    // turn comes.
    SwitchTo(buildIndex);
    return true;
}

void SceneManager::AdvanceLoads() {
    if (pending_.empty()) return;
    ++framesIntoLoad_;
    // This copy keeps the operation alive after it leaves the queue, even if the caller dropped
    // its own pointer.
    std::shared_ptr<AsyncOperation> operation = pending_.front();
    if (framesIntoLoad_ < kAsyncLoadFrames) {
        // With two frames per load, the first call reports 0.9 * 1 / 2 = 0.45 and the second
        // switches. Loads run one after another, so two queued together take four calls.
        operation->progress = 0.9f * static_cast<float>(framesIntoLoad_) / static_cast<float>(kAsyncLoadFrames);
        return;
    }
    pending_.pop_front();
    framesIntoLoad_ = 0;
    SwitchTo(operation->buildIndex);
    operation->progress = 1.0f;
    // Set after the switch, so code that sees it true finds the new scene already built and woken.
    operation->isDone = true;
}

void SceneManager::SwitchTo(int buildIndex) {
    // Both callers have already checked that the index is registered, so the result is used
    // without a null test.
    const Definition* definition = Find(buildIndex);
    // Everything of the old scene is destroyed before the new one wakes, as a real load would.
    active_->DestroyAllNow();
    retired_.push_back(std::move(active_));
    active_ = std::make_unique<Scene>(buildIndex, definition->name);

    // Objects are all built before any of them wakes, so Awake can find its neighbours.
    building_ = true;
    definition->build(*active_);
    building_ = false;
    // The loop runs over a copy of the list, so objects spawned during waking do not disturb it.
    for (GameObject* object : active_->GetAllGameObjects()) object->WakeComponents();
}

std::vector<Scene*> SceneManager::LoadedScenes() const { return {persistent_.get(), active_.get()}; }

void SceneManager::CollectObjects(std::vector<GameObject*>& out) const {
    persistent_->AppendLive(out);
    active_->AppendLive(out);
}

void SceneManager::CollectTicking(std::vector<GameObject*>& out) const {
    persistent_->AppendTicking(out);
    active_->AppendTicking(out);
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || object->IsDestroyed()) return;
    Transform* root = &object->transform();
    while (root->Parent() != nullptr) root = root->Parent();
    GameObject& rootObject = root->gameObject();
    Scene* from = rootObject.GetScene();
    if (from == persistent_.get() || from == nullptr) return;
    // Move the root and its whole subtree, keeping their order.
    std::vector<GameObject*> subtree;
    // Collected before anything moves, because Release empties slots in the source scene.
    for (GameObject* candidate : from->GetAllGameObjects()) {
        if (candidate->transform().IsChildOf(*root)) subtree.push_back(candidate);
    }
    // Release gives up ownership and Adopt takes it, assigning a new index at the end of the
    // persistent list.
    for (GameObject* member : subtree) persistent_->Adopt(from->Release(member));
}

}  // namespace vc::engine

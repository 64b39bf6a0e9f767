#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/LayerMask.h"
#include "platform/engine/Object.h"
#include "platform/engine/PhysicsShape.h"

namespace vc::engine {

class Collider;

// The colliders of the running engine filed in a uniform grid by their world boxes, and the
// physics step that reports every collider staying inside a trigger. A step costs the moving
// colliders plus what lies in the cells around each trigger, not the size of the city. Two
// still colliders never meet: a static trigger hears only of moving colliders inside it.
//
// Static triggers that look for contacts are also filed in a grid of their own, which the
// moving colliders query: a city of still chunks (triggers that only wait to be met) never
// enters it, so a step with nothing moving costs nothing, and the many small movers of play
// look through an empty grid. Whether a static trigger looks for contacts is asked when it
// is filed (it joins, turns static, or is marked moved).
class PhysicsWorld : public std::enable_shared_from_this<PhysicsWorld> {
public:
    // Counters since the world was made (or ResetStats); tests and benchmarks read them.
    struct Stats {
        std::int64_t steps = 0;
        // Moving colliders looked at by the steps (one per collider and step).
        std::int64_t movingChecks = 0;
        std::int64_t movingRehashes = 0;
        std::int64_t staticRehashes = 0;
        // Colliders put into the grid when they joined.
        std::int64_t inserts = 0;
        // Pairs given the exact overlap test.
        std::int64_t pairTests = 0;
        std::int64_t contactsReported = 0;
    };

    static constexpr float kDefaultCellSize = 16.0f;

    explicit PhysicsWorld(float cellSize = kDefaultCellSize);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, made on first use and stepped after each fixed step.
    // Aborts with a logged error when no engine runs.
    static PhysicsWorld& Current();
    // Null when no engine runs.
    static std::shared_ptr<PhysicsWorld> CurrentShared();

    float CellSize() const { return cellSize_; }
    // Files every collider again under the new size; a size that is not a positive finite
    // number is refused with an error and changes nothing.
    bool SetCellSize(float cellSize);

    // Brings moved colliders up to date, then reports trigger contacts to the triggers' objects.
    void Step();

    // Colliders in play that overlap the sphere, on a layer in the mask. The pointers stay
    // valid until the end of the frame.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                         bool includeTriggers = true);
    std::vector<Collider*> OverlapShape(const PhysicsShape& shape, LayerMask layerMask, bool includeTriggers = true);

    int ColliderCount() const { return static_cast<int>(entries_.size() - freeSlots_.size()); }
    int MovingCount() const { return static_cast<int>(moving_.size()); }
    const Stats& GetStats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

    // Called by colliders as they join, leave or change.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ChangeStatic(Collider& collider);
    void MarkMoved(Collider& collider);

private:
    struct CellRange {
        glm::ivec3 lo{0};
        glm::ivec3 hi{-1};
        bool valid = false;
        friend bool operator==(const CellRange&, const CellRange&) = default;
    };
    struct Entry {
        Collider* collider = nullptr;
        // A moving collider's shape as of the last sync, so each step asks for it once.
        PhysicsShape shape;
        CellRange cells;
        // Filed in the list every query reads, because it spans too many cells.
        bool oversized = false;
        bool isStatic = false;
        bool pendingRehash = false;
        // Filed, under `cells`, in the grid of static triggers that look for contacts.
        bool inReportingGrid = false;
        int movingIndex = -1;
        int staticTriggerIndex = -1;
        std::uint32_t stamp = 0;
    };

    CellRange RangeOf(const Bounds& bounds) const;
    // The cached shape of a moving collider, a fresh one of a static collider.
    PhysicsShape ShapeOf(int slot) const;
    void Insert(int slot);
    void Remove(int slot);
    void Rehash(int slot);
    void AddToList(std::vector<int>& list, int& index, int slot);
    void RemoveFromList(std::vector<int>& list, int& index);
    void UpdateStaticTrigger(int slot);
    void FileReporting(int slot);
    void UnfileReporting(int slot);
    void SyncMoved();
    // Slots filed in the cells the bounds touch (each once).
    void Gather(const Bounds& bounds, std::vector<int>& out);
    // The static triggers filed in the cells of some moving collider, appended to triggers_.
    void GatherStaticTriggersNearMoving();
    void ReportContacts(Collider& trigger, bool movingOnly);

    float cellSize_;
    float inverseCellSize_;
    std::vector<Entry> entries_;
    std::vector<int> freeSlots_;
    std::vector<int> moving_;
    std::vector<int> staticTriggers_;
    std::vector<int> pendingStatic_;
    std::vector<int> oversized_;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
    // Static triggers that look for contacts, by cell; the oversized ones in a list of their own.
    std::unordered_map<std::uint64_t, std::vector<int>> reportingCells_;
    std::vector<int> reportingOversized_;
    int reportingCount_ = 0;
    std::uint32_t stamp_ = 0;
    Stats stats_;
    // Reused between steps so a step allocates nothing in the common case.
    std::vector<int> gathered_;
    std::vector<Ref<Collider>> triggers_;
    std::vector<int> nearStatic_;
    std::vector<Ref<Collider>> contacts_;
};

}  // namespace vc::engine

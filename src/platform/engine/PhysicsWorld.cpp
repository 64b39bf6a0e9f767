/*
 * Files colliders by slot in a hash grid of cubic cells and, at each step, calls OnTriggerStay on
 * the components of triggers that overlap something. Register gives a collider its slot in
 * entries_, and the grids and lists hold slot numbers rather than pointers. Changes to still
 * colliders are queued by MarkMoved and applied by SyncMoved, which also re-examines the moving
 * ones; steps and overlap queries both run it before they read the grid. Gather then collects
 * candidates by cell, and ShapesOverlap decides.
 */
#include "platform/engine/PhysicsWorld.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics.h"

namespace vc::engine {
namespace {
// A collider spanning more cells than this is kept in one list every query reads, so a huge
// ground box cannot fill the grid.
constexpr std::int64_t kMaxCellsPerEntry = 512;
// Cell coordinates are packed 21 bits per axis.
constexpr int kCellLimit = (1 << 20) - 1;

// Weak, because the engine's hook owns the world: once that hook is gone, lock() gives null and
// CurrentShared makes a new world.
std::weak_ptr<PhysicsWorld> currentWorld;
// Compared with the running engine and never dereferenced, so a world made for one engine is not
// handed out under another.
const Engine* currentOwner = nullptr;

// Shifts each coordinate by 2^20 so that it is positive: -1048575 packs to 1, 0 to 1048576 and
// 1048575 to 2097151, the largest 21-bit number. RangeOf clamps to these limits, so two different
// cells never share a key.
std::uint64_t CellKey(int x, int y, int z) {
    const auto pack = [](int v) { return static_cast<std::uint64_t>(v + kCellLimit + 1) & 0x1FFFFFu; };
    return pack(x) | (pack(y) << 21) | (pack(z) << 42);
}

// The widening to 64 bits comes before the multiplication. With coordinates clamped by RangeOf, an
// axis spans at most 2^21 - 1 cells, and the cube of that still lies just below 2^63.
std::int64_t CellCount(const glm::ivec3& lo, const glm::ivec3& hi) {
    return static_cast<std::int64_t>(hi.x - lo.x + 1) * static_cast<std::int64_t>(hi.y - lo.y + 1) *
           static_cast<std::int64_t>(hi.z - lo.z + 1);
}

// Cell lists are short (what stands in one cell), so a swap with the last is the cheap removal.
void DropFromList(std::vector<int>& list, int slot) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == slot) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}

// Guards the float to int conversion in RangeOf, which is undefined for NaN and infinity.
bool IsFinite(const Bounds& b) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(b.min[i]) || !std::isfinite(b.max[i])) return false;
    }
    return true;
}
}  // namespace

PhysicsWorld::PhysicsWorld(float cellSize) : cellSize_(kDefaultCellSize), inverseCellSize_(1.0f / kDefaultCellSize) {
    SetCellSize(cellSize);
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::CurrentShared() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return nullptr;
    // Both tests are needed: the world must still be alive, and it must belong to the engine that
    // runs now.
    if (auto world = currentWorld.lock(); world && currentOwner == engine) return world;
    // The engine's hook list holds the world, so it lives exactly as long as its engine.
    auto world = std::make_shared<PhysicsWorld>();
    engine->AddFixedStepHook([world] { world->Step(); });
    currentWorld = world;
    currentOwner = engine;
    return world;
}

PhysicsWorld& PhysicsWorld::Current() {
    auto world = CurrentShared();
    if (!world) {
        Log::Error("No engine is running: create a vc::engine::Engine before using physics");
        std::abort();
    }
    return *world;
}

// Rehash works across a change of size because Remove walks the cell range stored in the entry,
// not one worked out from the new size. Free slots have a null collider and are passed over.
bool PhysicsWorld::SetCellSize(float cellSize) {
    if (!std::isfinite(cellSize) || cellSize <= 0.0f) {
        Log::Error(fmt::format("Physics cell size {} refused: it must be a positive number", cellSize));
        return false;
    }
    cellSize_ = cellSize;
    inverseCellSize_ = 1.0f / cellSize;
    for (int slot = 0; slot < static_cast<int>(entries_.size()); ++slot) {
        if (entries_[static_cast<std::size_t>(slot)].collider != nullptr) Rehash(slot);
    }
    return true;
}

// Gives the inclusive range of cells the bounds touch. With cells of 16, an x from -0.5 to 20
// scales to -0.03125 and 1.25 and so covers cells -1 to 1. Bounds that are not finite leave the
// range invalid, and a collider with such a range is filed in no cell.
PhysicsWorld::CellRange PhysicsWorld::RangeOf(const Bounds& bounds) const {
    CellRange range;
    if (!IsFinite(bounds)) return range;
    const auto cell = [this](float v) {
        const float c =
            std::clamp(v * inverseCellSize_, -static_cast<float>(kCellLimit), static_cast<float>(kCellLimit));
        // Rounds toward minus infinity without a call to floor.
        const int truncated = static_cast<int>(c);
        // The cast rounds toward zero, which is one too high for negative fractions: -0.03125
        // becomes 0, is greater than c, and drops to -1. An exact -1.0 stays -1.
        return static_cast<float>(truncated) > c ? truncated - 1 : truncated;
    };
    range.lo = glm::ivec3(cell(bounds.min.x), cell(bounds.min.y), cell(bounds.min.z));
    range.hi = glm::ivec3(cell(bounds.max.x), cell(bounds.max.y), cell(bounds.max.z));
    range.valid = range.lo.x <= range.hi.x && range.lo.y <= range.hi.y && range.lo.z <= range.hi.z;
    return range;
}

// A static collider's stored shape dates from its last Insert, so it is asked for anew; a moving
// one was refreshed by the last SyncMoved.
PhysicsShape PhysicsWorld::ShapeOf(int slot) const {
    const Entry& entry = entries_[static_cast<std::size_t>(slot)];
    return entry.isStatic ? entry.collider->WorldShape() : entry.shape;
}

// Expects a slot that is filed nowhere, as Remove leaves it. The cells and the oversized flag are
// stored in the entry because Remove later has to find the same places. FileReporting comes last
// since it reads both; for a collider just joining it does nothing, as staticTriggerIndex is still
// -1.
void PhysicsWorld::Insert(int slot) {
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    entry.shape = entry.collider->WorldShape();
    entry.cells = RangeOf(entry.collider->HashBounds(entry.shape));
    if (!entry.cells.valid) return;
    // A range of 8 x 8 x 8 cells makes 512 and still goes into the grid. With cells of 16, a
    // ground from 0 to 1000 on two axes covers 63 x 63 = 3969 cells even when one cell high, and
    // goes to the oversized list.
    if (CellCount(entry.cells.lo, entry.cells.hi) > kMaxCellsPerEntry) {
        entry.oversized = true;
        oversized_.push_back(slot);
        FileReporting(slot);
        return;
    }
    for (int z = entry.cells.lo.z; z <= entry.cells.hi.z; ++z) {
        for (int y = entry.cells.lo.y; y <= entry.cells.hi.y; ++y) {
            for (int x = entry.cells.lo.x; x <= entry.cells.hi.x; ++x) cells_[CellKey(x, y, z)].push_back(slot);
        }
    }
    FileReporting(slot);
}

void PhysicsWorld::Remove(int slot) {
    // Has to come first: it finds the slot's places in the reporting grid through entry.cells and
    // entry.oversized, which are reset below.
    UnfileReporting(slot);
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    const auto drop = [slot](std::vector<int>& list) { DropFromList(list, slot); };
    if (entry.oversized) {
        drop(oversized_);
        entry.oversized = false;
    } else if (entry.cells.valid) {
        for (int z = entry.cells.lo.z; z <= entry.cells.hi.z; ++z) {
            for (int y = entry.cells.lo.y; y <= entry.cells.hi.y; ++y) {
                for (int x = entry.cells.lo.x; x <= entry.cells.hi.x; ++x) {
                    const auto it = cells_.find(CellKey(x, y, z));
                    if (it == cells_.end()) continue;
                    drop(it->second);
                    // Emptied cells are erased so that cells_.size() stays the number of filled
                    // cells, which Gather weighs against the size of a query.
                    if (it->second.empty()) cells_.erase(it);
                }
            }
        }
    }
    // With an invalid range a second Remove finds nothing to do.
    entry.cells = CellRange{};
}

void PhysicsWorld::Rehash(int slot) {
    Remove(slot);
    Insert(slot);
}

// The index is the entry's own record of its position in this list, -1 when absent, so adding
// twice leaves one element.
void PhysicsWorld::AddToList(std::vector<int>& list, int& index, int slot) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(slot);
}

// Removes in constant time by moving the last element into the gap. Taking index 0 out of {4, 7,
// 9} gives {9, 7}, and entry 9 must then record position 0. The order of the list is not kept.
void PhysicsWorld::RemoveFromList(std::vector<int>& list, int& index) {
    if (index < 0) return;
    const int last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    // The moved slot keeps its position in whichever list this is.
    Entry& moved = entries_[static_cast<std::size_t>(last)];
    if (&list == &moving_) {
        moved.movingIndex = index;
    } else {
        moved.staticTriggerIndex = index;
    }
    list.pop_back();
    // Set after the moved entry's index: when the removed slot is itself the last one, both are
    // the same field and -1 has to win.
    index = -1;
}

// Joining the list comes before FileReporting, which turns away slots whose staticTriggerIndex is
// negative. Both branches may run again on an unchanged collider without effect.
void PhysicsWorld::UpdateStaticTrigger(int slot) {
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    if (entry.isStatic && entry.collider->IsTrigger()) {
        AddToList(staticTriggers_, entry.staticTriggerIndex, slot);
        FileReporting(slot);
    } else {
        UnfileReporting(slot);
        RemoveFromList(staticTriggers_, entry.staticTriggerIndex);
    }
}

// Files the slot under the same cells as the main grid, and only if it is a static trigger that
// reports contacts and has a valid range. The inReportingGrid flag keeps a second call from filing
// or counting it twice.
void PhysicsWorld::FileReporting(int slot) {
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    if (entry.inReportingGrid || entry.staticTriggerIndex < 0 || !entry.cells.valid ||
        !entry.collider->ReportsContacts()) {
        return;
    }
    entry.inReportingGrid = true;
    ++reportingCount_;
    if (entry.oversized) {
        reportingOversized_.push_back(slot);
        return;
    }
    for (int z = entry.cells.lo.z; z <= entry.cells.hi.z; ++z) {
        for (int y = entry.cells.lo.y; y <= entry.cells.hi.y; ++y) {
            for (int x = entry.cells.lo.x; x <= entry.cells.hi.x; ++x) {
                reportingCells_[CellKey(x, y, z)].push_back(slot);
            }
        }
    }
}

// Must run while entry.cells and entry.oversized still hold what FileReporting saw, otherwise
// stale slots would stay behind in reportingCells_.
void PhysicsWorld::UnfileReporting(int slot) {
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    if (!entry.inReportingGrid) return;
    entry.inReportingGrid = false;
    --reportingCount_;
    if (entry.oversized) {
        DropFromList(reportingOversized_, slot);
        return;
    }
    for (int z = entry.cells.lo.z; z <= entry.cells.hi.z; ++z) {
        for (int y = entry.cells.lo.y; y <= entry.cells.hi.y; ++y) {
            for (int x = entry.cells.lo.x; x <= entry.cells.hi.x; ++x) {
                const auto it = reportingCells_.find(CellKey(x, y, z));
                if (it == reportingCells_.end()) continue;
                DropFromList(it->second, slot);
                if (it->second.empty()) reportingCells_.erase(it);
            }
        }
    }
}

// A collider coming from another world leaves that one first, since it has room for one slot
// number and one world. Freed slots are reused, so the other entries keep their numbers and the
// lists that name them stay right.
void PhysicsWorld::Register(Collider& collider) {
    if (auto world = collider.world_.lock()) {
        if (world.get() == this) return;
        world->Unregister(collider);
    }
    int slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        entries_[static_cast<std::size_t>(slot)] = Entry{};
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    entry.collider = &collider;
    entry.isStatic = collider.IsStatic();
    collider.slot_ = slot;
    // Gives a usable pointer only when a shared_ptr owns this world, as it does for the one made
    // in CurrentShared.
    collider.world_ = weak_from_this();
    Insert(slot);
    ++stats_.inserts;
    if (!entry.isStatic) AddToList(moving_, entries_[static_cast<std::size_t>(slot)].movingIndex, slot);
    // Follows Insert because the reporting grid needs the cells that Insert worked out.
    UpdateStaticTrigger(slot);
}

// Checks that the slot really holds this collider, so a call for one that is not filed here
// changes nothing. Resetting the entry also clears pendingRehash, which makes SyncMoved pass over
// a number left in pendingStatic_.
void PhysicsWorld::Unregister(Collider& collider) {
    const int slot = collider.slot_;
    if (slot < 0 || slot >= static_cast<int>(entries_.size())) return;
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    if (entry.collider != &collider) return;
    Remove(slot);
    RemoveFromList(moving_, entries_[static_cast<std::size_t>(slot)].movingIndex);
    RemoveFromList(staticTriggers_, entries_[static_cast<std::size_t>(slot)].staticTriggerIndex);
    entries_[static_cast<std::size_t>(slot)] = Entry{};
    freeSlots_.push_back(slot);
    collider.slot_ = -1;
}

// A collider turning static is filed again at once, because SyncMoved will no longer compare its
// cells. One that starts moving keeps its old cells until the next SyncMoved checks them.
void PhysicsWorld::ChangeStatic(Collider& collider) {
    const int slot = collider.slot_;
    if (slot < 0 || entries_[static_cast<std::size_t>(slot)].collider != &collider) return;
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    entry.isStatic = collider.IsStatic();
    if (entry.isStatic) {
        RemoveFromList(moving_, entry.movingIndex);
        // Filed where it stands now, then left alone.
        Rehash(slot);
        ++stats_.staticRehashes;
    } else {
        AddToList(moving_, entry.movingIndex, slot);
    }
    UpdateStaticTrigger(slot);
}

void PhysicsWorld::MarkMoved(Collider& collider) {
    const int slot = collider.slot_;
    if (slot < 0 || entries_[static_cast<std::size_t>(slot)].collider != &collider) return;
    Entry& entry = entries_[static_cast<std::size_t>(slot)];
    // Moving colliders are compared at each sync anyway. For static ones the flag folds many marks
    // into one rehash.
    if (!entry.isStatic || entry.pendingRehash) return;
    entry.pendingRehash = true;
    pendingStatic_.push_back(slot);
}

// Rehash touches the grids and oversized lists but not moving_ or pendingStatic_, so both can be
// walked while slots are refiled.
void PhysicsWorld::SyncMoved() {
    for (const int slot : pendingStatic_) {
        Entry& entry = entries_[static_cast<std::size_t>(slot)];
        // The collider may have left (and its slot been reused) since it was marked.
        if (entry.collider == nullptr || !entry.pendingRehash) continue;
        entry.pendingRehash = false;
        Rehash(slot);
        // Asked again after the move, since the collider may have become a trigger or stopped
        // being one since it was filed.
        UpdateStaticTrigger(slot);
        ++stats_.staticRehashes;
    }
    pendingStatic_.clear();
    for (const int slot : moving_) {
        Entry& entry = entries_[static_cast<std::size_t>(slot)];
        ++stats_.movingChecks;
        entry.shape = entry.collider->WorldShape();
        // A collider that stays within its cells costs no grid work: with cells of 16, a box going
        // from 2..4 to 5..7 remains in cell 0. Its shape has still been refreshed above for the
        // exact tests.
        if (RangeOf(entry.collider->HashBounds(entry.shape)) == entry.cells) continue;
        Rehash(slot);
        ++stats_.movingRehashes;
    }
}

// Yields candidates, not hits, so callers still test shapes. A collider lying in eight cells is
// met eight times but taken once, because its entry's stamp then equals this query's. Invalid
// bounds give an empty list, without even the oversized colliders.
void PhysicsWorld::Gather(const Bounds& bounds, std::vector<int>& out) {
    out.clear();
    const CellRange range = RangeOf(bounds);
    if (!range.valid) return;
    // Stamp 0 is kept for entries no query has taken yet, which is why counting resumes at 1 after
    // a wrap.
    if (++stamp_ == 0) {
        // The stamp wrapped: old marks could read as this query's.
        for (Entry& entry : entries_) entry.stamp = 0;
        stamp_ = 1;
    }
    const auto take = [this, &out](int slot) {
        Entry& entry = entries_[static_cast<std::size_t>(slot)];
        if (entry.stamp == stamp_) return;
        entry.stamp = stamp_;
        out.push_back(slot);
    };
    // The walk over filled cells does not check them against the range, so it also takes colliders
    // far from the bounds; the callers' overlap test drops those.
    if (CellCount(range.lo, range.hi) > static_cast<std::int64_t>(cells_.size())) {
        // A query wider than the filled cells is cheaper as a walk over the filled ones.
        for (const auto& [key, list] : cells_) {
            (void)key;
            for (const int slot : list) take(slot);
        }
    } else {
        for (int z = range.lo.z; z <= range.hi.z; ++z) {
            for (int y = range.lo.y; y <= range.hi.y; ++y) {
                for (int x = range.lo.x; x <= range.hi.x; ++x) {
                    const auto it = cells_.find(CellKey(x, y, z));
                    if (it == cells_.end()) continue;
                    for (const int slot : it->second) take(slot);
                }
            }
        }
    }
    for (const int slot : oversized_) take(slot);
}

// Moving triggers are put in front and static ones behind them, so the position in the list tells
// ReportContacts whether to skip static colliders. No contact state is kept between steps: a pair
// that still overlaps is simply reported again.
void PhysicsWorld::Step() {
    ++stats_.steps;
    SyncMoved();

    // Triggers are held by reference: a report may destroy or switch off any of them.
    triggers_.clear();
    for (const int slot : moving_) {
        Collider* collider = entries_[static_cast<std::size_t>(slot)].collider;
        if (collider->IsTrigger() && collider->ReportsContacts()) triggers_.emplace_back(collider);
    }
    const std::size_t movingTriggers = triggers_.size();
    GatherStaticTriggersNearMoving();

    std::vector<Ref<Collider>> triggers;
    // The list is taken out of the member while reports run, since component code could reach this
    // world again. Its storage goes back at the end, emptied of references.
    triggers.swap(triggers_);
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        Collider* trigger = triggers[i].Get();
        if (trigger == nullptr || !trigger->InPlay() || !trigger->IsTrigger()) continue;
        // Two still colliders never meet, so a static trigger only hears of moving ones.
        ReportContacts(*trigger, i >= movingTriggers);
    }
    triggers.clear();
    triggers_.swap(triggers);
}

void PhysicsWorld::GatherStaticTriggersNearMoving() {
    // The count includes oversized triggers, so zero means both reporting containers are empty.
    if (reportingCount_ == 0 || moving_.empty()) return;
    // Walking out from the moving colliders keeps the cost with what moves, and the grid walked
    // holds only the static triggers that look for contacts, not every chunk of the city.
    nearStatic_.clear();
    for (const int slot : moving_) {
        const Entry& entry = entries_[static_cast<std::size_t>(slot)];
        if (!entry.collider->InPlay()) continue;
        const CellRange range = RangeOf(entry.shape.Enclosing());
        if (!range.valid) continue;
        if (CellCount(range.lo, range.hi) > static_cast<std::int64_t>(reportingCells_.size())) {
            for (const auto& [key, list] : reportingCells_) {
                (void)key;
                nearStatic_.insert(nearStatic_.end(), list.begin(), list.end());
            }
        } else {
            for (int z = range.lo.z; z <= range.hi.z; ++z) {
                for (int y = range.lo.y; y <= range.hi.y; ++y) {
                    for (int x = range.lo.x; x <= range.hi.x; ++x) {
                        const auto it = reportingCells_.find(CellKey(x, y, z));
                        if (it != reportingCells_.end()) {
                            nearStatic_.insert(nearStatic_.end(), it->second.begin(), it->second.end());
                        }
                    }
                }
            }
        }
        // Added once for each mover in play with a valid range; the sort and unique below remove
        // the repeats.
        nearStatic_.insert(nearStatic_.end(), reportingOversized_.begin(), reportingOversized_.end());
    }
    // Sorting also makes static triggers report in slot order instead of the hash map's order.
    std::sort(nearStatic_.begin(), nearStatic_.end());
    nearStatic_.erase(std::unique(nearStatic_.begin(), nearStatic_.end()), nearStatic_.end());
    for (const int slot : nearStatic_) triggers_.emplace_back(entries_[static_cast<std::size_t>(slot)].collider);
}

// Works in two passes: first it collects all overlapping colliders, then it calls components. The
// grid and gathered_ are therefore no longer being read when component code starts to register,
// move or destroy colliders.
void PhysicsWorld::ReportContacts(Collider& trigger, bool movingOnly) {
    // A trigger with no slot has no entry to read, so its shape comes from the collider itself.
    const PhysicsShape shape = trigger.slot_ >= 0 ? ShapeOf(trigger.slot_) : trigger.WorldShape();
    GameObject& owner = trigger.gameObject();
    // A trigger on a layer that meets nothing has nothing to look for.
    const LayerMask meets = Physics::LayersMeeting(owner.Layer());
    if (meets == LayerMask::Nothing()) return;
    Gather(shape.Enclosing(), gathered_);

    // The reused list is taken for this report: a contact may step a query that reports again.
    std::vector<Ref<Collider>> contacts;
    contacts.swap(contacts_);
    contacts.clear();
    for (const int slot : gathered_) {
        Collider* other = entries_[static_cast<std::size_t>(slot)].collider;
        // Colliders on the same object do not trigger each other.
        if (other == &trigger || &other->gameObject() == &owner) continue;
        if (movingOnly && entries_[static_cast<std::size_t>(slot)].isStatic) continue;
        if (!meets.Contains(other->gameObject().Layer()) || !other->InPlay()) continue;
        ++stats_.pairTests;
        if (ShapesOverlap(shape, ShapeOf(slot))) contacts.emplace_back(other);
    }

    Ref<Collider> self(&trigger);
    for (const Ref<Collider>& contact : contacts) {
        // An earlier report may have destroyed or switched off either side.
        if (!self || !trigger.InPlay()) break;
        Collider* other = contact.Get();
        if (other == nullptr || !other->InPlay()) continue;
        ++stats_.contactsReported;
        // The count is fixed before the loop, so components added by a report are not called for
        // this contact. The second test in the loop covers components that were removed meanwhile.
        const int count = owner.ComponentCount();
        for (int i = 0; i < count && i < owner.ComponentCount(); ++i) {
            Component* component = owner.ComponentAt(i);
            // A component without its own OnTriggerStay would do nothing with the call.
            if (!component->hearsContacts_ || component->IsDestroyed() || !component->Enabled()) continue;
            component->OnTriggerStay(*other);
            if (!self || !trigger.InPlay() || !contact || !other->InPlay()) break;
        }
    }
    contacts.clear();
    // A nested report may have left a buffer of its own in contacts_; the larger of the two is
    // kept.
    if (contacts_.capacity() < contacts.capacity()) contacts_.swap(contacts);
}

// Syncs first, so a query between two steps sees colliders where they are now. The slot list is
// local and leaves gathered_ alone. Results come in the order the grid yields them, not by
// distance.
std::vector<Collider*> PhysicsWorld::OverlapShape(const PhysicsShape& shape, LayerMask layerMask,
                                                  bool includeTriggers) {
    SyncMoved();
    std::vector<int> slots;
    Gather(shape.Enclosing(), slots);
    std::vector<Collider*> found;
    for (const int slot : slots) {
        Collider* other = entries_[static_cast<std::size_t>(slot)].collider;
        if (!other->InPlay() || !layerMask.Contains(other->gameObject().Layer())) continue;
        if (!includeTriggers && other->IsTrigger()) continue;
        if (ShapesOverlap(shape, ShapeOf(slot))) found.push_back(other);
    }
    return found;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                                   bool includeTriggers) {
    // A radius of zero is accepted. A refused call returns an empty list like one that found
    // nothing; the logged error tells them apart.
    if (!std::isfinite(radius) || radius < 0.0f || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !std::isfinite(center.z)) {
        Log::Error(
            fmt::format("OverlapSphere refused: radius {} and centre must be finite, radius not negative", radius));
        return {};
    }
    return OverlapShape(PhysicsShape::Sphere(center, radius), layerMask, includeTriggers);
}

}  // namespace vc::engine

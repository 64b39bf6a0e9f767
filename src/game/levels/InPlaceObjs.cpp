/*
 * Places a level's fixed scenery from a table keyed by level and world index. InitStaticObjects
 * finds the matching entry, switches off the holders of other levels, and fills the level's own
 * holder with copies of prefabs, group by group, either at listed positions or over a grid. The
 * list of holders is the shared state: HolderFor looks up or adds to it, and AllOff switches off
 * what it lists.
 */
#include "game/levels/InPlaceObjs.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"

namespace vc::game {

namespace {

// Picks one of the group's templates at random. The group must have at least one, which
// InitStaticObjects ensures by skipping groups without templates.
const engine::Prefab& DrawTemplate(const InPlaceObject& group) {
    return group.objs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(group.objs.size())))];
}

}  // namespace

void InPlaceObjs::Start() { holders = {}; }

void InPlaceObjs::InitStaticObjects(int levelIndex, int worldIndex) {
    currentIndex = worldIndex;
    const auto entry = std::find_if(inPlaceObjects.begin(), inPlaceObjects.end(), [&](const LevelBasedInPlaceObjs& e) {
        return e.levelIndex == levelIndex && e.worldIndex == worldIndex;
    });
    // Without an entry for this level and world, the holders and their objects stay as they are;
    // only currentIndex has changed.
    if (entry == inPlaceObjects.end()) return;

    for (Holders& other : holders) {
        if (other.id == levelIndex) continue;
        if (engine::GameObject* object = other.obj.Get()) object->SetActive(false);
    }

    // The copies are placed in the holder's local space, so its position and rotation move the
    // whole set together.
    engine::GameObject* holder = HolderFor(levelIndex);
    holder->transform().localPosition = entry->holderPosition;
    holder->transform().localEulerAngles = entry->holderRotation;

    for (const InPlaceObject& group : entry->inPlaceObjects) {
        if (group.objs.empty()) {
            engine::Log::Error(
                fmt::format("A group of placed objects of level {} in world {} has no templates; it is "
                            "left out",
                            levelIndex, worldIndex));
            continue;
        }
        if (group.isGrid) {
            PlaceGrid(group, holder->transform(), levelIndex);
        } else {
            PlaceList(group, holder->transform(), levelIndex);
        }
    }
}

engine::GameObject* InPlaceObjs::HolderFor(int levelIndex) {
    // A holder whose object has gone (destroyed by other code) counts as none: one holder per level.
    std::erase_if(holders, [&](const Holders& h) { return h.id == levelIndex && h.obj == nullptr; });
    for (const Holders& h : holders) {
        if (h.id == levelIndex) return h.obj.Get();
    }
    engine::GameObject* created =
        engine::GameObject::Create(fmt::format("InPlaceObjects_Level_{0}", levelIndex), &transform());
    holders.push_back(Holders{levelIndex, created});
    return created;
}

// Places one copy per position, drawing a template anew for each. With three positions and two
// rotations, the third copy gets a zero rotation.
void InPlaceObjs::PlaceList(const InPlaceObject& group, engine::Transform& holder, int levelIndex) const {
    if (group.rotation.size() < group.positions.size()) {
        engine::Log::Warning(
            fmt::format("Placed objects of level {} have {} positions but {} rotations; the rest "
                        "stand unturned",
                        levelIndex, group.positions.size(), group.rotation.size()));
    }
    for (size_t p = 0; p < group.positions.size(); ++p) {
        const engine::Prefab& prefab = DrawTemplate(group);
        engine::GameObject* copy = engine::Instantiate(prefab, &holder);
        if (copy == nullptr) continue;
        copy->transform().localPosition = group.positions[p];
        copy->transform().localEulerAngles = p < group.rotation.size() ? group.rotation[p] : glm::vec3(0.0f);
    }
}

// Fills gridXSize by gridZSize cells, starting from the first position; further positions are not
// read. A size of zero or less places nothing.
void InPlaceObjs::PlaceGrid(const InPlaceObject& group, engine::Transform& holder, int levelIndex) const {
    if (group.positions.empty()) {
        engine::Log::Error(
            fmt::format("A grid of placed objects of level {} has no corner position; it is left out", levelIndex));
        return;
    }
    const glm::vec3 corner = group.positions.front();
    for (int i = 0; i < group.gridXSize; ++i) {
        // Drawn once per value of i, so copies sharing an x offset share a template.
        const engine::Prefab& rowTemplate = DrawTemplate(group);
        for (int j = 0; j < group.gridZSize; ++j) {
            // With randomSeed set, a cell stays empty when its draw falls below kEmptyCellDraws.
            if (group.randomSeed && engine::Random::Range(0, kCellDrawCount) < kEmptyCellDraws) continue;
            engine::GameObject* copy = engine::Instantiate(rowTemplate, &holder);
            if (copy == nullptr) continue;
            // With a spacing of 2, cell i = 3, j = 1 stands at the corner plus (6, 0, 2).
            copy->transform().localPosition = corner + glm::vec3(group.gridSpacing * static_cast<float>(i), 0.0f,
                                                                 group.gridSpacing * static_cast<float>(j));
            const int turn = group.randomSeed ? engine::Random::Range(kMinTurnDegrees, kMaxTurnDegreesExclusive) : 0;
            copy->transform().localEulerAngles = glm::vec3(0.0f, static_cast<float>(turn), 0.0f);
        }
    }
}

// The holders stay in the list, so HolderFor can still find them afterwards.
void InPlaceObjs::AllOff() {
    for (Holders& holder : holders) {
        if (engine::GameObject* object = holder.obj.Get()) object->SetActive(false);
    }
}

}  // namespace vc::game

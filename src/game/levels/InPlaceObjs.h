#pragma once
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/levels/LevelConfigs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace vc::game {

// The holder object of one level's placed objects.
struct Holders {
    // The level number.
    int id = 0;
    engine::Ref<engine::GameObject> obj;
};

// Builds the objects that stand in the city during a level from the level's lists and grids,
// each level under a holder of its own, and hides them when the level is left.
class InPlaceObjs final : public MonoSingleton<InPlaceObjs> {
public:
    // Grid cells left empty when randomSeed is set: the draws below this of 0..4.
    static constexpr int kEmptyCellDraws = 2;
    static constexpr int kCellDrawCount = 5;
    // Random turns of grid objects, in whole degrees: min included, max excluded.
    static constexpr int kMinTurnDegrees = -364;
    static constexpr int kMaxTurnDegreesExclusive = 364;

    std::vector<LevelBasedInPlaceObjs> inPlaceObjects;
    std::vector<Holders> holders;
    int currentIndex = 0;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void Start() override;

    void InitStaticObjects(int levelIndex, int worldIndex);
    void AllOff();

private:
    engine::GameObject* HolderFor(int levelIndex);
    void PlaceList(const InPlaceObject& group, engine::Transform& holder, int levelIndex) const;
    void PlaceGrid(const InPlaceObject& group, engine::Transform& holder, int levelIndex) const;
};

}  // namespace vc::game

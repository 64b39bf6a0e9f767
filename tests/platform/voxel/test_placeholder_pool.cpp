// The placeholder pool: initial load, take, give back, re-use and its cap; renderer toggling.
#include <gtest/gtest.h>

#include "VoxelTestWorld.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/voxel/VoxelPlaceholder.h"
#include "platform/voxel/VoxelPlaceholderPool.h"

namespace vc::voxel::test {
namespace {

using Renderer = engine::MeshRenderer;

// Each test gets its own pool that loads three placeholders at first and may hold five. The tests
// leave cap at its default, which the null from the sixth Take shows to be on, except where one
// switches it off.
class PlaceholderPoolTest : public VoxelWorldTest {
protected:
    void SetUp() override {
        VoxelWorldTest::SetUp();
        pool.initialLoad = 3;
        pool.maximum = 5;
        // The template gives each placeholder a model child with a renderer.
        pool.placeholderTemplate = [this](engine::GameObject& object, VoxelPlaceholder& placeholder) {
            // Counts runs of the template, so a test can tell a newly made placeholder from a
            // re-used one.
            ++templated;
            engine::GameObject* model = engine::GameObject::Create("Model", &object.transform());
            placeholder.modelInstance = model;
            placeholder.modelMeshRenderers.emplace_back(model->AddComponent<Renderer>());
        };
    }
    void TearDown() override {
        // Cleared while the base fixture's world is still up, because the pool member itself
        // outlives TearDown.
        pool.Clear();
        VoxelWorldTest::TearDown();
    }

    VoxelPlaceholderPool pool;
    int templated = 0;
};

TEST_F(PlaceholderPoolTest, InitMakesTheInitialLoadHidden) {
    engine::GameObject* parent = engine::GameObject::Create("Env");
    pool.Init(&parent->transform());
    ASSERT_NE(pool.Root(), nullptr);
    EXPECT_EQ(pool.Root()->transform().Parent(), &parent->transform());
    EXPECT_EQ(pool.IdleCount(), 3);
    EXPECT_EQ(pool.ActiveCount(), 0);
    EXPECT_EQ(templated, 3);
    for (int i = 0; i < 3; ++i) {
        // The idle placeholders hang under the root in index order, so child i must carry pool
        // index i.
        engine::GameObject& object = pool.Root()->transform().GetChild(i)->gameObject();
        auto* placeholder = object.GetComponent<VoxelPlaceholder>();
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->placeholdersPoolIndex, i);
        EXPECT_FALSE(object.ActiveSelf());
        EXPECT_EQ(object.Layer(), 8);
        auto* collider = object.GetComponent<PlaceholderCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger);
    }
    // A second Init changes nothing.
    pool.Init(nullptr);
    EXPECT_EQ(pool.IdleCount(), 3);
}

TEST_F(PlaceholderPoolTest, TakeReactivatesIdleOnesThenMakesNewOnesUpToTheCap) {
    pool.Init(nullptr);
    std::vector<VoxelPlaceholder*> taken;
    // Takes 0 to 2 use up the initial load and takes 3 and 4 run the template, which brings
    // templated from 3 to 5. Indexes come out in rising order, so idle placeholders are handed out
    // lowest first.
    for (int i = 0; i < 5; ++i) {
        VoxelPlaceholder* placeholder = pool.Take();
        ASSERT_NE(placeholder, nullptr) << i;
        EXPECT_EQ(placeholder->placeholdersPoolIndex, i);
        EXPECT_TRUE(placeholder->gameObject().ActiveSelf());
        EXPECT_TRUE(placeholder->modelInstance->ActiveSelf());
        EXPECT_TRUE(pool.IsActive(placeholder));
        taken.push_back(placeholder);
    }
    EXPECT_EQ(templated, 5);
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.ActiveCount(), 5);

    // With all five out, the one given back is the only idle one, so the next Take has to return
    // that same pointer.
    ASSERT_TRUE(pool.GiveBack(taken[3]));
    EXPECT_EQ(pool.Take(), taken[3]);
}

TEST_F(PlaceholderPoolTest, GiveBackHidesAndMovesToLayerEight) {
    // There is no Init call here: the first Take does the initial load itself, which the idle
    // count of 3 further down relies on.
    VoxelPlaceholder* placeholder = pool.Take();
    ASSERT_NE(placeholder, nullptr);
    // Moved off layer 8 first; otherwise the layer check below would pass even if GiveBack left
    // the layer alone.
    placeholder->gameObject().SetLayer(10);
    ASSERT_TRUE(pool.GiveBack(placeholder));
    EXPECT_FALSE(placeholder->gameObject().ActiveSelf());
    EXPECT_FALSE(placeholder->modelInstance->ActiveSelf());
    EXPECT_EQ(placeholder->gameObject().Layer(), 8);
    EXPECT_TRUE(pool.IsIdle(placeholder));
    EXPECT_FALSE(pool.IsActive(placeholder));
    // Giving back twice is harmless; a stranger is refused.
    EXPECT_TRUE(pool.GiveBack(placeholder));
    // Three were loaded, one went out and came back: 3 - 1 + 1 = 3. A second entry for the same
    // placeholder would make it 4.
    EXPECT_EQ(pool.IdleCount(), 3);
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    EXPECT_FALSE(pool.GiveBack(loose->AddComponent<VoxelPlaceholder>()));
    EXPECT_FALSE(pool.GiveBack(nullptr));
}

TEST_F(PlaceholderPoolTest, ReuseTakesBackACachedPlaceholder) {
    VoxelPlaceholder* placeholder = pool.Take();
    // Re-using a placeholder that is still active succeeds too; the second call, after GiveBack,
    // has to bring it back from the idle ones.
    EXPECT_TRUE(pool.Reuse(placeholder));
    pool.GiveBack(placeholder);
    EXPECT_TRUE(pool.Reuse(placeholder));
    EXPECT_TRUE(pool.IsActive(placeholder));
    EXPECT_TRUE(placeholder->gameObject().ActiveSelf());
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    EXPECT_FALSE(pool.Reuse(loose->AddComponent<VoxelPlaceholder>()));
    // A placeholder destroyed with its chunk is no longer the pool's.
    engine::Object::DestroyImmediate(&placeholder->gameObject());
    EXPECT_FALSE(pool.Reuse(placeholder));
    // The placeholder was active when it was destroyed, so the count must drop from 1 to 0 without
    // a GiveBack.
    EXPECT_EQ(pool.ActiveCount(), 0);
}

TEST_F(PlaceholderPoolTest, WithoutTheCapTakeAlwaysWorksAndTheExtraAreDestroyed) {
    // The settings are changed before the first Take, since that is when the initial load is made.
    pool.cap = false;
    pool.maximum = 2;
    pool.initialLoad = 1;
    std::vector<VoxelPlaceholder*> taken;
    // One placeholder comes from the initial load and three more are made, two of them beyond the
    // maximum of 2.
    for (int i = 0; i < 4; ++i) taken.push_back(pool.Take());
    for (VoxelPlaceholder* placeholder : taken) ASSERT_NE(placeholder, nullptr);
    for (VoxelPlaceholder* placeholder : taken) pool.GiveBack(placeholder);
    // The counts are read after a frame has run: of the four given back, two stay idle and the
    // surplus two are gone.
    RunFrames(1);
    EXPECT_EQ(pool.TotalCount(), 2);
    EXPECT_EQ(pool.IdleCount(), 2);
}

TEST_F(PlaceholderPoolTest, ToggleRenderersRemembersStatesOfNonPooledPlaceholders) {
    // Made without the pool, so placeholdersPoolIndex keeps its default, which marks the
    // placeholder as not pooled.
    engine::GameObject* object = engine::GameObject::Create("Own");
    auto* placeholder = object->AddComponent<VoxelPlaceholder>();
    auto* on = object->AddComponent<Renderer>();
    auto* off = object->AddComponent<Renderer>();
    off->SetEnabled(false);
    placeholder->modelMeshRenderers = {on, off};
    // Hiding stores each renderer's enabled state in list order before switching it off; showing
    // puts those states back, so the second renderer stays off.
    placeholder->ToggleRenderers(false);
    EXPECT_FALSE(on->Enabled());
    EXPECT_EQ(placeholder->prevEnableState, (std::vector<bool>{true, false}));
    placeholder->ToggleRenderers(true);
    EXPECT_TRUE(on->Enabled());
    EXPECT_FALSE(off->Enabled());

    // A pooled placeholder switches every renderer on.
    placeholder->placeholdersPoolIndex = 0;
    // An index of 0 already counts as pooled. The second renderer was off before this hide, yet
    // the show that follows turns it on.
    placeholder->ToggleRenderers(false);
    placeholder->ToggleRenderers(true);
    EXPECT_TRUE(off->Enabled());
    // A gone renderer is skipped.
    engine::Object::DestroyImmediate(on);
    // The destroyed renderer is still listed in modelMeshRenderers, so the loop has to pass over
    // it and still reach the one after it.
    placeholder->ToggleRenderers(false);
    EXPECT_FALSE(off->Enabled());
}

}  // namespace
}  // namespace vc::voxel::test

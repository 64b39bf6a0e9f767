// Dynamic voxels: turning voxels into placeholder objects and back, the placeholder's trigger,
// delayed cancels, and the rigid bodies such objects may carry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "VoxelTestWorld.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Time.h"
#include "platform/voxel/ChunkCollider.h"
#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::voxel::test {
namespace {

constexpr Color32 kRed{210, 20, 30, 255};

// Shared ground for the conversion tests. PutAll places voxels and hands back their records,
// Convert turns those records dynamic, and PlaceholderOf and DefinitionAt read the result from the
// chunk without changing it.
class DynamicVoxelsTest : public VoxelWorldTest {
protected:
    void SetUp() override {
        VoxelWorldTest::SetUp();
        // The pool's size is set before InitWorld runs. The fixed seed after it keeps draws from
        // engine::Random the same from run to run.
        env->placeholderPool.initialLoad = 4;
        env->InitWorld();
        engine::Random::InitState(7);
    }

    VoxelIndex IndexAt(const glm::ivec3& cell) {
        VoxelIndex index;
        // Adding 0.5 aims at the cell's centre, away from the borders where rounding could pick
        // the next cell. EXPECT is used because an ASSERT cannot return from a function that has a
        // result; on failure the caller gets a default record.
        EXPECT_TRUE(env->GetVoxelIndex(glm::dvec3(cell) + 0.5, index)) << cell.x << "," << cell.y << "," << cell.z;
        return index;
    }
    // Puts a voxel at each cell and returns their records.
    std::vector<VoxelIndex> PutAll(const std::vector<glm::ivec3>& cells, const VoxelDefinition* definition,
                                   Color32 color = kRed) {
        std::vector<VoxelIndex> records;
        for (const glm::ivec3& cell : cells) {
            EXPECT_TRUE(Put(cell, definition, color));
            records.push_back(IndexAt(cell));
        }
        // Empties the queue, so that pending counts and revisions checked later belong to the step
        // under test and not to this setup.
        env->FlushRefreshRequests();
        return records;
    }
    // The count and the map are members that the call updates in place and that carry over between
    // calls. Converting the same three records twice therefore still returns 3, because the second
    // pass adds nothing.
    int Convert(const std::vector<VoxelIndex>& records, bool changeLayer = true) {
        env->Modified_VoxelGetDynamic(records, changeLayer, dynamicCount, dynamic);
        return dynamicCount;
    }
    // Reads the chunk's own map instead of asking the environment, whose lookup also brings a
    // cached placeholder's rotation up to date. The result is null when the chunk is gone, the
    // cell has no entry, or the entry's object no longer exists.
    VoxelPlaceholder* PlaceholderOf(const VoxelIndex& record) {
        VoxelChunk* chunk = record.chunk.Get();
        if (chunk == nullptr) return nullptr;
        const auto found = chunk->placeholders.find(record.voxelIndex);
        return found == chunk->placeholders.end() ? nullptr : found->second.Get();
    }
    // An empty cell gives null, so its type index is never looked up. The record's chunk must
    // still exist.
    const VoxelDefinition* DefinitionAt(const VoxelIndex& record) {
        const Voxel& voxel = record.chunk->At(record.voxelIndex);
        return voxel.IsEmpty() ? nullptr : env->voxelDefinitions.At(voxel.typeIndex);
    }
    // Counts 60 frames to a second and rounds up, so 2.5 seconds become 150 frames and a fraction
    // of a frame never cuts the wait short.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 60.0))); }

    int dynamicCount = 0;
    // Keyed by the instance ID of the placeholder's game object; the value is the record of the
    // voxel it stands for.
    std::unordered_map<int, VoxelIndex> dynamic;
};

TEST_F(DynamicVoxelsTest, ConvertingAListTwiceCountsAndRegistersEachObjectOnce) {
    const std::vector<VoxelIndex> records = PutAll({{2, 3, 4}, {5, 3, 4}, {9, 9, 9}}, concrete);
    EXPECT_EQ(Convert(records), 3);
    ASSERT_EQ(dynamic.size(), 3u);
    std::vector<int> ids;
    for (const VoxelIndex& record : records) {
        VoxelPlaceholder* placeholder = PlaceholderOf(record);
        ASSERT_NE(placeholder, nullptr);
        engine::GameObject& object = placeholder->gameObject();
        EXPECT_EQ(object.Layer(), 8);
        ASSERT_EQ(dynamic.count(object.GetInstanceID()), 1u);
        EXPECT_EQ(dynamic[object.GetInstanceID()].voxelIndex, record.voxelIndex);
        ids.push_back(object.GetInstanceID());
        // The cell now holds the dynamic counterpart in its own colour.
        EXPECT_EQ(DefinitionAt(record), concrete->dynamicDefinition);
        EXPECT_EQ(record.chunk->At(record.voxelIndex).color, kRed);
    }

    // The second pass finds every object registered: no count, same objects.
    EXPECT_EQ(Convert(records), 3);
    EXPECT_EQ(dynamic.size(), 3u);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(PlaceholderOf(records[i])->gameObject().GetInstanceID(), ids[i]);
    // The second pass took no further placeholder from the pool.
    EXPECT_EQ(env->placeholderPool.ActiveCount(), 3);

    // Without changeLayer nothing is registered, though the voxels still convert.
    int otherCount = 0;
    // A count and map of their own, since the fixture's already hold the first three objects and
    // would hide whether this call registered anything.
    std::unordered_map<int, VoxelIndex> other;
    const std::vector<VoxelIndex> more = PutAll({{1, 1, 1}}, brick);
    env->Modified_VoxelGetDynamic(more, false, otherCount, other);
    EXPECT_EQ(otherCount, 0);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(DefinitionAt(more[0]), brick->dynamicDefinition);
}

// Checks a fresh placeholder's parent, local place, scene place and starting fields for four
// cells, then the requests that must yield none.
TEST_F(DynamicVoxelsTest, NewPlaceholderStandsAtItsCellInTheChunk) {
    struct Case {
        glm::ivec3 cell;
        int voxelIndex;
        glm::vec3 local;
    };
    // The index is y * 256 + z * 16 + x: cell (3, 1, 2) gives 256 + 32 + 3 = 291, and the last
    // cell gives 4095. The local place is the cell's centre measured from the middle of the
    // 16-wide chunk, so x = 3 gives 3.5 - 8 = -4.5.
    const Case cases[] = {
        {{3, 1, 2}, 291, {-4.5f, -6.5f, -5.5f}},
        {{0, 0, 0}, 0, {-7.5f, -7.5f, -7.5f}},
        {{15, 15, 15}, 4095, {7.5f, 7.5f, 7.5f}},
        // A chunk away from the origin: local places do not depend on where the chunk is.
        {{16 + 3, 32 + 1, -16 + 2}, 291, {-4.5f, -6.5f, -5.5f}},
    };
    // A pivot other than zero makes world and scene positions differ, so using one for the other
    // would show.
    env->SetWorldPivotOffset(glm::dvec3(100.0, 0.0, -40.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voxelIndex);
        const VoxelIndex record = PutAll({c.cell}, concrete)[0];
        ASSERT_EQ(record.voxelIndex, c.voxelIndex);
        VoxelPlaceholder* placeholder = env->Modified_GetVoxelPlaceholder(record.chunk.Get(), record.voxelIndex, true);
        ASSERT_NE(placeholder, nullptr);
        const engine::Transform& t = placeholder->transform();
        // Being a child of the chunk's object, the placeholder follows the chunk, and its local
        // position needs no knowledge of the pivot.
        EXPECT_EQ(t.Parent(), &record.chunk->gameObject->transform());
        EXPECT_EQ(t.localPosition, c.local);
        EXPECT_EQ(t.localScale, glm::vec3(1.0f));
        // In the scene it stands on the voxel's centre, shifted by the pivot.
        const glm::vec3 expected(env->WorldToScene(record.position));
        // Compared with a tolerance because the position goes through the parent's transform in
        // floats.
        EXPECT_NEAR(glm::length(t.Position() - expected), 0.0f, 1e-4f);
        EXPECT_EQ(placeholder->chunk, record.chunk.Get());
        EXPECT_EQ(placeholder->voxelIndex, c.voxelIndex);
        EXPECT_EQ(placeholder->bounds, (Aabb{glm::vec3(-0.5f), glm::vec3(0.5f)}));
        EXPECT_EQ(placeholder->resistancePointsLeft, concrete->resistancePoints);
        EXPECT_EQ(record.chunk->placeholders[c.voxelIndex], placeholder);
        // Asked again, the cached one is the answer.
        EXPECT_EQ(env->Modified_GetVoxelPlaceholder(record.chunk.Get(), record.voxelIndex, false), placeholder);
    }
    // No chunk, a negative index, or no placeholder without createIfNotExists: none.
    EXPECT_EQ(env->Modified_GetVoxelPlaceholder(nullptr, 0, true), nullptr);
    EXPECT_EQ(env->Modified_GetVoxelPlaceholder(IndexAt({0, 0, 0}).chunk.Get(), -1, true), nullptr);
    // Index 7 is valid but has no placeholder yet, so with createIfNotExists off the answer is
    // null instead of a new one.
    EXPECT_EQ(env->Modified_GetVoxelPlaceholder(IndexAt({0, 0, 0}).chunk.Get(), 7, false), nullptr);
}

TEST_F(DynamicVoxelsTest, TextureRotationTurnsThePlaceholder) {
    struct Case {
        std::uint8_t flags;
        int degrees;
    };
    // The upper four bits hold the rotation in quarter turns: 0x25 has 2 there and gives 180
    // degrees. The lower bits play no part. Values beyond 3, such as 4 in 0x40 and 15 in 0xF0,
    // give no turn.
    const Case cases[] = {{0x00, 0}, {0x10, 90}, {0x25, 180}, {0x3F, 270}, {0x40, 0}, {0xF0, 0}};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        ASSERT_TRUE(Put({x, 2, 2}, concrete));
        // The increment moves the next case one cell along x. Put runs first so that the cell's
        // chunk exists; SetVoxel then writes the same cell again with the flags under test.
        VoxelIndex record = IndexAt({x++, 2, 2});
        ASSERT_TRUE(env->SetVoxel(record.chunk.Get(), record.voxelIndex, concrete, kRed, c.flags));
        EXPECT_EQ(VoxelEnvironment::RotationDegreesOf(c.flags), c.degrees);
        Convert({record});
        VoxelPlaceholder* placeholder = PlaceholderOf(record);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->currentRotationDegrees, c.degrees);
        EXPECT_FLOAT_EQ(placeholder->transform().localEulerAngles.y, static_cast<float>(c.degrees));
        // The flags, texture rotation included, stay as they were.
        EXPECT_EQ(record.chunk->At(record.voxelIndex).flags, c.flags);
    }
    // A cached placeholder follows a rotation changed since.
    const VoxelIndex first = IndexAt({0, 2, 2});
    // The first case had no rotation, so its placeholder stood at 0 degrees. Two quarter turns
    // written straight into the voxel must reach it at the next lookup, even one that may not
    // create anything.
    first.chunk->At(first.voxelIndex).SetTextureRotation(2);
    VoxelPlaceholder* placeholder = env->Modified_GetVoxelPlaceholder(first.chunk.Get(), first.voxelIndex, false);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->currentRotationDegrees, 180);
    EXPECT_FLOAT_EQ(placeholder->transform().localEulerAngles.y, 180.0f);
}

// Converts nine voxels spread over two chunks in one call and follows the tag, the queue and the
// revisions, which must move once per chunk and not once per voxel.
TEST_F(DynamicVoxelsTest, EachTouchedChunkIsRefreshedOncePerBatch) {
    // Inner cells only, so no neighbour chunk needs its faces redone.
    std::vector<glm::ivec3> cells;
    for (int i = 1; i <= 6; ++i) cells.push_back({i, 4, 4});
    for (int i = 1; i <= 3; ++i) cells.push_back({16 + i, 4, 4});
    const std::vector<VoxelIndex> records = PutAll(cells, concrete);
    VoxelChunk* a = records.front().chunk.Get();
    VoxelChunk* b = records.back().chunk.Get();
    ASSERT_NE(a, b);
    ASSERT_EQ(env->PendingRefreshCount(), 0);
    const int revisionA = a->meshRevision;
    const int revisionB = b->meshRevision;
    const int colliderRevisionA = a->Collider()->revision;
    // The tag is compared with its value before the call, because the setup may already have
    // raised it.
    const int tagBefore = env->modificationTag;

    Convert(records);
    EXPECT_EQ(env->modificationTag, tagBefore + 1);
    // A chunk carrying the current tag counts as already touched in this batch, which is what
    // keeps the second to sixth voxel from queuing it again.
    EXPECT_EQ(a->modificationTag, env->modificationTag);
    EXPECT_EQ(b->modificationTag, env->modificationTag);
    EXPECT_TRUE(a->modified);
    EXPECT_EQ(env->PendingRefreshCount(), 2);
    EXPECT_EQ(env->FlushRefreshRequests(), 2);
    EXPECT_EQ(a->meshRevision, revisionA + 1);
    EXPECT_EQ(b->meshRevision, revisionB + 1);
    EXPECT_EQ(a->Collider()->revision, colliderRevisionA + 1);
    // The converted voxels left the chunk's mesh and collider: their placeholders show them now.
    EXPECT_TRUE(a->mesh.Empty());
    EXPECT_FALSE(a->Collider()->HasSolid());

    // A second batch is a new tag: each chunk counts as first-touched again.
    Convert({records.front()});
    // The voxel was dynamic already, yet the call still opens a new batch, marks the chunk and
    // queues it once.
    EXPECT_EQ(a->modificationTag, tagBefore + 2);
    EXPECT_EQ(env->PendingRefreshCount(), 1);
}

// Mixes one convertible voxel with an empty cell, water, indices outside the chunk and a record
// without a chunk. Just the convertible one may leave a trace in the count, the map, the pool, the
// tags and the definitions.
TEST_F(DynamicVoxelsTest, VoxelsThatCannotBecomeDynamicAreSkippedAndNotCounted) {
    VoxelDefinition* water = env->voxelDefinitions.Add(MakeDefinition("Water", RenderType::Water));
    const VoxelIndex good = PutAll({{1, 1, 1}}, concrete)[0];
    // A chunk holding only water is not touched at all.
    const VoxelIndex wet = PutAll({{20, 1, 1}}, water)[0];
    const VoxelIndex empty = IndexAt({2, 1, 1});
    VoxelIndex outside = good;
    // The first index past the end, since valid ones run from 0 to kChunkVoxelCount - 1.
    outside.voxelIndex = kChunkVoxelCount;
    VoxelIndex negative = good;
    negative.voxelIndex = -1;
    VoxelIndex noChunk;
    noChunk.voxelIndex = 5;
    const int wetTag = wet.chunk->modificationTag;
    const int definitions = env->voxelDefinitions.Count();

    // The good record stands among the bad ones, so an unusable record must be passed over and
    // must not end the batch.
    EXPECT_EQ(Convert({empty, wet, outside, noChunk, good, negative}), 1);
    EXPECT_EQ(dynamic.size(), 1u);
    EXPECT_EQ(env->placeholderPool.ActiveCount(), 1);
    EXPECT_EQ(DefinitionAt(wet), water);
    EXPECT_TRUE(wet.chunk->placeholders.empty());
    EXPECT_EQ(wet.chunk->modificationTag, wetTag);
    // The one request is for the chunk holding the concrete voxel; the water's chunk was flushed
    // in the setup and not queued again.
    EXPECT_EQ(env->PendingRefreshCount(), 1);
    EXPECT_TRUE(empty.chunk->IsEmptyAt(empty.voxelIndex));
    // Only concrete got a counterpart.
    EXPECT_EQ(env->voxelDefinitions.Count(), definitions + 1);
    // A counterpart is made when a conversion first needs it, so a definition that cannot convert
    // never gets one.
    EXPECT_EQ(water->dynamicDefinition, nullptr);
}

TEST_F(DynamicVoxelsTest, DynamicCounterpartIsMadeOncePerDefinitionAndShownByTheModel) {
    const int definitions = env->voxelDefinitions.Count();
    const std::vector<VoxelIndex> first = PutAll({{1, 1, 1}, {2, 1, 1}}, concrete, kRed);
    Convert(first);
    const std::vector<VoxelIndex> second = PutAll({{3, 1, 1}}, concrete, Color32{10, 200, 30, 255});
    Convert(second);
    Convert(PutAll({{4, 1, 1}}, brick));
    // Two more definitions for four voxels: three concrete ones from two batches and in two
    // colours share a counterpart, and brick gets its own. Colour stays with the voxel and is no
    // reason for another definition.
    EXPECT_EQ(env->voxelDefinitions.Count(), definitions + 2);

    const VoxelDefinition* counterpart = concrete->dynamicDefinition;
    ASSERT_NE(counterpart, nullptr);
    EXPECT_EQ(counterpart->name, "Concrete (Dynamic)");
    // The two definitions point at each other, which lets a cancel get from the counterpart back
    // to the static one.
    EXPECT_EQ(counterpart->staticDefinition, concrete);
    EXPECT_TRUE(counterpart->isDynamic);
    EXPECT_TRUE(counterpart->doNotSave);
    EXPECT_EQ(counterpart->renderType, RenderType::Custom);
    ASSERT_NE(counterpart->model, nullptr);
    EXPECT_EQ(counterpart->model->FaceCount(), 6u);
    EXPECT_EQ(env->voxelDefinitions.Find("Concrete (Dynamic)"), counterpart);
    EXPECT_EQ(env->voxelDefinitions.Find("Brick (Dynamic)"), brick->dynamicDefinition);

    // Every placeholder shows the shared model through a renderer of its own, in its voxel's colour.
    const std::pair<VoxelIndex, Color32> shown[] = {
        {first[0], kRed}, {first[1], kRed}, {second[0], Color32{10, 200, 30, 255}}};
    for (const auto& [record, color] : shown) {
        EXPECT_EQ(DefinitionAt(record), counterpart);
        VoxelPlaceholder* placeholder = PlaceholderOf(record);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->modelMeshFilter, counterpart->model);
        engine::GameObject* model = placeholder->modelInstance.Get();
        ASSERT_NE(model, nullptr);
        // The model is a child object of the placeholder, so moving or turning the placeholder
        // carries it along.
        EXPECT_EQ(placeholder->transform().GetChild(0), &model->transform());
        ASSERT_EQ(placeholder->modelMeshRenderers.size(), 1u);
        engine::MeshRenderer* renderer = placeholder->modelMeshRenderers[0].Get();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->meshName, "voxel_cube");
        EXPECT_TRUE(renderer->Enabled());
        // The fallback of -1 lies outside the colour range, so a material without _Color fails the
        // checks instead of passing by luck. Colour bytes are divided by 255: red 210 becomes
        // about 0.82.
        const glm::vec4 tint = renderer->material().GetColor("_Color", glm::vec4(-1.0f));
        EXPECT_NEAR(tint.r, static_cast<float>(color.r) / 255.0f, 1e-6f);
        EXPECT_NEAR(tint.g, static_cast<float>(color.g) / 255.0f, 1e-6f);
        EXPECT_EQ(renderer->material().shaderName, env->dynamicVoxelMaterial.shaderName);
    }

    // A dynamic voxel converted again keeps its definition and placeholder.
    VoxelPlaceholder* before = PlaceholderOf(first[0]);
    // The call returns the game object that already stands for the voxel, and the single renderer
    // checked next shows that no second model was attached.
    EXPECT_EQ(env->Modified_VoxelSetDynamic(first[0].chunk.Get(), first[0].voxelIndex, false, 0.0f),
              &before->gameObject());
    EXPECT_EQ(before->modelMeshRenderers.size(), 1u);
}

TEST_F(DynamicVoxelsTest, SetGenericMaterialReachesEveryRendererThatExists) {
    engine::GameObject* object = engine::GameObject::Create("Own");
    auto* placeholder = object->AddComponent<VoxelPlaceholder>();
    auto* a = object->AddComponent<engine::MeshRenderer>();
    auto* b = object->AddComponent<engine::MeshRenderer>();
    auto* gone = object->AddComponent<engine::MeshRenderer>();
    // The renderer about to be destroyed sits between the two live ones, so the loop must step
    // over a dead entry and still reach the last.
    placeholder->modelMeshRenderers = {a, gone, b};
    engine::Object::DestroyImmediate(gone);
    engine::Material material("Voxel/Opaque", "Shared");
    material.SetColor("_Color", glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    placeholder->SetGenericMaterial(material);
    for (engine::MeshRenderer* renderer : {a, b}) {
        EXPECT_EQ(renderer->material().name, "Shared");
        EXPECT_EQ(renderer->material().GetColor("_Color"), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    }
    // Each renderer holds its own copy.
    a->material().SetColor("_Color", glm::vec4(0.0f));
    EXPECT_EQ(b->material().GetColor("_Color"), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
}

// Where the placeholder is when the cancel runs, and what the world holds afterwards.
enum class Landing { OwnCell, EmptyCell, OpaqueCell, SeeThroughCell, NoChunk };

// One way a cancel can end: where the voxel is expected to land, and how far the placeholder is
// moved from its cell's centre before the cancel.
struct CancelCase {
    const char* name;
    Landing landing;
    glm::vec3 move;

    // GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
    // dump the struct's bytes.
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class CancelOutcomeTest : public DynamicVoxelsTest, public ::testing::WithParamInterface<CancelCase> {};

// Converts one voxel, moves its placeholder and cancels at once. The placeholder must return to
// the pool in every case; what ends up in the cells depends on what is found at the place where it
// stood.
TEST_P(CancelOutcomeTest, TheVoxelGoesBackWhereItsPlaceholderStands) {
    const CancelCase& c = GetParam();
    // The pivot shifts the scene; the cancel must take it off again.
    env->SetWorldPivotOffset(glm::dvec3(64.0, 0.0, -32.0));
    const glm::ivec3 cell{5, 5, 5};
    // The conversion to integers drops fractions, so the small move of the OwnCell case becomes
    // zero and the landing cell is the voxel's own.
    const glm::ivec3 landing = cell + glm::ivec3(c.move);
    const VoxelIndex record = PutAll({cell}, concrete)[0];
    // Gives the flags a value other than zero, so that losing them on the way back would show.
    record.chunk->At(record.voxelIndex).SetTextureRotation(3);
    if (c.landing == Landing::OpaqueCell) PutAll({landing}, brick, Color32{1, 2, 3, 255});
    if (c.landing == Landing::SeeThroughCell) PutAll({landing}, glass, Color32{1, 2, 3, 255});
    Convert({record});
    VoxelPlaceholder* placeholder = PlaceholderOf(record);
    ASSERT_NE(placeholder, nullptr);
    const std::uint8_t flags = record.chunk->At(record.voxelIndex).flags;
    // A layer other than the usual 8 shows that going back to the pool resets it.
    placeholder->gameObject().SetLayer(10);
    placeholder->transform().SetPosition(placeholder->transform().Position() + c.move);
    // Clears the requests of the conversion, so the one expected after the cancel comes from the
    // cancel.
    env->FlushRefreshRequests();

    EXPECT_TRUE(env->Modified_VoxelCancelDynamic(record.chunk.Get(), record.voxelIndex, true));

    EXPECT_TRUE(env->placeholderPool.IsIdle(placeholder));
    EXPECT_FALSE(placeholder->gameObject().ActiveSelf());
    EXPECT_EQ(placeholder->gameObject().Layer(), 8);
    // The chunk must forget the placeholder, or a later lookup for this cell would find one the
    // pool may have given to another voxel.
    EXPECT_EQ(record.chunk->placeholders.count(record.voxelIndex), 0u);
    // Only a landing place without a chunk raises this count. Running into an opaque voxel does
    // not, although that voxel is not written back either.
    EXPECT_EQ(env->triedToReplaceCount, c.landing == Landing::NoChunk ? 1 : 0);
    EXPECT_GE(env->PendingRefreshCount(), 1);

    const Voxel& own = record.chunk->At(record.voxelIndex);
    switch (c.landing) {
        case Landing::OwnCell:
            EXPECT_EQ(DefinitionAt(record), concrete);
            EXPECT_EQ(own.color, kRed);
            EXPECT_EQ(own.flags, flags);
            // The voxel is static again and blocks sight fully, as concrete does.
            EXPECT_EQ(own.opaque, kFullyOpaque);
            break;
        case Landing::EmptyCell:
        // A see-through voxel gives way just as an empty cell does: the glass is replaced, and the
        // concrete arrives with its colour and flags.
        case Landing::SeeThroughCell: {
            EXPECT_TRUE(own.IsEmpty());
            const VoxelIndex there = IndexAt(landing);
            EXPECT_EQ(DefinitionAt(there), concrete);
            EXPECT_EQ(there.chunk->At(there.voxelIndex).color, kRed);
            EXPECT_EQ(there.chunk->At(there.voxelIndex).flags, flags);
            break;
        }
        // The brick keeps its cell and colour. The flying voxel is dropped: its own cell is empty
        // and it is written nowhere else.
        case Landing::OpaqueCell: {
            EXPECT_TRUE(own.IsEmpty());
            const VoxelIndex there = IndexAt(landing);
            EXPECT_EQ(DefinitionAt(there), brick);
            EXPECT_EQ(there.chunk->At(there.voxelIndex).color, (Color32{1, 2, 3, 255}));
            break;
        }
        case Landing::NoChunk: {
            // Nothing written back; the cell keeps the counterpart, which world files leave out.
            EXPECT_EQ(DefinitionAt(record), concrete->dynamicDefinition);
            EXPECT_TRUE(concrete->dynamicDefinition->doNotSave);
            VoxelIndex nowhere;
            EXPECT_FALSE(env->GetVoxelIndex(glm::dvec3(landing) + 0.5, nowhere));
            break;
        }
    }
    // Looking the cell up never made a chunk.
    EXPECT_EQ(env->ChunkCount(), 1);
}

// The moves start from the centre of cell (5, 5, 5). The first ends at (5.7, 5.2, 5.6), still
// inside the cell. The others lead to (5, 8, 7), (7, 5, 5) and (5, 5, 2) in the same chunk, and to
// (5, 45, 5), far above its top at y = 16.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CancelOutcomeTest,
    ::testing::Values(CancelCase{"OwnCell", Landing::OwnCell, {0.2f, -0.3f, 0.1f}},
                      CancelCase{"EmptyCellOfTheChunk", Landing::EmptyCell, {0.0f, 3.0f, 2.0f}},
                      CancelCase{"IntoAnOpaqueVoxel", Landing::OpaqueCell, {2.0f, 0.0f, 0.0f}},
                      CancelCase{"IntoASeeThroughVoxel", Landing::SeeThroughCell, {0.0f, 0.0f, -3.0f}},
                      CancelCase{"AboveWhereNoChunkIs", Landing::NoChunk, {0.0f, 40.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<CancelCase>& param) { return std::string(param.param.name); });

TEST_F(DynamicVoxelsTest, VoxelsInFlightAboveTheCityAreCountedAsNotPutBack) {
    const std::vector<VoxelIndex> records = PutAll({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, concrete);
    Convert(records);
    for (const VoxelIndex& record : records) {
        VoxelPlaceholder* placeholder = PlaceholderOf(record);
        // Fifty units up puts the three at y = 52.5 to 58.5, while the only chunk ends at 16.
        placeholder->transform().SetPosition(placeholder->transform().Position() + glm::vec3(0.0f, 50.0f, 0.0f));
    }
    // The cancel is not handed this map, so looping over it while cancelling its entries is
    // possible. Each call returns true although the voxel is not put back: the result tells that
    // the placeholder was dealt with, and triedToReplaceCount tells the rest.
    for (const auto& [id, record] : dynamic) {
        EXPECT_TRUE(env->Modified_VoxelCancelDynamic(record.chunk.Get(), record.voxelIndex, true));
    }
    EXPECT_EQ(env->triedToReplaceCount, 3);
    EXPECT_EQ(env->placeholderPool.ActiveCount(), 0);
    EXPECT_EQ(env->ChunkCount(), 1);
}

// False means that there was nothing to cancel. The checks at the end make sure that such a call
// leaves the voxel, the pool and the count as they were.
TEST_F(DynamicVoxelsTest, CancelWithoutAPlaceholderOrModelReportsFalse) {
    const std::vector<VoxelIndex> records = PutAll({{1, 1, 1}, {2, 1, 1}}, concrete);
    VoxelChunk* chunk = records[0].chunk.Get();
    // A static voxel has no placeholder; an empty cell and no chunk have nothing.
    EXPECT_FALSE(env->Modified_VoxelCancelDynamic(chunk, records[0].voxelIndex, true));
    EXPECT_FALSE(env->Modified_VoxelCancelDynamic(chunk, VoxelIndexOf(9, 9, 9), true));
    EXPECT_FALSE(env->Modified_VoxelCancelDynamic(nullptr, 0, false));
    // A placeholder showing no model yet.
    VoxelPlaceholder* bare = env->Modified_GetVoxelPlaceholder(chunk, records[1].voxelIndex, true);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->modelMeshFilter, nullptr);
    EXPECT_FALSE(env->Modified_VoxelCancelDynamic(chunk, records[1].voxelIndex, true));
    EXPECT_EQ(DefinitionAt(records[1]), concrete);
    EXPECT_TRUE(env->placeholderPool.IsActive(bare));
    EXPECT_EQ(env->triedToReplaceCount, 0);
}

// Records every collider its object's trigger meets, with the layer it was on then.
class ContactLog final : public engine::Component {
public:
    // Contacts are reported again as long as they last, so one object can appear many times. The
    // tests clear the list before each phase to see only new contacts.
    void OnTriggerStay(engine::Collider& other) override {
        met.emplace_back(&other.gameObject(), other.gameObject().Layer());
    }
    std::vector<std::pair<engine::GameObject*, int>> met;
};

TEST_F(DynamicVoxelsTest, ATornadoTriggerMeetsAConvertedPlaceholderOnLayerEight) {
    const VoxelIndex record = PutAll({{4, 1, 4}}, concrete)[0];
    engine::GameObject* tornado = engine::GameObject::Create("Tornado");
    // The voxel's centre is (4.5, 1.5, 4.5), which is 1.5 above this point and so within the
    // funnel's radius of 2.
    tornado->transform().localPosition = glm::vec3(4.5f, 0.0f, 4.5f);
    auto* funnel = tornado->AddComponent<engine::CapsuleCollider>();
    funnel->isTrigger = true;
    funnel->radius = 2.0f;
    funnel->height = 10.0f;
    auto* contacts = tornado->AddComponent<ContactLog>();
    RunFrames(3);
    // Idle placeholders are switched off and meet nothing; the static voxel is no placeholder.
    for (const auto& [object, layer] : contacts->met) EXPECT_EQ(object->GetComponent<VoxelPlaceholder>(), nullptr);

    Convert({record});
    VoxelPlaceholder* placeholder = PlaceholderOf(record);
    ASSERT_NE(placeholder, nullptr);
    auto* trigger = placeholder->GetComponent<PlaceholderCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // It must not count as static, because the placeholder is moved about after it was made.
    EXPECT_FALSE(trigger->IsStatic());
    contacts->met.clear();
    RunFrames(3);
    int met = 0;
    for (const auto& [object, layer] : contacts->met) {
        if (object != &placeholder->gameObject()) continue;
        ++met;
        EXPECT_EQ(layer, 8);
    }
    EXPECT_GT(met, 0);

    // Carried away, it leaves the trigger: the collider moves with its object.
    placeholder->transform().SetPosition(glm::vec3(40.0f, 30.0f, 40.0f));
    contacts->met.clear();
    RunFrames(3);
    for (const auto& [object, layer] : contacts->met) EXPECT_NE(object, &placeholder->gameObject());

    // Back in the pool it is switched off and out of the physics world.
    placeholder->transform().SetPosition(glm::vec3(4.5f, 1.5f, 4.5f));
    // Cancels without the wait for the chunk to be out of sight. The placeholder was first moved
    // back inside the funnel, so an empty list afterwards comes from being switched off and not
    // from distance.
    env->CancelDynamicNow(*placeholder);
    contacts->met.clear();
    RunFrames(3);
    EXPECT_TRUE(contacts->met.empty());
}

TEST_F(DynamicVoxelsTest, PlaceholderColliderFollowsTheObjectsTransform) {
    engine::GameObject* object = engine::GameObject::Create("Box");
    auto* collider = object->AddComponent<PlaceholderCollider>();
    // Longer along x than along y and z, so the quarter turn shows: without it the size of 4 would
    // stay on x. The box is centred on zero, so its world centre is the object's position.
    collider->bounds = Aabb{glm::vec3(-1.0f, -0.5f, -0.5f), glm::vec3(1.0f, 0.5f, 0.5f)};
    object->transform().localPosition = glm::vec3(10.0f, 2.0f, 3.0f);
    object->transform().localEulerAngles = glm::vec3(0.0f, 90.0f, 0.0f);
    object->transform().localScale = glm::vec3(2.0f);
    const engine::Bounds box = collider->WorldBounds();
    // Turned a quarter about y and doubled: 4 long along z, 2 along x and y.
    EXPECT_NEAR(box.Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(box.Size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(box.Size().z, 4.0f, 1e-4f);
    EXPECT_NEAR(glm::length(box.Center() - glm::vec3(10.0f, 2.0f, 3.0f)), 0.0f, 1e-4f);
}

// Where the camera goes after the cancel was asked for while it looked at the voxel.
struct SightCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    // Whether the next check after the camera has moved should put the voxel back.
    bool cancelled;

    friend void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }
};

class DelayedCancelTest : public DynamicVoxelsTest, public ::testing::WithParamInterface<SightCase> {
protected:
    // Makes the camera that keeps the chunk in sight at the start. The chunk covers 0 to 16 on
    // each axis, so (8, 8) is the middle of the side it faces.
    engine::GameObject* MakeCamera() {
        engine::GameObject* object = engine::GameObject::Create("Main Camera");
        // The environment's own camera is not set in these tests, so this tag is what makes the
        // camera the main one.
        object->tag = "MainCamera";
        object->AddComponent<engine::Camera>();
        // Twenty units south of the chunk, looking north at it.
        object->transform().localPosition = glm::vec3(8.0f, 8.0f, -20.0f);
        return object;
    }
};

// Asks for a delayed cancel while the chunk is seen, checks that it keeps waiting, then moves the
// camera and gives it time for another check.
TEST_P(DelayedCancelTest, CancelsOnceTheChunkIsOutOfSight) {
    const SightCase& c = GetParam();
    engine::GameObject* camera = MakeCamera();
    const VoxelIndex record = PutAll({{8, 8, 8}}, concrete)[0];
    Convert({record});
    VoxelPlaceholder* placeholder = PlaceholderOf(record);
    ASSERT_NE(placeholder, nullptr);
    ASSERT_TRUE(env->IsPlaceholderInSight(*placeholder));

    // The last argument selects the delayed cancel. True means that the request was accepted, not
    // that the voxel is already back.
    EXPECT_TRUE(env->Modified_VoxelCancelDynamic(record.chunk.Get(), record.voxelIndex, false));
    // Checked at once: in sight, so it waits.
    EXPECT_EQ(DefinitionAt(record), concrete->dynamicDefinition);
    // A second request does not start a second check.
    const std::size_t routines = engineInstance->Routines().RunningCount();
    env->CancelDynamic(*placeholder);
    EXPECT_EQ(engineInstance->Routines().RunningCount(), routines);
    // Long enough for several repeats of the check; none may cancel while the camera still looks
    // at the chunk.
    RunSeconds(2.5);
    EXPECT_EQ(DefinitionAt(record), concrete->dynamicDefinition);

    camera->transform().localPosition = c.position;
    camera->transform().localEulerAngles = c.euler;
    // A check must come round within this time, whatever point of its cycle the camera's move fell
    // on.
    RunSeconds(1.1);
    if (c.cancelled) {
        EXPECT_EQ(DefinitionAt(record), concrete);
        EXPECT_TRUE(env->placeholderPool.IsIdle(placeholder));
    } else {
        EXPECT_EQ(DefinitionAt(record), concrete->dynamicDefinition);
        EXPECT_TRUE(env->placeholderPool.IsActive(placeholder));
    }
}

// Inside the chunk, the camera looks away from the voxel and the chunk still counts as seen. From
// outside the direction matters, so turning round or looking straight up lets the cancel through.
// So does distance: 20 units from the chunk is in sight, 120 is not.
INSTANTIATE_TEST_SUITE_P(Camera, DelayedCancelTest,
                         ::testing::Values(SightCase{"StillLooking", {8.0f, 8.0f, -20.0f}, {0.0f, 0.0f, 0.0f}, false},
                                           SightCase{"InsideTheChunk", {4.0f, 4.0f, 4.0f}, {0.0f, 180.0f, 0.0f}, false},
                                           SightCase{"TurnedAway", {8.0f, 8.0f, -20.0f}, {0.0f, 180.0f, 0.0f}, true},
                                           SightCase{"LookingUp", {8.0f, 8.0f, -20.0f}, {-90.0f, 0.0f, 0.0f}, true},
                                           SightCase{"TooFarAway", {8.0f, 8.0f, -120.0f}, {0.0f, 0.0f, 0.0f}, true}),
                         [](const ::testing::TestParamInfo<SightCase>& param) {
                             return std::string(param.param.name);
                         });

// Without a camera nothing counts as seen, so the very first check cancels and no frame has to
// run.
TEST_F(DynamicVoxelsTest, DelayedCancelWithoutACameraCancelsAtOnce) {
    const VoxelIndex record = PutAll({{8, 8, 8}}, concrete)[0];
    Convert({record});
    VoxelPlaceholder* placeholder = PlaceholderOf(record);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(env->IsPlaceholderInSight(*placeholder));
    EXPECT_TRUE(env->Modified_VoxelCancelDynamic(record.chunk.Get(), record.voxelIndex, false));
    EXPECT_EQ(DefinitionAt(record), concrete);
    EXPECT_TRUE(env->placeholderPool.IsIdle(placeholder));
}

TEST_F(DynamicVoxelsTest, TheEnvironmentsCameraIsPreferredAndThePivotShiftsTheChunk) {
    const VoxelIndex record = PutAll({{8, 8, 8}}, concrete)[0];
    Convert({record});
    VoxelPlaceholder* placeholder = PlaceholderOf(record);
    ASSERT_NE(placeholder, nullptr);
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    eye->AddComponent<engine::Camera>();
    eye->transform().localPosition = glm::vec3(8.0f, 8.0f, -20.0f);
    // The eye has no MainCamera tag, so it can only be found through this field.
    env->cameraMain = eye;
    EXPECT_TRUE(env->IsPlaceholderInSight(*placeholder));
    // The world moves 500 units sideways in the scene: the chunk is now far from the camera.
    env->SetWorldPivotOffset(glm::dvec3(500.0, 0.0, 0.0));
    EXPECT_FALSE(env->IsPlaceholderInSight(*placeholder));
    // Moves the camera by the same 500 units, which restores the first view. Sight thus depends on
    // where the chunk is in the scene, not on its world position.
    eye->transform().localPosition = glm::vec3(508.0f, 8.0f, -20.0f);
    EXPECT_TRUE(env->IsPlaceholderInSight(*placeholder));
}

// Converts with a duration of two seconds and checks just before and just after the span in which
// the cancel may fall.
TEST_F(DynamicVoxelsTest, AutoCancelPutsTheVoxelBackAfterItsDuration) {
    const VoxelIndex record = PutAll({{3, 3, 3}}, concrete)[0];
    engine::GameObject* object = env->Modified_VoxelSetDynamic(record.chunk.Get(), record.voxelIndex, false, 2.0f);
    ASSERT_NE(object, nullptr);
    auto* placeholder = object->GetComponent<VoxelPlaceholder>();
    EXPECT_TRUE(placeholder->IsAutoCancelArmed());
    RunSeconds(1.9);
    EXPECT_EQ(DefinitionAt(record), concrete->dynamicDefinition);
    // Duration plus at most one random second; no camera sees it, so it goes at once.
    RunSeconds(1.2);
    // By now 3.1 seconds have passed. The cancel falls between 2 and 3 seconds, so 1.9 was too
    // early and 3.1 is late enough for any random part.
    EXPECT_EQ(DefinitionAt(record), concrete);
    EXPECT_TRUE(env->placeholderPool.IsIdle(placeholder));

    // Bad durations are refused.
    const VoxelIndex other = PutAll({{4, 3, 3}}, concrete)[0];
    Convert({other});
    VoxelPlaceholder* second = PlaceholderOf(other);
    // Not-a-number needs a case of its own: every comparison with it is false, so a plain test for
    // negative values would let it pass.
    for (const float bad : {-1.0f, std::nanf("")}) {
        second->SetAutoCancelDynamic(bad);
        EXPECT_FALSE(second->IsAutoCancelArmed());
    }
    // Each refusal logs an error.
    EXPECT_GE(log.Count(engine::LogType::Error), 2);
}

// Takes the route that adds physics. The body belongs on the placeholder's object, while the box
// goes on the model below it.
TEST_F(DynamicVoxelsTest, VoxelSetDynamicWithARigidBodyGivesTheModelACollider) {
    const std::vector<VoxelIndex> records = PutAll({{2, 2, 2}, {6, 2, 2}}, concrete);
    engine::GameObject* object =
        env->VoxelSetDynamic(records[0].chunk.Get(), records[0].voxelIndex, true, 0.0f, nullptr);
    ASSERT_NE(object, nullptr);
    auto* placeholder = object->GetComponent<VoxelPlaceholder>();
    ASSERT_NE(placeholder->rb.Get(), nullptr);
    EXPECT_EQ(placeholder->rb.Get(), object->GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "1"));
    auto* box = placeholder->modelInstance->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // A box of size 1 fits the unit cube of the model exactly.
    EXPECT_EQ(box->size, glm::vec3(1.0f));
    EXPECT_FALSE(box->isTrigger);
    // Asked again: the placeholder has its body, so nothing is added.
    env->VoxelSetDynamic(records[0].chunk.Get(), records[0].voxelIndex, true, 0.0f, nullptr);
    // Repeating the call must not pile up components: one body on the placeholder, one box on the
    // model.
    EXPECT_EQ(object->GetComponents<engine::Rigidbody>().size(), 1u);
    EXPECT_EQ(placeholder->modelInstance->GetComponents<engine::BoxCollider>().size(), 1u);

    // A custom collider stands in for the box.
    engine::GameObject* holder = engine::GameObject::Create("Collider holder");
    // This collider sits on an object of its own. Handing it over still gives the placeholder a
    // body, but the model gets no box.
    auto* custom = holder->AddComponent<engine::BoxCollider>();
    engine::GameObject* second =
        env->VoxelSetDynamic(records[1].chunk.Get(), records[1].voxelIndex, true, 0.0f, custom);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetComponent<VoxelPlaceholder>()->rb.Get(), nullptr);
    EXPECT_EQ(second->GetComponent<VoxelPlaceholder>()->modelInstance->GetComponent<engine::BoxCollider>(), nullptr);

    // The game's own route never adds a body.
    const VoxelIndex third = PutAll({{9, 2, 2}}, concrete)[0];
    Convert({third});
    EXPECT_EQ(PlaceholderOf(third)->rb.Get(), nullptr);
    EXPECT_EQ(PlaceholderOf(third)->gameObject().GetComponent<engine::Rigidbody>(), nullptr);
}

// Drives the body's velocity by hand through the stages of the coroutine: the fixed wait, a fast
// body after it, and the slowdown that makes it kinematic.
TEST_F(DynamicVoxelsTest, KinematicAfterTheBodyHasSlowedDown) {
    const VoxelIndex record = PutAll({{2, 2, 2}}, concrete)[0];
    engine::GameObject* object = env->VoxelSetDynamic(record.chunk.Get(), record.voxelIndex, true, 0.0f, nullptr);
    ASSERT_NE(object, nullptr);
    auto* placeholder = object->GetComponent<VoxelPlaceholder>();
    engine::Rigidbody* body = placeholder->rb.Get();
    ASSERT_NE(body, nullptr);
    // Without gravity the speed is just what the test sets, so a fall cannot push it over the
    // limit.
    body->useGravity = false;
    body->velocity = glm::vec3(3.0f, 0.0f, 0.0f);
    placeholder->StartCoroutine(placeholder->SetKinematickAfterVelocityDonw());

    // Slow already, but the first five seconds never change it.
    body->velocity = glm::vec3(1.0f, 0.0f, 0.0f);
    RunSeconds(4.9);
    EXPECT_FALSE(body->isKinematic);
    // Fast after the wait: it stays a moving body.
    body->velocity = glm::vec3(3.0f, 0.0f, 0.0f);
    // Now 5.9 seconds in, the wait is over, but a speed of 3 is too fast, so the coroutine goes on
    // watching.
    RunSeconds(1.0);
    EXPECT_FALSE(body->isKinematic);
    // Slowed down later: it is caught on the next frame.
    body->velocity = glm::vec3(0.0f, 1.5f, 0.5f);
    RunFrames(1);
    EXPECT_TRUE(body->isKinematic);
    // A kinematic body is not moved by its velocity, so ten more frames must leave it exactly
    // here.
    const glm::vec3 stoppedAt = object->transform().Position();
    RunFrames(10);
    EXPECT_EQ(object->transform().Position(), stoppedAt);
}

class RigidbodyTest : public VoxelWorldTest {
protected:
    engine::Rigidbody* Body(const glm::vec3& position) {
        engine::GameObject* object = engine::GameObject::Create("Body");
        object->transform().localPosition = position;
        return object->AddComponent<engine::Rigidbody>();
    }
    // Whole physics steps run so far.
    static int Steps() {
        // Rounded to the nearest whole number, because the quotient of two inexact times can fall
        // just short, and plain truncation would then lose a step.
        return static_cast<int>(
            std::lround(engine::Time::fixedTime() / static_cast<double>(engine::Time::fixedDeltaTime())));
    }
};

// Runs three bodies through the same steps and compares each with the closed formula for its case.
TEST_F(RigidbodyTest, FixedStepsIntegrateGravityAndVelocity) {
    struct Case {
        const char* name;
        bool useGravity;
        bool isKinematic;
        glm::vec3 velocity;
    };
    const Case cases[] = {
        {"falling", true, false, {1.0f, 0.0f, -2.0f}},
        {"weightless", false, false, {1.0f, 0.5f, 0.0f}},
        {"kinematic", true, true, {5.0f, 5.0f, 5.0f}},
    };
    std::vector<engine::Rigidbody*> bodies;
    for (const Case& c : cases) {
        engine::Rigidbody* body = Body(glm::vec3(0.0f, 100.0f, 0.0f));
        body->useGravity = c.useGravity;
        body->isKinematic = c.isKinematic;
        body->velocity = c.velocity;
        bodies.push_back(body);
    }
    // Half a second of frames. The number of steps is read back instead of assumed to be 25,
    // because adding up frame times can come out a step short. The ASSERT below makes sure that
    // enough steps ran for the comparison to mean something.
    for (int i = 0; i < 25; ++i) engineInstance->Frame(0.02);
    const int steps = Steps();
    ASSERT_GT(steps, 20);
    const float dt = engine::Time::fixedDeltaTime();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const glm::vec3 at = bodies[i]->transform().Position();
        // A kinematic body ignores both its velocity and gravity. The velocity value itself is
        // kept as it was set.
        if (c.isKinematic) {
            EXPECT_EQ(at, glm::vec3(0.0f, 100.0f, 0.0f));
            EXPECT_EQ(bodies[i]->velocity, c.velocity);
            continue;
        }
        const float n = static_cast<float>(steps);
        // Added as it is in the formula below, so kGravity brings its own sign.
        const float g = c.useGravity ? engine::Rigidbody::kGravity : 0.0f;
        // Velocity first, then position, each step: the fall is g dt^2 n(n+1)/2.
        const glm::vec3 expected = glm::vec3(0.0f, 100.0f, 0.0f) + c.velocity * dt * n +
                                   glm::vec3(0.0f, g * dt * dt * n * (n + 1.0f) * 0.5f, 0.0f);
        EXPECT_NEAR(glm::length(at - expected), 0.0f, 1e-3f);
        // Gravity adds g * dt to the speed per step. The position uses the new speed each time, so
        // after two steps the fall is (1 + 2) * g * dt^2, which is n(n+1)/2 = 3 for n = 2.
        EXPECT_NEAR(bodies[i]->velocity.y, c.velocity.y + g * dt * n, 1e-4f);
    }
}

// An impulse changes the velocity by itself divided by the mass: 8 / 4 = 2.
TEST_F(RigidbodyTest, ImpulsesDivideByMassAndBadOnesAreRefused) {
    engine::Rigidbody* body = Body(glm::vec3(0.0f));
    body->mass = 4.0f;
    EXPECT_TRUE(body->AddImpulse(glm::vec3(8.0f, 0.0f, 0.0f)));
    EXPECT_EQ(body->velocity, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(body->Speed(), 2.0f);
    EXPECT_FALSE(body->AddImpulse(glm::vec3(std::nanf(""), 0.0f, 0.0f)));
    body->mass = 0.0f;
    // A mass of zero would mean dividing by zero, so the impulse is refused.
    EXPECT_FALSE(body->AddImpulse(glm::vec3(1.0f)));
    // Neither refused impulse left a mark: a single not-a-number in the velocity would spread to
    // the position with the next step.
    EXPECT_EQ(body->velocity, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

}  // namespace
}  // namespace vc::voxel::test

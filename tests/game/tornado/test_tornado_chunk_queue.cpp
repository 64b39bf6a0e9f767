/*
 * Checks the queue that decides which chunk a tornado converts next and when the next conversion
 * may begin. The queue asks for distance, column and voxel count through an interface, which a
 * fake answers from a table, so no tornado or level is needed. A request passes the gates, sorts
 * the list if that is still due, and tries to start the chunk at the head. A started chunk leaves
 * the list, and a large one closes the gate for later requests.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/levels/ChunkController.h"
#include "game/tornado/TornadoChunkQueue.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"

namespace vc::game {
namespace {

// Chunks known only by the facts the queue asks about, and a record of the chunks it started.
class FakeChunks final : public TornadoChunkQueue::Chunks {
public:
    struct Facts {
        float distance = 0.0f;
        std::pair<float, float> column{0.0f, 0.0f};
        // The default lies above the small-chunk limit, so a started chunk holds the next request
        // back unless a test asks for fewer voxels.
        int voxels = 100;
    };

    // Looking up a chunk that has no entry throws, so a question about an unknown chunk fails the
    // test instead of yielding a made-up distance.
    float OrderingDistance(const ChunkController& chunk) const override { return facts.at(&chunk).distance; }
    std::pair<float, float> Column(const ChunkController& chunk) const override { return facts.at(&chunk).column; }
    int Voxels(const ChunkController& chunk) const override { return facts.at(&chunk).voxels; }
    bool Start(ChunkController* chunk) override {
        // The attempt is recorded even when the start is set to fail.
        started.push_back(chunk);
        return startSucceeds;
    }

    std::map<const ChunkController*, Facts> facts;
    std::vector<ChunkController*> started;
    bool startSucceeds = true;
};

class TornadoChunkQueueTest : public test::EngineTest {
protected:
    ChunkController* Chunk(const std::string& name, FakeChunks::Facts facts) {
        auto* chunk = engine::GameObject::Create(name)->AddComponent<ChunkController>();
        // The facts are stored before the chunk joins the queue, so they are there whenever the
        // queue asks. The chunk's address is the key.
        chunks.facts[chunk] = facts;
        queue.Add(chunk, chunk->GetInstanceID());
        return chunk;
    }

    // Reads each chunk's object, so destroyed chunks have to be ordered out of the list before
    // this is called.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const engine::Ref<ChunkController>& chunk : queue.chunks) names.push_back(chunk->gameObject().name);
        return names;
    }

    TornadoChunkQueue queue;
    FakeChunks chunks;
};

TEST_F(TornadoChunkQueueTest, TheNearestColumnGoesFirstAndEqualDistancesKeepTheirOrder) {
    Chunk("far a", {10.0f, {10.0f, 0.0f}});
    Chunk("far b", {10.0f, {0.0f, 10.0f}});
    Chunk("near", {5.0f, {5.0f, 0.0f}});
    queue.Order(chunks);
    EXPECT_EQ(Names(), (std::vector<std::string>{"near", "far a", "far b"}));
}

TEST_F(TornadoChunkQueueTest, WithinAColumnTheChunkMetLastGoesFirst) {
    // One column, mirror image included, at three heights.
    Chunk("low", {50.0f, {16.0f, 0.0f}});
    Chunk("top", {82.0f, {16.0f, 0.0f}});
    Chunk("mirror middle", {66.0f, {16.0f, 0.0f}});
    Chunk("other column", {60.0f, {32.0f, 0.0f}});
    // By distance the chunks come as low 50, other column 60, mirror middle 66 and top 82. The low
    // chunk puts its column first; the three chunks of that column are gathered and handed out in
    // reverse, and the other column follows although 60 is less than 66.
    queue.Order(chunks);
    EXPECT_EQ(Names(), (std::vector<std::string>{"top", "mirror middle", "low", "other column"}));
}

// A distance of minus zero (a chunk right on the tornado's line) is the same column as zero.
TEST_F(TornadoChunkQueueTest, MinusZeroAndZeroAreOneColumn) {
    Chunk("low", {10.0f, {0.0f, 16.0f}});
    Chunk("top", {40.0f, {-0.0f, 16.0f}});
    Chunk("between", {20.0f, {32.0f, -0.0f}});
    Chunk("its partner", {30.0f, {32.0f, 0.0f}});
    // Zero and minus zero compare as equal floats but differ in their bits, so columns have to be
    // matched by value. Low at 10 brings its column in ahead of the one at 20 and 30, even though
    // top is at 40.
    queue.Order(chunks);
    EXPECT_EQ(Names(), (std::vector<std::string>{"top", "low", "its partner", "between"}));
}

TEST_F(TornadoChunkQueueTest, AChunkGoneLeavesTheListWhenItIsOrdered) {
    Chunk("kept", {1.0f, {1.0f, 0.0f}});
    ChunkController* gone = Chunk("gone", {2.0f, {2.0f, 0.0f}});
    // Immediate destruction leaves a dead reference in the list before the ordering runs, which is
    // the state to be tested.
    engine::Object::DestroyImmediate(&gone->gameObject());
    queue.Order(chunks);
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept"}));
}

TEST_F(TornadoChunkQueueTest, AChunkAddedAgainKeepsItsOnePlaceUnlessItLeftTheList) {
    ChunkController* chunk = Chunk("one", {1.0f, {1.0f, 0.0f}});
    queue.Add(chunk, chunk->GetInstanceID());
    EXPECT_EQ(queue.chunks.size(), 1u);
    // The list is emptied behind the queue's back; the same id must then be accepted again, so a
    // record of past ids alone cannot decide.
    queue.chunks.clear();
    queue.Add(chunk, chunk->GetInstanceID());
    EXPECT_EQ(queue.chunks.size(), 1u);
}

TEST_F(TornadoChunkQueueTest, ARequestOrdersOnceAndStartsOnTheHead) {
    Chunk("far", {9.0f, {9.0f, 0.0f}});
    ChunkController* near = Chunk("near", {1.0f, {1.0f, 0.0f}});
    queue.Request(chunks, true);
    ASSERT_EQ(chunks.started.size(), 1u);
    EXPECT_EQ(chunks.started[0], near);
    // The first request did the sorting, and the cleared flag tells later requests that it is
    // done.
    EXPECT_FALSE(queue.isFirstChunk);
    EXPECT_EQ(Names(), (std::vector<std::string>{"far"}));
    // A chunk of 50 voxels or more holds the next request back until its conversion is over.
    EXPECT_TRUE(queue.isCoroutineOn);
    // Another chunk is waiting, so it is the raised flag and not an empty list that stops this
    // request.
    queue.Request(chunks, true);
    EXPECT_EQ(chunks.started.size(), 1u);
}

TEST_F(TornadoChunkQueueTest, ASmallChunkDoesNotHoldBackTheNextRequest) {
    // The two values are the last small size and the first large one, so the limit itself counts
    // as large.
    for (const int voxels : {TornadoChunkQueue::kSmallChunkVoxels - 1, TornadoChunkQueue::kSmallChunkVoxels}) {
        SCOPED_TRACE(voxels);
        // A fresh queue lowers the flags left by the previous round; otherwise the second chunk
        // could be held back or go unsorted.
        queue = TornadoChunkQueue{};
        Chunk("chunk", {1.0f, {1.0f, 0.0f}, voxels});
        queue.Request(chunks, true);
        EXPECT_EQ(queue.isCoroutineOn, voxels >= TornadoChunkQueue::kSmallChunkVoxels);
    }
}

TEST_F(TornadoChunkQueueTest, NoRequestStartsWhileAnythingHoldsItBack) {
    struct Case {
        const char* name;
        bool mayConvert;
        bool coroutineOn;
        bool nextLevel;
    };
    const Case cases[] = {
        {"the tornado may not convert more", false, false, false},
        {"a conversion is under way", true, true, false},
        {"the rest lies in the next level's area", true, false, true},
    };
    // One chunk serves all the cases, since a blocked request must leave it in the list.
    Chunk("chunk", {1.0f, {1.0f, 0.0f}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue.isCoroutineOn = c.coroutineOn;
        queue.isNextChunkOfNextLevel = c.nextLevel;
        queue.Request(chunks, c.mayConvert);
        EXPECT_TRUE(chunks.started.empty());
        EXPECT_EQ(queue.chunks.size(), 1u);
    }
}

// The chunk may leave the list and raise the conversion flag after a successful start, not before.
// A failed start therefore leaves everything ready for another try.
TEST_F(TornadoChunkQueueTest, AChunkThatCannotStartStaysAtTheHead) {
    ChunkController* head = Chunk("head", {1.0f, {1.0f, 0.0f}});
    chunks.startSucceeds = false;
    queue.Request(chunks, true);
    EXPECT_FALSE(queue.isCoroutineOn);
    ASSERT_EQ(queue.chunks.size(), 1u);
    EXPECT_EQ(queue.chunks.front().Get(), head);
}

TEST_F(TornadoChunkQueueTest, ARestartOrdersAgainAtTheNextRequest) {
    Chunk("b", {2.0f, {2.0f, 0.0f}});
    Chunk("a", {3.0f, {3.0f, 0.0f}});
    // Sets the state of a queue that has already been sorted, so that the sorting below can be
    // credited to Restart.
    queue.isFirstChunk = false;
    queue.isNextChunkOfNextLevel = true;
    queue.Restart();
    EXPECT_FALSE(queue.isNextChunkOfNextLevel);
    // The second entry, a, moves from 3 to 1 and so ahead of b at 2. The change comes after
    // Restart, so the new order must be worked out in the request.
    chunks.facts[queue.chunks[1].Get()].distance = 1.0f;
    queue.Request(chunks, true);
    ASSERT_EQ(chunks.started.size(), 1u);
    EXPECT_EQ(chunks.started[0]->gameObject().name, "a");
}

}  // namespace
}  // namespace vc::game

/*
 * Checks how groups of props are placed for a level, at listed positions or on a grid, and how the
 * holder objects that carry the copies are switched on and off as levels change. A test describes
 * its groups with the small builders, files them under a world and a level number, calls
 * InitStaticObjects with the level first and the world second, and then reads the outcome back
 * through the holder's children. The manager and its holder list are the shared state and are
 * built anew for each test. Random choices are judged by counts and ranges, not by exact values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/levels/InPlaceObjs.h"
#include "game/levels/LevelsTestWorld.h"
#include "platform/engine/Log.h"

namespace vc::game::test {
namespace {

class InPlaceObjsTest : public LevelsTest {
protected:
    void SetUp() override {
        LevelsTest::SetUp();
        managerObject = engine::GameObject::Create("In Place Objects");
        manager = managerObject->AddComponent<InPlaceObjs>();
    }

    // Positions and rotations are paired by index. The lengths are not compared here, so a test
    // can pass a shorter rotation list on purpose.
    static InPlaceObject List(std::vector<engine::Prefab> templates, std::vector<glm::vec3> positions,
                              std::vector<glm::vec3> rotations) {
        InPlaceObject group;
        group.objs = std::move(templates);
        group.positions = std::move(positions);
        group.rotation = std::move(rotations);
        return group;
    }

    // A grid reads its single position as the corner of cell (0, 0). Rotations stay empty because
    // a grid does not take its turns from a list.
    static InPlaceObject Grid(std::vector<engine::Prefab> templates, glm::vec3 corner, int xSize, int zSize,
                              float spacing, bool randomSeed) {
        InPlaceObject group;
        group.objs = std::move(templates);
        group.positions = {corner};
        group.isGrid = true;
        group.gridXSize = xSize;
        group.gridZSize = zSize;
        group.gridSpacing = spacing;
        group.randomSeed = randomSeed;
        return group;
    }

    // The returned reference points into the manager's own list, so finish editing the entry
    // before adding another level, which may move the entries.
    LevelBasedInPlaceObjs& AddLevel(int world, int level, std::vector<InPlaceObject> groups) {
        LevelBasedInPlaceObjs entry;
        entry.worldIndex = world;
        entry.levelIndex = level;
        entry.inPlaceObjects = std::move(groups);
        manager->inPlaceObjects.push_back(std::move(entry));
        return manager->inPlaceObjects.back();
    }

    // Null can mean that no entry has this id or that the entry's object reference is empty, so
    // tests that rely on the holder assert on it or use its children straight away.
    engine::GameObject* Holder(int level) const {
        for (const Holders& holder : manager->holders) {
            if (holder.id == level) return holder.obj.Get();
        }
        return nullptr;
    }

    // Objects marked as destroyed may still hang under the holder and are skipped. The order of
    // the children is kept, because tests match copies to positions by index.
    static std::vector<engine::GameObject*> Children(const engine::GameObject* holder) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : holder->transform().Children()) {
            if (!child->gameObject().IsDestroyed()) out.push_back(&child->gameObject());
        }
        return out;
    }

    engine::GameObject* managerObject = nullptr;
    InPlaceObjs* manager = nullptr;
};

TEST_F(InPlaceObjsTest, ListModePlacesOneCopyPerPositionUnderTheLevelHolder) {
    LevelBasedInPlaceObjs& entry = AddLevel(
        0, 3, {List({Template("Tree")}, {{1, 0, 2}, {5, 0, -4}, {-3, 1, 0}}, {{0, 90, 0}, {0, -45, 0}, {10, 0, 5}})});
    // The holder's own placement must not leak into the copies: their local positions are expected
    // below exactly as listed, not shifted by 100 and 50.
    entry.holderPosition = {100.0f, 0.0f, 50.0f};
    entry.holderRotation = {0.0f, 30.0f, 0.0f};

    manager->InitStaticObjects(3, 0);

    ASSERT_EQ(manager->holders.size(), 1u);
    engine::GameObject* holder = Holder(3);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name, "InPlaceObjects_Level_3");
    EXPECT_EQ(holder->transform().Parent(), &managerObject->transform());
    EXPECT_EQ(holder->transform().localPosition, glm::vec3(100.0f, 0.0f, 50.0f));
    EXPECT_EQ(holder->transform().localEulerAngles, glm::vec3(0.0f, 30.0f, 0.0f));
    EXPECT_TRUE(holder->ActiveSelf());
    const std::vector<engine::GameObject*> copies = Children(holder);
    ASSERT_EQ(copies.size(), 3u);
    const std::vector<glm::vec3> positions{{1, 0, 2}, {5, 0, -4}, {-3, 1, 0}};
    const std::vector<glm::vec3> rotations{{0, 90, 0}, {0, -45, 0}, {10, 0, 5}};
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->tag, "Tree");
        EXPECT_EQ(copies[i]->transform().localPosition, positions[i]);
        EXPECT_EQ(copies[i]->transform().localEulerAngles, rotations[i]);
    }
    EXPECT_EQ(manager->currentIndex, 0);
}

TEST_F(InPlaceObjsTest, ListModeDrawsEveryTemplateOfTheGroup) {
    // With 60 even draws from three templates, the chance that one is never drawn is about 3 *
    // (2/3)^60, far below one in a billion. The same all-zero list serves as positions and
    // rotations.
    std::vector<glm::vec3> positions(60, glm::vec3(0.0f));
    AddLevel(1, 0, {List({Template("A"), Template("B"), Template("C")}, positions, positions)});

    manager->InitStaticObjects(0, 1);

    int counts[3] = {0, 0, 0};
    // Relies on a copy carrying its template's name as its tag: "A" counts in slot 0, "B" in slot
    // 1 and "C" in slot 2.
    for (engine::GameObject* copy : Children(Holder(0))) ++counts[copy->tag[0] - 'A'];
    for (int count : counts) EXPECT_GT(count, 0);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 60);
}

TEST_F(InPlaceObjsTest, GridWithoutRandomSeedFillsEveryCellUnturnedWithOneTemplatePerRow) {
    // The seed doubles as the level number, so each round gets a holder of its own and never
    // counts copies left by an earlier round.
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        manager->inPlaceObjects.clear();
        AddLevel(0, static_cast<int>(seed),
                 {Grid({Template("A"), Template("B"), Template("C")}, {10.0f, 0.5f, -20.0f}, 3, 4, 2.5f, false)});

        manager->InitStaticObjects(static_cast<int>(seed), 0);

        const std::vector<engine::GameObject*> copies = Children(Holder(static_cast<int>(seed)));
        ASSERT_EQ(copies.size(), 12u);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Copies are expected row by row: cell (2, 1) is child 2 * 4 + 1 = 9 and lies at x
                // = 10 + 5 = 15, z = -20 + 2.5 = -17.5.
                const engine::GameObject* copy = copies[static_cast<size_t>(i * 4 + j)];
                EXPECT_EQ(copy->transform().localPosition,
                          glm::vec3(10.0f + 2.5f * static_cast<float>(i), 0.5f, -20.0f + 2.5f * static_cast<float>(j)));
                EXPECT_EQ(copy->transform().localEulerAngles, glm::vec3(0.0f));
                // Which template a row gets is random, so each cell is compared with the first
                // cell of its row instead of a fixed name.
                EXPECT_EQ(copy->tag, copies[static_cast<size_t>(i * 4)]->tag) << "row " << i << " cell " << j;
            }
        }
    }
}

TEST_F(InPlaceObjsTest, RandomSeedGridLeavesAboutTwoInFiveCellsEmptyAndTurnsWithinRange) {
    constexpr int kRows = 50;
    constexpr int kCells = 40;
    AddLevel(0, 1, {Grid({Template("House")}, {0.0f, 0.0f, 0.0f}, kRows, kCells, 1.0f, true)});

    manager->InitStaticObjects(1, 0);

    const std::vector<engine::GameObject*> copies = Children(Holder(1));
    // Of 2000 cells about 800 should stay empty. The standard deviation of that share is near
    // 0.011, so the tolerance of 0.05 leaves more than four of them on either side.
    const double emptyShare = 1.0 - static_cast<double>(copies.size()) / (kRows * kCells);
    EXPECT_NEAR(emptyShare, 0.4, 0.05);
    bool sawNegative = false;
    bool sawPositive = false;
    bool sawBeyondFullTurn = false;
    for (const engine::GameObject* copy : copies) {
        const glm::vec3 euler = copy->transform().localEulerAngles;
        ASSERT_EQ(euler.x, 0.0f);
        ASSERT_EQ(euler.z, 0.0f);
        // Angles are expected as they were drawn, not wrapped into 0 to 360; wrapping would make
        // the checks for negative turns and for turns beyond 360 fail.
        ASSERT_GE(euler.y, -364.0f);
        ASSERT_LE(euler.y, 363.0f);
        ASSERT_EQ(euler.y, std::floor(euler.y)) << "turns are whole degrees";
        sawNegative = sawNegative || euler.y < 0.0f;
        sawPositive = sawPositive || euler.y > 0.0f;
        sawBeyondFullTurn = sawBeyondFullTurn || std::fabs(euler.y) > 360.0f;
        // Cells stay on the grid even when some are left empty.
        const glm::vec3 p = copy->transform().localPosition;
        ASSERT_EQ(p.x, std::floor(p.x));
        ASSERT_EQ(p.z, std::floor(p.z));
        ASSERT_EQ(p.y, 0.0f);
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
    EXPECT_TRUE(sawBeyondFullTurn);
}

TEST_F(InPlaceObjsTest, LevelWithoutEntryLeavesEarlierHoldersAsTheyWere) {
    AddLevel(0, 1, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    // Same level number in another world: not an entry for world 0.
    AddLevel(1, 2, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    manager->InitStaticObjects(1, 0);

    // If the world were ignored, this call would find the entry for level 2, add a second holder
    // and hide the first.
    manager->InitStaticObjects(2, 0);

    ASSERT_EQ(manager->holders.size(), 1u);
    EXPECT_TRUE(Holder(1)->ActiveSelf());
    EXPECT_EQ(Children(Holder(1)).size(), 1u);
    EXPECT_EQ(manager->currentIndex, 0);
}

TEST_F(InPlaceObjsTest, NextLevelHidesTheOtherHolders) {
    AddLevel(0, 1, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    AddLevel(0, 2, {List({Template("Car")}, {{1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {0, 0, 0}})});
    manager->InitStaticObjects(1, 0);

    manager->InitStaticObjects(2, 0);

    ASSERT_EQ(manager->holders.size(), 2u);
    EXPECT_FALSE(Holder(1)->ActiveSelf());
    EXPECT_TRUE(Holder(2)->ActiveSelf());
    EXPECT_EQ(Children(Holder(2)).size(), 2u);
}

TEST_F(InPlaceObjsTest, SameLevelAgainKeepsOneHolder) {
    AddLevel(0, 4, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    manager->InitStaticObjects(4, 0);
    engine::GameObject* first = Holder(4);

    manager->InitStaticObjects(4, 0);

    ASSERT_EQ(manager->holders.size(), 1u);
    EXPECT_EQ(Holder(4), first);
}

TEST_F(InPlaceObjsTest, AllOffHidesEveryHolderAndTheNextLevelGetsItsOwn) {
    AddLevel(0, 1, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    AddLevel(0, 2, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    AddLevel(0, 3, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    manager->InitStaticObjects(1, 0);
    manager->InitStaticObjects(2, 0);

    // Switching off keeps the holders in the list, which is why they can still be looked up by id
    // afterwards.
    manager->AllOff();
    EXPECT_FALSE(Holder(1)->ActiveSelf());
    EXPECT_FALSE(Holder(2)->ActiveSelf());

    manager->InitStaticObjects(3, 0);
    EXPECT_TRUE(Holder(3)->ActiveSelf());
    EXPECT_FALSE(Holder(1)->ActiveSelf());
    EXPECT_FALSE(Holder(2)->ActiveSelf());
}

TEST_F(InPlaceObjsTest, AllOffWithoutHoldersAndWithADestroyedHolderIsHarmless) {
    manager->AllOff();
    AddLevel(0, 1, {List({Template("Tree")}, {{0, 0, 0}}, {{0, 0, 0}})});
    manager->InitStaticObjects(1, 0);
    // The object goes at once while its list entry stays behind. The next placing has to replace
    // that stale entry, since exactly one holder is expected at the end.
    engine::Object::DestroyImmediate(Holder(1));

    manager->AllOff();
    manager->InitStaticObjects(1, 0);

    ASSERT_EQ(manager->holders.size(), 1u);
    ASSERT_NE(Holder(1), nullptr);
    EXPECT_EQ(Children(Holder(1)).size(), 1u);
}

TEST_F(InPlaceObjsTest, BrokenGroupsAreReportedAndTheRestIsPlaced) {
    // Of the four groups, the first has no template, the second loses its corner below, the third
    // has a template with nothing in it, and the last has two positions but one rotation.
    AddLevel(0, 1,
             {List({}, {{0, 0, 0}}, {{0, 0, 0}}), Grid({Template("A")}, {0, 0, 0}, 2, 2, 1.0f, false),
              List({engine::Prefab{"Broken", {}}}, {{0, 0, 0}}, {{0, 0, 0}}),
              List({Template("Short")}, {{1, 0, 0}, {2, 0, 0}}, {{0, 45, 0}})});
    manager->inPlaceObjects.back().inPlaceObjects[1].positions.clear();

    manager->InitStaticObjects(1, 0);

    // Both copies come from the last group: the first takes the listed turn of 45 degrees, and the
    // second, having no rotation, is placed unturned.
    const std::vector<engine::GameObject*> copies = Children(Holder(1));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->transform().localEulerAngles, glm::vec3(0.0f, 45.0f, 0.0f));
    EXPECT_EQ(copies[1]->transform().localEulerAngles, glm::vec3(0.0f));
    EXPECT_EQ(copies[1]->transform().localPosition, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_GE(log.Count(engine::LogType::Error), 3);
    EXPECT_GE(log.Count(engine::LogType::Warning), 1);
}

TEST_F(InPlaceObjsTest, StartBeginsWithNoHolders) {
    // The entry is added before the first frame, so an empty list afterwards shows that starting
    // up discards what was there.
    manager->holders.push_back(Holders{7, nullptr});
    RunFrames(1);
    EXPECT_TRUE(manager->holders.empty());
}

}  // namespace
}  // namespace vc::game::test

/*
 * Checks the replacement of a small object by a bigger template copy when a tornado of a given
 * size index reaches it. The fixture puts the small object under a parent, and each test calls
 * Swap and looks for the copy by its tag, under that parent or at the scene root. The copy appears
 * during the call, but the old object is destroyed only after a delay, so tests that check its
 * removal run time first. A refused swap leaves the object in place.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/levels/LevelsTestWorld.h"
#include "game/levels/SwapPrefab.h"

namespace vc::game::test {
namespace {

class SwapPrefabTest : public LevelsTest {
protected:
    void SetUp() override {
        LevelsTest::SetUp();
        parent = engine::GameObject::Create("Block");
        small = engine::GameObject::Create("Small Car", &parent->transform());
        small->transform().localPosition = {3.0f, 0.0f, 4.0f};
        small->transform().localScale = {0.5f, 0.5f, 0.5f};
        swap = small->AddComponent<SwapPrefab>();
        swap->objectToSwapToo = Template("Big Car");
        swap->scale = {2.0f, 3.0f, 4.0f};
    }

    // Looks for the tag because the small object remains a child of the same parent until its
    // delay ends, so a child count would not tell the two apart. Gives null when no copy was made.
    engine::GameObject* Copy() const {
        for (engine::Transform* child : parent->transform().Children()) {
            if (child->gameObject().tag == "Big Car") return &child->gameObject();
        }
        return nullptr;
    }

    engine::GameObject* parent = nullptr;
    engine::GameObject* small = nullptr;
    SwapPrefab* swap = nullptr;
};

struct SwapCase {
    int scaleIndex;
    int tornadoScaleIndex;
    bool swaps;
};

// Has to stay in the namespace of SwapCase, where GoogleTest finds it by argument-dependent lookup
// when it prints a failing parameter.
void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << "scaleIndex " << c.scaleIndex << ", tornado " << c.tornadoScaleIndex;
}

class SwapBoundaryTest : public SwapPrefabTest, public ::testing::WithParamInterface<SwapCase> {};

// The limit is the difference between the two indices: own 1 swaps for tornado 3 (3 - 1 = 2) but
// not for 4, and own 3 swaps for 5 but not for 6. A smaller tornado, as in 1 and 0, swaps too.
TEST_P(SwapBoundaryTest, SwapsUnlessTheTornadoIsMoreThanTwoStepsBigger) {
    const SwapCase& c = GetParam();
    swap->scaleIndex = c.scaleIndex;
    // The Ref compares equal to null once the object is destroyed, while the raw pointer small
    // would be left dangling.
    engine::Ref<engine::GameObject> original = small;

    swap->Swap(c.tornadoScaleIndex);
    RunSeconds(0.5);

    EXPECT_EQ(Copy() != nullptr, c.swaps);
    EXPECT_EQ(original == nullptr, c.swaps);
    if (!c.swaps) {
        // Read only in the refused cases, since the object no longer exists after a swap. Refusal
        // moves it to the physical object layer.
        EXPECT_EQ(original->Layer(), SwapPrefab::kPhysicalObjectLayer);
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, SwapBoundaryTest,
                         ::testing::Values(SwapCase{1, 0, true}, SwapCase{1, 3, true}, SwapCase{1, 4, false},
                                           SwapCase{1, 9, false}, SwapCase{3, 5, true}, SwapCase{3, 6, false}),
                         [](const ::testing::TestParamInfo<SwapCase>& param) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so a negative index would not work here. The first
                             // case becomes Own1Tornado0.
                             return "Own" + std::to_string(param.param.scaleIndex) + "Tornado" +
                                    std::to_string(param.param.tornadoScaleIndex);
                         });

TEST_F(SwapPrefabTest, CopyStandsInPlaceAndTheObjectGoesATenthOfASecondLater) {
    engine::Ref<engine::GameObject> original = small;

    swap->Swap(1);

    engine::GameObject* copy = Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().Parent(), &parent->transform());
    EXPECT_EQ(copy->transform().localPosition, glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(copy->transform().localScale, glm::vec3(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(swap->didSwap);

    // Three frames, about 0.05 seconds, are still inside the delay of 0.1; the 0.2 seconds run
    // afterwards pass it.
    RunFrames(3);
    EXPECT_NE(original, nullptr) << "the small object stays until its delay has passed";
    RunSeconds(0.2);
    EXPECT_EQ(original, nullptr);
    EXPECT_NE(Copy(), nullptr);
}

TEST_F(SwapPrefabTest, SwapsOnlyOnce) {
    swap->Swap(1);
    swap->Swap(1);
    // A much bigger index after the swap must not fall into the refusal branch either, which the
    // layer still being 0 shows. No time is run, so small is still alive for that check.
    swap->Swap(10);

    int copies = 0;
    for (engine::Transform* child : parent->transform().Children()) copies += child->gameObject().tag == "Big Car";
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(small->Layer(), 0);
}

TEST_F(SwapPrefabTest, RootObjectIsReplacedAtTheRoot) {
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    loose->transform().localPosition = {7.0f, 1.0f, 0.0f};
    auto* looseSwap = loose->AddComponent<SwapPrefab>();
    looseSwap->objectToSwapToo = Template("Big Car");

    looseSwap->Swap(1);

    bool found = false;
    // An object without a parent has no child list to search, so the copy is looked for among the
    // scene's roots.
    for (engine::GameObject* object : engineInstance->Scenes().ActiveScene()->GetRootGameObjects()) {
        if (object->tag == "Big Car") {
            found = true;
            EXPECT_EQ(object->transform().localPosition, glm::vec3(7.0f, 1.0f, 0.0f));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SwapPrefabTest, MissingTemplateKeepsTheObject) {
    // When no copy can be made the object must survive, or the scene would lose it without a
    // replacement. The half second run below would reveal a destruction that was only delayed.
    swap->objectToSwapToo = engine::Prefab{"Nothing", {}};
    engine::Ref<engine::GameObject> original = small;

    swap->Swap(1);
    RunSeconds(0.5);

    EXPECT_NE(original, nullptr);
    EXPECT_EQ(Copy(), nullptr);
    EXPECT_GE(log.Count(engine::LogType::Error), 1);
}

}  // namespace
}  // namespace vc::game::test
